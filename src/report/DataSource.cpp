#include "report/DataSource.h"

#include "db/Database.h"
#include "db/HeldRows.h"

#include <QSet>

#include <algorithm>
#include <optional>

namespace report {

std::shared_ptr<DataSource> queryDataSource(db::Database &database, const QString &sql, const QVariantList &values)
{
    db::Statement st = database.prepare(sql);
    st.bindAll(values);
    QStringList fields;
    for (int i = 0; i < st.columnCount(); ++i)
        fields << st.columnName(i);
    QList<QVariantList> rows;
    while (st.step()) {
        QVariantList row;
        row.reserve(fields.size());
        for (int i = 0; i < fields.size(); ++i)
            row << st.value(i);
        rows << row;
    }
    return std::make_shared<MemoryDataSource>(fields, rows);
}

namespace {

// Rows numbered key after key in the order of the listed keys; one group of neighbouring keys
// is held at a time. Each key's rows lie between the smallest and the largest rowid the
// table gives it, so a group is read by its rowid span (short when the rows were written key
// after key, as work tables are) narrowed to the group's keys.
class KeyedTableSource : public DataSource {
public:
    KeyedTableSource(db::Database &db, const QString &table, const QString &columns, const QString &keyColumn,
                     const QString &orderBy, const QStringList &keys, int keysPerRead,
                     std::optional<QHash<QString, KeySpan>> spans = std::nullopt)
        : m_db(db), m_table(table), m_columns(columns), m_key(db::quoteIdent(keyColumn)), m_orderBy(orderBy),
          m_perRead(std::max(1, keysPerRead))
    {
        {
            db::Statement st(m_db, QStringLiteral("SELECT %1 FROM %2 WHERE 0").arg(m_columns, m_table));
            QSet<QString> names;
            for (int i = 0; i < st.columnCount(); ++i) {
                m_fields << st.columnName(i);
                if (m_fields.last().compare(keyColumn, Qt::CaseInsensitive) == 0 && m_keyField < 0)
                    m_keyField = i;
                names.insert(m_fields.last().toCaseFolded());
            }
            m_narrows = names.size() == m_fields.size() && selectsByName();
        }
        m_asked.assign(size_t(m_fields.size()), false);
        if (spans) {
            m_spans = std::move(*spans);
        } else {
            db::Statement st(m_db, QStringLiteral("SELECT %1, COUNT(*), MIN(rowid), MAX(rowid) FROM %2 WHERE %1 IS NOT NULL GROUP BY %1")
                                       .arg(m_key, m_table));
            while (st.step())
                m_spans.insert(st.value(0).toString(), {st.value(1).toInt(), st.value(2).toLongLong(), st.value(3).toLongLong()});
        }
        for (const QString &k : keys)
            list(k);
    }

    QStringList fieldNames() const override { return m_fields; }
    int rowCount() const override { return m_total; }
    QVariant value(int row, int field) const override
    {
        if (row < 0 || row >= m_total)
            return {};
        if (field < 0 || field >= m_fields.size())
            return {};
        m_asked[size_t(field)] = true;
        if (row < m_heldFirst || row >= m_heldFirst + int(m_heldAt.size()))
            read(int(std::upper_bound(m_first.begin(), m_first.end(), row) - m_first.begin()) - 1);
        else if (m_heldColumn[size_t(field)] < 0) // a field first asked for now: the group again, whole
            read(m_heldPosition, true);
        const int at = m_heldAt[size_t(row - m_heldFirst)];
        return at < 0 ? QVariant() : m_held.value(at, m_heldColumn[size_t(field)]);
    }
    bool findsRowsBy(int field) const override { return field >= 0 && field == m_keyField; }
    QList<int> rowsWith(int field, const QString &key) override
    {
        if (!findsRowsBy(field))
            return {};
        auto at = m_position.constFind(key);
        const int position = at != m_position.constEnd() ? *at : list(key);
        QList<int> rows;
        const int first = m_first[position], count = m_spans.value(key).count;
        rows.reserve(count);
        for (int r = first; r < first + count; ++r)
            rows << r;
        return rows;
    }

private:
    // Whether each field is read alone by its quoted name (the columns are the table's own, not
    // expressions, and no two share a name): only then are a group's rows read for some fields.
    bool selectsByName() const
    {
        QStringList quoted;
        for (const QString &f : m_fields)
            quoted << db::quoteIdent(f);
        try {
            db::Statement st(m_db,
                             QStringLiteral("SELECT %1 FROM %2 WHERE 0").arg(quoted.join(QLatin1Char(',')), m_table));
            for (int i = 0; i < st.columnCount(); ++i)
                if (st.columnName(i) != m_fields.value(i))
                    return false;
            return st.columnCount() == m_fields.size();
        } catch (const db::Error &) {
            return false;
        }
    }

    // Adds a key after those listed; returns its position.
    int list(const QString &key)
    {
        const int position = int(m_keys.size());
        m_keys << key;
        m_first << m_total;
        m_total += m_spans.value(key).count;
        if (!m_position.contains(key))
            m_position.insert(key, position);
        return position;
    }

