#pragma once
// The visual styles the program offers: the built-in "Windows" look and eleven looks of our own.

#include <QStringList>

namespace shell {

// The twelve style names sorted without regard to case (the order of the Styles menu).
QStringList styleNames();
// The known name equal to `name` without regard to case, or "Windows" for an unknown name.
QString knownStyleName(const QString &name);
// Icons are drawn light grey (F0F0F0) for a style whose name contains "Dark" (case matters).
bool styleHasLightIcons(const QString &name);

} // namespace shell
