#include "curriculum/GradePoints.h"
#include "core/Trim.h"
#include "core/ValueReaders.h"
#include "curriculum/Log.h"
#include "db/Affinity.h"
#include "db/Database.h"
#include "db/SqlSum.h"
#include "school/ClassYear.h"
#include "school/Settings.h"
#include "school/StoredValueNote.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace curriculum {

QString gradeFromPercent(double p)
{
    static const struct { double bound; const char *grade; } bands[] = {
        {80, "4"}, {75, "3.5"}, {70, "3"}, {65, "2.5"}, {60, "2"}, {55, "1.5"}, {50, "1"}};
    for (const auto &b : bands)
        if (p >= b.bound)
            return QString::fromLatin1(b.grade);
    return QStringLiteral("0");
}

AveragedGrade averagedGrade(const QString &stored)
{
    const core::ReadValue read = core::readGrade(stored);
    AveragedGrade g;
    if (read.blank)
        return g;
    if (!read.ok()) {
        g.kind = AveragedGrade::Kind::Refused;
        g.text = core::trimControl(stored);
        g.refusal = read.refusal;
        return g;
    }
    g.text = read.text;
    bool number = false;
    g.value = read.text.toDouble(&number);
    g.kind = number ? AveragedGrade::Kind::Number : AveragedGrade::Kind::Letter;
    if (!number)
        g.value = 0;
    return g;
}

QString refusedGradeNote(const QString &whose, const QString &subject, const AveragedGrade &grade)
{
    return school::storedValueNote(whose, QStringLiteral("ผลการเรียนวิชา %1 ").arg(subject.trimmed()), grade.text,
                                   grade.refusal, QStringLiteral("ไม่นับในผลการเรียนเฉลี่ย"));
}

QString gradedSql(const QString &column)
{
    return QStringLiteral("trim(%1) IN ('0', '1', '1.5', '2', '2.5', '3', '3.5', '4')").arg(column);
}

float scorePercent(double score, double full)
{
    return full != 0 ? float(score / full * 100.0) : 0.0f;
}

float termPercent(double a, double b, double fullA, double fullB)
{
    if (fullA != 0 && fullB != 0)
        return scorePercent(a + b, fullA + fullB);
    if (fullA != 0)
        return scorePercent(a, fullA);
    if (fullB != 0)
        return scorePercent(b, fullB);
    return 0.0f;
}

QList<int> countedGrades(const Cohort &cohort, const GpaSettings &settings)
{
    QList<int> grades;
    const school::Level &level = cohort.shellLevel();
    const int first = level.choosesAverageSpan() && settings.calGpa16.trimmed() != QLatin1String("16") ? 4 : 1;
    const int last = level.gradeCount();
    for (int g = first; g <= last; ++g)
        grades << g;
    return grades;
}

QString emptyYearHint(const Cohort &cohort, const GpaSettings &settings, const std::function<QString(int grade)> &yearOf)
{
    QStringList missing;
    for (int g : countedGrades(cohort, settings))
        if (!school::classYearEntered(yearOf(g)))
            missing << cohort.classText(g);
    if (missing.isEmpty())
        return {};
    return QStringLiteral("ยังไม่นับผลการเรียนชั้น %1 ในผลรวมและผลการเรียนเฉลี่ย เพราะยังไม่ได้กรอกปีการศึกษาของชั้นนั้น")
        .arg(missing.join(QStringLiteral(", ")));
}

GpaSettings readGpaSettings(db::Database &db, const Cohort &cohort)
{
    const QString zone = cohort.zone(QStringLiteral("A"));
    GpaSettings s;
    s.calGpa = school::readSetting(db, zone, QStringLiteral("CalGPA"));
    s.cutAv = school::readSetting(db, zone, QStringLiteral("CutAV"));
    s.calGpa16 = school::readSetting(db, zone, QStringLiteral("CalGPA16"));
    return s;
}

GpaOutcome recomputeResults(db::Database &db, const Cohort &cohort, const QString &scLink, const MakerScript &script)
{
    return recomputeResultsWith(db, cohort, scLink, readGpaSettings(db, cohort), script);
}

QString recomputeScriptName(const Cohort &cohort)
{
    return cohort.shellLevel().isPrimary() ? QStringLiteral("คำนวณผลการเรียนทั้งหมด") : QStringLiteral("คำนวณใหม่ทั้งหมด");
}

