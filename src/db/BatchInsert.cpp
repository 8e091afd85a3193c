#include "db/BatchInsert.h"
#include "db/ColumnKinds.h"
#include "db/RawHandles.h"

#include <sqlite3.h>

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
    for (qsizetype i = 0; i < values.size(); ++i)
        take(start, m_readers[size_t(i)].read(values[i]));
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
    const QVariantList values = std::exchange(m_pending, {});
    m_pending.reserve(values.size());
    st->reset();
    // Texts and numbers are bound as Statement::bind binds them, without a copy into SQLite: the
    // UTF-8 of the texts is kept here until the statement has run.
    std::vector<QByteArray> utf8;
    utf8.reserve(size_t(values.size()));
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QVariant &v = values[i];
        const int at = int(i + 1);
        if (v.isNull())
            st->bindNull(at);
        else if (v.typeId() == QMetaType::QString)
            st->bindUtf8View(at, utf8.emplace_back(static_cast<const QString *>(v.constData())->toUtf8()));
        else if (v.typeId() == QMetaType::Double)
            st->bindReal(at, v.toDouble());
        else
            st->bind(at, v);
    }
    st->exec();
}

} // namespace db
