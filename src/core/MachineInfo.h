#pragma once
// Facts about this computer and this program that the main window shows or checks.

#include <QString>

namespace core {

// Display name of the system's default locale, such as "Thai (Thailand)"; at most 255 characters.
QString GetSystemLocaleName();
// The computer's name, trimmed.
QString ComputerName();
// The user's desktop folder, without a trailing separator.
QString desktopPath();

// The program's version as four numbers joined by "." ("1.0.0.0"), from the application's
// version text, missing numbers given as 0.
QString GetVersion();
// The first, second and third number of GetVersion().
QString GetVersionMajor();
QString GetVersionMinor();
QString GetVersionRelease();

} // namespace core
