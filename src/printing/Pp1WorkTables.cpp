#include "printing/Pp1WorkTables.h"

#include "core/Feedback.h"
#include "core/NumberPattern.h"
#include "db/Database.h"
#include "school/ClassYear.h"
#include "school/Settings.h"

#include <QHash>
#include <QSet>


#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>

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

QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// A column of the current row of a statement, read as the build reads a value: its text is what
// the program shows of the value, its number that text's number (0 and not ok when it is none).
QString textAt(const db::Statement &st, int column)
{
    switch (st.kind(column)) {
    case db::Statement::Kind::Null:
        return QString();
    case db::Statement::Kind::Text:
        return st.textAt(column);
    default:
        return st.value(column).toString();
    }
}

double numberAt(const db::Statement &st, int column, bool *ok)
{
    switch (st.kind(column)) {
    case db::Statement::Kind::Null:
        *ok = false;
        return 0;
    case db::Statement::Kind::Integer:
        *ok = true;
        return double(st.integerAt(column));
    case db::Statement::Kind::Real:
        *ok = true;
        return st.realAt(column);
    default: {
        const double d = textAt(st, column).trimmed().toDouble(ok);
        return *ok ? d : 0;
    }
    }
}

// One value of a line: nothing (NULL), a text (kept in UTF-8 as it is stored) or a number.
class Cell {
public:
    Cell() = default;
    explicit Cell(const QByteArray &utf8) : m_kind(Text), m_text(utf8) {}
    explicit Cell(const QString &text) : m_kind(Text), m_text(text.toUtf8()) {}
    explicit Cell(double number) : m_kind(Number), m_number(number) {}
    void bind(db::Statement &st, int position) const
    {
        switch (m_kind) {
        case Null:
            st.bindNull(position);
            break;
        case Text: // the line outlives the insert that reads the text
            st.bindUtf8View(position, m_text);
            break;
        case Number:
            st.bindReal(position, m_number);
            break;
        }
    }

private:
    enum Kind { Null, Text, Number } m_kind = Null;
    QByteArray m_text;
    double m_number = 0;
};

// A line's own values by line column; those not set stay empty (NULL).
using Line = std::array<Cell, cCount>;

// The formatted texts of numbers of one format, each value formatted once (a class has few
// different hours or credits).
class NumberTexts {
public:
    explicit NumberTexts(QString (*format)(double)) : m_format(format) {}
    const QByteArray &operator()(double v)
    {
        quint64 bits;
        std::memcpy(&bits, &v, sizeof bits);
        auto it = m_texts.find(bits);
        if (it == m_texts.end())
            it = m_texts.emplace(bits, m_format(v).toUtf8()).first;
        return it->second;
    }

private:
    QString (*m_format)(double);
    std::unordered_map<quint64, QByteArray> m_texts;
};

// A value of a sort column, ordered as SQLite orders values: NULL first, then numbers by value,
// then texts and then blobs by their bytes.
class SortValue {
public:
    SortValue() = default;
    SortValue(const db::Statement &st, int column)
    {
        switch (st.kind(column)) {
        case db::Statement::Kind::Null:
            break;
        case db::Statement::Kind::Integer:
            m_kind = Integer;
            m_integer = st.integerAt(column);
            break;
        case db::Statement::Kind::Real:
            m_kind = Real;
            m_real = st.realAt(column);
            break;
        default:
            m_kind = st.kind(column) == db::Statement::Kind::Text ? Text : Blob;
            m_bytes = st.bytesAt(column).toByteArray();
            break;
        }
    }
    // Negative, zero or positive as this value sorts before, with or after `o`.
    int compare(const SortValue &o) const
    {
        const int group = rank(), otherGroup = o.rank();
        if (group != otherGroup)
            return group < otherGroup ? -1 : 1;
        if (m_kind == Null)
            return 0;
        if (group == 1) {
            if (m_kind == Integer && o.m_kind == Integer)
                return m_integer < o.m_integer ? -1 : m_integer > o.m_integer ? 1 : 0;
            // long double holds every 64-bit integer and every double exactly
            const long double a = m_kind == Integer ? static_cast<long double>(m_integer) : m_real;
            const long double b = o.m_kind == Integer ? static_cast<long double>(o.m_integer) : o.m_real;
            return a < b ? -1 : a > b ? 1 : 0;
        }
        const int n = std::memcmp(m_bytes.constData(), o.m_bytes.constData(), size_t(std::min(m_bytes.size(), o.m_bytes.size())));
        if (n != 0)
            return n;
        return m_bytes.size() < o.m_bytes.size() ? -1 : m_bytes.size() > o.m_bytes.size() ? 1 : 0;
    }

private:
    enum Kind { Null, Integer, Real, Text, Blob } m_kind = Null;
    int rank() const { return m_kind == Null ? 0 : m_kind == Text ? 2 : m_kind == Blob ? 3 : 1; }
    qint64 m_integer = 0;
    double m_real = 0;
    QByteArray m_bytes;
};

