/*
 * Picks the data folder from the environment, the program's folder or the user's data folder.
 * Every result passes through normalizeFolder(), so a file name can be appended directly.
 */
#include "core/AppPath.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace core {

QString normalizeFolder(const QString &path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // An empty path also gets the slash and so becomes "/".
    if (!p.endsWith(QLatin1Char('/')))
        p += QLatin1Char('/');
    return p;
}

QString resolveAppPath(const QString &programDir)
{
    const QString env = qEnvironmentVariable("ZORV_HOME");
    // A relative value is made absolute against the current working folder.
    if (!env.isEmpty())
        return normalizeFolder(QDir(env).absolutePath());
    const QString prog = normalizeFolder(programDir);
    if (QFileInfo::exists(prog + QStringLiteral("F0000.db")) || QFileInfo::exists(prog + QStringLiteral("portable")))
        return prog;
    QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    if (xdg.isEmpty())
        xdg = QDir::homePath() + QStringLiteral("/.local/share");
    return normalizeFolder(xdg + QStringLiteral("/zorv"));
}

} // namespace core