namespace {

// Whom a run computes: every enrolled student, one student (":sclink"), or the listed ones.
enum class Scope { All, One, Listed };

// A student's class year of a grade is entered (NULL, "" and blanks are no year). The one test
// both for the grades that count and for the student a one-student run leaves alone, so that
// both runs count the same rows.
QString yearFilled(int grade) { return school::classYearEnteredSql(QStringLiteral("Year0%1").arg(grade)); }

// A subject table the run counts: its grade (1-based) and the number of its leave-out flag CGPA0n.
struct Source {
    QString table;
    int grade;
    int flag;
};

// The statements of a run. Each subject row is read once, in the order it was stored, with
// plain SELECTs (no GROUP BY, no sort); the run works out what a row gives (its learning area,
// weight and units, as the SQL computation did: rowArea, rowUnits) and sums per student and
// area in C++ (db::SqlSum: the sums SQL's sum() gave, to the bit), then writes each area row and
// student row by its rowid. The writing statements still round the averages and the share, so
// every stored value is the one the SQL computation stored; they leave alone a row that holds
// those values already (changedRowUpdate).
struct RunSql {
    QList<Source> sources;
    // rowid, SCLINK, whether the row takes the totals, then one flag a source: it counts for him.
    QString students;
    // A source's rows: SCLINK, DESCODE, EDCODE, Status, GP, EDUNIT, rowid.
    QStringList subjects;
    // The weight W and hundredths of units H of a source's row (?1 its rowid) as SQLite works them
    // out, for units that are no plain number (a text, a value beyond 2^43).
    QStringList subjectUnits;
    QStringList subjectNames; // EDCODE, DEST of a source's row (?1 its rowid), for the notes
    QString areas;            // rowid, SCLINK, EDCODE, then GP, EDUNIT, SYT1, SYT2 of the learning-area rows
    QString names;            // SNAME, FNAME, LNAME, LICENSE of the student rows of a key (?1)
    QString writeArea;        // ?1 U, ?2 P, ?3 W, ?4 UA, ?5 UB, ?6 rowid, ?7 GP
    QString writeAreaWorked;  // the same, GP worked out from P and W
    QList<db::Affinity> areaAffinities; // of GP, EDUNIT, SYT1, SYT2
    QString writeTotals;      // ?1 P, ?2 W, ?3 U (levels B and C: ?4 UA, ?5 UB, ?6 PA, ?7 PB), last rowid
};

QList<Source> countedSources(const Cohort &c, const GpaSettings &s)
{
    QList<Source> sources;
    if (c.shellLevel().isPrimary()) {
        const int first = s.calGpa16.trimmed() == QLatin1String("16") ? 1 : 4;
        for (int g = first; g <= 6; ++g)
            sources.append({c.quoted(c.subjectSuffix(g, 0, false)), g, g});
    } else {
        for (int g = 1; g <= 3; ++g)
            for (int t = 1; t <= 2; ++t)
                sources.append({c.quoted(c.subjectSuffix(g, t, false)), g, 2 * (g - 1) + t});
    }
    return sources;
}

// The affinities of the result columns (as the file declares them) by table and column name.
struct ResultColumns {
    QHash<QString, db::Affinity> byName; // "Edu_AB.GP", "Student.LeTGP", ...

