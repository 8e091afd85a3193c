#pragma once
// What the prepared pages of a report hold under an object's name.

#include "report/Prepared.h"

#include <QList>
#include <QString>

namespace printingtest {

// Every item printed for the named object on the page, in order.
inline QList<const report::DisplayItem *> named(const report::PreparedPage &page, const QString &name)
{
    QList<const report::DisplayItem *> out;
    for (const auto &it : page.items)
        if (it.name == name)
            out << &it;
    return out;
}

// The first item's text, or `missing` when the object did not print.
inline QString printedText(const report::PreparedPage &page, const QString &name, const QString &missing = {})
{
    const auto items = named(page, name);
    return items.isEmpty() ? missing : items.first()->plainText();
}

} // namespace printingtest
