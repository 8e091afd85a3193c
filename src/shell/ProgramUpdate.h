#pragma once
// Program update from the maker's server (tables DownloadII and DownloadWho), the remote-support
// tool, and the address of the maker's news page. Everything talks to the server through
// platform::RemoteServer; the academic-year dialog asks the questions.

#include "platform/RemoteServer.h"

#include <QDateTime>
#include <QUrl>
#include <QVersionNumber>
#include <optional>

namespace school { class AppContext; }

namespace shell {

namespace update {

inline const QString ProgramID = QStringLiteral("ZorvSTD");
inline const QString RemoteSupportID = QStringLiteral("TeamViewerQS");
// Where the server's address and account are kept: APP_PATH + this file, section [Update].
inline const QString ServerIniFile = QStringLiteral("Server.ini");
inline const QString ServerIniSection = QStringLiteral("Update");
// The downloaded program file and the script that puts it in place, in APP_PATH.
inline const QString DownloadFile = QStringLiteral("Temp.tmp");
inline const QString InstallScript = QStringLiteral("Install.sh");
// What the install script could not put in place, in APP_PATH, kept for the next start to tell:
// one line per failed copy, "program" or "backup", the file it was to replace and the system's
// text of the tool that failed, separated by tabs.
inline const QString InstallFailureFile = QStringLiteral("Install.failed");
inline const QString NewsBaseUrl = QStringLiteral("https://zorv.example/news.php");

// The server configured for this data folder (APP_PATH + "Server.ini" [Update]); a null server
// when nothing is configured.
std::unique_ptr<platform::RemoteServer> configuredServer(const QString &appPath);

// A server version is offered when its first three numbers (major, minor, release) differ from
// the running version's, compared as numbers: newer and older releases alike (the maker may roll
// a release back), never a build-only difference. A text that is no version is not offered.
bool isOffered(const QVersionNumber &running, const QString &serverVersion);

// The version check: whether DownloadII holds a version of this program that is offered. A server
// that cannot be reached or a failing query answers false; nothing is reported.
bool serverOffersUpdate(platform::RemoteServer &server, const QVersionNumber &running);

struct Download {
    QString proName;       // file name to write (a bare file name, checked)
    QString versionNumber;
    QDateTime versionDate;
    QByteArray bytes;
};

// Why the bytes of a download are not a whole file to put in place: empty (a NULL or empty ProEXE),
// or an executable whose own header names parts past its end (an upload or a download cut
// short). The empty text for a file that may be used.
QString downloadFault(const QByteArray &bytes);

// The row to download for an application: the first whose version is offered, else the first row
// (the "Update Program" button downloads even when nothing is newer). Nothing when the server holds
// no row. Throws platform::RemoteError when the query fails, ProName is not a bare file name or
// the file is not whole (downloadFault); nothing is written then.
std::optional<Download> fetchDownload(platform::RemoteServer &server, const QString &applicationId,
                                      const QVersionNumber &running);

// Writes the bytes into `path` in blocks of 1 MiB through the checked write, replacing any
// earlier file (also a read-only one) only once the whole file is on the disk, and sets its
// modification date when given. Throws std::runtime_error with the Thai message and the system's
// reason ("เขียนแฟ้ม … ไม่ได้: ดิสก์เต็ม (…)") when the file cannot be written; the earlier file
// then stays as it was and nothing is left under the name.
void writeFileBlocks(const QString &path, const QByteArray &bytes, const QDateTime &date = {});

// The script that replaces the program file once the program (process `pid`) has ended: it keeps
// the old program file as appPath + "Backup/" + proName, copies appPath + "Temp.tmp" over
// programFolder + proName, removes the download, starts the new program and removes itself. Every
// path is quoted for the shell. Each copy replaces its file only when whole; when the new program
// cannot be put in place, the old one and the download stay and nothing is started. A copy that
// fails is noted in appPath + "Install.failed" (InstallFailureFile) for the next start.
QString installScriptText(const QString &appPath, const QString &programFolder, const QString &proName, qint64 pid);

// What the last install script could not do, told once: the Thai message of appPath +
// "Install.failed" (the empty text when there is none), the file removed so that the next start
// says nothing.
QString takeInstallFailure(const QString &appPath);

// Records a download in DownloadWho (school code and name, computer name, DnDate NOW(), ProDES
// empty) with bound values. Returns false when the insert failed; callers go on regardless.
bool recordDownload(platform::RemoteServer &server, const QString &applicationId, const Download &d,
                    const school::AppContext &ctx);

struct UpdateOutcome {
    enum Status {
        NotConnected,     // the server could not be reached (message in `message`)
        NothingToDownload,
        Ready,            // Temp.tmp and the install script are written
        FolderNotWritable // Temp.tmp is kept, the program folder cannot take the new file
    } status = NotConnected;
    QString message;
    QString downloadPath;
    QString scriptPath;
    bool recorded = false;
};

// The year dialog's update without its question: downloads this program's file into APP_PATH + "Temp.tmp",
// records the download and writes the install script. Throws platform::RemoteError when a query
// fails and std::runtime_error when a file cannot be written.
UpdateOutcome downloadUpdate(platform::RemoteServer &server, const school::AppContext &ctx, const QString &programFolder,
                             const QVersionNumber &running, qint64 pid);

// Starts the install script detached (it waits for this process to end). False when it did not start.
bool startInstallScript(const QString &scriptPath);

// The remote-support tool: writes it as APP_PATH + its ProName and returns the path, or the empty
// text when the server holds no such row. Throws like downloadUpdate.
QString fetchRemoteSupportTool(platform::RemoteServer &server, const QString &appPath);

// The news page of this school: the maker's address with the query keys StCODE, STname,
// SMaSt2 … SMaSt11 and SMaStV, each value trimmed and encoded.
QUrl newsUrl(const school::AppContext &ctx, const QString &versionLabel);

} // namespace update
} // namespace shell