    static ResultColumns of(db::Database &db, const Cohort &c)
    {
        ResultColumns r;
        const QStringList area = {QStringLiteral("GP"), QStringLiteral("EDUNIT"), QStringLiteral("SYT1"),
                                  QStringLiteral("SYT2")};
        QStringList totals = {QStringLiteral("LeTGP"), QStringLiteral("LETUNIT"), QStringLiteral("LETGP80"),
                              QStringLiteral("LEGP")};
        if (!c.shellLevel().isPrimary())
            totals << QStringLiteral("LEAUNIT") << QStringLiteral("LEBUNIT") << QStringLiteral("LEAPASS")
                   << QStringLiteral("LEBPASS");
        for (const auto &[table, columns] :
             {std::pair{QStringLiteral("Edu_AB"), area}, std::pair{QStringLiteral("Student"), totals}}) {
            const QList<db::Affinity> found = db::columnAffinities(db, c.quoted(table), columns);
            for (qsizetype i = 0; i < columns.size(); ++i)
                r.byName.insert(table + QLatin1Char('.') + columns[i], found.value(i, db::Affinity::Blob));
        }
        return r;
    }
    db::Affinity of(const QString &table, const QString &column) const
    {
        return byName.value(table + QLatin1Char('.') + column, db::Affinity::Blob);
    }
};

// A column a write sets, and the value (an SQL expression) it sets it to.
struct Assignment {
    QString column;
    QString value;
};

// The write of one row of a table (Edu_AB, Student) by its rowid, which leaves alone a row whose
// columns hold what it would store (db::storesSameSql): a run over unchanged grades writes
// nothing, so its transaction ends without a page written or a journal synced.
QString changedRowUpdate(const Cohort &c, const QString &table, const QList<Assignment> &sets,
                         const ResultColumns &columns, const QString &rowid)
{
    QStringList set, same;
    for (const Assignment &a : sets) {
        set << QStringLiteral("%1 = %2").arg(a.column, a.value);
        same << db::storesSameSql(a.column, a.value, columns.of(table, a.column));
    }
    return QStringLiteral("UPDATE %1 SET %2 WHERE rowid = %3 AND NOT (%4)")
        .arg(c.quoted(table), set.join(QStringLiteral(", ")), rowid, same.join(QStringLiteral(" AND ")));
}

RunSql statements(const Cohort &c, Scope scope, const GpaSettings &s, const ResultColumns &results)
{
    const bool all = scope == Scope::All;
    const bool a = c.shellLevel().isPrimary();
    const QString student = c.quoted(QStringLiteral("Student"));
    const QString eduAB = c.quoted(QStringLiteral("Edu_AB"));
    const QString one = scope == Scope::One ? QStringLiteral(" WHERE SCLINK = :sclink") : QString();
    RunSql out;
    out.sources = countedSources(c, s);

    // The students: a source counts for one who took its grade (his class year entered) and did
    // not leave it out, in all mode an enrolled one; a listed or named student takes his totals
    // when he has any class year (without one, his totals came from elsewhere: the older
    // program's import), in all mode every enrolled one does.
    QStringList yearSet;
    for (int g = 1; g <= (a ? 6 : 3); ++g)
        yearSet << yearFilled(g);
    const QString enrolled = QStringLiteral("STATUS = 'นักเรียน'");
    QString columns = all ? enrolled : QStringLiteral("(") + yearSet.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    for (const Source &src : std::as_const(out.sources))
        columns += QStringLiteral(", CGPA0%1 <> '1' AND %2%3")
                       .arg(src.flag)
                       .arg(yearFilled(src.grade), all ? QStringLiteral(" AND ") + enrolled : QString());
    out.students = QStringLiteral("SELECT rowid, SCLINK, %1 FROM %2%3").arg(columns, student, one);

    // A subject row: graded anything but "ร" counts (the grade read in C++), with its learning
    // area (its DESCODE, else the first letter of its code: rowArea), its weight W (level A:
    // hours ÷ 40), its units in whole hundredths H (rowUnits) and (levels B and C) its units as
    // stored, the passed credits. Each table is read in the order its rows were stored (NOT
    // INDEXED): with hours that make no exact binary fraction of 40 (36 hours: 0.9) the last bit
    // of a sum depends on the order of its terms.
    const QString w = a ? QStringLiteral("ifnull(EDUNIT,0)*1.0/40.0") : QStringLiteral("ifnull(EDUNIT,0)*1.0");
    for (const Source &src : std::as_const(out.sources)) {
        out.subjects << QStringLiteral(
                            "SELECT SCLINK, DESCODE, EDCODE, Status, GP, EDUNIT, rowid FROM %1 NOT INDEXED%2")
                            .arg(src.table, one);
        out.subjectUnits << QStringLiteral(
                                "SELECT %1, CAST(round(ifnull(EDUNIT,0)*100) AS INTEGER) FROM %2 WHERE rowid = ?")
                                .arg(w, src.table);
        out.subjectNames
            << QStringLiteral("SELECT ifnull(EDCODE,''), ifnull(DEST,'') FROM %1 WHERE rowid = ?").arg(src.table);
    }
    out.areas = QStringLiteral("SELECT rowid, SCLINK, EDCODE, GP, EDUNIT, SYT1, SYT2 FROM %1%2").arg(eduAB, one);
    out.names =
        QStringLiteral("SELECT ifnull(SNAME,''), ifnull(FNAME,''), ifnull(LNAME,''), ifnull(LICENSE,''), LICENSE "
                       "FROM %1 WHERE SCLINK = ? ORDER BY rowid")
            .arg(student);

    // An average is taken from whole numbers: units and grades in hundredths, so that points ÷
    // weights is the average × 100 exactly (level A's hours ÷ 40 cancel out), whatever the order
    // of the rows. It is cut to two decimals (integer division) or rounded half up; NULL when
    // the weights are 0 or there are none.
    const auto average = [&](const QString &points, const QString &weights) {
        return s.cutAv == QLatin1String("1")
            ? QStringLiteral("ROUND((%1)/(%2)/100.0,2)").arg(points, weights)
            : QStringLiteral("ROUND((2*(%1)+(%2))/(2*(%2))/100.0,2)").arg(points, weights);
    };
    // An area row without counted subjects (no sums: ?1 NULL) gets "-" and empty units, one
    // whose subjects all carry "ท" or a refused grade "0.00". The run gives the text of the
    // average itself where the sums are plain whole numbers (areaGradeText, ?7 of writeArea),
    // the expression works it out where they are not (writeAreaWorked).
    const QString areaGrade = QStringLiteral("CASE WHEN ifnull(?1,0) = 0 THEN '-' "
                                             "ELSE printf('%.2f', ifnull(%1,'0.00')) END")
                                  .arg(average(QStringLiteral("?2"), QStringLiteral("?3")));
    out.writeArea =
        QStringLiteral("UPDATE %1 SET GP = ?7, EDUNIT = ?1, SYT1 = ?4, SYT2 = ?5 WHERE rowid = ?6").arg(eduAB);
    out.writeAreaWorked = changedRowUpdate(c, QStringLiteral("Edu_AB"),
                                           {{QStringLiteral("GP"), areaGrade},
                                            {QStringLiteral("EDUNIT"), QStringLiteral("?1")},
                                            {QStringLiteral("SYT1"), QStringLiteral("?4")},
                                            {QStringLiteral("SYT2"), QStringLiteral("?5")}},
                                           results, QStringLiteral("?6"));
    for (const char *column : {"GP", "EDUNIT", "SYT1", "SYT2"})
        out.areaAffinities << results.of(QStringLiteral("Edu_AB"), QString::fromLatin1(column));
    // Student totals: the sums of his areas' sums (no area: every total empty). Then the share of
    // the average in the final score, cut or rounded to two decimals, and the score. Both
    // factors are two-decimal values, so the cut takes them in whole hundredths: their product
    // is the share in millionths exactly (the floating product of 2.30 and 100 lies just below
    // 230 and would be cut to 2.29). The share is taken from the average as computed: the value
    // the column stores (a whole average stored as an integer is the same number).
    const QString gpa = average(QStringLiteral("?1"), QStringLiteral("?2"));
    const QString share = s.cutAv == QLatin1String("1")
        ? QStringLiteral(
              "ROUND((CAST(round(ifnull(%1,0)*100) AS INTEGER)*CAST(round(ifnull(LETPERCENT,0)*100) AS INTEGER))"
              "/10000/100.0,2)")
              .arg(gpa)
        : QStringLiteral("ROUND(ifnull(%1,0)*ifnull(LETPERCENT,0)/100.0,2)").arg(gpa);
    QList<Assignment> totals = {{QStringLiteral("LeTGP"), gpa},
                                {QStringLiteral("LETUNIT"), QStringLiteral("ROUND(?3,2)")}};
    if (!a)
        totals << Assignment{QStringLiteral("LEAUNIT"), QStringLiteral("?4")}
               << Assignment{QStringLiteral("LEBUNIT"), QStringLiteral("?5")}
               << Assignment{QStringLiteral("LEAPASS"), QStringLiteral("?6")}
               << Assignment{QStringLiteral("LEBPASS"), QStringLiteral("?7")};
    totals << Assignment{QStringLiteral("LETGP80"), share}
           << Assignment{QStringLiteral("LEGP"), share + QStringLiteral(" + ifnull(LETGP20,0)")};
    out.writeTotals = changedRowUpdate(c, QStringLiteral("Student"), totals, results,
                                       a ? QStringLiteral("?4") : QStringLiteral("?8"));
    return out;
}

// A stored grade as the sums take it; each distinct text is read once a run.
struct GradeRead {
    bool dropped = false;  // "ร": the row does not count at all
    bool averaged = false; // counts in the averages (else in the units only: "ท", a refused text)
    bool refused = false;  // the grade reader refuses it: the run tells
    bool passed = false;   // a number above 0 (levels B and C: passed credits)
    qint64 hundredths = 0; // the value in hundredths
};

GradeRead gradeRead(const QString &text)
{
    const AveragedGrade g = averagedGrade(text);
    GradeRead r;
    r.dropped = g.kind == AveragedGrade::Kind::Letter && g.text == QStringLiteral("ร");
    r.refused = g.kind == AveragedGrade::Kind::Refused;
    r.averaged = !r.refused && !(g.kind == AveragedGrade::Kind::Letter && g.text == QStringLiteral("ท"));
    r.passed = g.kind == AveragedGrade::Kind::Number && g.value > 0 && g.value <= 4;
    const double h = g.value * 100;
    r.hundredths = h >= 0 ? qint64(h + 0.5) : -qint64(-h + 0.5); // SQLite's round()
    return r;
}

using Kind = db::Statement::Kind;

// A subject row's learning area as SQL had it: CASE WHEN ifnull(DESCODE,'') <> '' THEN DESCODE
// ELSE substr(EDCODE,1,1) END. NULL (no code at all) counts in the totals only.
struct Area {
    Kind kind = Kind::Null; // Null, Text or (stored so by hand) Blob
    QByteArrayView bytes;
};

Area rowArea(const db::Statement::Cell &descode, const db::Statement::Cell &edcode)
{
    if (descode.kind == Kind::Blob || (descode.kind != Kind::Null && !descode.bytes.isEmpty()))
        return {descode.kind == Kind::Blob ? Kind::Blob : Kind::Text, descode.bytes};
    if (edcode.kind == Kind::Null)
        return {};
    // substr(…, 1, 1): the first character of a text (a lead byte and its continuation bytes, as
    // SQLite steps over UTF-8), the first byte of a blob.
    qsizetype n = edcode.bytes.isEmpty() ? 0 : 1;
    if (edcode.kind != Kind::Blob && n == 1 && quint8(edcode.bytes[0]) >= 0xc0)
        while (n < edcode.bytes.size() && (quint8(edcode.bytes[n]) & 0xc0) == 0x80)
            ++n;
    return {edcode.kind == Kind::Blob ? Kind::Blob : Kind::Text, edcode.bytes.first(n)};
}

// A row's weight W (ifnull(EDUNIT,0)*1.0, level A ÷ 40.0) and hundredths of units H
// (CAST(round(ifnull(EDUNIT,0)*100) AS INTEGER)) as SQLite works them out, for units that are
// NULL or a plain number; false for the others (a text, a value beyond 2^43), which SQLite
// works out itself.
bool rowUnits(const db::Statement::Cell &unit, bool levelA, double &w, qint64 &h)
{
    constexpr double kExact = 4503599627370496.0; // 2^52: round() leaves larger values as they are
    double x = 0;
    switch (unit.kind) {
    case Kind::Null:
        break;
    case Kind::Integer:
        if (unit.integer <= -(qint64(1) << 43) || unit.integer >= (qint64(1) << 43))
            return false;
        x = double(unit.integer);
        break;
    case Kind::Real:
        if (!(std::fabs(unit.real * 100) < kExact))
            return false;
        x = unit.real;
        break;
    default:
        return false;
    }
    w = levelA ? x * 1.0 / 40.0 : x * 1.0;
    const double hundredths = x * 100;
    h = qint64(hundredths + (hundredths < 0 ? -0.5 : 0.5)); // SQLite's round(), then the cast
    return true;
}

// The sums of one learning area of a student (its rows in the order they were read).
struct AreaSums {
    Kind kind = Kind::Null;
    QByteArray area;
    db::SqlSum p, w, u, ua, ub, pa, pb;
};

// A student (one key; a key may have several student rows).
struct StudentSums {
    quint32 counted = 0;   // the sources that count for him
    bool computed = false; // his area rows and (some of) his student rows take the results
    QList<qint64> rows;    // the student rows that take the totals
    std::vector<AreaSums> areas;
};

// The text the area row's GP takes, as the writing statement's expression gives it: "-" without
// units, "0.00" without an average, else printf('%.2f', …) of the average cut or rounded to
// hundredths, which for whole-number sums is the quotient in hundredths written out. A null
// QByteArray where the sums are not plain whole numbers (the expression works it out then).
QByteArray areaGradeText(const AreaSums *a, bool cut)
{
    if (!a || a->u.isNull())
        return QByteArrayLiteral("-");
    if (a->u.overflowed() || a->p.overflowed() || a->w.overflowed())
        return {};
    if (a->u.isInteger() ? a->u.integer() == 0 : a->u.real() == 0.0)
        return QByteArrayLiteral("-");
    if (a->p.isNull() || a->w.isNull())
        return QByteArrayLiteral("0.00");
    if (!a->p.isInteger() || !a->w.isInteger())
        return {};
    const qint64 p = a->p.integer(), w = a->w.integer();
    constexpr qint64 kLarge = qint64(1) << 60;
    if (w == 0)
        return QByteArrayLiteral("0.00");
    if (p <= -kLarge || p >= kLarge || w <= -kLarge || w >= kLarge)
        return {};
    const qint64 q = cut ? p / w : (2 * p + w) / (2 * w); // SQL's integer division
    if (q <= -1000000000000LL || q >= 1000000000000LL)
        return {};
    const qint64 m = q < 0 ? -q : q;
    return (q < 0 ? QByteArrayLiteral("-") : QByteArray()) + QByteArray::number(m / 100) + '.' +
        char('0' + m % 100 / 10) + char('0' + m % 10);
}

// A counted row whose grade the reader refuses.
struct RefusedRow {
    int source;
    qint64 rowid;
    QByteArray key;
    QString grade;
};

class Run {
public:
    Run(db::Database &db, const RunSql &sql, bool levelA, bool cut) : m_db(db), m_sql(sql), m_levelA(levelA), m_cut(cut)
    {
    }
    void readStudents(Scope scope, const QString &scLink, const QStringList &listed);
    void readSubjects(const QString &scLink);
    void writeAreas(const QString &scLink);
    void writeStudents();
    QStringList refusedNotes();

private:
    bool areaUnchanged(const db::Statement &row, const AreaSums *a, const QByteArray &grade) const;
    int studentOf(QByteArrayView key);
    AreaSums &areaOf(StudentSums &s, const Area &area);
    void addRow(int source, const db::Statement &row, AreaSums &sums, const GradeRead &grade);
    const GradeRead &gradeOf(QByteArrayView text);
    void bindScope(db::Statement &st, const QString &scLink) const;

