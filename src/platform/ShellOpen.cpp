/*
 * Hands files to the desktop's default application and launches detached programs, logging a
 * warning when either request is refused.
 */
#include "platform/ShellOpen.h"
#include "platform/Log.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace platform {

bool openWithShell(const QString &path)
{
    // A missing path returns without a warning, so the log names only existing files that nothing
    // would open.
    if (!QFileInfo::exists(path))
        return false;
    const bool opened = QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    if (!opened)
        qCWarning(lcPlatform).noquote() << "no program opens" << path;
    return opened;
}

bool startDetached(const QString &program, const QStringList &arguments, const QString &workingDir)
{
    const bool started = QProcess::startDetached(program, arguments, workingDir);
    if (!started)
        qCWarning(lcPlatform).noquote() << "cannot start" << program;
    return started;
}

} // namespace platform
