#include "db/BatchInsert.h"
#include "db/ColumnKinds.h"
#include "db/RawHandles.h"

#include <sqlite3.h>

#include <QScopeGuard>

#include <algorithm>
#include <utility>

namespace db {

namespace {

constexpr int kMaxRows = 500;
// Values per statement: SQLite's parser takes disproportionately long over statements of tens of
// thousands of values (a student row has over a hundred columns), while a few rows a statement
// already spread the counter table's cost thin.
constexpr int kMaxValues = 999;

// The names quoted and joined with commas.
QString quotedNames(const QStringList &names)
{
    QStringList quoted;
    for (const QString &n : names)
        quoted << quoteIdent(n);
    return quoted.join(u',');
}

// Writes the UTF-8 of `text` into `out` from `at` (room for three bytes a character is there)
// and returns the end of what it wrote: the bytes QString::toUtf8 gives.
qsizetype appendUtf8(QByteArray &out, qsizetype at, const QString &text)
{
    char *p = out.data() + at;
    char *const start = p;
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c < 0x80) {
            *p++ = char(c);
        } else if (c < 0x800) {
            *p++ = char(0xC0 | (c >> 6));
            *p++ = char(0x80 | (c & 0x3F));
        } else if (!QChar::isSurrogate(c)) {
            *p++ = char(0xE0 | (c >> 12));
            *p++ = char(0x80 | ((c >> 6) & 0x3F));
            *p++ = char(0x80 | (c & 0x3F));
        } else {
            // Pairs (four bytes for two characters) and lone halves as Qt writes them.
            const QByteArray utf8 = text.toUtf8();
            std::copy(utf8.cbegin(), utf8.cend(), start);
            return at + utf8.size();
        }
    }
    return at + (p - start);
}

} // namespace

void EncodedRows::clear()
{
    m_cells.clear();
    m_rows.clear();
    m_utf8.clear();
    m_others.clear();
    m_refusals.clear();
}

void EncodedRows::append(const QVariant &value)
{
    Cell &cell = m_cells.emplace_back();
    if (value.isNull())
        return;
    if (value.typeId() == QMetaType::QString) {
        const QString &text = *static_cast<const QString *>(value.constData());
        cell.kind = Cell::Kind::Text;
        cell.begin = m_utf8.size();
        m_utf8.resize(cell.begin + text.size() * 3); // the most UTF-8 a text's characters take
        m_utf8.truncate(appendUtf8(m_utf8, cell.begin, text));
        cell.size = m_utf8.size() - cell.begin;
    } else if (value.typeId() == QMetaType::Double) {
        cell.kind = Cell::Kind::Real;
        cell.real = value.toDouble();
    } else {
        cell.kind = Cell::Kind::Other;
        cell.begin = m_others.size();
        m_others.append(value);
    }
}

void EncodedRows::dropLastRow()
{
    const Row to = m_rows.back();
    m_rows.pop_back();
    m_cells.resize(size_t(to.cells));
    m_utf8.truncate(to.bytes);
    m_refusals.resize(to.refusals);
    m_others.resize(
        std::count_if(m_cells.cbegin(), m_cells.cend(), [](const Cell &c) { return c.kind == Cell::Kind::Other; }));
}

BatchInsert::BatchInsert(Database &db, const QString &table, const QStringList &columns, const QStringList &nullColumns)
    : m_db(db), m_table(table), m_columns(columns), m_nullColumns(nullColumns)
{
    if (!m_columns.isEmpty() && db.isOpen()) {
        const int limit = std::min(kMaxValues, sqlite3_limit(RawHandles::of(db), SQLITE_LIMIT_VARIABLE_NUMBER, -1));
        m_batchRows = std::clamp(std::max(limit, 1) / int(m_columns.size()), 1, kMaxRows);
    }
    m_pending.m_cells.reserve(size_t(m_batchRows) * size_t(std::max<qsizetype>(1, m_columns.size())));
    m_readers.reserve(size_t(m_columns.size()));
    for (const QString &c : m_columns)
        m_readers.emplace_back(m_table, c);
}

void BatchInsert::setRefused(Refused policy, std::function<void(const QString &message)> note)
{
    m_refused = policy;
    m_note = std::move(note);
}

void BatchInsert::checkCount(qsizetype values) const
{
    if (values != m_columns.size())
        throw Error(QStringLiteral("%1 values for %2 columns of %3").arg(values).arg(m_columns.size()).arg(m_table));
}

void BatchInsert::take(EncodedRows &out, const ColumnValue &read) const
{
    if (!read.refused()) {
        out.append(read.value());
        return;
    }
    out.m_refusals.append(read.refusal());
    out.append(m_refused == Refused::LeaveOut ? QVariant() : read.value());
}

void BatchInsert::settle(const EncodedRows::Row &row)
{
    const qsizetype refusals = m_pending.m_refusals.size();
    if (refusals > row.refusals && m_refused == Refused::Throw) {
        const QString first = m_pending.m_refusals[row.refusals];
        m_pending.dropLastRow();
        throw RefusedValue(first);
    }
    for (qsizetype i = row.refusals; i < refusals && m_note; ++i)
        m_note(m_pending.m_refusals[i]);
    writeIfFull();
}

