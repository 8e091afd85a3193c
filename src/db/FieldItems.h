#pragma once
// Pick lists of text fields: the distinct values of one column of one table.

#include <QString>
#include <QStringList>

namespace db {

class Database;

// Fills items with the distinct values of column `field` of `table`, ordered by column `order`
// when it is not empty (the database's own order otherwise); NULL gives an empty line. Names are
// quoted. Any failure is ignored: a missing table or column leaves items as they were.
void getfielditems(Database &database, const QString &table, const QString &field, const QString &order,
                   QStringList &items);

} // namespace db