// A row of a cohort table as the build uses it; the line made of it copies the rest of the
// row's columns from the table itself (by `rowid`).
struct SourceRow {
    qint64 rowid = 0;
    SortValue eduSort; // the rows of a student go by EduSort, then by rowid
    QString status, edcode, dest; // read of subject rows
    QString gpText;               // read of learning-area rows, as are SYT1 and SYT2
    double unit = 0, gp = 0, syt = 0, syt1 = 0, syt2 = 0;
    bool gpOk = false;
};

// The source columns a row is read for, in the order of ReadCol.
const char *const ReadColumns[] = {"Status", "EDCODE", "DEST", "EdUnit", "GP", "SYT", "SYT1", "SYT2"};
enum ReadCol { rStatus, rEdcode, rDest, rUnit, rGp, rSyt, rSyt1, rSyt2, rCount };

QSet<QString> lowerColumns(db::Database &db, const QString &table)
{
    QSet<QString> lower;
    for (const QString &c : db.columns(table))
        lower.insert(c.toLower());
    return lower;
}

// What a line takes from its source row besides the copied columns.
enum class RowKind {
    Subject,     // Col19 DESCODE, Col20 GP; GPP and GPS copied
    LearningArea // Col00 DEST, Col19 DESCODE, Col30 OBCODE; GPP and GPS left empty
};

// Writes lines into one work table, a batch of lines with each insert. A line of a source row
// copies the row's columns that the work table has under the same names straight from the cohort
// table. Lines keep the order they were written in: the first line is numbered by the table
// itself, each later one gets the number after the one before.
class LineWriter {
public:
    LineWriter(db::Database &db, const QString &table) : m_db(db), m_table(table)
    {
        const QSet<QString> lower = lowerColumns(db, table);
        for (const QString &c : copiedColumns())
            if (lower.contains(c.toLower()))
                m_copy << c;
        m_waiting.reserve(Batch);
    }
    LineWriter(const LineWriter &) = delete;
    LineWriter &operator=(const LineWriter &) = delete;

    // The lines of a student (by SCLINK): their count (counted as they are written) and the
    // rowids they were given (as they are inserted).
    report::KeySpan &linesOf(const QString &sclink) { return m_students[sclink]; }
    QHash<QString, report::KeySpan> spans() const
    {
        QHash<QString, report::KeySpan> out;
        out.reserve(qsizetype(m_students.size()));
        for (const auto &[sclink, span] : m_students)
            out.insert(sclink, span);
        return out;
    }

    // A line of its own (a heading, an empty line, an average) of the student whose lines are `student`.
    void write(const Line &line, report::KeySpan &student) { add(line, nullptr, 0, student); }

    // A line of a row of `source`.
    void write(const Line &line, const QString &source, RowKind kind, qint64 rowid, report::KeySpan &student)
    {
        add(line, &statementFor(source, kind), rowid, student);
    }

