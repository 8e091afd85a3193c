/*
 * Finds a differing program release on the update server, fetches it and prepares its
 * installation; it also fetches a support tool and builds the news address. downloadUpdate stores
 * the file in the data folder, records the download and writes a shell script. startInstallScript
 * runs that script, which waits for the program to end before it swaps the file. If a copy fails
 * the script leaves a note, which takeInstallFailure turns into a message and deletes. appPath and
 * programFolder are joined to names as they stand, so both must end with a separator.
 */
#include "shell/ProgramUpdate.h"
#include "core/CheckedFile.h"
#include "core/SystemReason.h"
#include "platform/ShellOpen.h"
#include "school/AppContext.h"
#include "shell/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace shell::update {

using namespace school;

std::unique_ptr<platform::RemoteServer> configuredServer(const QString &appPath)
{
    return platform::makeRemoteServer(platform::RemoteConfig::fromIniFile(appPath + ServerIniFile, ServerIniSection));
}

namespace {

// The first three numbers of a version text, or nothing when it is no version.
std::optional<QVersionNumber> release(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype suffix = 0;
    const QVersionNumber v = QVersionNumber::fromString(t, &suffix);
    // The whole text has to be a version number, so "10.2b" gives nothing.
    if (v.isNull() || suffix != t.size())
        return std::nullopt;
    QList<int> parts = v.segments().mid(0, 3);
    while (parts.size() < 3)
        parts << 0;
    return QVersionNumber(parts);
}

// Accepts a name only when joining it to a folder cannot lead out of that folder; fetchDownload
// needs this because the name comes from the server and ends up in a path.
bool bareFileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

// The little-endian or big-endian number of `size` bytes at `at`.
quint64 elfNumber(const QByteArray &bytes, qsizetype at, int size, bool bigEndian)
{
    quint64 n = 0;
    for (int i = 0; i < size; ++i) {
        // Bytes are taken from the most significant down: little-endian 34 12 is read from its end
        // as 0x12, then 0x34, which makes 0x1234.
        const auto byte = quint64(quint8(bytes.at(at + (bigEndian ? i : size - 1 - i))));
        n = (n << 8) | byte;
    }
    return n;
}

// Whether an executable's own header says the file goes on past its last byte: a program file
// whose upload or download was cut keeps its header, but its tables (the section headers, written
// last) and the program's parts are then missing.
bool elfCutShort(const QByteArray &bytes)
{
    if (!bytes.startsWith("\177ELF"))
        return false;
    const bool wide = bytes.size() > 4 && bytes.at(4) == 2; // 64-bit
    const qsizetype headerSize = wide ? 64 : 52;
    // The fixed header takes 64 bytes in a 64-bit file and 52 in a 32-bit one. This test also
    // keeps the elfNumber reads below inside the array.
    if (bytes.size() < headerSize)
        return true;
    const bool big = bytes.at(5) == 2;
    const int word = wide ? 8 : 4;
    const quint64 phoff = elfNumber(bytes, wide ? 0x20 : 0x1C, word, big);
    const quint64 shoff = elfNumber(bytes, wide ? 0x28 : 0x20, word, big);
    const quint64 phentsize = elfNumber(bytes, wide ? 0x36 : 0x2A, 2, big);
    const quint64 phnum = elfNumber(bytes, wide ? 0x38 : 0x2C, 2, big);
    const quint64 shentsize = elfNumber(bytes, wide ? 0x3A : 0x2E, 2, big);
    const quint64 shnum = elfNumber(bytes, wide ? 0x3C : 0x30, 2, big);
    const auto size = quint64(bytes.size());
    const auto past = [size](quint64 offset, quint64 count, quint64 entry) {
        // The subtraction cannot wrap once offset > size is ruled out. In a file of 1000 bytes, 10
        // entries of 64 bytes at offset 900 need 640 where 100 remain, so the file is cut short. A
        // table with no entries cannot be missing.
        return count != 0 && (offset > size || count * entry > size - offset);
    };
    return past(phoff, phnum, phentsize) || past(shoff, shnum, shentsize);
}

QString shellQuote(const QString &s)
{
    QString q = s;
    // sh has no escape inside single quotes, so each quote closes the text, adds an escaped quote
    // and opens the text again.
    q.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

} // namespace

bool isOffered(const QVersionNumber &running, const QString &serverVersion)
{
    const auto server = release(serverVersion);
    const auto mine = release(running.toString());
    return server && mine && *server != *mine;
}

bool serverOffersUpdate(platform::RemoteServer &server, const QVersionNumber &running)
{
    try {
        if (!server.open())
            return false;
        const platform::RemoteResult r = server.query(
            QStringLiteral("SELECT ApplicationID, VERSIONNumber FROM DownloadII WHERE ApplicationID = :app"),
            {{QStringLiteral("app"), ProgramID}});
        server.close();
        for (int i = 0; i < r.rows.size(); ++i)
            if (isOffered(running, r.value(i, QStringLiteral("VERSIONNumber")).toString()))
                return true;
    } catch (const platform::RemoteError &caught) {
        core::logCaught(lcShell, QStringLiteral("serverOffersUpdate"), caught);
        server.close();
    }
    return false;
}

QString downloadFault(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return QStringLiteral("ว่างเปล่า");
    if (elfCutShort(bytes))
        return QStringLiteral("ไม่ครบ: มีเพียง %1 ไบต์ ส่วนท้ายของแฟ้มขาดไป").arg(bytes.size());
    return {};
}

// Takes the first row whose version differs from the running one, or the first row of all when
// none does. No row gives nothing; a name that is no bare file name, or an empty or cut file,
// throws RemoteError.
std::optional<Download> fetchDownload(platform::RemoteServer &server, const QString &applicationId,
                                      const QVersionNumber &running)
{
    const platform::RemoteResult r = server.query(
        QStringLiteral("SELECT ProName, VERSIONNumber, VERSIONDate, ProEXE FROM DownloadII WHERE ApplicationID = :app"),
        {{QStringLiteral("app"), applicationId}});
    if (r.rows.isEmpty())
        return std::nullopt;
    int chosen = 0;
    for (int i = 0; i < r.rows.size(); ++i) {
        if (isOffered(running, r.value(i, QStringLiteral("VERSIONNumber")).toString())) {
            chosen = i;
            break;
        }
    }
    Download d;
    d.proName = r.value(chosen, QStringLiteral("ProName")).toString().trimmed();
    d.versionNumber = r.value(chosen, QStringLiteral("VERSIONNumber")).toString();
    d.versionDate = r.value(chosen, QStringLiteral("VERSIONDate")).toDateTime();
    d.bytes = r.value(chosen, QStringLiteral("ProEXE")).toByteArray();
    if (!bareFileName(d.proName))
        throw platform::RemoteError(QStringLiteral("ชื่อแฟ้มจากเซิร์ฟเวอร์ไม่ถูกต้อง: ") + d.proName);
    if (const QString fault = downloadFault(d.bytes); !fault.isEmpty())
        throw platform::RemoteError(
            QStringLiteral("แฟ้ม %1 รุ่น %2 จากเซิร์ฟเวอร์%3 จึงไม่ได้นำมาใช้").arg(d.proName, d.versionNumber, fault));
    return d;
}

// Writes in blocks of 1 MB: 2500000 bytes go out as 1048576, 1048576 and 402848. A short write
// ends the loop and skips commit(), and a failure to open, write or commit throws
// std::runtime_error with the file's own message.
void writeFileBlocks(const QString &path, const QByteArray &bytes, const QDateTime &date)
{
    core::CheckedFile out(path);
    bool written = out.open();
    constexpr qsizetype block = 1048576;
    for (qsizetype at = 0; written && at < bytes.size(); at += block) {
        const qsizetype n = std::min(block, bytes.size() - at);
        written = out.write(bytes.constData() + at, n) == n;
    }
    if (!written || !out.commit())
        throw std::runtime_error(out.failureMessage().toStdString());
    if (date.isValid()) {
        QFile f(path);
        // setFileTime needs an open file, and Append opens it without emptying it as WriteOnly
        // alone would. A date that cannot be set is ignored.
        if (f.open(QIODevice::Append))
            f.setFileTime(date, QFileDevice::FileModificationTime);
    }
}

// The paths are quoted for sh before they go into the text. Where a line takes two of them, one
// arg() call fills in both, so a "%2" inside a path is not taken for a placeholder.
QString installScriptText(const QString &appPath, const QString &programFolder, const QString &proName, qint64 pid)
{
    const QString download = shellQuote(appPath + DownloadFile);
    const QString target = shellQuote(programFolder + proName);
    const QString backupDir = shellQuote(appPath + QStringLiteral("Backup"));
    const QString backup = shellQuote(appPath + QStringLiteral("Backup/") + proName);
    const QString self = shellQuote(appPath + InstallScript);
    QString s;
    s += QStringLiteral("#!/bin/sh\n");
    s += QStringLiteral("# Puts the downloaded program file in place once the program has ended.\n");
    s += QStringLiteral("failed=%1\n").arg(shellQuote(appPath + InstallFailureFile));
    // Each copy is made beside its target and renamed over it only when whole: a disk that fills
    // leaves the program file and the earlier backup as they were (and the download for another
    // try), never a part of a file under their names. What failed is noted for the next start.
    s += QStringLiteral(
        "# whole_copy FROM TO KIND [MODE]\n"
        "whole_copy() {\n"
        "  if reason=$( { cp -f \"$1\" \"$2.part\" && { [ -z \"$4\" ] || chmod \"$4\" \"$2.part\"; } "
        "&& mv -f \"$2.part\" \"$2\"; } 2>&1 ); then\n"
        "    return 0\n"
        "  fi\n"
        "  rm -f \"$2.part\"\n"
        "  printf '%s\\t%s\\t%s\\n' \"$3\" \"$2\" \"$(printf '%s\\n' \"$reason\" | tail -n 1)\" >> \"$failed\"\n"
        "  return 1\n"
        "}\n");
    // kill -0 sends no signal and only tests whether the process exists, so the script waits for
    // pid to end before it touches the program file.
    s += QStringLiteral("while kill -0 %1 2>/dev/null; do sleep 1; done\n").arg(pid);
    s += QStringLiteral("rm -f \"$failed\"\n");
    s += QStringLiteral("mkdir -p %1\n").arg(backupDir);
    // A failed backup is noted but does not stop the update; a target that does not exist yet is
    // not backed up.
    s += QStringLiteral("[ -f %1 ] && whole_copy %1 %2 backup\n").arg(target, backup);
    // The download is deleted and the program started again only when this copy succeeded. Mode
    // 755 is set before the rename, so the file is executable as soon as it has its name.
    s += QStringLiteral("if whole_copy %1 %2 program 755; then\n").arg(download, target);
    s += QStringLiteral("  rm -f %1\n").arg(download);
    s += QStringLiteral("  cd %1 && nohup %2 >/dev/null 2>&1 &\n").arg(shellQuote(programFolder), target);
    s += QStringLiteral("fi\n");
    s += QStringLiteral("rm -f %1\n").arg(self);
    return s;
}

// Each line of the note holds kind, target path and reason, split by tabs, as whole_copy in the
// script writes them; for each kind the last line wins. No note, or no usable line, gives an empty
// text.
QString takeInstallFailure(const QString &appPath)
{
    QFile file(appPath + InstallFailureFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    file.close();
    if (!file.remove())
        qCWarning(lcShell) << "the note of a failed install could not be removed:" << file.errorString();
    // The tool's line ends with the system's text after its last ": ".
    const auto reasonOf = [](const QString &toolText) {
        // Without a ": " lastIndexOf gives -1 and the whole text is used; otherwise mid() starts
        // at the space, which trimmed() removes: "mv: x: No space left" gives "No space left".
        const QString text = toolText.mid(toolText.lastIndexOf(QStringLiteral(": ")) + 1).trimmed();
        return text.isEmpty() ? QStringLiteral("คัดลอกได้ไม่ครบ") : core::systemReason(text);
    };
    QString program;
    QString backup;
    for (const QString &line : lines) {
        const QStringList f = line.split(QLatin1Char('\t'));
        if (f.size() < 3)
            continue;
        // The path is all that lies between the first and last field, so tabs within it survive:
        // of five fields, 1 to 3 are joined again.
        const QString path = QDir::toNativeSeparators(f.mid(1, f.size() - 2).join(QLatin1Char('\t')));
        if (f.first() == QLatin1String("program"))
            program = QStringLiteral("ปรับรุ่นโปรแกรมไม่สำเร็จ: นำแฟ้มใหม่ไปแทน %1 ไม่ได้: %2\n"
                                     "โปรแกรมเดิมยังอยู่ครบตามเดิม แฟ้มที่ดาวน์โหลดยังเก็บไว้ที่ %3")
                          .arg(path, reasonOf(f.last()), QDir::toNativeSeparators(appPath + DownloadFile));
        else if (f.first() == QLatin1String("backup"))
            backup = QStringLiteral("สำรองโปรแกรมเดิมไว้ที่ %1 ไม่ได้: %2\nแฟ้มที่สำรองไว้ครั้งก่อน (ถ้ามี) ยังอยู่ตามเดิม")
                         .arg(path, reasonOf(f.last()));
    }
    if (program.isEmpty())
        return backup.isEmpty() ? QString() : QStringLiteral("ปรับรุ่นโปรแกรมแล้ว แต่") + backup;
    return backup.isEmpty() ? program : program + QStringLiteral("\nและ") + backup;
}

// A failure here does not stop downloadUpdate, which only keeps the result in recorded. NOW()
// makes DnDate the server's time, whatever this computer's clock says.
bool recordDownload(platform::RemoteServer &server, const QString &applicationId, const Download &d,
                    const AppContext &ctx)
{
    try {
        server.exec(QStringLiteral("INSERT INTO DownloadWho (ApplicationID, VERSIONNumber, VERSIONDate, StCODE, StNAME, "
                                   "StComName, DnDate, ProDES) VALUES (:ApplicationID, :VERSIONNumber, :VERSIONDate, "
                                   ":StCODE, :StNAME, :StComName, NOW(), :ProDES)"),
                    {{QStringLiteral("ApplicationID"), applicationId},
                     {QStringLiteral("VERSIONNumber"), d.versionNumber},
                     {QStringLiteral("VERSIONDate"), d.versionDate},
                     {QStringLiteral("StCODE"), ctx.particulars().code},
                     {QStringLiteral("StNAME"), ctx.particulars().name},
                     {QStringLiteral("StComName"), ctx.computerName()},
                     {QStringLiteral("ProDES"), QString(QLatin1String(""))}});
        return true;
    } catch (const platform::RemoteError &caught) {
        core::logCaught(lcShell, QStringLiteral("recordDownload"), caught);
        return false;
    }
}

// The file is stored before the download is recorded, so a failed write leaves no record on the
// server. Errors thrown by fetchDownload and writeFileBlocks pass to the caller instead of into
// the outcome.
UpdateOutcome downloadUpdate(platform::RemoteServer &server, const AppContext &ctx, const QString &programFolder,
                             const QVersionNumber &running, qint64 pid)
{
    UpdateOutcome out;
    if (!server.open()) {
        out.message = server.lastError();
        return out;
    }
    const std::optional<Download> d = fetchDownload(server, ProgramID, running);
    if (!d) {
        out.status = UpdateOutcome::NothingToDownload;
        server.close();
        return out;
    }
    out.downloadPath = ctx.appPath() + DownloadFile;
    writeFileBlocks(out.downloadPath, d->bytes, d->versionDate);
    out.recorded = recordDownload(server, ProgramID, *d, ctx);
    server.close();

    // The new file can replace the program only where the program folder takes it.
    const QFileInfo folder(programFolder);
    const QFileInfo target(programFolder + d->proName);
    // The script makes a .part file in this folder and renames it, so the folder itself must be
    // writable; a target that does not exist yet is no obstacle. The download is kept, and the
    // message says where.
    if (!folder.isWritable() || (target.exists() && !target.isWritable())) {
        out.status = UpdateOutcome::FolderNotWritable;
        out.message = QStringLiteral("ไม่สามารถเขียนแฟ้มลงในโฟลเดอร์โปรแกรม %1 ได้ แฟ้มที่ดาวน์โหลดเก็บไว้ที่ %2")
                          .arg(QDir::toNativeSeparators(programFolder), QDir::toNativeSeparators(out.downloadPath));
        return out;
    }
    out.scriptPath = ctx.appPath() + InstallScript;
    writeFileBlocks(out.scriptPath, installScriptText(ctx.appPath(), programFolder, d->proName, pid).toUtf8());
    QFile::setPermissions(out.scriptPath, QFile::permissions(out.scriptPath) | QFile::ExeOwner | QFile::ExeUser);
    out.status = UpdateOutcome::Ready;
    return out;
}

bool startInstallScript(const QString &scriptPath)
{
    // The script waits for the process whose pid was written into it, so it can be started while
    // the program still runs.
    return QFileInfo::exists(scriptPath) && platform::startDetached(QStringLiteral("/bin/sh"), {scriptPath});
}

QString fetchRemoteSupportTool(platform::RemoteServer &server, const QString &appPath)
{
    if (!server.open())
        throw platform::RemoteError(server.lastError());
    // With a null version isOffered is false for each row, so the first row is taken.
    const std::optional<Download> d = fetchDownload(server, RemoteSupportID, QVersionNumber());
    server.close();
    if (!d)
        return {};
    const QString path = appPath + d->proName;
    writeFileBlocks(path, d->bytes);
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeUser);
    return path;
}

QUrl newsUrl(const AppContext &ctx, const QString &versionLabel)
{
    // Every value is percent-encoded (all but the unreserved characters), so "&", "+", "=", "#"
    // and Thai text arrive as they were.
    QByteArray query;
    auto add = [&query](const QString &key, const QString &value) {
        if (!query.isEmpty())
            query += '&';
        // A value "A&B 1" goes out as A%26B%201, with spaces around it trimmed first. The query is
        // therefore already encoded when setQuery gets it, as StrictMode expects.
        query += key.toLatin1() + '=' + QUrl::toPercentEncoding(value.trimmed());
    };
    add(QStringLiteral("StCODE"), ctx.particulars().code);
    add(QStringLiteral("STname"), ctx.particulars().name);
    for (int i = 2; i <= 11; ++i)
        add(QStringLiteral("SMaSt%1").arg(i), ctx.particulars().st.at(i));
    add(QStringLiteral("SMaStV"), versionLabel);
    QUrl url(NewsBaseUrl);
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return url;
}

} // namespace shell::update
