#include "report/DataSource.h"

#include "db/Database.h"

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

} // namespace report