    // Writes the lines still waiting.
    void flush()
    {
        if (m_waiting.empty())
            return;
        Insert &ins = m_batchInsert ? *m_batchInsert : statementFor(QString(), RowKind::Subject);
        int from = 0;
        if (m_next == 0) { // the table numbers the first line as it numbers any new row
            run(ins, 0, 1);
            m_next = m_db.lastInsertRowId() + 1;
            from = 1;
        }
        if (from < int(m_waiting.size()))
            run(ins, from, int(m_waiting.size()));
        m_waiting.clear();
        m_batchInsert = nullptr;
    }

private:
    static constexpr int Batch = 32;

    struct Insert {
        std::unique_ptr<db::Statement> st;
        int usedRows = 0; // the rows of the batch whose values are set
    };
    struct Waiting {
        Line line;
        bool sourced;  // a line of a source row, or one of its own
        qint64 rowid; // of the source row
        report::KeySpan *student;
    };

    // Inserts the waiting lines [from, to): a batch whose other rows are left unused (all
    // their values empty: those a batch before used are emptied).
    void run(Insert &ins, int from, int to)
    {
        db::Statement &st = *ins.st;
        constexpr int Width = cCount + 3;
        int position = 0;
        for (int i = from; i < to; ++i) {
            const Waiting &w = m_waiting[size_t(i)];
            st.bindInteger(++position, 1);
            if (m_next)
                st.bindInteger(++position, m_next++);
            else
                st.bindNull(++position);
            if (w.sourced)
                st.bindInteger(++position, w.rowid);
            else
                st.bindNull(++position);
            for (int c = 0; c < cCount; ++c)
                w.line[c].bind(st, ++position);
        }
        const int used = to - from;
        for (; position < ins.usedRows * Width; ++position)
            st.bindNull(position + 1);
        ins.usedRows = used;
        ins.st->exec();
        qint64 rowid = m_next ? m_next - used : m_db.lastInsertRowId();
        for (int i = from; i < to; ++i, ++rowid) {
            report::KeySpan &span = *m_waiting[size_t(i)].student;
            if (span.lastRowid < span.firstRowid)
                span.firstRowid = rowid;
            span.lastRowid = rowid;
        }
    }

    void add(const Line &line, Insert *source, qint64 rowid, report::KeySpan &student)
    {
        if (source && m_batchInsert && m_batchInsert != source)
            flush();
        if (source)
            m_batchInsert = source;
        m_waiting.push_back({line, source != nullptr, rowid, &student});
        ++student.count;
        if (int(m_waiting.size()) == Batch)
            flush();
    }

    // The insert of a batch of lines, each of its own or of a row of `source` (none: lines of
    // their own only). Every line gives a mark that it is used, its row number (none: the table
    // numbers it), its source row (or none) and its line values; a row's line takes the columns
    // of `kind` from the row instead. Rows of the batch left unused are left out.
    Insert &statementFor(const QString &source, RowKind kind)
    {
        const std::pair<QString, RowKind> key{source, kind};
        auto it = m_inserts.find(key);
        if (it != m_inserts.end())
            return it->second;
        const QSet<QString> has = source.isEmpty() ? QSet<QString>() : lowerColumns(m_db, source);
        auto column = [&](const QString &name) {
            return has.contains(name.toLower()) ? QStringLiteral("Edu.") + db::quoteIdent(name) : QStringLiteral("NULL");
        };
        QHash<int, QString> taken;
        if (kind == RowKind::Subject) {
            taken.insert(cCol19, QStringLiteral("DESCODE"));
            taken.insert(cCol20, QStringLiteral("GP"));
        } else {
            taken.insert(cCol00, QStringLiteral("DEST"));
            taken.insert(cCol19, QStringLiteral("DESCODE"));
            taken.insert(cCol30, QStringLiteral("OBCODE"));
        }
        // The batch's values: column1 the mark, column2 the row number, column3 the source row,
        // then the line's.
        auto given = [](int c) { return QStringLiteral("v.column%1").arg(c + 4); };
        QStringList names{QStringLiteral("rowid")}, values{QStringLiteral("v.column2")};
        for (int c = 0; c < cCount; ++c) {
            names << db::quoteIdent(LineColumns[c]);
            values << (source.isEmpty() || !taken.contains(c)
                           ? given(c)
                           : QStringLiteral("CASE WHEN v.column3 IS NULL THEN %1 ELSE %2 END").arg(given(c), column(taken.value(c))));
        }
        for (const QString &c : m_copy) {
            names << db::quoteIdent(c);
            const bool gpp = c == QLatin1String("GPP") || c == QLatin1String("GPS");
            values << (kind == RowKind::LearningArea && gpp ? QStringLiteral("NULL") : column(c));
        }
        const QString row = QStringLiteral("(%1)").arg(QStringList(cCount + 3, QStringLiteral("?")).join(QLatin1Char(',')));
        const QString from = source.isEmpty()
                                 ? QString()
                                 : QStringLiteral(" LEFT JOIN %1 AS Edu ON Edu.rowid = v.column3").arg(db::quoteIdent(source));
        Insert ins;
        ins.st = std::make_unique<db::Statement>(
            m_db, QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM (VALUES %4) AS v%5 WHERE v.column1 IS NOT NULL")
                      .arg(db::quoteIdent(m_table), names.join(QLatin1Char(',')), values.join(QLatin1Char(',')),
                           QStringList(Batch, row).join(QLatin1Char(',')), from));
        return m_inserts.emplace(key, std::move(ins)).first->second;
    }

