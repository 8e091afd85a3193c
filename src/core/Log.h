#pragma once
// The program's log. Each library logs under a category of its own ("zorv.core", "zorv.db",
// "zorv.school", "zorv.shell", …: see the Log.h of each folder). Once the data folder is known,
// startLogFile() also writes every message of those categories and Qt's own warnings to
// zorv.log in that folder, so a school can send it when it reports a fault. The file is capped
// in size: past the cap it becomes zorv.log.1 (older copies move up, the oldest is dropped).
//
// What is logged is what the program already holds in its data folder: the statement that
// failed (values are bound, so the text carries none), the message shown to the user, the
// exception caught and where.

#include <QLoggingCategory>
#include <QString>

#include <exception>

Q_DECLARE_LOGGING_CATEGORY(lcCore)

namespace core {

// A logging category as Q_DECLARE_LOGGING_CATEGORY declares it (lcDb, lcSchool, …).
using LogCategory = const QLoggingCategory &(*)();

struct LogFileLimits {
    qint64 maxBytes = 1024 * 1024; // size of zorv.log before it is rotated
    int keep = 3;                  // rotated copies kept: zorv.log.1 … zorv.log.<keep>
};

// Starts (or moves) the log file to `folder` + "zorv.log". Messages keep going to the previous
// handler (the terminal) as well. A folder that cannot be written leaves the log to the terminal.
void startLogFile(const QString &folder, LogFileLimits limits = {});
// Stops writing the file (the handler stays, writing to the terminal only).
void stopLogFile();
// The file being written, or empty.
QString logFilePath();

// Logs an exception that was caught at `where` (a short description of the work that failed).
void logCaught(LogCategory category, const QString &where, const std::exception &e);
// Logs an exception of unknown type caught at `where`.
void logCaught(LogCategory category, const QString &where);

// Logs a message that is shown to the user (a warning or an error dialog).
void logShown(LogCategory category, const QString &message);

} // namespace core
