/*
 * Checks the platform layer: the single-copy lock, desktop entries, the online state, version and
 * screen helpers, and access to a remote MySQL server. Files go into a temporary folder made by
 * the test itself, so leftovers of one test cannot decide another. The environment overrides are
 * shared by the whole process, so a test that sets one unsets it again before it ends. Where a
 * small disk cannot be mounted or the QMYSQL driver is missing, the test skips instead of failing.
 */
#include "core/Cp874.h"
#include "platform/DesktopEntry.h"
#include "platform/OnlineState.h"
#include "platform/RemoteServer.h"
#include "platform/SingleCopy.h"
#include "platform/System.h"
#include "support/SmallDisk.h"
#include "support/TestMysql.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace platform;

TEST(SingleCopy, SecondLockFailsUntilTheFirstIsReleased)
{
    QTemporaryDir dir;
    // Held by pointer so that reset() can destroy it, and so release the lock, while the second
    // lock object is still alive.
    auto first = std::make_unique<SingleCopyLock>(QStringLiteral("zorv"), dir.path());
    ASSERT_TRUE(first->acquire());
    SingleCopyLock second(QStringLiteral("zorv"), dir.path());
    // Both objects live in one process, so the lock has to refuse by name and folder, not merely
    // by process.
    EXPECT_FALSE(second.acquire());
    // Another program file name is another lock.
    SingleCopyLock other(QStringLiteral("zorv-old"), dir.path());
    EXPECT_TRUE(other.acquire());
    first.reset();
    // The object that was refused earlier is asked again: a failed acquire must leave it usable
    // for a retry.
    EXPECT_TRUE(second.acquire());
}

