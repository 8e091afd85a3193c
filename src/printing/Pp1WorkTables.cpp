#include "printing/Pp1WorkTables.h"

#include "core/Feedback.h"
#include "core/FormatFloat.h"
#include "db/Database.h"
#include "school/Settings.h"

#include <QHash>
#include <QSet>

#include <map>
#include <memory>
#include <optional>

namespace printing {

namespace {

const QString Caption = QStringLiteral("กำลังสร้าง ข้อมูลการพิมพ์ปพ.1");

// Source columns a subject, activity or learning-area line carries under the same names.
const QStringList &copiedColumns()
{
    static const QStringList cols = [] {
        QStringList c{QStringLiteral("Status"), QStringLiteral("PLLINK"), QStringLiteral("Class"), QStringLiteral("Term"),
                      QStringLiteral("OBCODE"), QStringLiteral("DESCODE"), QStringLiteral("EDCODE"), QStringLiteral("ENCODE"),
                      QStringLiteral("DEST"), QStringLiteral("DESE")};
        for (int i = 1; i <= 4; ++i)
            c << QStringLiteral("SY%1").arg(i);
        for (int i = 1; i <= 4; ++i)
            c << QStringLiteral("SYT%1").arg(i);
        c << QStringLiteral("SYP") << QStringLiteral("SYS") << QStringLiteral("SYF") << QStringLiteral("SYE")
          << QStringLiteral("SYT") << QStringLiteral("EduSort") << QStringLiteral("EdUnit") << QStringLiteral("GP")
          << QStringLiteral("GPSTR") << QStringLiteral("GPP") << QStringLiteral("GPS");
        return c;
    }();
    return cols;
}

const QStringList LineColumns{QStringLiteral("SCLINK"), QStringLiteral("Col00"), QStringLiteral("Col10"),
                              QStringLiteral("Col18"), QStringLiteral("Col19"), QStringLiteral("Col20"),
                              QStringLiteral("Col30"), QStringLiteral("Col40"), QStringLiteral("Col50"),
                              QStringLiteral("Edu02"), QStringLiteral("Edu03"), QStringLiteral("Edu04")};

enum LineCol { cSCLINK, cCol00, cCol10, cCol18, cCol19, cCol20, cCol30, cCol40, cCol50, cEdu02, cEdu03, cEdu04, cCount };

bool truthy(const QVariant &v)
{
    if (v.isNull())
        return false;
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    if (ok)
        return d != 0;
    return v.toString().trimmed().compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
}

double number(const QVariant &v, bool *ok = nullptr)
{
    bool good = false;
    double d = 0;
    if (!v.isNull())
        d = v.toString().trimmed().toDouble(&good);
    if (ok)
        *ok = good;
    return good ? d : 0;
}

QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// One row of a cohort table; values are found by lower-case column name.
class SourceRow {
public:
    SourceRow(std::shared_ptr<const QHash<QString, int>> names, QVariantList values)
        : m_names(std::move(names)), m_values(std::move(values)) {}
    QVariant value(const QString &lowerName) const
    {
        const int i = m_names->value(lowerName, -1);
        return i < 0 ? QVariant() : m_values[i];
    }

private:
    std::shared_ptr<const QHash<QString, int>> m_names;
    QVariantList m_values;
};

// Writes lines into one work table; the statement holds the line columns and the source
// columns the table has.
class LineWriter {
public:
    LineWriter(db::Database &db, const QString &table) : m_db(db), m_table(table)
    {
        const QStringList have = db.columns(table);
        QSet<QString> lower;
        for (const QString &c : have)
            lower.insert(c.toLower());
        m_cols = LineColumns;
        for (const QString &c : copiedColumns())
            if (lower.contains(c.toLower())) {
                m_copy << c;
                m_copyLower << c.toLower();
                m_isGpp << (c == QLatin1String("GPP") || c == QLatin1String("GPS"));
            }
        QStringList all = m_cols + m_copy;
        QStringList quoted, marks;
        for (const QString &c : all) {
            quoted << db::quoteIdent(c);
            marks << QStringLiteral("?");
        }
        m_sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(db::quoteIdent(table), quoted.join(QLatin1Char(',')),
                                                                     marks.join(QLatin1Char(',')));
    }

