#pragma once
// What the files of the student lists (StudentLists.h) share: the class's room and number
// columns of a student table, and the columns a table has.

#include <QString>
#include <QStringList>

namespace db { class Database; }

namespace exchange::studentlist {

// Room and number columns of a class in a student table: "ROOMB1"/"NO_B1" for อ.1, "ROOM03"/
// "NO_03" for ป.3 and ม.3 and ม.6; empty for an unknown class.
struct ClassColumns {
    QString room, number;
};
ClassColumns classColumns(const QString &classText);

// The columns of a table, in their order.
QStringList columnsOf(db::Database &db, const QString &table);

} // namespace exchange::studentlist
