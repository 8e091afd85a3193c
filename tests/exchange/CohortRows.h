#pragma once
// The rows of the cohort tables whose names begin with a prefix, without their row keys, table
// by table and in key order: what two states of a database are compared by.

#include "db/Database.h"

#include <QString>
#include <QVariantList>

namespace exchangetest {

inline QString cohortRows(db::Database &db, const QString &prefix)
{
    QString out;
    for (const QString &t : db.tables()) {
        if (!t.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        const int key = int(db.columns(t).indexOf(QStringLiteral("STD_ID")));
        for (const QVariantList &r :
             db.rows(QStringLiteral("SELECT * FROM %1 ORDER BY STD_ID").arg(db::quoteIdent(t)))) {
            out += t + u':';
            for (int i = 0; i < r.size(); ++i)
                if (i != key)
                    out += (r[i].isNull() ? QStringLiteral("<null>") : r[i].toString()) + u'|';
            out += u'\n';
        }
    }
    return out;
}

} // namespace exchangetest
