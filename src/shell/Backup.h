#pragma once
// Backup of the school database: one SQL script per table, packed into one zip archive.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <functional>
#include "core/UserError.h"

class QIODevice;

namespace core {
class Progress;
}
namespace db {
class Database;
}

namespace shell {

// A backup that could not be written; the message is for the user.
class BackupError : public core::UserError {
public:
    using core::UserError::UserError;
};

// "Zorv_yyyymmdd_hhnnss.zip" for the moment the backup starts.
QString backupArchiveName(const QDateTime &when);

// The tables a backup saves, in sqlite_master order: every table but "login" (any case) and
// SQLite's own sqlite_* tables.
QStringList backupTables(db::Database &db);

// Writes the dump script of one table: it drops the table when it exists, creates it as it was,
// inserts every row with named columns, recreates the table's indexes and triggers and restores
// its AUTOINCREMENT counter. NULL and '' stay apart, integers and reals come back with the same
// type and value, BLOBs are written as X'..', text as UTF-8. Returns the number of rows written.
qint64 writeTableDump(db::Database &db, const QString &table, QIODevice &out);

struct BackupResult {
    QString archivePath;  // the archive written
    QStringList members;  // its member names, table + ".sql"
    // Why the date of the backup could not be kept in PPWork.ini ("บันทึกวันที่สำรองข้อมูล… ไม่ได้:
    // <reason>"); empty when it was kept (or not asked for). The archive is whole either way.
    QString dateNotKept;
};

// The deflated bytes that the members waiting for the archive keep in memory between them.
inline constexpr size_t kBackupMemoryBudget = size_t(64) << 20;

// Writes one archive into folder (which must exist) for the moment `when`. The scripts are
// taken inside one read transaction, so they show one state of the database; each is deflated
// by the thread that dumps it (db's connection, and beside it read connections of their own on
// one thread each where there are processors to spare) while the dump goes on, into memory (past
// `memoryBudget` bytes waiting for the archive, into a private folder under appPath + "TempPath/",
// made only then and removed afterwards), and only they enter the archive; the folders that
// killed backups left there go first. Throws BackupError (and removes its partial archive) when anything
// fails; a file that cannot be written (a full disk) is named with its folder and the system's
// reason.
BackupResult writeBackup(db::Database &db, const QString &folder, const QString &appPath, const QDateTime &when,
                         core::Progress *progress = nullptr, size_t memoryBudget = kBackupMemoryBudget);

// Default backup folder: appPath + "Backup/".
QString defaultBackupFolder(const QString &appPath);

// The folder the backup command offers: the stored setting (blanks around it, pasted invisible
// ones too, dropped) unless it is blank or "Nil", made when missing; the default folder when it
// cannot be made.
QString offeredBackupFolder(const QString &storedSetting, const QString &appPath);

// What the backup command needs from its surroundings.
struct BackupCommandHooks {
    std::function<QString()> readFolderSetting;                 // Backup/StrPath ("Nil" when unset)
    std::function<void(const QString &)> writeFolderSetting;    // Backup/StrPath
    std::function<QString(const QString &offered)> chooseFolder; // empty = cancelled
};

// The backup command: offers a folder, stores the choice and writes the archive, then records
// the date of this backup in appPath + "PPWork.ini" ([Backup] LastBackup). Returns the archive
// written (with dateNotKept when the date could not be written), or an empty result when the
// user cancelled. Throws BackupError when the chosen folder does not exist (nothing written) or
// the backup fails; nothing is recorded then.
BackupResult runBackupCommand(db::Database &db, const QString &appPath, const BackupCommandHooks &hooks,
                              core::Progress *progress = nullptr, const QDateTime &when = QDateTime::currentDateTime());

// What the registrar is told of a backup written: "สำรองข้อมูลเรียบร้อย" and the archive, and
// when its date could not be kept, why, and that the reminder will come again.
QString backupDoneMessage(const BackupResult &result);

} // namespace shell