void BatchInsert::writeIfFull()
{
    if (m_pending.rows() >= m_batchRows)
        write(m_batchRows);
}

void BatchInsert::add(const QVariantList &values)
{
    if (m_columns.isEmpty()) {
        if (m_nullColumns.isEmpty())
            m_db.exec(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteIdent(m_table)));
        else
            m_db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(quoteIdent(m_table), quotedNames(m_nullColumns),
                               QStringList(m_nullColumns.size(), QStringLiteral("NULL")).join(u',')));
        return;
    }
    encode(values, m_pending);
    settle(m_pending.m_rows.back());
}

void BatchInsert::encode(const QVariantList &values, EncodedRows &out) const
{
    checkCount(values.size());
    // The one door of the imports: each value as its column's reader reads it; a refused one
    // throws before anything of the row is pending, or is left out or kept, and told.
    out.beginRow();
    for (qsizetype i = 0; i < values.size(); ++i) {
        // A value its reader keeps as it is (most texts of a list) goes in without being copied
        // into a read value first.
        const ColumnReader &reader = m_readers[size_t(i)];
        if (reader.keepsAsGiven(values[i]))
            out.append(values[i]);
        else
            take(out, reader.read(values[i]));
    }
}

void BatchInsert::addEncoded(const EncodedRows &rows, int row)
{
    if (m_columns.isEmpty()) {
        add(QVariantList());
        return;
    }
    const EncodedRows::Row &from = rows.m_rows[size_t(row)];
    const bool last = row + 1 == rows.rows();
    const EncodedRows::Row to = last ? rows.end() : rows.m_rows[size_t(row) + 1];
    checkCount(to.cells - from.cells);
    EncodedRows &p = m_pending;
    p.beginRow();
    const qsizetype shift = p.m_utf8.size() - from.bytes;
    p.m_utf8.append(rows.m_utf8.constData() + from.bytes, to.bytes - from.bytes);
    for (qsizetype c = from.cells; c < to.cells; ++c) {
        EncodedRows::Cell cell = rows.m_cells[size_t(c)];
        if (cell.kind == EncodedRows::Cell::Kind::Text) {
            cell.begin += shift;
        } else if (cell.kind == EncodedRows::Cell::Kind::Other) {
            p.m_others.append(rows.m_others[cell.begin]);
            cell.begin = p.m_others.size() - 1;
        }
        p.m_cells.push_back(cell);
    }
    for (qsizetype i = from.refusals; i < to.refusals; ++i)
        p.m_refusals.append(rows.m_refusals[i]);
    settle(p.m_rows.back());
}

void BatchInsert::addRead(std::span<const ColumnValue> values)
{
    if (m_columns.isEmpty()) {
        add(QVariantList());
        return;
    }
    checkCount(qsizetype(values.size()));
    m_pending.beginRow();
    for (size_t i = 0; i < values.size(); ++i) {
        if (values[i].kind() != m_readers[i].kind()) {
            m_pending.dropLastRow();
            throw Error(QStringLiteral("%1 of %2: a value read by the reader of another kind")
                            .arg(m_columns[qsizetype(i)], m_table));
        }
        take(m_pending, values[i]);
    }
    settle(m_pending.m_rows.back());
}

void BatchInsert::flush()
{
    if (!m_columns.isEmpty() && m_pending.rows() > 0)
        write(m_pending.rows());
}

void BatchInsert::write(int rows)
{
    const auto make = [&](int n) {
        const QString tuple = QLatin1Char('(') +
            (QStringList(m_columns.size(), QStringLiteral("?")) +
             QStringList(m_nullColumns.size(), QStringLiteral("NULL")))
                .join(u',') +
            QLatin1Char(')');
        return m_db.prepare(
            QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                .arg(quoteIdent(m_table), quotedNames(m_columns + m_nullColumns), QStringList(n, tuple).join(u',')));
    };
    Statement partial;
    Statement *st = &m_full;
    if (rows == m_batchRows) {
        if (!m_full.isPrepared())
            m_full = make(rows);
    } else {
        partial = make(rows);
        st = &partial;
    }
    // The rows are taken whether or not the statement succeeds: a failed statement wrote none.
    // The buffers keep their room for the next rows.
    const auto taken = qScopeGuard([this] { m_pending.clear(); });
    st->reset();
    // Texts are bound as Statement::bind binds them, without a copy into SQLite: their UTF-8 was
    // written into one buffer as they were added, and it stays until the statement has run.
    const QByteArray &utf8 = m_pending.m_utf8;
    for (size_t i = 0; i < m_pending.m_cells.size(); ++i) {
        const EncodedRows::Cell &cell = m_pending.m_cells[i];
        const int at = int(i + 1);
        switch (cell.kind) {
        case EncodedRows::Cell::Kind::Null:
            st->bindNull(at);
            break;
        case EncodedRows::Cell::Kind::Text:
            st->bindUtf8View(at, QByteArrayView(utf8.constData() + cell.begin, cell.size));
            break;
        case EncodedRows::Cell::Kind::Real:
            st->bindReal(at, cell.real);
            break;
        case EncodedRows::Cell::Kind::Other:
            st->bind(at, m_pending.m_others[cell.begin]);
            break;
        }
    }
    st->exec();
}

} // namespace db
