#pragma once
// Facts about the running program and the screen.

#include <QString>
#include <QList>
#include <QRect>
#include <QVersionNumber>

namespace platform {

// The computer's name and the locale's name: core::computerName(), core::systemLocaleName().
// The program's version: major, minor, release and build.
QVersionNumber programVersion();
// "1.0.2.106": the four numbers joined by ".".
QString versionText();
// Logical pixels per inch of the primary screen (96 without a screen).
int screenDpi();
// screenDpi() / 96.
double scalingFactor();
// Index (in QGuiApplication::screens()) of the monitor nearest to the 100 × 100 square whose
// top-left corner is the mouse pointer; 0 without screens.
int monitorNumber();
// The index of the rectangle among `screens` nearest to `square` (exposed for tests): the first
// that intersects it, else the one at the least distance.
int nearestScreen(const QList<QRect> &screens, const QRect &square);

// The program file's name without folder ("zorv"); the path of the running executable. Both, and
// programFolder(), may be asked before the application object exists (the start of main()).
QString programFileName();
QString programFilePath();
// The folder of the program file, ending with "/".
QString programFolder();

} // namespace platform
