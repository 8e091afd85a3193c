/*
 * Turns rows of cohort tables into lines of a work table, reading and writing in bulk. The reading
 * half joins the staged students to a cohort table, steps through the result once and hands out
 * one student's rows sorted by EduSort. The caller builds a line from such a row and passes it
 * back with the row's rowid, and the insert statement then copies the remaining columns inside
 * SQLite. Lines wait in batches of 32, and a student's rowid span grows when a batch is inserted,
 * not when a line is added. So flush() has to follow the last line, and spans() has to follow that
 * flush.
 */
#include "printing/Pp1LineWriter.h"

#include "core/ValueReaders.h"
#include "curriculum/GradePoints.h"
#include "printing/Pp1WorkTables.h"

#include <QSet>

#include <algorithm>
#include <cstring>
#include <optional>

namespace printing::lines {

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

// The position of a name here is its LineCol value, because statementFor() walks both with one
// index: Col19 is at index 4, as cCol19 is. A name added or moved here needs the same change in
// the enum.
const QStringList LineColumns{QStringLiteral("SCLINK"), QStringLiteral("Col00"), QStringLiteral("Col10"),
                              QStringLiteral("Col18"), QStringLiteral("Col19"), QStringLiteral("Col20"),
                              QStringLiteral("Col30"), QStringLiteral("Col40"), QStringLiteral("Col50"),
                              QStringLiteral("Edu02"), QStringLiteral("Edu03"), QStringLiteral("Edu04")};

namespace {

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

// Gives 0 with ok false for NULL and for text that is blank or no number, so a caller that ignores
// ok counts such a value as 0.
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
        // A number stored as text reads as the number reader reads it ("๑.๕", " 40 ").
        const core::ReadValue read = core::readNumber(textAt(st, column));
        *ok = read.ok() && !read.blank;
        return *ok ? read.number : 0;
    }
    }
}

// The source columns a row is read for, in the order of ReadCol.
const char *const ReadColumns[] = {"Status", "EDCODE", "DEST", "EdUnit", "GP", "SYT", "SYT1", "SYT2"};
// The order matches ReadColumns entry by entry, since advance() finds a value at its ReadCol plus
// the offset of the first read column.
enum ReadCol { rStatus, rEdcode, rDest, rUnit, rGp, rSyt, rSyt1, rSyt2, rCount };

// Names are lowered because SQLite matches column names without regard to case; look them up in
// lower case too.
QSet<QString> lowerColumns(db::Database &db, const QString &table)
{
    QSet<QString> lower;
    for (const QString &c : db.columns(table))
        lower.insert(c.toLower());
    return lower;
}

} // namespace

const QByteArray &NumberTexts::operator()(double v)
{
    // The key is the bit pattern of the number, so lookup needs no floating-point comparison: a
    // NaN finds its own entry again, and 0.0 and -0.0 get one each. The returned reference
    // survives later insertions, as unordered_map does not move its elements.
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    auto it = m_texts.find(bits);
    if (it == m_texts.end())
        it = m_texts.emplace(bits, m_format(v).toUtf8()).first;
    return it->second;
}

SortValue::SortValue(const db::Statement &st, int column)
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

// Values of different groups are settled by rank alone, so the number 9 sorts before the text
// "10". Integer and Real share a rank and compare by value: 2 and 2.0 are equal here, and the
// caller needs a further key to order them.
int SortValue::compare(const SortValue &o) const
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
    // Only the common length is compared, then the shorter value goes first: "AB" sorts before
    // "ABC".
    const int n = std::memcmp(m_bytes.constData(), o.m_bytes.constData(), size_t(std::min(m_bytes.size(), o.m_bytes.size())));
    if (n != 0)
        return n;
    return m_bytes.size() < o.m_bytes.size() ? -1 : m_bytes.size() > o.m_bytes.size() ? 1 : 0;
}

// The columns to copy are settled once, as those of copiedColumns() that the work table has; one
// it lacks would make the insert fail.
LineWriter::LineWriter(db::Database &db, const QString &table) : m_db(db), m_table(table)
{
    const QSet<QString> lower = lowerColumns(db, table);
    for (const QString &c : copiedColumns())
        if (lower.contains(c.toLower()))
            m_copy << c;
    m_waiting.reserve(Batch);
}