    // Holds the rows of the group of keys around the key at `position`: every field for the first
    // group held (or with `whole`), else the fields asked for so far. A report reads a few of a
    // table's fields, and SQLite's work a row grows with each column it gives.
    void read(int position, bool whole = false) const
    {
        // The first read is of the one key asked for, with every field: a report asks for the
        // fields it prints on the first rows, and the groups after it read only those.
        const bool first = m_heldPosition < 0 && m_narrows;
        const int from = first ? position : position - position % m_perRead,
                  to = std::min(int(m_keys.size()), first ? from + 1 : from + m_perRead);
        whole = whole || !m_narrows || m_heldPosition < 0;
        QStringList columns;
        m_heldColumn.assign(size_t(m_fields.size()), -1);
        for (int f = 0; f < m_fields.size(); ++f)
            if (whole || m_asked[size_t(f)]) {
                m_heldColumn[size_t(f)] = int(columns.size());
                columns << (whole ? QString() : db::quoteIdent(m_fields[f]));
            }
        const int keyColumn = int(columns.size()); // the key is read last
        if (m_held.width() != keyColumn + 1)
            m_held = db::HeldRows(keyColumn + 1);
        m_held.clear();
        m_heldAt.clear();
        m_heldPosition = from;
        m_heldFirst = m_first[from];
        QStringList keys;
        qint64 low = 0, high = -1;
        for (int p = from; p < to; ++p) {
            const KeySpan s = m_spans.value(m_keys[p]);
            if (!s.count || keys.contains(m_keys[p]))
                continue;
            low = keys.isEmpty() ? s.firstRowid : std::min(low, s.firstRowid);
            high = keys.isEmpty() ? s.lastRowid : std::max(high, s.lastRowid);
            keys << m_keys[p];
        }
        if (keys.isEmpty())
            return;
        QVariantList values{low, high};
        const QString selected = whole ? m_columns + QLatin1Char(',')
            : columns.isEmpty()        ? QString()
                                       : columns.join(QLatin1Char(',')) + QLatin1Char(',');
        // When the keys' rows fill their rowid span (as a work table's rows written key after
        // key do), every row of the span is theirs: no row need be looked up among the keys.
        qint64 rows = 0;
        for (const QString &k : keys)
            rows += m_spans.value(k).count;
        QString sql = QStringLiteral("SELECT %1 %2 FROM %3 WHERE rowid BETWEEN ? AND ?").arg(selected, m_key, m_table);
        if (rows != high - low + 1) {
            sql += QStringLiteral(" AND %1 IN (%2)")
                       .arg(m_key, QStringList(keys.size(), QStringLiteral("?")).join(QLatin1Char(',')));
            for (const QString &k : keys)
                values << k;
        }
        db::Statement st(m_db, sql + QStringLiteral(" ORDER BY ") + m_orderBy);
        st.bindAll(values);
        // The rows are held as read (a row of another key, written since the keys were counted,
        // is held but listed under none of them); each key's rows are then listed in the order of
        // the keys. A key's rows mostly follow one another: its text is looked up when it changes.
        QHash<QString, std::vector<int>> byKey;
        std::vector<int> *keyRows = nullptr;
        while (st.step()) {
            m_held.append(st);
            const int row = m_held.rowCount() - 1;
            if (!keyRows || !m_held.sameValue(row, row - 1, keyColumn))
                keyRows = &byKey[m_held.value(row, keyColumn).toString()];
            keyRows->push_back(row);
        }
        for (int p = from; p < to; ++p) {
            // As many rows as the key was counted with, should the table have changed since.
            const auto rows = byKey.constFind(m_keys[p]);
            const size_t count = size_t(m_spans.value(m_keys[p]).count), found = rows == byKey.cend() ? 0 : rows->size();
            for (size_t i = 0; i < count; ++i)
                m_heldAt.push_back(i < found ? (*rows)[i] : -1);
        }
    }

    db::Database &m_db;
    QString m_table, m_columns, m_key, m_orderBy;
    int m_perRead;
    QStringList m_fields;
    int m_keyField = -1;
    QHash<QString, KeySpan> m_spans;
    QStringList m_keys;          // listed keys, by position
    QList<int> m_first;          // first row of each position
    QHash<QString, int> m_position; // a key's first position
    int m_total = 0;
    bool m_narrows = false;                // fields may be read alone (their names are distinct)
    mutable std::vector<bool> m_asked;     // fields asked for
    mutable db::HeldRows m_held;           // the rows of the keys held, as read
    mutable std::vector<int> m_heldAt;     // held row → its row in m_held, or -1 for a row gone since
    mutable std::vector<int> m_heldColumn; // field → its column in m_held, or -1 when not read
    mutable int m_heldFirst = 0;
    mutable int m_heldPosition = -1; // the first key position of the group held; -1 before the first
};

} // namespace

std::shared_ptr<DataSource> keyedTableSource(db::Database &database, const QString &table, const QString &columns,
                                             const QString &keyColumn, const QString &orderBy, const QStringList &keys,
                                             int keysPerRead)
{
    return std::make_shared<KeyedTableSource>(database, table, columns, keyColumn, orderBy, keys, keysPerRead);
}

std::shared_ptr<DataSource> keyedTableSource(db::Database &database, const QString &table, const QString &columns,
                                             const QString &keyColumn, const QString &orderBy, const QStringList &keys,
                                             QHash<QString, KeySpan> spans, int keysPerRead)
{
    return std::make_shared<KeyedTableSource>(database, table, columns, keyColumn, orderBy, keys, keysPerRead, std::move(spans));
}

} // namespace report
