// Version comparison, the update check and download against the test MariaDB server, the install
// script and the news address.
#include "shell/ProgramUpdate.h"
#include "school/AppContext.h"
#include "support/SmallDisk.h"
#include "support/TestMysql.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUrlQuery>

using namespace shell;
using namespace school;
using platform::RemoteServer;

TEST(ProgramUpdate, OnlyAnotherReleaseIsOffered)
{
    const QVersionNumber running({1, 0, 2, 106});
    const struct { const char *server; bool offered; } cases[] = {
        {"1.0.2.106", false}, {"1.0.2.107", false}, {"1.0.2.9", false}, // build-only differences
        {"1.0.3.1", true}, {"1.0.1.9", true},                           // newer and rolled-back releases
        {"1.0.20.1", true}, {"1.0.21", true}, {"2.0.0.0", true},        // "1.0.2" is no text prefix of these
        {" 1.0.2.200 ", false}, {"1.0.2", false},
        {"", false}, {"abc", false}, {"1.0.2-beta", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(update::isOffered(running, QString::fromLatin1(c.server)), c.offered) << c.server;
}

namespace {

// Gives each test a database with empty DownloadII and DownloadWho tables. The connection is
// closed between steps, so the update functions have to open it themselves, as they do when called
// with a server that nobody has opened yet.
class UpdateServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZORV_NEED_TEST_MYSQL(tdb);
        server = platform::makeRemoteServer(tdb.config());
        ASSERT_TRUE(server->open()) << qPrintable(server->lastError());
        server->exec(QStringLiteral("CREATE TABLE DownloadII (ApplicationID VARCHAR(50), VERSIONNumber VARCHAR(50), "
                                    "VERSIONDate DATETIME, ProName VARCHAR(100), ProEXE LONGBLOB)"));
        server->exec(QStringLiteral("CREATE TABLE DownloadWho (ApplicationID VARCHAR(50), VERSIONNumber VARCHAR(50), "
                                    "VERSIONDate DATETIME, StCODE VARCHAR(20), StNAME VARCHAR(200), StComName VARCHAR(100), "
                                    "DnDate DATETIME, ProDES VARCHAR(100))"));
        // Left closed on purpose: a test that passes only because the fixture kept the connection
        // open would hide a missing open in the code under test.
        server->close();
    }
    // Every row gets the same VERSIONDate, which the download test later expects as the file's
    // time. An ASSERT here returns from this helper only, so the calling test goes on after
    // recording the failure.
    void addRow(const QString &app, const QString &version, const QByteArray &bytes, const QString &name = QStringLiteral("zorv"))
    {
        ASSERT_TRUE(server->open());
        // The values are bound by name, so binary file contents and names need no quoting.
        server->exec(QStringLiteral("INSERT INTO DownloadII VALUES (:a, :v, :d, :n, :b)"),
                     {{QStringLiteral("a"), app}, {QStringLiteral("v"), version},
                      {QStringLiteral("d"), QDateTime(QDate(2024, 5, 1), QTime(10, 30))},
                      {QStringLiteral("n"), name}, {QStringLiteral("b"), bytes}});
        server->close();
    }
    testsupport::TestMysqlDatabase tdb;
    std::unique_ptr<RemoteServer> server;
};

} // namespace

TEST_F(UpdateServer, CheckOffersOnlyAnotherRelease)
{
    const QVersionNumber running({1, 0, 2, 106});
    EXPECT_FALSE(update::serverOffersUpdate(*server, running)); // no rows
    // Another application's row must not count, however high its version.
    addRow(QStringLiteral("TeamViewerQS"), QStringLiteral("9.9.9.9"), "tool");
    addRow(update::ProgramID, QStringLiteral("1.0.2.106"), "same");
    addRow(update::ProgramID, QStringLiteral("1.0.2.9"), "older build");
    EXPECT_FALSE(update::serverOffersUpdate(*server, running));
    // The rows of the running release are still there: one row of another release is enough for an
    // offer.
    addRow(update::ProgramID, QStringLiteral("1.0.20.1"), "newer");
    EXPECT_TRUE(update::serverOffersUpdate(*server, running));
    // The check has to close the connection it opened, whatever it found.
    EXPECT_FALSE(server->isOpen());
}