    // Line values (cCount of them) and, for lines taken from a source row, that row.
    void write(const QVariantList &line, const SourceRow *source = nullptr, bool withGpp = true)
    {
        QVariantList values = line;
        for (int i = 0; i < m_copy.size(); ++i)
            values << ((source && (withGpp || !m_isGpp[i])) ? source->value(m_copyLower[i]) : QVariant());
        if (!m_stmt)
            m_stmt = std::make_unique<db::Statement>(m_db, m_sql);
        m_stmt->reset();
        m_stmt->clearBindings();
        m_stmt->bindAll(values);
        m_stmt->exec();
        ++m_written[line[cSCLINK].toString()];
    }
    int linesOf(const QString &sclink) const { return m_written.value(sclink); }

private:
    db::Database &m_db;
    QString m_table;
    QStringList m_cols, m_copy, m_copyLower;
    QList<bool> m_isGpp;
    QString m_sql;
    std::unique_ptr<db::Statement> m_stmt;
    QHash<QString, int> m_written;
};

QVariantList emptyLine(const QString &sclink)
{
    QVariantList l;
    for (int i = 0; i < cCount; ++i)
        l << QVariant();
    l[cSCLINK] = sclink;
    return l;
}

// A staged student: his place in the staging order (the work table's rowid) and what the build
// reads of his row.
struct StagedStudent {
    qint64 position = 0;
    QString sclink;
    QString year[6];
    bool notPrinted[6] = {};
    bool noAverage[6] = {};
};

// The rows of one student in one cohort table (all kinds when status is empty), by EduSort.
// Each table is read once, in one pass over the staged students in staging order (the order
// the build walks them), so that only the current student's rows are held.
class SourceReader {
public:
    explicit SourceReader(db::Database &db) : m_db(db) {}
    QList<SourceRow> rows(const QString &table, const StagedStudent &student, const QString &status)
    {
        auto it = m_tables.find(table);
        if (it == m_tables.end())
            it = m_tables.emplace(table, std::make_unique<TableStream>(m_db, table)).first;
        const QList<SourceRow> &all = it->second->rowsOf(student.position);
        if (status.isEmpty())
            return all;
        QList<SourceRow> out;
        for (const SourceRow &r : all)
            if (r.value(QStringLiteral("status")).toString() == status)
                out << r;
        return out;
    }

private:
    // The rows of the staged students in one table, by staging position, then EduSort.
    class TableStream {
    public:
        TableStream(db::Database &db, const QString &table)
            : m_db(db),
              m_sql(QStringLiteral("SELECT Edu.*, Staged.rowid FROM %1 AS Staged JOIN %2 AS Edu ON Edu.SCLINK = trim(Staged.SCLINK) "
                                   "ORDER BY Staged.rowid, Edu.EduSort, Edu.rowid")
                        .arg(db::quoteIdent(FrxStudent), db::quoteIdent(table)))
        {
            restart();
        }
        const QList<SourceRow> &rowsOf(qint64 position)
        {
            if (position == m_lastPosition)
                return m_last;
            if (position < m_lastPosition)
                restart(); // a student before the last one asked for: read the table again
            m_lastPosition = position;
            m_last.clear();
            while (m_pending && m_pendingPosition <= position) {
                if (m_pendingPosition == position)
                    m_last << std::move(*m_pending);
                advance();
            }
            return m_last;
        }

