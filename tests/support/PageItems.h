#pragma once
// What prepared report pages hold, for tests of the report engine and of the forms.

#include "report/Prepared.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace testsupport {

// Every item printed for the named object on the page, in order.
inline QList<const report::DisplayItem *> itemsNamed(const report::PreparedPage &page, const QString &name)
{
    QList<const report::DisplayItem *> out;
    for (const auto &it : page.items)
        if (it.name == name)
            out << &it;
    return out;
}

// What a page shows: each item's name, place and text.
inline QStringList pageContent(const report::PreparedPage &p)
{
    QStringList out;
    for (const report::DisplayItem &it : p.items)
        out << QStringLiteral("%1@%2,%3:%4").arg(it.name).arg(it.rect.left(), 0, 'f', 2).arg(it.rect.top(), 0, 'f', 2).arg(it.plainText());
    return out;
}

} // namespace testsupport
