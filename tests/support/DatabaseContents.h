#pragma once
// The whole content of a database as text, to compare before and after a command: what a
// command says it wrote must be all that changed.

#include "db/Database.h"

#include <QMap>
#include <QStringList>

namespace testsupport {

// Every table's rows, each row its values joined by "|" (NULL as "∅"), in rowid order.
inline QMap<QString, QStringList> databaseContents(db::Database &db)
{
    QMap<QString, QStringList> out;
    for (const QString &table : db.tables()) {
        QStringList &rows = out[table];
        for (const QVariantList &r :
             db.rows(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(db::quoteIdent(table)))) {
            QStringList values;
            for (const QVariant &v : r)
                values << (v.isNull() ? QStringLiteral("∅") : v.toString());
            rows << values.join(QLatin1Char('|'));
        }
    }
    return out;
}

// The tables whose rows differ between two contents, with how many rows of each side are not on
// the other ("TABLE -2 +2").
inline QStringList changedTables(const QMap<QString, QStringList> &before, const QMap<QString, QStringList> &after)
{
    QStringList out;
    QStringList names = before.keys() + after.keys();
    names.removeDuplicates();
    names.sort();
    for (const QString &t : names) {
        const QStringList a = before.value(t), b = after.value(t);
        if (a == b)
            continue;
        int gone = 0, come = 0;
        for (const QString &r : a)
            gone += b.contains(r) ? 0 : 1;
        for (const QString &r : b)
            come += a.contains(r) ? 0 : 1;
        out << QStringLiteral("%1 -%2 +%3").arg(t).arg(gone).arg(come);
    }
    return out;
}

} // namespace testsupport