    private:
        void restart()
        {
            m_st = std::make_unique<db::Statement>(m_db, m_sql);
            const int n = m_st->columnCount() - 1;
            auto names = std::make_shared<QHash<QString, int>>();
            for (int c = 0; c < n; ++c)
                names->insert(m_st->columnName(c).toLower(), c);
            m_names = std::move(names);
            m_lastPosition = -1;
            m_last.clear();
            advance();
        }
        void advance()
        {
            m_pending.reset();
            if (!m_st->step())
                return;
            const int n = m_st->columnCount() - 1;
            QVariantList values;
            values.reserve(n);
            for (int c = 0; c < n; ++c)
                values << m_st->value(c);
            m_pendingPosition = m_st->value(n).toLongLong();
            m_pending = SourceRow(m_names, std::move(values));
        }

        db::Database &m_db;
        QString m_sql;
        std::unique_ptr<db::Statement> m_st;
        std::shared_ptr<const QHash<QString, int>> m_names;
        std::optional<SourceRow> m_pending;
        qint64 m_pendingPosition = 0;
        qint64 m_lastPosition = -1;
        QList<SourceRow> m_last;
    };

    db::Database &m_db;
    std::map<QString, std::unique_ptr<TableStream>> m_tables;
};

struct Sums {
    double hours = 0;
    double points = 0;
};

// How the subject lines of a block print their credits or hours and their grade number.
struct LineFormat {
    QString (*credits)(double); // Col10
    bool numericGradeOnly;      // Edu04 stays unset for a grade that is no number ("ร", "มผ")
};

// Level A: hours "0.##", 0 hours a single blank.
const LineFormat PrimaryLines{&hoursText, false};
// Levels B and C: credits "0.0#" on subject lines, "0.##" on activity lines; no credits, no text.
QString subjectCredits(double v) { return v == 0 ? QString() : core::FormatFloat(QStringLiteral("0.0#;0.0#; "), v); }
QString activityCredits(double v) { return v == 0 ? QString() : core::FormatFloat(QStringLiteral("0.##;0.##; "), v); }
const LineFormat SubjectLines{&subjectCredits, true};
const LineFormat ActivityLines{&activityCredits, true};

// One block of a class (CopyRepfrxPP1A): the year header, the sub-header and one line per row.
// `breakBefore` is whether the year header starts a new column. Returns the lines written.
int writeBlock(LineWriter &out, SourceReader &in, const QString &table, const QString &status, const StagedStudent &student,
               const QString &yearText, const QString &caption, const QString &classLabel, bool breakBefore,
               Sums &sums, const LineFormat &format = PrimaryLines)
{
    const QList<SourceRow> rows = in.rows(table, student, status);
    if (rows.isEmpty())
        return 0;
    const QString &sclink = student.sclink;
    int written = 0;
    if (!yearText.trimmed().isEmpty()) {
        QVariantList l = emptyLine(sclink);
        l[cCol00] = yearText.trimmed();
        l[cCol18] = classLabel;
        l[cCol40] = QStringLiteral("B");
        l[cCol50] = (breakBefore && out.linesOf(sclink) > 0) ? QStringLiteral("L") : QString();
        out.write(l);
        ++written;
    }
    if (!caption.trimmed().isEmpty()) {
        QVariantList l = emptyLine(sclink);
        l[cCol00] = caption.trimmed();
        l[cCol18] = classLabel;
        l[cCol40] = QStringLiteral("BB");
        l[cCol50] = QString();
        out.write(l);
        ++written;
    }
    for (const auto &r : rows) {
        const double unit = number(r.value(QStringLiteral("edunit")));
        bool gpOk = false;
        const double gp = number(r.value(QStringLiteral("gp")), &gpOk);
        QVariantList l = emptyLine(sclink);
        l[cCol00] = subjectLineText(r.value(QStringLiteral("edcode")).toString(), r.value(QStringLiteral("dest")).toString());
        l[cCol10] = format.credits(unit);
        l[cCol18] = classLabel;
        l[cCol19] = r.value(QStringLiteral("descode"));
        l[cCol20] = r.value(QStringLiteral("gp"));
        l[cCol50] = QString();
        l[cEdu02] = unit;
        l[cEdu03] = number(r.value(QStringLiteral("syt")));
        if (gpOk || !format.numericGradeOnly)
            l[cEdu04] = gp;
        out.write(l, &r);
        ++written;
        sums.hours += unit;
        if (gpOk)
            sums.points += unit * gp;
    }
    return written;
}

void writeLearningAreas(LineWriter &out, SourceReader &in, const QString &table, const StagedStudent &student)
{
    const QString &sclink = student.sclink;
    for (const SourceRow &r : in.rows(table, student, QString())) {
        const double unit = number(r.value(QStringLiteral("edunit")));
        const QString gp = r.value(QStringLiteral("gp")).toString();
        QVariantList l = emptyLine(sclink);
        l[cCol00] = r.value(QStringLiteral("dest"));
        l[cCol10] = unit == 0 ? QStringLiteral("-") : core::FormatFloat(QStringLiteral("0.0#;0.0#; "), unit);
        l[cCol19] = r.value(QStringLiteral("descode"));
        l[cCol20] = gp.trimmed().isEmpty() ? QStringLiteral("-") : gp;
        l[cCol30] = r.value(QStringLiteral("obcode"));
        l[cCol40] = core::FormatFloat(QStringLiteral("0.##;0.##; "), number(r.value(QStringLiteral("syt1"))));
        l[cCol50] = core::FormatFloat(QStringLiteral("0.00;0.00; "), number(r.value(QStringLiteral("syt2"))));
        l[cEdu02] = unit;
        l[cEdu03] = number(r.value(QStringLiteral("syt")));
        l[cEdu04] = number(r.value(QStringLiteral("gp")));
        out.write(l, &r, false);
    }
}

// Column pairing of one student: the first class written starts the student; with layout 2
// classes go two to a column, with any other layout every later class asks for a new column.
class Pairing {
public:
    explicit Pairing(int typeColum) : m_type(typeColum) {}
    // Whether the year header of the next class asks for a new column.
    bool nextClass()
    {
        if (m_first) {
            m_first = false;
            return true; // the header of a student's first lines never carries "L" anyway
        }
        if (m_type == 2) {
            if (m_pair >= 2) {
                m_pair = 1;
                return true;
            }
            ++m_pair;
            return false;
        }
        return true;
    }

private:
    int m_type;
    bool m_first = true;
    int m_pair = 1;
};

QList<StagedStudent> stagedStudents(db::Database &db)
{
    QList<StagedStudent> out;
    const QStringList have = db.columns(FrxStudent);
    QSet<QString> lower;
    for (const QString &c : have)
        lower.insert(c.toLower());
    QStringList cols{QStringLiteral("rowid"), QStringLiteral("SCLINK")};
    for (const char *p : {"Year", "PGPA", "CGPA"})
        for (int n = 1; n <= 6; ++n) {
            const QString c = QLatin1String(p) + twoDigits(n);
            cols << (lower.contains(c.toLower()) ? c : QStringLiteral("NULL"));
        }
    for (const QVariantList &r : db.rows(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(cols.join(QLatin1Char(',')), FrxStudent))) {
        StagedStudent s;
        s.position = r.value(0).toLongLong();
        s.sclink = r.value(1).toString();
        for (int n = 0; n < 6; ++n) {
            s.year[n] = r.value(2 + n).toString();
            s.notPrinted[n] = truthy(r.value(8 + n));
            s.noAverage[n] = truthy(r.value(14 + n));
        }
        out << s;
    }
    return out;
}

// The class number a year heading of a grade of the level names (ม.1 … ม.3 or ม.4 … ม.6).
int classNumber(const school::Level &level, int grade)
{
    for (const school::ClassInfo &c : level.classes())
        if (!c.kindergarten && c.gradeInLevel == grade)
            return c.number;
    return grade;
}

// The lines of levels B and C, whose grades keep one table per term. Front page: for every
// grade with a year, the year heading, then each term not marked "ไม่พิมพ์" with its caption and
// subjects; the learning areas follow each student. Back page: the activities the same way.
// The year heading goes with the first term of the grade that has lines, so a grade whose
// first term is skipped or empty still names its year.
void buildPerTerm(LineWriter &gp, LineWriter &gpt, LineWriter &gpexp, SourceReader &in, const QList<StagedStudent> &students,
                  const school::Level &level, const QString &cohortYear, const BuildSettings &settings, core::Progress &p)
{
    auto heading = [&level](const QString &year, int grade, bool displayClass) {
        QString t = QStringLiteral("ปีการศึกษา ") + year.trimmed();
        if (displayClass)
            t += QStringLiteral(" ชั้นมัธยมศึกษาปีที่ ") + QString::number(classNumber(level, grade));
        return t;
    };
    auto pass = [&](LineWriter &out, bool activity) {
        p.begin(Caption, int(students.size()));
        int done = 0;
        for (const StagedStudent &s : students) {
            p.setValue(++done);
            Pairing pairing(activity ? settings.typeColumB : settings.typeColumA);
            for (int g = 1; g <= level.gradeCount(); ++g) {
                if (s.year[g - 1].trimmed().isEmpty())
                    continue;
                const bool breakBefore = pairing.nextClass();
                const QString year = heading(s.year[g - 1], g, activity ? settings.displayClassB : settings.displayClassA);
                const QString label = QStringLiteral("ม.") + QString::number(classNumber(level, g));
                bool headed = false;
                for (int t = 1; t <= 2; ++t) {
                    if (s.notPrinted[2 * (g - 1) + t - 1])
                        continue;
                    const QString caption = t == 1 ? (activity ? QStringLiteral("ภาคเรียนที่ 1") : settings.basicCaption[g - 1])
                                                   : settings.extraCaption[g - 1];
                    Sums sums;
                    const int written = writeBlock(out, in, level.tableName(cohortYear, level.subjectSuffix(g, t, activity)),
                                                   QString(), s, headed ? QString() : year, caption, label, breakBefore,
                                                   sums, activity ? ActivityLines : SubjectLines);
                    headed = headed || written > 0;
                }
            }
            if (!activity)
                writeLearningAreas(gpt, in, level.tableName(cohortYear, QStringLiteral("Edu_AB")), s);
        }
    };
    pass(gp, false);
    pass(gpexp, true);
}

} // namespace

QStringList workTableLineColumns()
{
    return LineColumns + copiedColumns();
}

QString hoursText(double hours)
{
    return core::FormatFloat(QStringLiteral("0.##;0.##; "), hours);
}

QString subjectLineText(const QString &edcode, const QString &dest)
{
    const int dash = edcode.indexOf(QLatin1Char('-'));
    return (dash >= 0 ? edcode.left(dash) : edcode) + QLatin1Char(' ') + dest;
}

void clearWorkTables(db::Database &db)
{
    for (const QString &t : {FrxStudent, FrxGP, FrxGPT, FrxGPExp})
        db.exec(QStringLiteral("DELETE FROM %1").arg(db::quoteIdent(t)));
}

namespace {

int copyWhere(db::Database &db, const school::Level &level, const QString &cohortYear, const QString &keyColumn,
              const QVariantList &keys)
{
    const QString source = level.tableName(cohortYear, QStringLiteral("Student"));
    const QString list = sharedStudentColumns(db, level, cohortYear);
    db::Statement st(db, QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE %4 = ? ORDER BY STD_ID LIMIT 1")
                             .arg(db::quoteIdent(FrxStudent), list, db::quoteIdent(source), keyColumn));
    int n = 0;
    for (const QVariant &k : keys) {
        st.reset();
        st.clearBindings();
        st.bind(1, k);
        n += st.exec();
    }
    return n;
}

} // namespace

QString sharedStudentColumns(db::Database &db, const school::Level &level, const QString &cohortYear)
{
    QSet<QString> have;
    for (const QString &c : db.columns(level.tableName(cohortYear, QStringLiteral("Student"))))
        have.insert(c.toLower());
    QStringList cols;
    for (const QString &c : db.columns(FrxStudent))
        if (have.contains(c.toLower()) && c.compare(QStringLiteral("STD_ID"), Qt::CaseInsensitive) != 0)
            cols << db::quoteIdent(c);
    return cols.join(QLatin1Char(','));
}

int copyData(db::Database &db, const school::Level &level, const QString &cohortYear, const QList<qint64> &studentIds)
{
    QVariantList keys;
    for (qint64 id : studentIds)
        keys << id;
    return copyWhere(db, level, cohortYear, QStringLiteral("STD_ID"), keys);
}

int copyDataBySclink(db::Database &db, const school::Level &level, const QString &cohortYear, const QStringList &sclinks)
{
    QVariantList keys;
    for (const QString &s : sclinks)
        keys << s;
    return copyWhere(db, level, cohortYear, QStringLiteral("SCLINK"), keys);
}

BuildSettings readBuildSettings(db::Database &db, const school::Level &level, const QString &cohortYear)
{
    static const char *const basicKeys[6] = {"Panel10", "Panel29", "Panel46", "Panel63", "Panel82", "Panel99"};
    static const char *const extraKeys[6] = {"Panel5", "Panel32", "Panel49", "Panel66", "Panel85", "Panel102"};
    BuildSettings s;
    const QString zoneA = level.settingsZone(QStringLiteral("A"));
    const QString zoneB = level.settingsZone(QStringLiteral("B"));
    s.typeColumA = school::readSetting(db, zoneA, QStringLiteral("TypeColum")).trimmed().toInt();
    s.typeColumB = school::readSetting(db, zoneB, QStringLiteral("TypeColum")).trimmed().toInt();
    s.displayClassA = school::readSetting(db, zoneA, QStringLiteral("DisplayClass")) == QLatin1String("True");
    s.displayClassB = school::readSetting(db, zoneB, QStringLiteral("DisplayClass")) == QLatin1String("True");
    const QString captions = level.settingsZone(cohortYear);
    for (int n = 0; n < 6; ++n) {
        const QString b = school::readSetting(db, captions, QLatin1String(basicKeys[n]));
        const QString e = school::readSetting(db, captions, QLatin1String(extraKeys[n]));
        if (level.perTerm()) {
            s.basicCaption[n] = b == school::Nil ? QStringLiteral("ภาคเรียนที่ 1") : b;
            s.extraCaption[n] = e == school::Nil ? QStringLiteral("ภาคเรียนที่ 2") : e;
        } else {
            s.basicCaption[n] = b == school::Nil ? QStringLiteral("รายวิชาพื้นฐาน") : b;
            s.extraCaption[n] = e == school::Nil ? QStringLiteral("รายวิชาเพิ่มเติม") : e;
        }
    }
    return s;
}

void createBeforePrint(db::Database &db, const school::Level &level, const QString &cohortYear, BuildMode mode,
                       core::Progress *progress)
{
    createBeforePrint(db, level, cohortYear, mode, readBuildSettings(db, level, cohortYear), progress);
}

void createBeforePrint(db::Database &db, const school::Level &level, const QString &cohortYear, BuildMode mode,
                       const BuildSettings &settings, core::Progress *progress)
{
    const QList<StagedStudent> students = stagedStudents(db);
    core::Progress quiet;
    core::Progress &p = progress ? *progress : quiet;
    p.begin(Caption, int(students.size()));

    db::Transaction tx(db);
    // Lines of an earlier build of the same staging never stay beside the new ones.
    for (const QString &t : {FrxGP, FrxGPT, FrxGPExp})
        db.exec(QStringLiteral("DELETE FROM %1").arg(db::quoteIdent(t)));
    LineWriter gp(db, FrxGP), gpt(db, FrxGPT), gpexp(db, FrxGPExp);
    SourceReader in(db);
    auto yearText = [](const QString &year, int n, bool displayClass) {
        QString t = QStringLiteral("ปีการศึกษา ") + year;
        if (displayClass)
            t += QStringLiteral(" ชั้นประถมศึกษาปีที่ ") + QString::number(n);
        return t;
    };
    if (level.perTerm()) {
        buildPerTerm(gp, gpt, gpexp, in, students, level, cohortYear, settings, p);
        tx.commit();
        p.end();
        return;
    }
    auto included = [](const StagedStudent &s, int i) { return !s.year[i].trimmed().isEmpty() && !s.notPrinted[i]; };
    const QString learningAreas = level.tableName(cohortYear, QStringLiteral("Edu_AB"));

    int done = 0;
    for (const StagedStudent &s : students) {
        p.setValue(++done);
        Pairing pairing(settings.typeColumA);
        Sums total;
        for (int i = 0; i < 6; ++i) {
            if (!included(s, i))
                continue;
            const int n = i + 1;
            const QString label = QStringLiteral("ป.") + QString::number(n);
            const QString table = level.tableName(cohortYear, QStringLiteral("Edu_%1A").arg(n));
            const bool breakBefore = pairing.nextClass();
            if (gp.linesOf(s.sclink) > 0)
                gp.write(emptyLine(s.sclink));
            Sums sums;
            writeBlock(gp, in, table, QStringLiteral("A"), s, yearText(s.year[i], n, settings.displayClassA),
                       settings.basicCaption[i], label, breakBefore, sums);
            writeBlock(gp, in, table, QStringLiteral("B"), s, QString(), settings.extraCaption[i], label, false, sums);
            if (mode == BuildMode::PP7 && !s.noAverage[i]) {
                QVariantList l = emptyLine(s.sclink);
                l[cCol00] = QStringLiteral("   ชั้นประถมศึกษาปีที่ ") + QString::number(n) + QStringLiteral(" มีผลการเรียนเฉลี่ย");
                l[cCol10] = core::FormatFloat(QStringLiteral("#.##"), sums.hours);
                l[cCol18] = label;
                // A class without hours has no average: empty at every class.
                l[cCol20] = sums.hours != 0 ? core::FormatFloat(QStringLiteral("0.00"), sums.points / sums.hours) : QString();
                l[cCol40] = QStringLiteral("B");
                gp.write(l);
                total.hours += sums.hours;
                total.points += sums.points;
            }
        }
        if (mode == BuildMode::PP7) {
            gp.write(emptyLine(s.sclink));
            QVariantList l = emptyLine(s.sclink);
            l[cCol00] = QStringLiteral("ผลการเรียนเฉลี่ย รวม");
            l[cCol10] = core::FormatFloat(QStringLiteral("#.##"), total.hours);
            l[cCol20] = total.hours != 0 ? core::FormatFloat(QStringLiteral("0.00"), total.points / total.hours) : QString();
            l[cCol40] = QStringLiteral("B");
            gp.write(l);
        }
        writeLearningAreas(gpt, in, learningAreas, s);
    }

    p.begin(Caption, int(students.size()));
    done = 0;
    for (const StagedStudent &s : students) {
        p.setValue(++done);
        Pairing pairing(settings.typeColumB);
        for (int i = 0; i < 6; ++i) {
            if (!included(s, i))
                continue;
            const int n = i + 1;
            const bool breakBefore = pairing.nextClass();
            Sums sums;
            writeBlock(gpexp, in, level.tableName(cohortYear, QStringLiteral("Edu_%1C").arg(n)), QStringLiteral("C"), s,
                       yearText(s.year[i], n, settings.displayClassB), QString(), QStringLiteral("ป.") + QString::number(n),
                       breakBefore, sums);
        }
    }
    tx.commit();
    p.end();
}

} // namespace printing
