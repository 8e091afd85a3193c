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

} // namespace

BatchInsert::BatchInsert(Database &db, const QString &table, const QStringList &columns)
    : m_db(db), m_table(table), m_columns(columns)
{
    if (!m_columns.isEmpty() && db.isOpen()) {
        const int limit = std::min(kMaxValues, sqlite3_limit(RawHandles::of(db), SQLITE_LIMIT_VARIABLE_NUMBER, -1));
        m_batchRows = std::clamp(std::max(limit, 1) / int(m_columns.size()), 1, kMaxRows);
    }
    m_pending.reserve(qsizetype(m_batchRows) * std::max<qsizetype>(1, m_columns.size()));
    for (const QString &c : m_columns)
        m_kinds.push_back(columnKindOf(m_table, c));
}

void BatchInsert::setRefused(Refused policy, std::function<void(const QString &message)> note)
{
    m_refused = policy;
    m_note = std::move(note);
}

void BatchInsert::add(const QVariantList &values)
{
    if (m_columns.isEmpty()) {
        m_db.exec(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteIdent(m_table)));
        return;
    }
    if (values.size() != m_columns.size())
        throw Error(QStringLiteral("%1 values for %2 columns of %3").arg(values.size()).arg(m_columns.size()).arg(m_table));
    // The one door of the imports: each value as its column's reader reads it; a refused one
    // throws before anything of the row is pending, or is left out or kept, and told.
    const qsizetype start = m_pending.size();
    for (qsizetype i = 0; i < values.size(); ++i) {
        ColumnValue read = readColumn(m_kinds[size_t(i)], m_columns[i], values[i]);
        if (read.refusal.isEmpty()) {
            m_pending.append(std::move(read.value));
            continue;
        }
        if (m_refused == Refused::Throw) {
            m_pending.resize(start);
            throw RefusedValue(read.refusal);
        }
        if (m_note)
            m_note(read.refusal);
        m_pending.append(m_refused == Refused::KeepAsStored ? values[i] : QVariant());
    }
    if (m_pending.size() >= qsizetype(m_batchRows) * m_columns.size())
        write(m_batchRows);
}

void BatchInsert::flush()
{
    if (!m_columns.isEmpty() && !m_pending.isEmpty())
        write(int(m_pending.size() / m_columns.size()));
}

void BatchInsert::write(int rows)
{
    const auto make = [&](int n) {
        QStringList quoted;
        for (const QString &c : std::as_const(m_columns))
            quoted << quoteIdent(c);
        const QString tuple = QLatin1Char('(') + QStringList(m_columns.size(), QStringLiteral("?")).join(u',') + QLatin1Char(')');
        return m_db.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                                .arg(quoteIdent(m_table), quoted.join(u','), QStringList(n, tuple).join(u',')));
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
    for (qsizetype i = 0; i < values.size(); ++i)
        st->bind(int(i + 1), values[i]);
    st->exec();
}

} // namespace db