TEST_F(UpdateServer, DownloadWritesTheFileAndRecordsTheSchool)
{
    QTemporaryDir app, prog;
    AppContext ctx;
    // The path ends in a slash because file names such as Temp.tmp are joined to it directly.
    ctx.setAppPath(app.path() + QLatin1Char('/'));
    ctx.particulars().code = QStringLiteral("1010");
    ctx.particulars().name = QStringLiteral("โรงเรียนบ้าน O'Brien");
    ctx.setComputerName(QStringLiteral("office-1"));
    // Two whole MiB and 123 bytes over, so the file is no exact multiple of 1 MiB and a lost tail
    // would show.
    QByteArray bytes(2 * 1048576 + 123, '\0');
    // The pattern repeats every 251 bytes, which does not divide 1 MiB: byte 0 holds 0 but byte
    // 1048576 holds 149. Blocks of that size that were swapped or repeated would therefore be
    // noticed.
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i % 251);
    // The running build is inserted first, so code that simply took the first row of the
    // application would fetch the wrong file.
    addRow(update::ProgramID, QStringLiteral("1.0.2.106"), "same build");
    addRow(update::ProgramID, QStringLiteral("1.0.3.1"), bytes);

    const update::UpdateOutcome out =
        update::downloadUpdate(*server, ctx, prog.path() + QLatin1Char('/'), QVersionNumber({1, 0, 2, 106}), 999999);
    ASSERT_EQ(out.status, update::UpdateOutcome::Ready) << qPrintable(out.message);
    QFile f(ctx.appPath() + QStringLiteral("Temp.tmp"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes); // the offered release, not the first row
    // The file takes the release's VERSIONDate from the server, not the time of the download.
    EXPECT_EQ(QFileInfo(f).lastModified(), QDateTime(QDate(2024, 5, 1), QTime(10, 30)));
    EXPECT_TRUE(QFile::exists(out.scriptPath));
    EXPECT_TRUE(out.recorded);

    ASSERT_TRUE(server->open());
    const platform::RemoteResult who = server->query(
        QStringLiteral("SELECT ApplicationID, VERSIONNumber, StCODE, StNAME, StComName, ProDES, DnDate FROM DownloadWho"));
    // One download leaves one record, and it names the release that was fetched, not the one
    // running.
    ASSERT_EQ(who.rows.size(), 1);
    EXPECT_EQ(who.value(0, QStringLiteral("ApplicationID")).toString(), update::ProgramID);
    EXPECT_EQ(who.value(0, QStringLiteral("VERSIONNumber")).toString(), QStringLiteral("1.0.3.1"));
    EXPECT_EQ(who.value(0, QStringLiteral("StCODE")).toString(), QStringLiteral("1010"));
    // The Thai text and the quote must come back exactly as they were given.
    EXPECT_EQ(who.value(0, QStringLiteral("StNAME")).toString(), ctx.particulars().name);
    EXPECT_EQ(who.value(0, QStringLiteral("StComName")).toString(), QStringLiteral("office-1"));
    // This holds for NULL as well as for an empty text, since both become an empty string here.
    EXPECT_EQ(who.value(0, QStringLiteral("ProDES")).toString(), QString());
    EXPECT_TRUE(who.value(0, QStringLiteral("DnDate")).toDateTime().isValid());
    server->close();

    // A program folder that cannot take the file: the download is kept, no script, the user is told.
    const update::UpdateOutcome kept =
        update::downloadUpdate(*server, ctx, app.path() + QStringLiteral("/missing/"), QVersionNumber({1, 0, 2, 106}), 999999);
    // The folder app/missing does not exist, so nothing can be put there. The outcome is a status
    // with a message and not an exception, and the message has to name the file that was kept.
    EXPECT_EQ(kept.status, update::UpdateOutcome::FolderNotWritable);
    EXPECT_TRUE(kept.message.contains(QStringLiteral("Temp.tmp")));
    EXPECT_TRUE(QFile::exists(ctx.appPath() + QStringLiteral("Temp.tmp")));
}

