#include "db/FieldItems.h"
#include "db/Log.h"

#include "db/Database.h"

namespace db {

namespace {

// Backquotes always name a column: a double-quoted unknown name would read as a text value.
QString backquote(const QString &name)
{
    QString n = name;
    n.replace(QLatin1Char('`'), QStringLiteral("``"));
    return QLatin1Char('`') + n + QLatin1Char('`');
}

} // namespace

void getfielditems(Database &database, const QString &table, const QString &field, const QString &order,
                   QStringList &items)
{
    QString sql = QStringLiteral("select %1 from %2\nGroup BY %1").arg(backquote(field), backquote(table));
    if (!order.isEmpty())
        sql += QStringLiteral("\nOrder by ") + backquote(order);
    try {
        Statement query = database.prepare(sql);
        items.clear();
        while (query.step())
            items.append(query.value(0).toString());
    } catch (const Error &caught) {
        core::logCaught(lcDb, QStringLiteral("getfielditems"), caught);
        // A missing table or column leaves the list as it is.
    }
}

} // namespace db
