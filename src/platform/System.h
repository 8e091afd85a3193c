#pragma once
// Facts about this computer and the running program.

#include <QString>
#include <QVersionNumber>

namespace platform {

// The computer's name (the host name), blanks trimmed.
QString computerName();
// Display name of the system's default locale, e.g. "ไทย (ไทย)" or "English (United States)".
QString systemLocaleName();
// The program's version: major, minor, release and build.
QVersionNumber programVersion();
// "1.0.2.106": the four numbers joined by ".".
QString versionText();
// Logical pixels per inch of the primary screen (96 without a screen).
int screenDpi();
// screenDpi() / 96.
double scalingFactor();
// The program file's name without folder ("zorv"); the path of the running executable.
QString programFileName();
QString programFilePath();
// The folder of the program file, ending with "/".
QString programFolder();

} // namespace platform