// Waiting lines are already in a student's count but not yet in the rowid range, so flush before
// taking the spans.
QHash<QString, report::KeySpan> LineWriter::spans() const
{
    QHash<QString, report::KeySpan> out;
    out.reserve(qsizetype(m_students.size()));
    for (const auto &[sclink, span] : m_students)
        out.insert(sclink, span);
    return out;
}

void LineWriter::flush()
{
    if (m_waiting.empty())
        return;
    // A batch with a source line uses that source's insert, which also takes lines without a
    // source row. A batch of own lines alone uses the insert without a join.
    Insert &ins = m_batchInsert ? *m_batchInsert : statementFor(QString(), RowKind::Subject);
    int from = 0;
    // The first line goes in alone with a NULL rowid so that SQLite picks the number. If it picks
    // 1, m_next becomes 2 and the other 31 lines of a full batch get 2 to 32 explicitly.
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

// Binds 15 values per line (mark, rowid, source rowid and 12 line values), counting parameters
// from 1 across the rows of the batch. While m_next is 0 it must be given a single line, because
// the rowid is then known only from lastInsertRowId().
void LineWriter::run(Insert &ins, int from, int to)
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
    // Bindings outlast an execution, so rows filled by a larger batch before must be emptied or
    // they would be inserted again. After 32 lines a batch of 5 ends at parameter 75, and 76 to
    // 480 are set to NULL; the NULL mark then drops those rows.
    for (; position < ins.usedRows * Width; ++position)
        st.bindNull(position + 1);
    ins.usedRows = used;
    ins.st->exec();
    // m_next has already moved past this batch, so its first rowid lies `used` back: 32 lines
    // starting at 33 leave m_next at 65, and 65 - 32 is 33.
    qint64 rowid = m_next ? m_next - used : m_db.lastInsertRowId();
    for (int i = from; i < to; ++i, ++rowid) {
        // A last rowid below the first means that the student has no inserted line yet, so this
        // one opens the span; later lines only move its end.
        report::KeySpan &span = *m_waiting[size_t(i)].student;
        if (span.lastRowid < span.firstRowid)
            span.firstRowid = rowid;
        span.lastRowid = rowid;
    }
}

// The span is kept by pointer until the batch is inserted, so it must stay in place; linesOf()
// gives such a reference. A batch short of 32 lines stays waiting until flush().
void LineWriter::add(const Line &line, Insert *source, qint64 rowid, report::KeySpan &student)
{
    // One statement joins one source table, so a line of another source or kind first sends off
    // what is waiting, which also keeps the lines in order. Lines of their own never force this.
    if (source && m_batchInsert && m_batchInsert != source)
        flush();
    if (source)
        m_batchInsert = source;
    m_waiting.push_back({line, source != nullptr, rowid, &student});
    ++student.count;
    if (int(m_waiting.size()) == Batch)
        flush();
}

