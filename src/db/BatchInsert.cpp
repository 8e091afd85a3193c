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

BatchInsert::BatchInsert(Database &db, const QString &table, const QStringList &columns, const QStringList &nullColumns)
    : m_db(db), m_table(table), m_columns(columns), m_nullColumns(nullColumns)
{
    if (!m_columns.isEmpty() && db.isOpen()) {
        const int limit = std::min(kMaxValues, sqlite3_limit(RawHandles::of(db), SQLITE_LIMIT_VARIABLE_NUMBER, -1));
        m_batchRows = std::clamp(std::max(limit, 1) / int(m_columns.size()), 1, kMaxRows);
    }
    m_pending.reserve(qsizetype(m_batchRows) * std::max<qsizetype>(1, m_columns.size()));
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

void BatchInsert::take(qsizetype start, const ColumnValue &read)
{
    if (!read.refused()) {
        m_pending.append(read.value());
        return;
    }
    if (m_refused == Refused::Throw) {
        m_pending.resize(start);
        throw RefusedValue(read.refusal());
    }
    if (m_note)
        m_note(read.refusal());
    m_pending.append(m_refused == Refused::KeepAsStored ? read.value() : QVariant());
}

void BatchInsert::writeIfFull()
{
    if (m_pending.size() >= qsizetype(m_batchRows) * m_columns.size())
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
    checkCount(values.size());
    // The one door of the imports: each value as its column's reader reads it; a refused one
    // throws before anything of the row is pending, or is left out or kept, and told.
    const qsizetype start = m_pending.size();
    for (qsizetype i = 0; i < values.size(); ++i) {
        // A value its reader keeps as it is (most texts of a list) goes in without being copied
        // into a read value first.
        const ColumnReader &reader = m_readers[size_t(i)];
        if (reader.keepsAsGiven(values[i]))
            m_pending.append(values[i]);
        else
            take(start, reader.read(values[i]));
    }
    writeIfFull();
}

void BatchInsert::addRead(std::span<const ColumnValue> values)
{
    if (m_columns.isEmpty()) {
        add(QVariantList());
        return;
    }
    checkCount(qsizetype(values.size()));
    const qsizetype start = m_pending.size();
    for (size_t i = 0; i < values.size(); ++i) {
        if (values[i].kind() != m_readers[i].kind()) {
            m_pending.resize(start);
            throw Error(QStringLiteral("%1 of %2: a value read by the reader of another kind")
                            .arg(m_columns[qsizetype(i)], m_table));
        }
        take(start, values[i]);
    }
    writeIfFull();
}

void BatchInsert::flush()
{
    if (!m_columns.isEmpty() && !m_pending.isEmpty())
        write(int(m_pending.size() / m_columns.size()));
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
    // The list keeps its room for the next rows.
    const auto taken = qScopeGuard([this] { m_pending.clear(); });
    st->reset();
    // Texts are bound as Statement::bind binds them, without a copy into SQLite: the UTF-8 of
    // every text of the statement is written into one buffer first (it does not move while the
    // texts are bound) and kept until the statement has run.
    qsizetype room = 0;
    for (const QVariant &v : std::as_const(m_pending))
        if (v.typeId() == QMetaType::QString)
            room += static_cast<const QString *>(v.constData())->size() * 3;
    m_utf8.resize(room);
    std::vector<qsizetype> ends; // of each text's bytes in m_utf8, in the order of the texts
    ends.reserve(size_t(m_pending.size()));
    qsizetype used = 0;
    for (const QVariant &v : std::as_const(m_pending))
        if (v.typeId() == QMetaType::QString)
            ends.push_back(used = appendUtf8(m_utf8, used, *static_cast<const QString *>(v.constData())));
    size_t text = 0;
    qsizetype begin = 0;
    for (qsizetype i = 0; i < m_pending.size(); ++i) {
        const QVariant &v = m_pending[i];
        const int at = int(i + 1);
        if (v.isNull()) {
            st->bindNull(at);
        } else if (v.typeId() == QMetaType::QString) {
            const qsizetype end = ends[text++];
            st->bindUtf8View(at, QByteArrayView(m_utf8.constData() + begin, end - begin));
            begin = end;
        } else if (v.typeId() == QMetaType::Double) {
            st->bindReal(at, v.toDouble());
        } else {
            st->bind(at, v);
        }
    }
    st->exec();
}

} // namespace db
