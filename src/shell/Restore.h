#pragma once
// Restore from a backup archive: unpacking into the work folder, choosing scripts and running
// them against the open database.

#include "formats/UnpackLimits.h"
#include "shell/RestoreScript.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace core {
class Progress;
}
namespace db {
class Database;
}

namespace shell {

// The work folder the restore unpacks into: appPath + "TempPath/".
QString restoreWorkFolder(const QString &appPath);

struct UnpackResult {
    QStringList files;   // members written, in archive order
    QStringList refused; // member names that are not plain file names (folders, "..", absolute)
    QString error;       // the archive could not be read (empty when it could)
    bool ok() const { return error.isEmpty(); }
};

// Unpacks every member of the archive into folder (made when missing), replacing files of the
// same name. A member whose name would land anywhere but directly in folder is refused. The
// archive is refused before anything is written when a member declares a size beyond
// restoreUnpackLimits() or the members do not fit on the disk; a member that fails to unpack
// (one that inflates beyond its declared size among them) leaves the folder as it was.
// memberProgress gets the member's name and its percentage (bytes done × 100 ÷ size).
UnpackResult unpackArchive(const QString &archive, const QString &folder,
                           const std::function<void(const QString &, int)> &memberProgress = {});

// How large a member of a backup archive may unpack (the checks of the workbook reader, with a
// script's largest size).
formats::UnpackLimits restoreUnpackLimits();

// The files of folder (no folders), sorted by name.
QStringList listWorkFolder(const QString &folder);

// The selectors of the restore window. Each sets the items it concerns to `on`. The year text is
// read as typed: Thai digits as Arabic ones, blanks around it (pasted invisible ones too) dropped.
namespace restoreselect {
// "All": every item.
void all(QList<bool> &checked, bool on);
// "Std": every item whose name does not contain "Y_" (the global tables).
void globals(const QStringList &names, QList<bool> &checked, bool on);
// "=": every item whose name contains the year text; nothing when the year text is blank.
void sameYear(const QStringList &names, QList<bool> &checked, const QString &typed, bool on);
// ">=": every item whose name starts with "Y" (any case) and whose four characters from the
// third on are, as text, not less than the year; nothing when the year text is blank.
void fromYear(const QStringList &names, QList<bool> &checked, const QString &typed, bool on);
} // namespace restoreselect

struct RestoreSummary {
    QList<ScriptOutcome> outcomes; // one per script that was run, in order
    QStringList unreadable;        // scripts whose file could not be read
    bool folderMissing = false;
    QString replaceError; // the database could not be copied, failed its checks or could not be
                          // replaced: it is as it was
    QString keptCopy;     // the dated copy of the database that the restore replaced
    int ran() const { return int(outcomes.size()); }
    int failed() const;
    int rolledBack() const;
    bool complete() const { return !folderMissing && replaceError.isEmpty() && unreadable.isEmpty() && failed() == 0; }
    // The closing message: "Complete data restore" only when every chosen script ran cleanly,
    // followed by the counts of scripts run, failed and rolled back.
    QString message() const;
    // The failures as the window lists them: table, error, statement.
    QString failureReport() const;
};

// Runs the chosen scripts of folder in the order given, each with runRestoreScript, on a copy of
// the database (restoreCopyPath), and then replaces the live database by the copy in one step.
// Whatever breaks the restore off (an error, a crash, the process killed) leaves the live
// database as it was; a copy left behind is removed at the next start. Progress shows the index
// of the script at hand, then the replacement under replaceCaption().
RestoreSummary runRestore(db::Database &db, const QString &folder, const QStringList &scripts, RestoreMode mode,
                          core::Progress *progress = nullptr,
                          const std::function<void(const ScriptOutcome &)> &afterScript = {});

// The copy a restore works on, beside the database file ("F0000.db-restore"); in memory for a
// database without a file.
QString restoreCopyPath(const QString &databasePath);
// Removes the copy (and its journals) that a restore broken off left behind, and a dated name
// that is only a second name of the database (dropSecondNamesOfDatabase).
void removeRestoreCopy(const QString &databasePath);
// The caption of the replacement step.
QString replaceCaption();

// Deletes the files of folder (not its subfolders) and then the folder when it is empty.
// Failures are ignored.
void deleteWorkFolder(const QString &folder);

// The Thai message with which a restore is refused while a class window is open.
QString restoreBlockedByClassWindowMessage();

} // namespace shell