// Prepared once per source and kind and then reused. The returned reference stays good while
// others are added, because std::map does not move its elements; m_batchInsert relies on that.
LineWriter::Insert &LineWriter::statementFor(const QString &source, RowKind kind)
{
    const std::pair<QString, RowKind> key{source, kind};
    auto it = m_inserts.find(key);
    if (it != m_inserts.end())
        return it->second;
    // Without a source the set is empty, so the copied columns become NULL and no join is written.
    const QSet<QString> has = source.isEmpty() ? QSet<QString>() : lowerColumns(m_db, source);
    auto column = [&](const QString &name) {
        return has.contains(name.toLower()) ? QStringLiteral("Edu.") + db::quoteIdent(name) : QStringLiteral("NULL");
    };
    // The line columns that come from the source row instead of the line. The CASE below decides
    // per row, so a heading in the same batch keeps its own text while a source line gets, say,
    // DESCODE in Col19.
    QHash<int, QString> taken;
    if (kind == RowKind::Subject) {
        taken.insert(cCol19, QStringLiteral("DESCODE"));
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
    // One group of 15 placeholders; the statement repeats it 32 times, which makes 480 parameters.
    // The LEFT JOIN keeps lines whose source rowid is NULL.
    const QString row = QStringLiteral("(%1)").arg(QStringList(cCount + 3, QStringLiteral("?")).join(QLatin1Char(',')));
    const QString from = source.isEmpty()
                             ? QString()
                             : QStringLiteral(" LEFT JOIN %1 AS Edu ON Edu.rowid = v.column3").arg(db::quoteIdent(source));
    Insert ins;
    // The five texts go in with one arg() call, so a percent sign inside a quoted name is not
    // taken for a placeholder.
    ins.st = std::make_unique<db::Statement>(
        m_db, QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM (VALUES %4) AS v%5 WHERE v.column1 IS NOT NULL")
                  .arg(db::quoteIdent(m_table), names.join(QLatin1Char(',')), values.join(QLatin1Char(',')),
                       QStringList(Batch, row).join(QLatin1Char(',')), from));
    return m_inserts.emplace(key, std::move(ins)).first->second;
}

// The rows of the staged students in one table, by staging position, then EduSort.
class SourceReader::TableStream {
public:
    // Columns named in ReadColumns may be missing and then read as NULL, but the table must have
    // SCLINK and EduSort, which the query names directly.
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
    // Works like a merge: the query runs in staging order with one row held ahead. Asked for
    // position 1 and then 3, it steps over the rows of 2; a student without rows gets an empty
    // list and the held row waits for its own student. The returned list is overwritten by the
    // next call for another position.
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
        // The rowid settles equal EduSort values, so the order is the same on every run although
        // std::sort is not stable.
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
    // Reads one row ahead into m_pending, which stays empty once the query is exhausted; that is
    // what ends the loop in rowsOf().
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
        // Written by the reads of unit and SYT values but not looked at: what is no number counts
        // as 0 there. For the grade the flag is kept in gpOk.
        bool ok = false;
        r.unit = numberAt(st, at + rUnit, &ok);
        r.syt = numberAt(st, at + rSyt, &ok);
        if (m_kind == RowKind::Subject) {
            const curriculum::AveragedGrade &grade = gradeOf(textAt(st, at + rGp));
            r.gpOk = grade.kind == curriculum::AveragedGrade::Kind::Number;
            r.gp = r.gpOk ? grade.value : 0;
            r.gpText = grade.text;
            r.status = textAt(st, at + rStatus);
            r.edcode = textAt(st, at + rEdcode);
            r.dest = textAt(st, at + rDest);
        } else {
            // A learning area's grade is its average ("3.25"), printed as stored.
            r.gp = numberAt(st, at + rGp, &r.gpOk);
            r.gpText = textAt(st, at + rGp);
            r.syt1 = numberAt(st, at + rSyt1, &ok);
            r.syt2 = numberAt(st, at + rSyt2, &ok);
        }
        m_pending = std::move(r);
    }

    // A stored grade as the averages read it (curriculum::averagedGrade); a table holds few
    // different texts, each read once.
    const curriculum::AveragedGrade &gradeOf(const QString &stored)
    {
        // The reference points into the hash and is good only until the next insertion, so
        // advance() copies from it at once.
        auto it = m_grades.find(stored);
        if (it == m_grades.end())
            it = m_grades.insert(stored, curriculum::averagedGrade(stored));
        return *it;
    }

    db::Database &m_db;
    RowKind m_kind;
    QHash<QString, curriculum::AveragedGrade> m_grades;
    QString m_sql;
    std::unique_ptr<db::Statement> m_st;
    std::optional<SourceRow> m_pending;
    qint64 m_pendingPosition = 0;
    qint64 m_lastPosition = -1;
    QList<SourceRow> m_last;
};

SourceReader::SourceReader(db::Database &db) : m_db(db) {}

// Defined here because the header only declares TableStream, and destroying the unique_ptrs needs
// the complete type.
SourceReader::~SourceReader() = default;

// Ask for students in staging order, since going back makes the table be read again from the
// start. The status is compared exactly, and it is read for subject rows only: with LearningArea
// any status but an empty one gives no rows.
QList<SourceRow> SourceReader::rows(const QString &table, RowKind kind, const StagedStudent &student, const QString &status)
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

} // namespace printing::lines