    db::Database &m_db;
    QString m_table;
    QStringList m_copy;
    qint64 m_next = 0; // the row number of the next line (0: the table's own for the first line)
    std::vector<Waiting> m_waiting;
    Insert *m_batchInsert = nullptr; // the insert of the waiting lines of a source row, if any
    std::map<std::pair<QString, RowKind>, Insert> m_inserts;
    std::unordered_map<QString, report::KeySpan> m_students; // references stay valid as students are added
};

// A line with only its student set.
Line emptyLine(const QByteArray &sclink)
{
    Line l;
    l[cSCLINK] = Cell(sclink);
    return l;
}

// A staged student: his place in the staging order (the work table's rowid) and what the build
// reads of his row.
struct StagedStudent {
    qint64 position = 0;
    QString sclink;
    QByteArray sclinkText; // as it is written on his lines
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
    QList<SourceRow> rows(const QString &table, RowKind kind, const StagedStudent &student, const QString &status)
    {
        const std::pair<QString, RowKind> key{table, kind};
        auto it = m_tables.find(key);
        if (it == m_tables.end())
            it = m_tables.emplace(key, std::make_unique<TableStream>(m_db, table, kind)).first;
        const QList<SourceRow> &all = it->second->rowsOf(student.position);
        if (status.isEmpty())
            return all;
        QList<SourceRow> out;
        for (const SourceRow &r : all)
            if (r.status == status)
                out << r;
        return out;
    }

private:
    // The rows of the staged students in one table, by staging position, then EduSort.
    class TableStream {
    public:
        TableStream(db::Database &db, const QString &table, RowKind kind) : m_db(db), m_kind(kind)
        {
            const QSet<QString> has = lowerColumns(db, table);
            QStringList read;
            for (const char *c : ReadColumns)
                read << (has.contains(QString::fromLatin1(c).toLower()) ? QStringLiteral("Edu.") + QLatin1String(c) : QStringLiteral("NULL"));
            // A student's rows are put in order here, which spares SQLite sorting the whole table.
            m_sql = QStringLiteral("SELECT Staged.rowid, Edu.rowid, Edu.EduSort, %1 FROM %2 AS Staged JOIN %3 AS Edu "
                                   "ON Edu.SCLINK = trim(Staged.SCLINK) ORDER BY Staged.rowid")
                        .arg(read.join(QLatin1Char(',')), db::quoteIdent(FrxStudent), db::quoteIdent(table));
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
                    m_last << *m_pending;
                advance();
            }
            std::sort(m_last.begin(), m_last.end(), [](const SourceRow &a, const SourceRow &b) {
                const int c = a.eduSort.compare(b.eduSort);
                return c != 0 ? c < 0 : a.rowid < b.rowid;
            });
            return m_last;
        }

