#include "shell/Backup.h"
#include "shell/Log.h"

#include "core/Feedback.h"
#include "db/Database.h"

#include <QDir>
#include <QFileInfo>

namespace shell {

QString backupArchiveName(const QDateTime &when)
{
    return QStringLiteral("Zorv_") + when.toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral(".zip");
}

QString defaultBackupFolder(const QString &appPath) { return appPath + QStringLiteral("Backup/"); }

QString offeredBackupFolder(const QString &storedSetting, const QString &appPath)
{
    QString folder = storedSetting.trimmed();
    if (folder.isEmpty() || folder == QLatin1String("Nil"))
        folder = defaultBackupFolder(appPath);
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!QFileInfo(folder).isDir())
        QDir().mkpath(folder);
    if (!QFileInfo(folder).isDir()) {
        folder = defaultBackupFolder(appPath);
        QDir().mkpath(folder);
    }
    return folder;
}

BackupResult runBackupCommand(db::Database &db, const QString &appPath, const BackupCommandHooks &hooks,
                              core::Progress *progress, const QDateTime &when)
{
    QString stored;
    try {
        if (hooks.readFolderSetting)
            stored = hooks.readFolderSetting();
    } catch (...) {
        core::logCaught(lcShell, QStringLiteral("runBackupCommand"));
        stored.clear();
    }
    const QString offered = offeredBackupFolder(stored, appPath);
    const QString chosen = hooks.chooseFolder ? hooks.chooseFolder(offered) : offered;
    if (chosen.isEmpty())
        return {};
    if (hooks.writeFolderSetting)
        hooks.writeFolderSetting(chosen);
    if (!QFileInfo(chosen).isDir())
        return {};
    BackupResult r = writeBackup(db, chosen, appPath, when, progress);
    if (hooks.recordLastBackup)
        hooks.recordLastBackup(when.date());
    return r;
}

} // namespace shell
