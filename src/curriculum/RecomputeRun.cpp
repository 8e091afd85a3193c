#include "curriculum/RecomputeRun.h"
#include "curriculum/Log.h"
#include "db/Database.h"
#include "db/SqlSum.h"
#include "school/StoredValueNote.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

namespace curriculum::recompute {

namespace {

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

// The first eight bytes of a text as one word (the rest zero): texts of up to eight bytes (a
// student key, a grade, a learning area) are told apart by their size and this word.
quint64 wordOf(QByteArrayView bytes)
{
    quint64 word = 0;
    std::memcpy(&word, bytes.data(), size_t(std::min<qsizetype>(bytes.size(), 8)));
    return word;
}

// The same bytes, told by their size and first word before the bytes are compared.
bool sameBytes(QByteArrayView x, quint64 wordX, QByteArrayView y, quint64 wordY)
{
    return wordX == wordY && x.size() == y.size() &&
        (x.size() <= 8 || std::memcmp(x.data(), y.data(), size_t(x.size())) == 0);
}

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
    quint64 word = 0;    // its code's first eight bytes (wordOf), a short code whole
    qsizetype size = 0;  // the code's size
    QByteArray longCode; // a code of more than eight bytes
    QByteArrayView area() const
    {
        return size <= 8 ? QByteArrayView(reinterpret_cast<const char *>(&word), size) : QByteArrayView(longCode);
    }
    db::SqlSum p, w, u, ua, ub, pa, pb;
};

// A student (one key; a key may have several student rows).
struct StudentSums {
    quint32 counted = 0;   // the sources that count for him
    bool computed = false; // his area rows and (some of) his student rows take the results
    QList<qint64> rows;    // the student rows that take the totals
    std::vector<AreaSums> areas;
};

// The text of an area's grade, held in place (at most "-999999999999.99"); none where the
// writing statement works it out.
class GradeText {
public:
    GradeText() = default;
    explicit GradeText(const char *text) : m_size(qsizetype(std::strlen(text)))
    {
        std::memcpy(m_bytes, text, size_t(m_size));
    }
    // The quotient in hundredths written out with two decimals.
    static GradeText ofHundredths(qint64 q)
    {
        GradeText t;
        char *end = t.m_bytes;
        if (q < 0)
            *end++ = '-';
        const qint64 m = q < 0 ? -q : q;
        end = std::to_chars(end, t.m_bytes + sizeof t.m_bytes, m / 100).ptr;
        *end++ = '.';
        *end++ = char('0' + m % 100 / 10);
        *end++ = char('0' + m % 10);
        t.m_size = end - t.m_bytes;
        return t;
    }
    bool isNull() const { return m_size < 0; }
    QByteArrayView bytes() const { return {m_bytes, m_size}; }

private:
    char m_bytes[24] = {};
    qsizetype m_size = -1;
};

// The text the area row's GP takes, as the writing statement's expression gives it: "-" without
// units, "0.00" without an average, else printf('%.2f', …) of the average cut or rounded to
// hundredths, which for whole-number sums is the quotient in hundredths written out. None where
// the sums are not plain whole numbers (the expression works it out then).
GradeText areaGradeText(const AreaSums *a, bool cut)
{
    if (!a || a->u.isNull())
        return GradeText("-");
    if (a->u.overflowed() || a->p.overflowed() || a->w.overflowed())
        return {};
    if (a->u.isInteger() ? a->u.integer() == 0 : a->u.real() == 0.0)
        return GradeText("-");
    if (a->p.isNull() || a->w.isNull())
        return GradeText("0.00");
    if (!a->p.isInteger() || !a->w.isInteger())
        return {};
    const qint64 p = a->p.integer(), w = a->w.integer();
    constexpr qint64 kLarge = qint64(1) << 60;
    if (w == 0)
        return GradeText("0.00");
    if (p <= -kLarge || p >= kLarge || w <= -kLarge || w >= kLarge)
        return {};
    const qint64 q = cut ? p / w : (2 * p + w) / (2 * w); // SQL's integer division
    if (q <= -1000000000000LL || q >= 1000000000000LL)
        return {};
    return GradeText::ofHundredths(q);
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
    bool areaUnchanged(const db::Statement &row, const AreaSums *a, const GradeText &grade) const;
    bool totalsUnchanged(const db::Statement &read) const;
    int studentOf(QByteArrayView key);
    int nextStudent(QByteArrayView key); // studentOf when the key is not the last one's
    AreaSums &areaOf(StudentSums &s, const Area &area);
    void addRow(int source, const db::Statement &row, AreaSums &sums, const GradeRead &grade);
    GradeRead gradeOf(QByteArrayView text);
    void bindScope(db::Statement &st, const QString &scLink) const;

    db::Database &m_db;
    const RunSql &m_sql;
    bool m_levelA;
    bool m_cut;
    QHash<QByteArray, int> m_keys;
    std::vector<StudentSums> m_students;
    // The grades read so far: texts of up to eight bytes by their word, longer ones by their bytes.
    struct ShortGrade {
        quint64 word;
        qsizetype size;
        GradeRead read;
    };
    std::vector<ShortGrade> m_shortGrades;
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

inline int Run::studentOf(QByteArrayView key)
{
    // A class's rows come student by student: the key of the row before is the likely one.
    if (m_lastRead && key.size() == m_lastKey.size() &&
        std::memcmp(key.data(), m_lastKey.constData(), size_t(key.size())) == 0) [[likely]]
        return m_last;
    return nextStudent(key);
}

int Run::nextStudent(QByteArrayView key)
{
    m_lastKey.resize(key.size()); // the buffer is kept: no allocation a change of student
    std::memcpy(m_lastKey.data(), key.data(), size_t(key.size()));
    m_last = m_keys.value(m_lastKey, -1);
    m_lastRead = true;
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

GradeRead Run::gradeOf(QByteArrayView text)
{
    // Every distinct text goes through the grade reader once a run; its reading is kept.
    if (text.size() <= 8) {
        const quint64 word = wordOf(text);
        for (const ShortGrade &g : m_shortGrades)
            if (g.word == word && g.size == text.size())
                return g.read;
        m_shortGrades.push_back({word, text.size(), gradeRead(QString::fromUtf8(text))});
        return m_shortGrades.back().read;
    }
    const QByteArray raw = QByteArray::fromRawData(text.data(), text.size());
    const auto it = m_grades.constFind(raw);
    if (it != m_grades.cend())
        return *it;
    return *m_grades.insert(text.toByteArray(), gradeRead(QString::fromUtf8(text)));
}

AreaSums &Run::areaOf(StudentSums &s, const Area &area)
{
    const quint64 word = wordOf(area.bytes);
    for (AreaSums &a : s.areas)
        if (a.kind == area.kind && sameBytes(a.area(), a.word, area.bytes, word))
            return a;
    if (s.areas.empty())
        s.areas.reserve(12); // a student's learning areas: eight to ten as a rule
    AreaSums &added = s.areas.emplace_back();
    added.kind = area.kind;
    added.word = word;
    added.size = area.bytes.size();
    if (added.size > 8)
        added.longCode = area.bytes.toByteArray();
    return added;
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
    const bool one = status.kind == Kind::Text && status.bytes.size() == 1; // "A" or "B" (a blob is neither)
    const bool statusA = one && status.bytes[0] == 'A', statusB = one && status.bytes[0] == 'B';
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
            const GradeRead grade = gp.kind == Kind::Null ? unGraded
                : gp.kind == Kind::Text                   ? gradeOf(gp.bytes)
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
bool Run::areaUnchanged(const db::Statement &row, const AreaSums *a, const GradeText &grade) const
{
    if (grade.isNull() || (a && (a->u.overflowed() || a->ua.overflowed() || a->ub.overflowed())))
        return false;
    db::Statement::Cell text;
    text.kind = Kind::Text;
    text.bytes = grade.bytes();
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
        GradeText grade; // none: worked out by writeAreaWorked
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
        if (code.kind == Kind::Text || code.kind == Kind::Blob) {
            const quint64 word = wordOf(code.bytes);
            for (const AreaSums &a : m_students[size_t(who)].areas)
                if (a.kind == code.kind && sameBytes(a.area(), a.word, code.bytes, word))
                    match = &a;
        }
        const GradeText grade = areaGradeText(match, m_cut);
        if (!areaUnchanged(rows, match, grade))
            targets.push_back({rows.integerAt(0), match, grade});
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
            write.bindUtf8View(7, t.grade.bytes());
        write.exec();
    }
}

// The stored totals of the row `read` stepped to (its first columns) are what a write of the
// values beside them would store (db::storesSame).
bool Run::totalsUnchanged(const db::Statement &read) const
{
    const int n = int(m_sql.totalsAffinities.size());
    for (int i = 0; i < n; ++i)
        if (!db::storesSame(read.cellAt(i), read.cellAt(n + i), m_sql.totalsAffinities[i]))
            return false;
    return true;
}

void Run::writeStudents()
{
    db::Statement totals = m_db.prepare(m_sql.writeTotals);
    db::Statement now = m_db.prepare(m_sql.readTotals);
    for (StudentSums &s : m_students) {
        if (s.rows.isEmpty())
            continue;
        // His areas in the order SQL summed them: the one without a code first, then texts by
        // their bytes, then blobs.
        const auto order = [](Kind k) { return k == Kind::Null ? 0 : k == Kind::Text ? 1 : 2; };
        std::sort(s.areas.begin(), s.areas.end(), [&](const AreaSums &x, const AreaSums &y) {
            return x.kind != y.kind ? order(x.kind) < order(y.kind) : x.area() < y.area();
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
        const auto bind = [&](db::Statement &st, qint64 rowid) {
            p.bindTo(st, 1);
            w.bindTo(st, 2);
            u.bindTo(st, 3);
            if (!m_levelA) {
                ua.bindTo(st, 4);
                ub.bindTo(st, 5);
                pa.bindTo(st, 6);
                pb.bindTo(st, 7);
            }
            st.bindInteger(m_levelA ? 4 : 8, rowid);
        };
        for (const qint64 rowid : std::as_const(s.rows)) {
            bind(now, rowid);
            const bool same = now.step() && totalsUnchanged(now);
            now.reset();
            if (same)
                continue;
            bind(totals, rowid);
            totals.exec();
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

} // namespace

GpaOutcome runComputation(db::Database &db, const Cohort &cohort, Scope scope, const GpaSettings &settings,
                          const QString &scLink, const QStringList &listed)
{
    GpaOutcome out;
    try {
        const RunSql sql = runStatements(db, cohort, scope, settings);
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

} // namespace curriculum::recompute