    private:
        void restart()
        {
            m_st = std::make_unique<db::Statement>(m_db, m_sql);
            m_lastPosition = -1;
            m_last.clear();
            advance();
        }
        void advance()
        {
            m_pending.reset();
            if (!m_st->step())
                return;
            const db::Statement &st = *m_st;
            const int at = 3; // the read columns follow the two rowids and EduSort
            SourceRow r;
            m_pendingPosition = st.integerAt(0);
            r.rowid = st.integerAt(1);
            r.eduSort = SortValue(st, 2);
            bool ok = false;
            r.unit = numberAt(st, at + rUnit, &ok);
            r.gp = numberAt(st, at + rGp, &r.gpOk);
            r.syt = numberAt(st, at + rSyt, &ok);
            if (m_kind == RowKind::Subject) {
                r.status = textAt(st, at + rStatus);
                r.edcode = textAt(st, at + rEdcode);
                r.dest = textAt(st, at + rDest);
            } else {
                r.gpText = textAt(st, at + rGp);
                r.syt1 = numberAt(st, at + rSyt1, &ok);
                r.syt2 = numberAt(st, at + rSyt2, &ok);
            }
            m_pending = std::move(r);
        }

        db::Database &m_db;
        RowKind m_kind;
        QString m_sql;
        std::unique_ptr<db::Statement> m_st;
        std::optional<SourceRow> m_pending;
        qint64 m_pendingPosition = 0;
        qint64 m_lastPosition = -1;
        QList<SourceRow> m_last;
    };

    db::Database &m_db;
    std::map<std::pair<QString, RowKind>, std::unique_ptr<TableStream>> m_tables;
};

struct Sums {
    double hours = 0;
    double points = 0;
};

// How the subject lines of a block print their credits or hours and their grade number.
struct LineFormat {
    NumberTexts *credits;   // Col10
    bool numericGradeOnly;  // Edu04 stays unset for a grade that is no number ("ร", "มผ")
};

// Levels B and C: credits "0.0#" on subject lines, "0.##" on activity lines; no credits, no text.
QString subjectCredits(double v) { return v == 0 ? QString() : core::formatNumberPattern(QStringLiteral("0.0#;0.0#; "), v); }
QString activityCredits(double v) { return v == 0 ? QString() : core::formatNumberPattern(QStringLiteral("0.##;0.##; "), v); }
QString areaCredits(double v) { return v == 0 ? QStringLiteral("-") : core::formatNumberPattern(QStringLiteral("0.0#;0.0#; "), v); }
QString areaBasic(double v) { return core::formatNumberPattern(QStringLiteral("0.##;0.##; "), v); }
QString areaExtra(double v) { return core::formatNumberPattern(QStringLiteral("0.00;0.00; "), v); }

// The number formats of one build. Level A: hours "0.##", 0 hours a single blank.
struct Formats {
    NumberTexts hours{&hoursText}, subject{&subjectCredits}, activity{&activityCredits};
    NumberTexts areaUnit{&areaCredits}, areaSyt1{&areaBasic}, areaSyt2{&areaExtra};
    LineFormat primaryLines{&hours, false}, subjectLines{&subject, true}, activityLines{&activity, true};
};

const QByteArray StyleHeading = QByteArrayLiteral("B"), StyleSubheading = QByteArrayLiteral("BB"),
                 NewColumn = QByteArrayLiteral("L"), NoText = QByteArrayLiteral("");