TEST_F(UpdateServer, UnsafeFileNameFromTheServerIsRefused)
{
    QTemporaryDir app;
    // The name would lead two folders up from the application folder. It must be refused with a
    // RemoteError, and the check below looks at the very place the name points to.
    addRow(update::RemoteSupportID, QStringLiteral("1"), "x", QStringLiteral("../../evil"));
    EXPECT_THROW(update::fetchRemoteSupportTool(*server, app.path() + QLatin1Char('/')), platform::RemoteError);
    EXPECT_FALSE(QFile::exists(app.path() + QStringLiteral("/../../evil")));
}

// The download's file blocks on a disk that fills midway: the system's reason is told in Thai,
// the earlier file of the name (read-only, as an installed program file may be) stays as it
// was, and no part of the new file is left. With room, the file replaces it whole.
TEST(ProgramUpdate, FileBlocksOnAFullDiskLeaveTheEarlierFile)
{
    QTemporaryDir dir;
    // The size is chosen so that the file of 2 MiB and 7 bytes does not fit while the later one of
    // 300000 bytes does. Both writes use the same path on the same disk.
    testsupport::SmallDisk disk(dir.filePath(QStringLiteral("disk")), 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a small file system needs root";
    const QString path = disk.path() + QStringLiteral("/Temp.tmp");
    const QDateTime date(QDate(2024, 5, 1), QTime(10, 30));
    update::writeFileBlocks(path, "earlier", date);
    // Read-only, so the second, smaller write also shows that an earlier file without write
    // permission can still be replaced.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadUser);
    QByteArray bytes(2 * 1048576 + 7, 'p');
    try {
        update::writeFileBlocks(path, bytes, date);
        ADD_FAILURE() << "a file larger than the disk was said to be written";
    } catch (const std::runtime_error &e) {
        // Only the start of the message is compared, so further detail after the reason does not
        // matter.
        EXPECT_TRUE(QString::fromStdString(e.what()).startsWith(QStringLiteral("เขียนแฟ้ม %1 ไม่ได้: ดิสก์เต็ม").arg(path)))
            << e.what();
    }
    EXPECT_EQ(testsupport::readFile(path), QByteArray("earlier"));
    // The listing has to show the one name and nothing else: a partly written file left beside it
    // would appear here.
    EXPECT_EQ(disk.names(), QStringList{QStringLiteral("Temp.tmp")});
    // Shrinks the same data to its first 300000 bytes, which the disk can hold.
    bytes.resize(300000);
    update::writeFileBlocks(path, bytes, date);
    EXPECT_EQ(testsupport::readFile(path), bytes);
    EXPECT_EQ(QFileInfo(path).lastModified(), date);
    EXPECT_EQ(disk.names(), QStringList{QStringLiteral("Temp.tmp")});
}

TEST(ProgramUpdate, NoServerMeansOfflineWithoutError)
{
    QTemporaryDir app;
    // Without a configuration the caller still gets a server object that can be used; it just does
    // not connect. The check then answers no, and the download answers NotConnected, without an
    // exception.
    auto none = update::configuredServer(app.path() + QLatin1Char('/')); // no Server.ini
    EXPECT_FALSE(update::serverOffersUpdate(*none, QVersionNumber({1, 0, 0, 0})));
    AppContext ctx;
    ctx.setAppPath(app.path() + QLatin1Char('/'));
    EXPECT_EQ(update::downloadUpdate(*none, ctx, ctx.appPath(), QVersionNumber({1, 0, 0, 0}), 1).status,
              update::UpdateOutcome::NotConnected);
    EXPECT_FALSE(QFile::exists(ctx.appPath() + QStringLiteral("Temp.tmp")));
}

TEST(ProgramUpdate, InstallScriptReplacesTheProgramInFoldersWithBlanksAndQuotes)
{
    QTemporaryDir root;
    // The blank in this path and the apostrophe in the next would split or end a shell word unless
    // the script quotes both paths.
    const QString app = root.path() + QStringLiteral("/data folder/");
    const QString prog = root.path() + QStringLiteral("/it's my program/");
    QDir().mkpath(app);
    QDir().mkpath(prog);
    // The ASSERT leaves only this lambda. A file that could not be written therefore shows up as a
    // recorded failure while the test runs on.
    auto write = [](const QString &path, const QByteArray &data) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    };
    write(prog + QStringLiteral("zorv"), "old program");
    // The new program leaves a mark where it was started.
    write(app + QStringLiteral("Temp.tmp"), "#!/bin/sh\ntouch started-here\n");
    // A process that has already ended stands for the program.
    QProcess done;
    done.start(QStringLiteral("true"));
    done.waitForFinished();
    // Qt gives 0 as the id of a process that is no longer running, and the fixed number is then
    // used. The script must not be given the id of a live process here, since it is meant to find
    // the old program gone.
    const qint64 pid = done.processId() ? done.processId() : 2147483;
    write(app + QStringLiteral("Install.sh"), update::installScriptText(app, prog, QStringLiteral("zorv"), pid).toUtf8());
    // Runs the script to its end, so the files can be checked at once; only the newly started
    // program may still be on its way.
    ASSERT_EQ(QProcess::execute(QStringLiteral("/bin/sh"), {app + QStringLiteral("Install.sh")}), 0);

    QFile target(prog + QStringLiteral("zorv"));
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    EXPECT_EQ(target.readAll(), QByteArray("#!/bin/sh\ntouch started-here\n"));
    // Temp.tmp was written as an ordinary file without execute permission, so the script has to
    // set it on the installed program.
    EXPECT_TRUE(QFileInfo(target).isExecutable());
    QFile backup(app + QStringLiteral("Backup/zorv"));
    ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
    // The old program must have been copied to Backup before it was replaced.
    EXPECT_EQ(backup.readAll(), QByteArray("old program"));
    EXPECT_FALSE(QFile::exists(app + QStringLiteral("Temp.tmp")));
    // After success the script removes the download and itself, and leaves no failure note for the
    // next start.
    EXPECT_FALSE(QFile::exists(app + QStringLiteral("Install.sh")));
    EXPECT_FALSE(QFile::exists(app + update::InstallFailureFile));
    // The new program was started in its folder.
    for (int i = 0; i < 50 && !QFile::exists(prog + QStringLiteral("started-here")); ++i)
        QThread::msleep(100);
    EXPECT_TRUE(QFile::exists(prog + QStringLiteral("started-here")));
}

