#pragma once
// The maker's service tools: download of a school's cohort tables from a MySQL server, locale
// facts, the environment list and the internet connection flags.

#include <QList>
#include <QString>
#include <QStringList>

namespace core {
class Progress;
}
namespace db {
class Database;
}
namespace platform {
class RemoteServer;
struct OnlineState;
}

namespace school { class Level; }

namespace shell {

// One copy of the download: the server's table into the local table; `append` keeps what the
// local table holds (level A's Edu_gB rows join the local Edu_gA).
struct DownloadCopy {
    QString from;
    QString to;
    bool append = false;
};

// The copies for one cohort of one level, in order. Server names are written with "_std_",
// local names with "_Std_" (table names compare without regard to case).
QList<DownloadCopy> downloadCopies(const school::Level &level, int cohortYear);

struct DownloadFailure {
    QString table; // the local table
    QString error;
};

struct DownloadReport {
    QStringList cohorts;            // "2567/1" for each cohort found on the server
    QStringList copied;             // local tables written
    QList<DownloadFailure> failures;
    bool complete() const { return failures.isEmpty(); }
    // "Download Data complete." when nothing failed; otherwise the failed tables and why.
    QString message() const;
};

// Downloads the cohorts of years 2500 … 2600 of every level that the server holds (its
// "Y_<year>_std_<level>_Student" exists): makes the local cohort tables when missing and copies
// each table of downloadCopies() that the server has. Every table is copied in one local
// transaction: columns matched by name (a column the server lacks gets the local default, one
// the local table lacks is ignored, STD_ID is numbered anew); when it fails the local table
// keeps what it had and the failure is reported. Throws nothing for SQL errors.
// `caption` titles the please-wait window ("นำเข้าข้อมูลจาก " + the server database's name).
DownloadReport downloadFromServer(platform::RemoteServer &server, db::Database &db, core::Progress *progress = nullptr,
                                  const QString &caption = {});

// The seven lines of "Admin Info" for the program's locale.
QStringList adminInfoLines();

// Every environment variable as "NAME=value", in the process's order.
QStringList environmentLines();

// The connection flags the internet state reports, in order "Modem", "LAN", "Proxy";
// nothing when there is no connection.
QStringList internetStateMessages(const platform::OnlineState &state);

} // namespace shell

namespace shell {

// Database monitor: the row of the first name, in list order, that contains the text (exact,
// case-sensitive); -1 when none does or the text is empty.
int monitorFindTable(const QStringList &names, const QString &text);

// Database monitor: where a key of the search box moves the list's selection.
enum class MonitorKey { PageUp, PageDown, Home, End, Up, Down, Left, Right };
// The new row within 0 … count-1; with no row selected (current < 0) any key selects the first.
// -1 for an empty list.
int monitorMove(int current, int count, MonitorKey key);

// Database monitor: the statement of "Browse Table": Select * from "name" ;
QString monitorBrowseSql(const QString &table);
// Database monitor: the statement that drops a ticked table: drop table main."name";
QString monitorDropSql(const QString &table);

} // namespace shell