// One block of a class (CopyRepfrxPP1A): the year header, the sub-header and one line per row.
// `breakBefore` is whether the year header starts a new column. Returns the lines written.
int writeBlock(LineWriter &out, SourceReader &in, const QString &table, const QString &status, const StagedStudent &student,
               const QString &yearText, const QString &caption, const QString &classLabel, bool breakBefore,
               Sums &sums, const LineFormat &format)
{
    const QList<SourceRow> rows = in.rows(table, RowKind::Subject, student, status);
    if (rows.isEmpty())
        return 0;
    report::KeySpan &lines = out.linesOf(student.sclink);
    const Cell sclink(student.sclinkText), label(classLabel);
    int written = 0;
    if (school::classYearEntered(yearText)) {
        Line l;
        l[cSCLINK] = sclink;
        l[cCol00] = Cell(yearText.trimmed());
        l[cCol18] = label;
        l[cCol40] = Cell(StyleHeading);
        l[cCol50] = Cell((breakBefore && lines.count > 0) ? NewColumn : NoText);
        out.write(l, lines);
        ++written;
    }
    if (!caption.trimmed().isEmpty()) {
        Line l;
        l[cSCLINK] = sclink;
        l[cCol00] = Cell(caption.trimmed());
        l[cCol18] = label;
        l[cCol40] = Cell(StyleSubheading);
        l[cCol50] = Cell(NoText);
        out.write(l, lines);
        ++written;
    }
    for (const SourceRow &r : rows) {
        Line l;
        l[cSCLINK] = sclink;
        l[cCol00] = Cell(subjectLineText(r.edcode, r.dest));
        l[cCol10] = Cell((*format.credits)(r.unit));
        l[cCol18] = label;
        l[cCol50] = Cell(NoText);
        l[cEdu02] = Cell(r.unit);
        l[cEdu03] = Cell(r.syt);
        if (r.gpOk || !format.numericGradeOnly)
            l[cEdu04] = Cell(r.gp);
        out.write(l, table, RowKind::Subject, r.rowid, lines);
        ++written;
        sums.hours += r.unit;
        if (r.gpOk)
            sums.points += r.unit * r.gp;
    }
    return written;
}

void writeLearningAreas(LineWriter &out, SourceReader &in, const QString &table, const StagedStudent &student, Formats &formats)
{
    const QList<SourceRow> rows = in.rows(table, RowKind::LearningArea, student, QString());
    if (rows.isEmpty())
        return;
    report::KeySpan &lines = out.linesOf(student.sclink);
    const Cell sclink(student.sclinkText);
    for (const SourceRow &r : rows) {
        Line l;
        l[cSCLINK] = sclink;
        l[cCol10] = Cell(formats.areaUnit(r.unit));
        l[cCol20] = Cell(r.gpText.trimmed().isEmpty() ? QStringLiteral("-") : r.gpText);
        l[cCol40] = Cell(formats.areaSyt1(r.syt1));
        l[cCol50] = Cell(formats.areaSyt2(r.syt2));
        l[cEdu02] = Cell(r.unit);
        l[cEdu03] = Cell(r.syt);
        l[cEdu04] = Cell(r.gp);
        out.write(l, table, RowKind::LearningArea, r.rowid, lines);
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
        s.sclinkText = s.sclink.toUtf8();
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
                  const school::Level &level, const QString &cohortYear, const BuildSettings &settings, Formats &formats,
                  core::Progress &p)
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
                if (!school::classYearEntered(s.year[g - 1]))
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
                                                   sums, activity ? formats.activityLines : formats.subjectLines);
                    headed = headed || written > 0;
                }
            }
            if (!activity)
                writeLearningAreas(gpt, in, level.tableName(cohortYear, QStringLiteral("Edu_AB")), s, formats);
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
    return core::formatNumberPattern(QStringLiteral("0.##;0.##; "), hours);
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

int stageStudents(db::Database &db, const school::Level &level, const QString &cohortYear,
                  const QList<qint64> &studentIds)
{
    QVariantList keys;
    for (qint64 id : studentIds)
        keys << id;
    return copyWhere(db, level, cohortYear, QStringLiteral("STD_ID"), keys);
}

QString stagedStudentCaption(db::Database &db)
{
    // The work table has the columns of the school's Student table: any of these may be missing.
    const QStringList have = db.columns(FrxStudent);
    QStringList read;
    // The student's number (never the internal key) and name.
    for (const char *name : {"LICENSE", "SNAME", "FNAME", "LNAME"})
        read << (have.contains(QLatin1String(name), Qt::CaseInsensitive) ? db::quoteIdent(QLatin1String(name))
                                                                         : QStringLiteral("''"));
    const QList<QVariantList> rows =
        db.rows(QStringLiteral("SELECT %1 FROM %2 LIMIT 2").arg(read.join(QLatin1Char(',')), db::quoteIdent(FrxStudent)));
    if (rows.size() != 1)
        return {};
    const QVariantList &r = rows.first();
    return QStringLiteral("%1 %2%3 %4")
        .arg(r.value(0).toString().trimmed(), r.value(1).toString().trimmed(), r.value(2).toString().trimmed(),
             r.value(3).toString().trimmed())
        .simplified();
}

