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
