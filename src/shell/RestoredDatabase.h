#pragma once
// The step that ends a restore: a database made aside (the copy the scripts ran on, or a dated
// copy put back) is checked, the school's database is kept as a dated copy, and only then is it
// replaced. A database that fails a check replaces nothing.

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

namespace db {
class Database;
}

namespace shell {

// Why the database may not become the school's database, empty when it may: SQLite's
// integrity check, the program's own check of the school-wide tables and of every cohort found
// (as start-up and the class windows run it; what it would make is undone afterwards), and a
// read of every table, the school-wide ones first.
QString checkDatabase(db::Database &db);
// The same for a database file, opened afresh (a schema written behind SQLite's back shows only
// to a new connection).
QString checkDatabaseFile(const QString &path);

// The folder of the dated copies: the "Backup" folder beside the database file.
QString earlierDatabaseFolder(const QString &databasePath);
// "F0000_before_restore_yyyyMMdd_HHmmss.db" for the database file's name and the moment.
QString earlierDatabaseName(const QString &databasePath, const QDateTime &when);

struct EarlierDatabase {
    QString path;
    QDateTime when;
};
// The dated copies of the database, newest first.
QList<EarlierDatabase> earlierDatabases(const QString &databasePath);
// Takes away a dated name that is only a second name of the database's own file, left by a
// restore broken off (or refused) between naming the database's bytes and putting its copy in:
// it would follow every later change of the database, and putting it back would put the
// database onto itself. The database keeps those bytes under its own name, so nothing is lost.
void dropSecondNamesOfDatabase(const QString &databasePath);

struct ReplaceResult {
    QString error;    // why nothing was replaced (the school's database is as it was); empty when it was
    QString keptCopy; // the dated copy of the database that was replaced
    bool ok() const { return error.isEmpty(); }
};

// Replaces the school's database `live` by `source` once source passes checkDatabase (`sourceFile`
// names the file to open afresh for the check; empty: source is checked as it is open). Before the
// replacement the school's database is written to a dated copy, checked in its turn; a copy that
// cannot be written stops the replacement. `pages` is told the pages copied into live.
ReplaceResult replaceCheckedDatabase(db::Database &live, db::Database &source, const QString &sourceFile,
                                     const QDateTime &when = QDateTime::currentDateTime(),
                                     const std::function<void(int done, int total)> &pages = {});

// The same for the restore's own copy `source`, open on `sourceFile`, which is used up: when
// live's connection may be opened afresh (db::Database::reopenable), the copy is synced to the
// disk and renamed over the school's database file, whose bytes stay under the dated name as
// a second name of the same file, and live is opened again on the new file; otherwise as
// replaceCheckedDatabase (source then stays open). `copiedVersion` is live's PRAGMA
// data_version read before the copy was taken: when another program has written the school's
// file since, or is writing it still (its write transaction does not end within the wait of
// every statement), nothing is replaced and the registrar is told why.
ReplaceResult replaceByRestoredFile(db::Database &live, db::Database &source, const QString &sourceFile,
                                    qint64 copiedVersion, const QDateTime &when = QDateTime::currentDateTime(),
                                    const std::function<void(int done, int total)> &pages = {});

// Puts a dated copy back in place of the school's database, checked the same way; the database it
// replaces is kept as a dated copy in its turn.
ReplaceResult putBackEarlierDatabase(db::Database &live, const QString &earlier,
                                     const QDateTime &when = QDateTime::currentDateTime());

} // namespace shell
