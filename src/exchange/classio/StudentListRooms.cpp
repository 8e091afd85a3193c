// The number of rooms of every class, counted from a staged student list.
#include "exchange/classio/StudentLists.h"

#include "core/TextNumber.h"
#include "db/Database.h"
#include "exchange/classio/StudentListColumns.h"

#include <algorithm>

namespace exchange {

using studentlist::classColumns;

// Takes the highest room number of each class in the staging table, stores the figures in one row
// of Std_StRoom and returns those that differ from before. The scan fills `counts` by a class's
// place in listClasses(), and the same index picks the target column and the class named in a
// change, so both lists must keep one order. moveStagedClasses runs this inside its own
// transaction before it moves a class, and roomCountSummary words the returned changes.
QList<RoomCountChange> writeRoomCounts(db::Database &db, const QString &stagingTable)
{
    const QStringList targets = QStringLiteral("COUNT01 COUNT02 COUNT03 COUNTA1 COUNTA2 COUNTA3 COUNTA4 COUNTA5 COUNTA6 "
                                               "COUNTB1 COUNTB2 COUNTB3 COUNTC1 COUNTC2 COUNTC3")
                                    .split(u' ');
    // The largest room as a number, written in Arabic or Thai digits: rooms 9 and 10 give 10.
    QStringList roomColumns;
    // Classes can share a room column (ป.3, ม.3 and ม.6 all use ROOM03), so each column is
    // selected once.
    for (const QString &cls : listClasses())
        if (!roomColumns.contains(classColumns(cls).room))
            roomColumns << classColumns(cls).room;
    QStringList selectList{QStringLiteral("SCYEAR")};
    for (const QString &c : std::as_const(roomColumns))
        selectList << db::quoteIdent(c);
    QList<int> counts(listClasses().size(), 0);
    QList<int> roomAt; // the row's value of each class's room column
    // SCYEAR is column 0 of the select, hence the 1 added.
    for (const QString &cls : listClasses())
        roomAt << 1 + int(roomColumns.indexOf(classColumns(cls).room));
    // Row by row, reading only the class and its room: the list's rows are many.
    db::Statement rows =
        db.prepare(QStringLiteral("SELECT %1 FROM %2").arg(selectList.join(u','), db::quoteIdent(stagingTable)));
    while (rows.step()) {
        const int at = int(listClasses().indexOf(rows.textAt(0)));
        if (at < 0)
            continue;
        const QString room = core::arabicDigits(rows.textAt(roomAt[at]).trimmed());
        const qsizetype digits =
            std::find_if(room.cbegin(), room.cend(), [](QChar c) { return c < u'0' || c > u'9'; }) - room.cbegin();
        // Only leading digits count: "3/1" gives 3, and a room without any gives 0. The cut at
        // nine digits keeps the number within an int, since toInt returns 0 on overflow.
        counts[at] = qMax(counts[at], room.left(std::min<qsizetype>(digits, 9)).toInt());
    }
    db::Transaction tx(db);
    // The UPDATE below needs a row to write to.
    if (db.scalar(QStringLiteral("SELECT count(*) FROM Std_StRoom")).toInt() == 0)
        db.exec(QStringLiteral("INSERT INTO Std_StRoom DEFAULT VALUES"));
    const QString firstRow = QStringLiteral(" WHERE STD_ID = (SELECT min(STD_ID) FROM Std_StRoom)");
    const QVariantList before =
        db.rows(QStringLiteral("SELECT %1 FROM Std_StRoom").arg(targets.join(u',')) + firstRow).value(0);
    QStringList sets;
    QVariantList values;
    QList<RoomCountChange> changes;
    for (int i = 0; i < targets.size(); ++i) {
        sets << targets[i] + QStringLiteral(" = ?");
        // A class absent from the list gets 0, replacing its stored count.
        values << counts[i];
        // A stored NULL reads as 0, so NULL becoming 0 is not reported.
        if (before.value(i).toInt() != counts[i])
            changes.append({listClasses()[i], before.value(i).toInt(), counts[i]});
    }
    db.exec(QStringLiteral("UPDATE Std_StRoom SET %1").arg(sets.join(u',')) + firstRow, values);
    tx.commit();
    return changes;
}

QString roomCountSummary(const QList<RoomCountChange> &changes)
{
    if (changes.isEmpty())
        return QStringLiteral("จำนวนห้องเรียนของทุกชั้นคงเดิม");
    QStringList each;
    for (const RoomCountChange &c : changes)
        each << QStringLiteral("%1 จาก %2 เป็น %3 ห้อง").arg(c.classText).arg(c.before).arg(c.after);
    return QStringLiteral("จำนวนห้องเรียนที่เปลี่ยน (นับจากห้องสูงสุดของแต่ละชั้นในแฟ้ม ชั้นที่ไม่มีในแฟ้มเป็น 0): ") +
        each.join(QStringLiteral(", "));
}

} // namespace exchange