int stageStudentsByKey(db::Database &db, const school::Level &level, const QString &cohortYear,
                       const QStringList &sclinks)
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

void buildLineTables(db::Database &db, const school::Level &level, const QString &cohortYear, BuildMode mode,
                     core::Progress *progress)
{
    buildLineTables(db, level, cohortYear, mode, readBuildSettings(db, level, cohortYear), progress);
}

void buildLineTables(db::Database &db, const school::Level &level, const QString &cohortYear, BuildMode mode,
                     const BuildSettings &settings, core::Progress *progress, LineSpans *spans)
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
    Formats formats;
    auto yearText = [](const QString &year, int n, bool displayClass) {
        QString t = QStringLiteral("ปีการศึกษา ") + year;
        if (displayClass)
            t += QStringLiteral(" ชั้นประถมศึกษาปีที่ ") + QString::number(n);
        return t;
    };
    // The last lines written, the build is kept.
    auto finish = [&] {
        for (LineWriter *w : {&gp, &gpt, &gpexp})
            w->flush();
        if (spans)
            *spans = {{FrxGP, gp.spans()}, {FrxGPT, gpt.spans()}, {FrxGPExp, gpexp.spans()}};
        tx.commit();
        p.end();
    };
    if (level.perTerm()) {
        buildPerTerm(gp, gpt, gpexp, in, students, level, cohortYear, settings, formats, p);
        finish();
        return;
    }
    auto included = [](const StagedStudent &s, int i) { return school::classYearEntered(s.year[i]) && !s.notPrinted[i]; };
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
            if (gp.linesOf(s.sclink).count > 0)
                gp.write(emptyLine(s.sclinkText), gp.linesOf(s.sclink));
            Sums sums;
            writeBlock(gp, in, table, QStringLiteral("A"), s, yearText(s.year[i], n, settings.displayClassA),
                       settings.basicCaption[i], label, breakBefore, sums, formats.primaryLines);
            writeBlock(gp, in, table, QStringLiteral("B"), s, QString(), settings.extraCaption[i], label, false, sums,
                       formats.primaryLines);
            if (mode == BuildMode::PP7 && !s.noAverage[i]) {
                Line l = emptyLine(s.sclinkText);
                l[cCol00] = Cell(QStringLiteral("   ชั้นประถมศึกษาปีที่ ") + QString::number(n) + QStringLiteral(" มีผลการเรียนเฉลี่ย"));
                l[cCol10] = Cell(core::formatNumberPattern(QStringLiteral("#.##"), sums.hours));
                l[cCol18] = Cell(label);
                // A class without hours has no average: empty at every class.
                l[cCol20] = Cell(sums.hours != 0 ? core::formatNumberPattern(QStringLiteral("0.00"), sums.points / sums.hours) : QString());
                l[cCol40] = Cell(StyleHeading);
                gp.write(l, gp.linesOf(s.sclink));
                total.hours += sums.hours;
                total.points += sums.points;
            }
        }
        if (mode == BuildMode::PP7) {
            gp.write(emptyLine(s.sclinkText), gp.linesOf(s.sclink));
            Line l = emptyLine(s.sclinkText);
            l[cCol00] = Cell(QStringLiteral("ผลการเรียนเฉลี่ย รวม"));
            l[cCol10] = Cell(core::formatNumberPattern(QStringLiteral("#.##"), total.hours));
            l[cCol20] = Cell(total.hours != 0 ? core::formatNumberPattern(QStringLiteral("0.00"), total.points / total.hours) : QString());
            l[cCol40] = Cell(StyleHeading);
            gp.write(l, gp.linesOf(s.sclink));
        }
        writeLearningAreas(gpt, in, learningAreas, s, formats);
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
                       breakBefore, sums, formats.primaryLines);
        }
    }
    finish();
}

} // namespace printing