TEST(SingleCopy, StaleLockOfAnEndedProcessIsTakenOver)
{
    QTemporaryDir dir;
    // A lock file left by a process that no longer runs (pid 2^22 - 1 is above the usual pid range).
    QFile f(dir.filePath(QStringLiteral("zorv.lock")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Process id, program name and host name, one a line. The real host name matters because a
    // process id can only be looked up on the machine it belongs to.
    f.write("4194303\nzorv\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    f.close();
    SingleCopyLock lock(QStringLiteral("zorv"), dir.path());
    EXPECT_TRUE(lock.acquire());
}

TEST(DesktopEntry, WritesAnExecutableEntryWithQuotedPaths)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("My Desktop"));
    QDir().mkpath(folder);
    const QString written = createShortcut(QStringLiteral("/opt/my zorv/zorv"), ShortcutType::OtherFolder, folder,
                                           QStringLiteral("/home/ครู/zorv/"), {}, QStringLiteral("Zorv"));
    EXPECT_EQ(written, folder + QStringLiteral("/Zorv.desktop"));
    QFile f(written);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.startsWith(QStringLiteral("[Desktop Entry]\n")));
    // The space in the program path would otherwise split it into two arguments; Path and Icon
    // take the rest of their line and stay unquoted.
    EXPECT_TRUE(text.contains(QStringLiteral("Exec=\"/opt/my zorv/zorv\"\n"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("Path=/home/ครู/zorv/\n")));
    // With the argument after the working folder left empty, the icon is icon.ico in that folder,
    // joined without a doubled slash.
    EXPECT_TRUE(text.contains(QStringLiteral("Icon=/home/ครู/zorv/icon.ico\n")));
    EXPECT_TRUE(QFileInfo(written).isExecutable());

    EXPECT_EQ(shortcutFileName(QStringLiteral("Zorv")), QStringLiteral("Zorv.desktop"));
    // A folder part and an .lnk ending are both dropped before .desktop is added.
    EXPECT_EQ(shortcutFileName(QStringLiteral("dir/Zorv.lnk")), QStringLiteral("Zorv.desktop"));
    // No counterpart on this system: no folder, no file.
    EXPECT_TRUE(createShortcut(QStringLiteral("/x"), ShortcutType::SendTo, {}, {}, {}, QStringLiteral("Zorv")).isEmpty());
}

// An entry that cannot be written is no shortcut: the name is not returned, the cause is told
// with the system's reason in Thai, and nothing is left in the folder. A full disk needs root
// (a small tmpfs); a desktop folder that is a file does not.
TEST(DesktopEntry, AnEntryThatCannotBeWrittenIsToldAndLeavesNothing)
{
    QTemporaryDir dir;
    const QString notAFolder = dir.filePath(QStringLiteral("Desktop"));
    // A plain file in the folder's place makes the write fail even for root, whom permission bits
    // would not stop.
    testsupport::writeFile(notAFolder, "a file");
    QString failure;
    EXPECT_EQ(createShortcut(QStringLiteral("/opt/zorv/zorv"), ShortcutType::OtherFolder, notAFolder, {}, {},
                             QStringLiteral("Zorv"), &failure),
              QString());
    EXPECT_TRUE(failure.startsWith(QStringLiteral("เขียนแฟ้ม %1/Zorv.desktop ไม่ได้: ").arg(notAFolder)))
        << failure.toStdString();
    EXPECT_EQ(testsupport::readFile(notAFolder), QByteArray("a file"));

    testsupport::SmallDisk disk(dir.filePath(QStringLiteral("disk")), 64);
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a small file system needs root";
    ASSERT_TRUE(disk.fill());
    // Emptied so that the message of the first failure cannot pass for the second one.
    failure.clear();
    EXPECT_EQ(createShortcut(QStringLiteral("/opt/zorv/zorv"), ShortcutType::OtherFolder, disk.path(),
                             disk.path() + u'/', {}, QStringLiteral("Zorv"), &failure),
              QString());
    EXPECT_TRUE(failure.startsWith(QStringLiteral("เขียนแฟ้ม %1/Zorv.desktop ไม่ได้: ดิสก์เต็ม").arg(disk.path())))
        << failure.toStdString();
    // A full disk can still accept a new file name while refusing its bytes, so an empty entry
    // left behind would show up here.
    EXPECT_EQ(disk.names(), QStringList());
}

TEST(DesktopEntry, DesktopFolderFollowsTheOverride)
{
    qputenv("ZORV_DESKTOP_DIR", "/tmp/some desktop/");
    EXPECT_EQ(desktopFolder(), QStringLiteral("/tmp/some desktop"));
    qunsetenv("ZORV_DESKTOP_DIR");
    EXPECT_FALSE(desktopFolder().endsWith(QLatin1Char('/')));
}

TEST(OnlineState, DefaultRouteDecides)
{
    const QString header = QStringLiteral("Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n");
    struct Case { const char *routes; bool connected; bool modem; };
    // A row counts as a way out when its destination is 00000000 and its flags contain 1 (up):
    // 0003 is up plus gateway, 0001 is up alone, 0002 is gateway without up. The interface name
    // ppp0 makes it a modem.
    const Case cases[] = {
        {"eth0\t00000000\t0101A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n", true, false},
        {"ppp0\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n", true, true},
        // Only a local network route: no way out.
        {"eth0\t0001A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n", false, false},
        // A default route that is down.
        {"eth0\t00000000\t0101A8C0\t0002\t0\t0\t100\t00000000\t0\t0\t0\n", false, false},
        {"", false, false},
    };
    for (const Case &c : cases) {
        const OnlineState s = onlineStateFromRoutes(header + QString::fromLatin1(c.routes));
        EXPECT_EQ(s.connected, c.connected) << c.routes;
        EXPECT_EQ(s.modem, c.modem) << c.routes;
        // The eth0 default route gives true and not false, so lan; ppp0 gives true and not true,
        // so no lan; without a connection both stay false.
        EXPECT_EQ(s.lan, c.connected && !c.modem) << c.routes;
    }
    // The override must win over the real routes, so the result is the same on a connected
    // machine.
    qputenv("ZORV_OFFLINE", "1");
    EXPECT_FALSE(isConnectedToInternet());
    EXPECT_TRUE(onlineState().forcedOffline);
    qunsetenv("ZORV_OFFLINE");
}

TEST(System, VersionHasFourNumbers)
{
    EXPECT_EQ(programVersion().segmentCount(), 4);
    EXPECT_EQ(versionText().count(QLatin1Char('.')), 3);
    EXPECT_GT(screenDpi(), 0);
}

TEST(System, NearestMonitorToThePointerSquare)
{
    // The second screen starts at x = 1920 and is 56 pixels shorter, so a square at y = 1060 lies
    // below it though still within the first one's height. A square at x = 1850 has 70 columns on
    // the first screen and 30 on the second.
    const QList<QRect> two = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    EXPECT_EQ(nearestScreen(two, QRect(100, 100, 100, 100)), 0);
    EXPECT_EQ(nearestScreen(two, QRect(2000, 500, 100, 100)), 1);
    // The square reaches over the border: the first screen it touches.
    EXPECT_EQ(nearestScreen(two, QRect(1850, 500, 100, 100)), 0);
    // Below the second screen's bottom, nearer to it than to the first.
    EXPECT_EQ(nearestScreen(two, QRect(2500, 1060, 100, 100)), 1);
    // Without screens the answer is still 0, so a caller must check the list before using it as an
    // index.
    EXPECT_EQ(nearestScreen({}, QRect(0, 0, 100, 100)), 0);
}

TEST(RemoteServer, NullAndUnconfiguredServersNeverConnect)
{
    auto s = makeRemoteServer(RemoteConfig{});
    EXPECT_FALSE(s->open());
    EXPECT_FALSE(s->lastError().isEmpty());
    // open() reports failure by its result and lastError(), but query() throws, so a missing
    // connection cannot be mistaken for an empty result.
    EXPECT_THROW(s->query(QStringLiteral("SELECT 1")), RemoteError);

    QTemporaryDir dir;
    EXPECT_FALSE(RemoteConfig::fromIniFile(dir.filePath(QStringLiteral("none.ini")), QStringLiteral("Update")).isConfigured());
    QFile f(dir.filePath(QStringLiteral("Server.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The port differs from MySQL's usual 3306, so a default cannot pass for the value read. The
    // semicolon, which starts a comment in many INI dialects, must stay in the password.
    f.write("[Update]\nHost=db.example\nPort=3307\nDatabase=zorv\nUser=u\nPassword=p;w\n");
    f.close();
    const RemoteConfig c = RemoteConfig::fromIniFile(f.fileName(), QStringLiteral("Update"));
    EXPECT_EQ(c.host, QStringLiteral("db.example"));
    EXPECT_EQ(c.port, 3307);
    EXPECT_EQ(c.database, QStringLiteral("zorv"));
    EXPECT_EQ(c.password, QStringLiteral("p;w"));

    // Saved by another editor: with a byte-order mark, or as UTF-16 ("Unicode" in an older Notepad).
    const QString text = QStringLiteral("[Update]\r\nHost=db.example\r\nDatabase=โรงเรียน\r\n");
    for (const core::TextFileCoding coding : {core::TextFileCoding{core::TextFileCoding::Utf8, true},
                                              core::TextFileCoding{core::TextFileCoding::Utf16LE, true},
                                              core::TextFileCoding{core::TextFileCoding::Utf16BE, true}}) {
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(core::encodeSettingsText(text, coding));
        f.close();
        const RemoteConfig saved = RemoteConfig::fromIniFile(f.fileName(), QStringLiteral("Update"));
        EXPECT_EQ(saved.host, QStringLiteral("db.example")) << coding.kind;
        // The Thai name is what shows a wrongly detected coding, since its letters take three
        // bytes each in UTF-8 and two in UTF-16.
        EXPECT_EQ(saved.database, QStringLiteral("โรงเรียน")) << coding.kind;
    }
}

TEST(RemoteServer, UnreachableServerFailsQuicklyWithoutThrowing)
{
    if (!MysqlRemoteServer::driverAvailable())
        GTEST_SKIP() << "QMYSQL driver missing";
    RemoteConfig c;
    c.host = QStringLiteral("127.0.0.1");
    c.port = 1; // nothing listens there
    c.connectTimeoutSeconds = 2;
    MysqlRemoteServer s(c);
    EXPECT_FALSE(s.open());
    EXPECT_FALSE(s.lastError().isEmpty());
    EXPECT_FALSE(s.isOpen());
}

TEST(RemoteServer, BoundValuesRoundTripOnTheTestServer)
{
    // Declared before the server object and therefore destroyed after it.
    testsupport::TestMysqlDatabase tdb;
    ZORV_NEED_TEST_MYSQL(tdb);
    auto s = makeRemoteServer(tdb.config());
    ASSERT_TRUE(s->open()) << qPrintable(s->lastError());
    s->exec(QStringLiteral("CREATE TABLE t (name VARCHAR(100), data LONGBLOB)"));
    QByteArray blob(3 * 1024 * 1024 + 7, '\0');
    // 31 is odd, so the bytes run through all 256 values before repeating, including zero, quotes
    // and backslash, which careless escaping would damage.
    for (int i = 0; i < blob.size(); ++i)
        blob[i] = char(i * 31);
    // The quote and the DROP TABLE text would break or alter a statement built by joining strings;
    // bound, they are plain data, and the table is looked for again below.
    const QString name = QStringLiteral("โรงเรียน O'Brien; DROP TABLE t; --");
    EXPECT_EQ(s->exec(QStringLiteral("INSERT INTO t (name, data) VALUES (:name, :data)"),
                      {{QStringLiteral("name"), name}, {QStringLiteral("data"), blob}}), 1);
    // The name is bound here with its leading colon and in the insert without it; both forms must
    // work.
    const RemoteResult r = s->query(QStringLiteral("SELECT name, data FROM t WHERE name = :n"), {{QStringLiteral(":n"), name}});
    ASSERT_EQ(r.rows.size(), 1);
    // Columns are found whatever their letter case: the table has name, the lookup asks for NAME.
    EXPECT_EQ(r.value(0, QStringLiteral("NAME")).toString(), name);
    EXPECT_EQ(r.value(0, QStringLiteral("data")).toByteArray(), blob);
    EXPECT_TRUE(s->tables().contains(QStringLiteral("t")));
    // A statement the server rejects throws on an open connection too.
    EXPECT_THROW(s->query(QStringLiteral("SELECT * FROM missing_table")), RemoteError);
}