// The script on a program folder whose disk cannot take the new file (nor, next time, its
// backup): the program file and the earlier backup stay whole, no part of a copy is left, and
// the download is kept for another try.
TEST(ProgramUpdate, InstallScriptOnAFullDiskKeepsTheProgramWhole)
{
    QTemporaryDir root;
    const QString app = root.path() + QStringLiteral("/data/");
    QDir().mkpath(app + QStringLiteral("Backup"));
    // Only the program folder is on the small disk. The data folder with Temp.tmp and Backup lies
    // outside it and still has room in the first run.
    testsupport::SmallDisk disk(root.path() + QStringLiteral("/program"), 256);
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a small file system needs root";
    const QString prog = disk.path() + QLatin1Char('/');
    const QByteArray older(100 * 1024, 'o');
    // The text is a working shell script padded with comment signs to over 200 KiB. It is larger
    // than the old program and, if it were started by mistake, it would leave its mark.
    const QByteArray download = "#!/bin/sh\ntouch started-here\n" + QByteArray(200 * 1024, '#');
    testsupport::writeFile(prog + QStringLiteral("zorv"), older);
    testsupport::writeFile(app + QStringLiteral("Temp.tmp"), download);
    // Takes up the remaining space, so the copy of the new file fails for lack of room.
    ASSERT_TRUE(disk.fill());
    QProcess done;
    done.start(QStringLiteral("true"));
    done.waitForFinished();
    const qint64 pid = done.processId() ? done.processId() : 2147483;
    const QString script = app + QStringLiteral("Install.sh");
    testsupport::writeFile(script, update::installScriptText(app, prog, QStringLiteral("zorv"), pid).toUtf8());
    // The exit code is not looked at: the outcome is judged by the files and by the failure
    // message.
    QProcess::execute(QStringLiteral("/bin/sh"), {script});

    EXPECT_EQ(testsupport::readFile(prog + QStringLiteral("zorv")), older);
    EXPECT_EQ(disk.names(), QStringList{QStringLiteral("zorv")});
    EXPECT_EQ(testsupport::readFile(app + QStringLiteral("Temp.tmp")), download);
    // The backup goes to the other disk and succeeds, although the installation itself fails.
    EXPECT_EQ(testsupport::readFile(app + QStringLiteral("Backup/zorv")), older);
    EXPECT_EQ(update::takeInstallFailure(app),
              QStringLiteral("ปรับรุ่นโปรแกรมไม่สำเร็จ: นำแฟ้มใหม่ไปแทน %1zorv ไม่ได้: ดิสก์เต็ม (No space left on device)\n"
                             "โปรแกรมเดิมยังอยู่ครบตามเดิม แฟ้มที่ดาวน์โหลดยังเก็บไว้ที่ %2Temp.tmp")
                  .arg(prog, app));
    // Reading the failure also clears it, so the user does not see the same message at every
    // start.
    EXPECT_EQ(update::takeInstallFailure(app), QString()); // told once

    // The backup's disk full in turn: the earlier backup stays as it was.
    testsupport::SmallDisk backupDisk(app + QStringLiteral("Backup"), 64);
    ASSERT_TRUE(backupDisk.mounted());
    testsupport::writeFile(app + QStringLiteral("Backup/zorv"), "earlier backup");
    // With both disks full, the backup and the installation fail in the same run.
    ASSERT_TRUE(backupDisk.fill());
    testsupport::writeFile(script, update::installScriptText(app, prog, QStringLiteral("zorv"), pid).toUtf8());
    QProcess::execute(QStringLiteral("/bin/sh"), {script});
    EXPECT_EQ(testsupport::readFile(app + QStringLiteral("Backup/zorv")), QByteArray("earlier backup"));
    // As on the program disk, no partial copy may remain beside the earlier backup.
    EXPECT_EQ(backupDisk.names(), QStringList{QStringLiteral("zorv")});
    EXPECT_EQ(testsupport::readFile(prog + QStringLiteral("zorv")), older);
    // Covers both runs: after a failed installation the downloaded program must not have been
    // started.
    EXPECT_FALSE(QFile::exists(prog + QStringLiteral("started-here")));
    // One message tells both failures: first that of the program file, then that of the backup
    // with its own reason. The data folder appears in it twice through %2.
    EXPECT_EQ(update::takeInstallFailure(app),
              QStringLiteral("ปรับรุ่นโปรแกรมไม่สำเร็จ: นำแฟ้มใหม่ไปแทน %1zorv ไม่ได้: ดิสก์เต็ม (No space left on device)\n"
                             "โปรแกรมเดิมยังอยู่ครบตามเดิม แฟ้มที่ดาวน์โหลดยังเก็บไว้ที่ %2Temp.tmp\n"
                             "และสำรองโปรแกรมเดิมไว้ที่ %2Backup/zorv ไม่ได้: ดิสก์เต็ม (No space left on device)\n"
                             "แฟ้มที่สำรองไว้ครั้งก่อน (ถ้ามี) ยังอยู่ตามเดิม")
                  .arg(prog, app));
}

