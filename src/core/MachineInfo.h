#pragma once
// Facts about this computer and this program that the main window shows or checks.

#include <QString>

namespace core {

// Display name of the system's default locale, such as "Thai (Thailand)"; at most 255 characters.
QString systemLocaleName();
// The computer's name, trimmed.
QString computerName();
// The user's desktop folder, without a trailing separator.
QString desktopPath();

// The program's version as four numbers joined by "." ("1.0.0.0"), from the application's
// version text, missing numbers given as 0.
QString applicationVersionText();
// The first, second and third number of applicationVersionText().
QString applicationVersionMajor();
QString applicationVersionMinor();
QString applicationVersionRelease();

} // namespace core