    db::Database &m_db;
    const RunSql &m_sql;
    bool m_levelA;
    bool m_cut;
    QHash<QByteArray, int> m_keys;
    std::vector<StudentSums> m_students;
    QHash<QByteArray, GradeRead> m_grades;
    QByteArray m_lastKey;
    int m_last = -1;
    bool m_lastRead = false;
    QList<RefusedRow> m_refused;
    std::vector<db::Statement> m_units; // a source's subjectUnits, prepared when needed
};

void Run::bindScope(db::Statement &st, const QString &scLink) const
{
    if (st.parameterCount() > 0)
        st.bind(QStringLiteral(":sclink"), scLink);
}

int Run::studentOf(QByteArrayView key)
{
    // A class's rows come student by student: the key of the row before is the likely one.
    if (!m_lastRead || key != m_lastKey) {
        m_lastKey = key.toByteArray();
        m_last = m_keys.value(m_lastKey, -1);
        m_lastRead = true;
    }
    return m_last;
}

void Run::readStudents(Scope scope, const QString &scLink, const QStringList &listed)
{
    QSet<QByteArray> keys;
    for (const QString &k : listed)
        keys.insert(k.toUtf8());
    db::Statement st = m_db.prepare(m_sql.students);
    bindScope(st, scLink);
    while (st.step()) {
        if (st.kind(1) != Kind::Text)
            continue;
        const QByteArray key = st.bytesAt(1).toByteArray();
        if (scope == Scope::Listed && !keys.contains(key))
            continue;
        auto it = m_keys.find(key);
        if (it == m_keys.end()) {
            it = m_keys.insert(key, int(m_students.size()));
            m_students.emplace_back();
        }
        StudentSums &s = m_students[size_t(*it)];
        if (st.integerAt(2) != 0) { // NULL reads 0: the condition does not hold
            s.computed = true;
            s.rows << st.integerAt(0);
        }
        for (int k = 0; k < m_sql.sources.size(); ++k)
            if (st.integerAt(3 + k) != 0)
                s.counted |= 1u << k;
    }
}

const GradeRead &Run::gradeOf(QByteArrayView text)
{
    const QByteArray raw = QByteArray::fromRawData(text.data(), text.size());
    const auto it = m_grades.constFind(raw);
    if (it != m_grades.cend())
        return *it;
    return *m_grades.insert(text.toByteArray(), gradeRead(QString::fromUtf8(text)));
}

AreaSums &Run::areaOf(StudentSums &s, const Area &area)
{
    for (AreaSums &a : s.areas)
        if (a.kind == area.kind && a.area.size() == area.bytes.size() &&
            std::equal(a.area.cbegin(), a.area.cend(), area.bytes.cbegin()))
            return a;
    s.areas.emplace_back();
    s.areas.back().kind = area.kind;
    s.areas.back().area = area.bytes.toByteArray();
    return s.areas.back();
}

void Run::addRow(int source, const db::Statement &row, AreaSums &sums, const GradeRead &grade)
{
    const db::Statement::Cell unit = row.cellAt(5);
    double w = 0;
    qint64 h = 0;
    if (!rowUnits(unit, m_levelA, w, h)) {
        db::Statement &units = m_units[size_t(source)];
        if (!units.isPrepared())
            units = m_db.prepare(m_sql.subjectUnits[source]);
        units.bindInteger(1, row.integerAt(6));
        units.step();
        w = units.realAt(0);
        h = units.integerAt(1);
        units.reset();
    }
    const db::Statement::Cell status = row.cellAt(3);
    const bool text = status.kind == Kind::Text;
    const bool statusA = text && status.bytes == QByteArrayView("A"),
               statusB = text && status.bytes == QByteArrayView("B");
    sums.u.addReal(w);
    if (statusA)
        sums.ua.addReal(w);
    if (statusB)
        sums.ub.addReal(w);
    if (grade.averaged) {
        qint64 points = 0;
        if (__builtin_mul_overflow(h, grade.hundredths, &points))
            sums.p.addReal(double(h) * double(grade.hundredths)); // SQLite multiplies in floating point then
        else
            sums.p.addInteger(points);
        sums.w.addInteger(h);
    }
    if (m_levelA || !grade.passed || !(statusA || statusB))
        return;
    // The passed credits: the units as stored (NULL as 0), as sum() takes them.
    db::SqlSum &passed = statusA ? sums.pa : sums.pb;
    if (unit.kind == Kind::Null)
        passed.addInteger(0);
    else if (unit.kind == Kind::Integer)
        passed.addInteger(unit.integer);
    else if (unit.kind == Kind::Real)
        passed.addReal(unit.real);
    else
        passed.addColumn(row, 5);
}

void Run::readSubjects(const QString &scLink)
{
    GradeRead unGraded; // a row without a grade: level A counts its units only, B and C count it as 0
    unGraded.averaged = !m_levelA;
    GradeRead otherGrade; // a blob: no text a grade was read from, counted as 0 wherever a grade is
    otherGrade.averaged = true;
    m_units.resize(size_t(m_sql.sources.size()));
    for (int k = 0; k < m_sql.sources.size(); ++k) {
        db::Statement row = m_db.prepare(m_sql.subjects[k]);
        bindScope(row, scLink);
        while (row.step()) {
            const db::Statement::Cell key = row.cellAt(0);
            if (key.kind != Kind::Text)
                continue;
            const int who = studentOf(key.bytes);
            if (who < 0 || !(m_students[size_t(who)].counted & (1u << k)))
                continue;
            const db::Statement::Cell gp = row.cellAt(4);
            const GradeRead &grade = gp.kind == Kind::Null ? unGraded
                : gp.kind == Kind::Text                    ? gradeOf(gp.bytes)
                                                           : otherGrade;
            if (grade.dropped)
                continue;
            if (grade.refused)
                m_refused.append({k, row.integerAt(6), key.bytes.toByteArray(), QString::fromUtf8(gp.bytes)});
            addRow(k, row, areaOf(m_students[size_t(who)], rowArea(row.cellAt(1), row.cellAt(2))), grade);
        }
    }
}

// The stored GP, EDUNIT, SYT1 and SYT2 of an area row (columns 3 to 6 of `row`) are what a write
// of `grade` and the sums would store (db::storesSame).
bool Run::areaUnchanged(const db::Statement &row, const AreaSums *a, const QByteArray &grade) const
{
    if (grade.isNull() || (a && (a->u.overflowed() || a->ua.overflowed() || a->ub.overflowed())))
        return false;
    db::Statement::Cell text;
    text.kind = Kind::Text;
    text.bytes = grade;
    const db::SqlSum none;
    const db::Statement::Cell values[] = {text, (a ? a->u : none).cell(), (a ? a->ua : none).cell(),
                                          (a ? a->ub : none).cell()};
    for (int i = 0; i < 4; ++i)
        if (!db::storesSame(row.cellAt(3 + i), values[i], m_sql.areaAffinities.value(i, db::Affinity::Blob)))
            return false;
    return true;
}

void Run::writeAreas(const QString &scLink)
{
    struct Target {
        qint64 rowid;
        const AreaSums *sums;
        QByteArray grade; // null: worked out by writeAreaWorked
    };
    std::vector<Target> targets;
    db::Statement rows = m_db.prepare(m_sql.areas);
    bindScope(rows, scLink);
    while (rows.step()) {
        const db::Statement::Cell key = rows.cellAt(1);
        if (key.kind != Kind::Text)
            continue;
        const int who = studentOf(key.bytes);
        if (who < 0 || !m_students[size_t(who)].computed)
            continue;
        // The area rows of his code (s.AREA = EDCODE: a text code matches a text area).
        const AreaSums *match = nullptr;
        const db::Statement::Cell code = rows.cellAt(2);
        if (code.kind == Kind::Text || code.kind == Kind::Blob)
            for (const AreaSums &a : m_students[size_t(who)].areas)
                if (a.kind == code.kind && a.area == code.bytes)
                    match = &a;
        QByteArray grade = areaGradeText(match, m_cut);
        if (!areaUnchanged(rows, match, grade))
            targets.push_back({rows.integerAt(0), match, std::move(grade)});
    }
    db::Statement plain, worked;
    const db::SqlSum none;
    for (const Target &t : targets) {
        db::Statement &write = t.grade.isNull() ? worked : plain;
        if (!write.isPrepared())
            write = m_db.prepare(t.grade.isNull() ? m_sql.writeAreaWorked : m_sql.writeArea);
        const AreaSums *a = t.sums;
        (a ? a->u : none).bindTo(write, 1);
        (a ? a->p : none).bindTo(write, 2);
        (a ? a->w : none).bindTo(write, 3);
        (a ? a->ua : none).bindTo(write, 4);
        (a ? a->ub : none).bindTo(write, 5);
        write.bindInteger(6, t.rowid);
        if (!t.grade.isNull())
            write.bindUtf8View(7, t.grade);
        write.exec();
    }
}

void Run::writeStudents()
{
    db::Statement totals = m_db.prepare(m_sql.writeTotals);
    for (StudentSums &s : m_students) {
        if (s.rows.isEmpty())
            continue;
        // His areas in the order SQL summed them: the one without a code first, then texts by
        // their bytes, then blobs.
        const auto order = [](Kind k) { return k == Kind::Null ? 0 : k == Kind::Text ? 1 : 2; };
        std::sort(s.areas.begin(), s.areas.end(), [&](const AreaSums &x, const AreaSums &y) {
            return x.kind != y.kind ? order(x.kind) < order(y.kind) : x.area < y.area;
        });
        db::SqlSum p, w, u, ua, ub, pa, pb;
        for (const AreaSums &a : s.areas) {
            p.add(a.p);
            w.add(a.w);
            u.add(a.u);
            ua.add(a.ua);
            ub.add(a.ub);
            pa.add(a.pa);
            pb.add(a.pb);
        }
        for (const qint64 rowid : std::as_const(s.rows)) {
            p.bindTo(totals, 1);
            w.bindTo(totals, 2);
            u.bindTo(totals, 3);
            if (!m_levelA) {
                ua.bindTo(totals, 4);
                ub.bindTo(totals, 5);
                pa.bindTo(totals, 6);
                pb.bindTo(totals, 7);
            }
            totals.bindInteger(m_levelA ? 4 : 8, rowid);
            totals.exec();
            totals.reset();
        }
    }
}

// The notes of the refused grades: ordered by the student's number (shorter first), one for each
// student row of the key, in the order the rows were read.
QStringList Run::refusedNotes()
{
    struct Note {
        bool noNumber;
        qsizetype length;
        QByteArray number;
        QString text;
    };
    QList<Note> notes;
    db::Statement names = m_db.prepare(m_sql.names);
    for (const RefusedRow &r : std::as_const(m_refused)) {
        db::Statement subject = m_db.prepare(m_sql.subjectNames[r.source]);
        subject.bindInteger(1, r.rowid);
        const QString code = subject.step() ? subject.textAt(0) + QLatin1Char(' ') + subject.textAt(1) : QString();
        names.bindUtf8View(1, r.key);
        while (names.step()) {
            const QByteArrayView number = names.bytesAt(4);
            notes.append({names.kind(4) == db::Statement::Kind::Null, QString::fromUtf8(number).size(),
                          number.toByteArray(),
                          refusedGradeNote(
                              school::studentLabel(names.textAt(0), names.textAt(1), names.textAt(2), names.textAt(3)),
                              code, averagedGrade(r.grade))});
        }
        names.reset();
    }
    std::stable_sort(notes.begin(), notes.end(), [](const Note &x, const Note &y) {
        if (x.noNumber != y.noNumber)
            return x.noNumber;
        return x.length != y.length ? x.length < y.length : x.number < y.number;
    });
    QStringList out;
    for (const Note &n : std::as_const(notes))
        out << n.text;
    return out;
}

// One run in one transaction; on error nothing is changed and the outcome carries the message.
GpaOutcome runComputation(db::Database &db, const Cohort &cohort, Scope scope, const GpaSettings &settings,
                          const QString &scLink, const QStringList &listed = {})
{
    GpaOutcome out;
    try {
        const RunSql sql = statements(cohort, scope, settings, ResultColumns::of(db, cohort));
        db::Transaction tx(db);
        Run run(db, sql, cohort.shellLevel().isPrimary(), settings.cutAv == QLatin1String("1"));
        run.readStudents(scope, scLink, listed);
        run.readSubjects(scLink);
        run.writeAreas(scLink);
        run.writeStudents();
        out.notes = run.refusedNotes();
        tx.commit();
        out.ok = true;
    } catch (const db::Error &e) {
        core::logCaught(lcCurriculum, QStringLiteral("runComputation"), e);
        out.error = QStringLiteral("คำนวณผลการเรียนไม่สำเร็จ: ") + e.message();
    }
    return out;
}

} // namespace