TEST(ProgramUpdate, NewsAddressEncodesEveryValue)
{
    AppContext ctx;
    // The blanks around the code are to be trimmed, as the first item below shows.
    ctx.particulars().code = QStringLiteral(" 1010 ");
    // Each of these signs has a meaning in an address. Unencoded, & and = would split the name
    // into further items and # would cut off all that follows.
    ctx.particulars().name = QStringLiteral("โรงเรียน A&B=C #1 + 50%");
    for (int i = 2; i <= 11; ++i)
        ctx.particulars().st.at(i) = QStringLiteral("v%1&x=y").arg(i);
    const QUrl url = update::newsUrl(ctx, QStringLiteral("V.1.0.2.106"));
    const QUrlQuery q(url);
    const auto items = q.queryItems(QUrl::FullyDecoded);
    // Code and name, the ten values st 2 to 11, and the version make 13. An unencoded & in any of
    // them would raise the number.
    ASSERT_EQ(items.size(), 13);
    EXPECT_EQ(items.at(0), qMakePair(QStringLiteral("StCODE"), QStringLiteral("1010")));
    EXPECT_EQ(items.at(1), qMakePair(QStringLiteral("STname"), QStringLiteral("โรงเรียน A&B=C #1 + 50%")));
    EXPECT_EQ(items.at(2), qMakePair(QStringLiteral("SMaSt2"), QStringLiteral("v2&x=y")));
    EXPECT_EQ(items.at(11), qMakePair(QStringLiteral("SMaSt11"), QStringLiteral("v11&x=y")));
    EXPECT_EQ(items.at(12), qMakePair(QStringLiteral("SMaStV"), QStringLiteral("V.1.0.2.106")));
    // A # that was not encoded would have turned the rest of the address into a fragment.
    EXPECT_TRUE(url.fragment().isEmpty());
}

