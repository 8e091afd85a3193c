#pragma once
// Rows that a report reads through a named dataset.

#include <QHash>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace db { class Database; }

namespace report {

// A table of rows with named fields. The report only reads it.
class DataSource {
public:
    virtual ~DataSource() = default;
    virtual QStringList fieldNames() const = 0;
    virtual int rowCount() const = 0;
    virtual QVariant value(int row, int field) const = 0;
    // A source that finds the rows of one key itself (one read a few keys at a time) says so
    // for the key's field; a detail dataset then asks it for its master row's rows instead of
    // indexing every row of the source once.
    virtual bool findsRowsBy(int field) const { Q_UNUSED(field); return false; }
    // The rows whose `field` holds `key` (as text), in the source's order.
    virtual QList<int> rowsWith(int field, const QString &key) { Q_UNUSED(field); Q_UNUSED(key); return {}; }
};

// Rows held in memory.
class MemoryDataSource : public DataSource {
public:
    MemoryDataSource(QStringList fields, QList<QVariantList> rows)
        : m_fields(std::move(fields)), m_rows(std::move(rows)) {}
    QStringList fieldNames() const override { return m_fields; }
    int rowCount() const override { return int(m_rows.size()); }
    QVariant value(int row, int field) const override { return m_rows[row].value(field); }
private:
    QStringList m_fields;
    QList<QVariantList> m_rows;
};

// The rows of one query on the program's connection (temporary tables included), read once when
// made, with values bound to the query's parameters. Throws db::Error when the query fails.
std::shared_ptr<DataSource> queryDataSource(db::Database &database, const QString &sql,
                                            const QVariantList &values = {});

// The rows of one table read a few keys at a time, for a detail dataset of thousands of master
// rows (a report of a whole school's students): only the rows of the keys near the one asked for
// are held. `keys` are the master's key values in the order the report visits them; the rows of
// `keysPerRead` neighbouring keys are read with one query, those of a key not listed on their
// own. The source's rows are those of the listed keys, key after key, each key's rows in
// `orderBy` order (as `SELECT columns FROM table WHERE keyColumn = key ORDER BY orderBy`).
// `table`, `columns` (quoted, comma-separated, or "*"), `keyColumn` and `orderBy` come from the
// program, never from the user. Throws db::Error when the table cannot be read.
std::shared_ptr<DataSource> keyedTableSource(db::Database &database, const QString &table, const QString &columns,
                                             const QString &keyColumn, const QString &orderBy, const QStringList &keys,
                                             int keysPerRead = 50);

// Where the rows of one key lie in a table: how many there are, the least and the greatest rowid.
struct KeySpan {
    int count = 0;
    qint64 firstRowid = 0, lastRowid = -1;
};
// The same for a table whose writer knows where each key's rows lie, so that the table need not
// be read to find out: `spans` holds every key of the table (as text) as
// `SELECT key, COUNT(*), MIN(rowid), MAX(rowid) FROM table GROUP BY key` would give it.
std::shared_ptr<DataSource> keyedTableSource(db::Database &database, const QString &table, const QString &columns,
                                             const QString &keyColumn, const QString &orderBy, const QStringList &keys,
                                             QHash<QString, KeySpan> spans, int keysPerRead = 50);

// How a dataset is bound to a report.
struct DatasetBinding {
    std::shared_ptr<DataSource> source;
    // Field aliases: the name the template uses → the source's field name.
    QHash<QString, QString> aliases;
    // Master-detail: this dataset shows only the rows whose detailField equals masterField of the
    // master dataset's current row.
    QString master, masterField, detailField;
};

} // namespace report
