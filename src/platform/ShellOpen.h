#pragma once
// Opening files and starting programs the way the desktop would.

#include <QString>
#include <QStringList>

namespace platform {

// Opens a file or folder with the desktop's default application. False when nothing opened it.
bool openWithShell(const QString &path);
// Starts a program detached from this process (it outlives the program). False when it did not start.
bool startDetached(const QString &program, const QStringList &arguments = {}, const QString &workingDir = {});

} // namespace platform