// A download is put in place only when whole: a row whose file is empty or NULL, and a program
// file cut short (its header names parts past its end), are refused with the reason before
// anything is written; the earlier download stays and no install script is made.
TEST_F(UpdateServer, DownloadThatIsNotWholeIsRefusedBeforeAnythingIsWritten)
{
    QFile program(QStringLiteral("/bin/true"));
    ASSERT_TRUE(program.open(QIODevice::ReadOnly));
    const QByteArray whole = program.readAll();
    // The cut cases rest on this being a real ELF program, whose header tells where its parts lie.
    // With anything else they would prove nothing.
    ASSERT_TRUE(whole.startsWith("\177ELF"));
    // Forty bytes end inside the ELF header itself, and the cut by one byte shows that even the
    // smallest loss is noticed. A shell script has no such header to compare with its length, so
    // it is taken as it is.
    const struct {
        const char *what;
        QByteArray bytes;
        const char *reason; // empty: the file is taken
    } cases[] = {
        {"empty", QByteArray(""), "ว่างเปล่า"},
        {"NULL", QByteArray(), "ว่างเปล่า"},
        {"cut at its half", whole.left(whole.size() / 2), "ไม่ครบ"},
        {"cut in its header", whole.left(40), "ไม่ครบ"},
        {"cut by one byte", whole.chopped(1), "ไม่ครบ"},
        {"whole", whole, ""},
        {"no executable", QByteArray("#!/bin/sh\necho new\n"), ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir app, prog;
        AppContext ctx;
        ctx.setAppPath(app.path() + QLatin1Char('/'));
        const QString download = ctx.appPath() + QStringLiteral("Temp.tmp");
        // Each refused case must leave this text untouched, and each accepted one must replace it.
        update::writeFileBlocks(download, "earlier download");
        ASSERT_TRUE(server->open());
        // Removes the row of the case before, so the server offers just the one file under test.
        server->exec(QStringLiteral("DELETE FROM DownloadII"));
        server->close();
        addRow(update::ProgramID, QStringLiteral("1.0.3.1"), c.bytes);
        // The null QByteArray is followed by an explicit UPDATE, so the column is surely NULL and
        // the case differs from the empty one whatever the driver stores for a null array.
        if (c.bytes.isNull()) {
            ASSERT_TRUE(server->open());
            server->exec(QStringLiteral("UPDATE DownloadII SET ProEXE = NULL"));
            server->close();
        }
        const QString reason = QString::fromUtf8(c.reason);
        // An accepted file ends its case here; the checks further down are for refusals only.
        if (reason.isEmpty()) {
            const update::UpdateOutcome out = update::downloadUpdate(*server, ctx, prog.path() + QLatin1Char('/'),
                                                                     QVersionNumber({1, 0, 2, 106}), 999999);
            EXPECT_EQ(out.status, update::UpdateOutcome::Ready);
            EXPECT_EQ(testsupport::readFile(download), c.bytes);
            continue;
        }
        try {
            update::downloadUpdate(*server, ctx, prog.path() + QLatin1Char('/'), QVersionNumber({1, 0, 2, 106}),
                                   999999);
            ADD_FAILURE() << "a download that is not whole was taken";
        } catch (const platform::RemoteError &e) {
            // The message has to give the reason and also the version, so the user can tell which
            // release is at fault.
            EXPECT_TRUE(e.message().contains(reason)) << qPrintable(e.message());
            EXPECT_TRUE(e.message().contains(QStringLiteral("1.0.3.1"))) << qPrintable(e.message());
        }
        // The refusal leaves downloadUpdate by exception, so the connection is closed here before
        // the next case opens it again.
        server->close();
        EXPECT_EQ(testsupport::readFile(download), QByteArray("earlier download"));
        EXPECT_FALSE(QFile::exists(ctx.appPath() + update::InstallScript));
    }
}
