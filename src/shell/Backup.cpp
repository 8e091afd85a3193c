#include "shell/Backup.h"
#include "shell/Log.h"
#include "shell/PreferencesFile.h"

#include "core/Feedback.h"
#include "core/IniFile.h"
#include "core/Trim.h"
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
    // Blanks kept around the folder (pasted invisible ones too) are no part of its name.
    QString folder = core::trimControl(storedSetting);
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
    // A folder typed into the picker that could not be made: nothing is written, and the
    // registrar is told so rather than left thinking the backup was made.
    if (!QFileInfo(chosen).isDir())
        throw BackupError(QStringLiteral("ไม่พบโฟลเดอร์ %1 จึงไม่ได้สำรองข้อมูล").arg(QDir::toNativeSeparators(chosen)));
    BackupResult r = writeBackup(db, chosen, appPath, when, progress);
    try {
        PreferencesFile(appPath).writeLastBackup(when.date());
    } catch (const core::IniError &e) {
        // The archive is whole; only the reminder's date could not be kept, which is told.
        core::logCaught(lcShell, QStringLiteral("runBackupCommand"), e);
        r.dateNotKept =
            QStringLiteral("บันทึกวันที่สำรองข้อมูลลงในแฟ้ม %1 ไม่ได้: %2").arg(QDir::toNativeSeparators(e.path()), e.reason());
    }
    return r;
}

QString backupDoneMessage(const BackupResult &result)
{
    QString message = QStringLiteral("สำรองข้อมูลเรียบร้อย\n") + QDir::toNativeSeparators(result.archivePath);
    if (!result.dateNotKept.isEmpty())
        message +=
            QStringLiteral("\nแต่") + result.dateNotKept + QStringLiteral("\nเมื่อเปิดโปรแกรมครั้งต่อไปจะยังเตือนให้สำรองข้อมูล");
    return message;
}

} // namespace shell