QString recomputeScript(db::Database &db, const Cohort &cohort, const QString &scLink, const GpaSettings &settings)
{
    const bool all = scLink == kAllStudents;
    const RunSql sql = statements(cohort, all ? Scope::All : Scope::One, settings, ResultColumns::of(db, cohort));
    QStringList parts;
    parts << sql.students << sql.subjects << sql.areas << sql.writeArea << sql.writeAreaWorked << sql.writeTotals;
    QString text;
    for (QString s : std::as_const(parts)) {
        if (!all)
            s.replace(QStringLiteral(":sclink"), db::quoteLiteral(scLink));
        text += s + QStringLiteral(" ;\n");
    }
    return text;
}

GpaOutcome recomputeResultsWith(db::Database &db, const Cohort &cohort, const QString &scLink,
                                const GpaSettings &settings, const MakerScript &script)
{
    if (settings.calGpa == QLatin1String("False"))
        return {};
    const bool all = scLink == kAllStudents;
    if (script.enabled())
        script.save(cohort.componentName(), recomputeScriptName(cohort), recomputeScript(db, cohort, scLink, settings));
    return runComputation(db, cohort, all ? Scope::All : Scope::One, settings, scLink);
}

GpaOutcome recomputeResultsOf(db::Database &db, const Cohort &cohort, const QStringList &scLinks,
                              const GpaSettings &settings)
{
    if (settings.calGpa == QLatin1String("False"))
        return {};
    return runComputation(db, cohort, Scope::Listed, settings, QString(), scLinks);
}

} // namespace curriculum
