/*
 * Keeps one list of style names for both the menu and the lookup: knownStyleName searches what
 * styleNames returns and gives back the list's own spelling, while styleHasLightIcons looks at the
 * text alone.
 */
#include "shell/StyleNames.h"

#include <algorithm>

namespace shell {

QStringList styleNames()
{
    QStringList names = {
        QStringLiteral("Windows"),         QStringLiteral("Aqua Light Slate"), QStringLiteral("Golden Graphite"),
        QStringLiteral("Onyx Blue"),       QStringLiteral("Ruby Graphite"),    QStringLiteral("Sky"),
        QStringLiteral("Windows10"),       QStringLiteral("Windows10 Blue"),   QStringLiteral("Windows10 Dark"),
        QStringLiteral("Windows10 Green"), QStringLiteral("Windows10 Purple"), QStringLiteral("Windows10 SlateGray"),
    };
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

QString knownStyleName(const QString &name)
{
    // " windows10 DARK " comes back as "Windows10 Dark"; only after that does the case-sensitive
    // test in styleHasLightIcons hold for it.
    for (const QString &n : styleNames())
        if (n.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return n;
    return QStringLiteral("Windows");
}

bool styleHasLightIcons(const QString &name)
{
    return name.contains(QStringLiteral("Dark"), Qt::CaseSensitive);
}

} // namespace shell
