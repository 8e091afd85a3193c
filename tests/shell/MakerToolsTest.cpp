/*
 * Checks the download of school tables from a server into the local database, and the lines of
 * system information. The plan of copies is tested by itself; then whole downloads run against a
 * MySQL server and against one held in memory, which lets a test state the exact values that
 * arrive. The download tests share a pattern: local tables are created first, a local row is
 * planted, and a trigger or an unreadable value makes one table fail. The checks then show that
 * this table kept its row while others were copied.
 */
#include <gtest/gtest.h>

#include "db/Database.h"
#include "platform/OnlineState.h"
#include "school/Level.h"
#include "shell/MakerTools.h"
#include "school/TableEngine.h"
#include "support/TestMysql.h"

#include <QMap>

namespace {

// A server held in memory: table name → result.
class MemoryServer : public platform::RemoteServer {
public:
    // The key is the server's own spelling of the table name, with a small "std", since the lookup
    // is case-sensitive. Each result lists the column names and then the rows.
    QMap<QString, platform::RemoteResult> data;
    bool open() override { return true; }
    bool isOpen() const override { return true; }
    void close() override {}
    QString lastError() const override { return {}; }
    QString description() const override { return "memory"; }
    platform::RemoteResult query(const QString &sql, const QVariantMap & = {}) override
    {
        // Takes the last word of the statement as the table: "SELECT * FROM `T`" gives T. A
        // statement ending in a condition or a semicolon would look up a wrong name and get a
        // default, empty result.
        QString name = sql.section(' ', -1);
        name.remove('`');
        return data.value(name);
    }
    int exec(const QString &, const QVariantMap & = {}) override { return 0; }
    QStringList tables() override { return data.keys(); }
};

} // namespace

TEST(MakerTools, DownloadCopiesOfEachLevel)
{
    const auto a = shell::downloadCopies(school::Level::A(), 2567);
    // Six tables come first, then three copies for each of six grades, so grade 3 begins at 6 + 2
    // * 3 = 12.
    ASSERT_EQ(a.size(), 6 + 6 * 3);
    EXPECT_EQ(a[0].from, "Y_2567_std_1_Student");
    EXPECT_EQ(a[0].to, "Y_2567_Std_1_Student");
    // Grade 3: 3A replaces, 3B is appended to the local 3A, 3C replaces.
    EXPECT_EQ(a[12].from, "Y_2567_std_1_Edu_3A");
    EXPECT_EQ(a[13].from, "Y_2567_std_1_Edu_3B");
    EXPECT_EQ(a[13].to, "Y_2567_Std_1_Edu_3A");
    EXPECT_TRUE(a[13].append);
    EXPECT_EQ(a[14].to, "Y_2567_Std_1_Edu_3C");
    const auto c = shell::downloadCopies(school::Level::C(), 2567);
    // Here a grade has four copies, so entries 6 to 9 belong to the first grade, from 1A1 to 1C2.
    // Unlike level A, nothing is appended.
    ASSERT_EQ(c.size(), 6 + 3 * 2 * 2);
    EXPECT_EQ(c[6].from, "Y_2567_std_3_Edu_1A1");
    EXPECT_EQ(c[9].to, "Y_2567_Std_3_Edu_1C2");
    for (const auto &x : c)
        EXPECT_FALSE(x.append);
}

TEST(MakerTools, InternetFlagsAndInfoLines)
{
    platform::OnlineState s;
    s.lan = s.proxy = true;
    EXPECT_TRUE(shell::internetStateMessages(s).isEmpty()); // not connected: nothing
    s.connected = true;
    EXPECT_EQ(shell::internetStateMessages(s), (QStringList{"LAN", "Proxy"}));

    const QStringList info = shell::adminInfoLines();
    ASSERT_EQ(info.size(), 7);
    EXPECT_TRUE(info[0].startsWith("SysLocale.DefaultLCID "));
    EXPECT_TRUE(info[6].startsWith("GetSystemDefaultLCID "));
    // Set in this process, so the line must appear whatever else the machine's environment holds;
    // the Thai value also checks the decoding.
    qputenv("ZORV_TEST_ENV_LINE", "ค่า=1");
    EXPECT_TRUE(shell::environmentLines().contains("ZORV_TEST_ENV_LINE=ค่า=1"));
}

TEST(MakerTools, DownloadFromTheServer)
{
    testsupport::TestMysqlDatabase tdb;
    ZORV_NEED_TEST_MYSQL(tdb);
    auto server = platform::makeRemoteServer(tdb.config());
    ASSERT_TRUE(server->open()) << qPrintable(server->lastError());
    // The STD_ID values 77 and 78 are there to show that the server's numbers are not taken over.
    // The quote in O'Brien and the NULL name must arrive as they are.
    for (const char *sql : {
             "CREATE TABLE Y_2567_std_1_Student (SCLINK varchar(20), Fname varchar(50), ServerOnly int, STD_ID int)",
             "INSERT INTO Y_2567_std_1_Student VALUES ('00001', 'สมชาย O''Brien', 5, 77), ('00002', NULL, 6, 78)",
             "CREATE TABLE Y_2567_std_1_Edu_3A (SCLINK varchar(20), Edcode varchar(20), Score decimal(7,2))",
             "INSERT INTO Y_2567_std_1_Edu_3A VALUES ('00001', 'ท13101', 75.5)",
             "CREATE TABLE Y_2567_std_1_Edu_3B (SCLINK varchar(20), Edcode varchar(20))",
             "INSERT INTO Y_2567_std_1_Edu_3B VALUES ('00001', 'ว13101'), ('00002', 'ค13101')",
             "CREATE TABLE Y_2567_std_1_Edu_3C (SCLINK varchar(20), Edcode varchar(20))",
             "INSERT INTO Y_2567_std_1_Edu_3C VALUES ('00001', 'ก13901')",
             "CREATE TABLE Y_2567_std_1_Edu_4C (SCLINK varchar(20), Edcode varchar(20))",
             "INSERT INTO Y_2567_std_1_Edu_4C VALUES ('00001', 'ก14901')",
             "CREATE TABLE Y_2568_std_2_Edu_1A1 (SCLINK varchar(20))", // no student table: not downloaded
         })
        server->exec(sql);

    db::Database d(":memory:");
    const school::Level &A = school::Level::A();
    // The local Edu_4C refuses rows: that table keeps what it had, the others go on.
    school::ensureCohortTables(d, A, 2567);
    // Planted before the trigger exists. The trigger stops the server's row 00001, so if the old
    // rows were cleared and the clearing not undone, this row would be missing at the end.
    d.exec("INSERT INTO " + A.tableName(2567, "Edu_4C") + " (SCLINK, Edcode) VALUES ('local', 'x')");
    d.execScript("CREATE TRIGGER refuse BEFORE INSERT ON Y_2567_Std_1_Edu_4C WHEN NEW.SCLINK <> 'local' "
                 "BEGIN SELECT RAISE(ABORT, 'refused'); END");

    // The second run tells replacing from adding: Edu_3A must again hold one row from 3A and two
    // from 3B, three in all and not six.
    for (int run = 0; run < 2; ++run) { // downloading twice gives the same rows
        const shell::DownloadReport r = shell::downloadFromServer(*server, d);
        EXPECT_EQ(r.cohorts, QStringList{"2567/1"});
        ASSERT_EQ(r.failures.size(), 1);
        EXPECT_EQ(r.failures[0].table, "Y_2567_Std_1_Edu_4C");
        EXPECT_EQ(r.failures[0].error, "refused");
        EXPECT_FALSE(r.message().contains("complete"));
        EXPECT_EQ(d.rows("SELECT SCLINK, Fname FROM Y_2567_Std_1_Student ORDER BY STD_ID"),
                  (QList<QVariantList>{{QString("00001"), QString("สมชาย O'Brien")}, {QString("00002"), QVariant()}}));
        EXPECT_LT(d.scalar("SELECT max(STD_ID) FROM Y_2567_Std_1_Student").toInt(), 77); // numbered locally
        // Ordering by the local STD_ID shows that 3A's row goes in ahead of those appended from
        // 3B.
        EXPECT_EQ(d.rows("SELECT Edcode FROM Y_2567_Std_1_Edu_3A ORDER BY STD_ID"),
                  (QList<QVariantList>{{QString("ท13101")}, {QString("ว13101")}, {QString("ค13101")}}));
        EXPECT_EQ(d.scalar("SELECT Edcode FROM Y_2567_Std_1_Edu_3C").toString(), "ก13901");
        EXPECT_EQ(d.rows("SELECT SCLINK FROM Y_2567_Std_1_Edu_4C"), (QList<QVariantList>{{QString("local")}}));
    }
    EXPECT_FALSE(d.tableExists("Y_2568_Std_2_Student"));
}

TEST(MakerTools, AFailedAppendLeavesTheReplacedTableAsItWas)
{
    // Level A's Edu_3A is replaced by the server's Edu_3A and then receives its Edu_3B: when the
    // appended rows are refused, the local table keeps its own rows, as the message says.
    MemoryServer server;
    server.data["Y_2567_std_1_Student"] = {{"SCLINK"}, {{QString("00001")}}};
    server.data["Y_2567_std_1_Edu_3A"] = {{"SCLINK", "Edcode"}, {{QString("00001"), QString("ท13101")}}};
    server.data["Y_2567_std_1_Edu_3B"] = {{"SCLINK", "Edcode"}, {{QString("00001"), QString("bad")}}};
    db::Database d(":memory:");
    const school::Level &A = school::Level::A();
    school::ensureCohortTables(d, A, 2567);
    d.exec("INSERT INTO " + A.tableName(2567, "Edu_3A") + " (SCLINK, Edcode) VALUES ('local', 'x')");
    // Only the row from Edu_3B is refused; the one from Edu_3A passes the trigger. The replacement
    // and the append must therefore be undone together for the local row to be there afterwards.
    d.execScript("CREATE TRIGGER refuse BEFORE INSERT ON Y_2567_Std_1_Edu_3A WHEN NEW.Edcode = 'bad' "
                 "BEGIN SELECT RAISE(ABORT, 'refused'); END");

    const shell::DownloadReport r = shell::downloadFromServer(server, d);
    ASSERT_EQ(r.failures.size(), 1);
    // The failure carries the local name of the shared target and is reported once, although two
    // server tables feed it.
    EXPECT_EQ(r.failures[0].table, "Y_2567_Std_1_Edu_3A");
    EXPECT_EQ(d.rows("SELECT SCLINK, Edcode FROM Y_2567_Std_1_Edu_3A"),
              (QList<QVariantList>{{QString("local"), QString("x")}}));
    EXPECT_TRUE(r.copied.contains("Y_2567_Std_1_Student"));
    EXPECT_FALSE(r.copied.contains("Y_2567_Std_1_Edu_3A"));

    // The server's data is unchanged, so with the trigger gone the same download must succeed.
    d.execScript("DROP TRIGGER refuse");
    EXPECT_TRUE(shell::downloadFromServer(server, d).complete());
    EXPECT_EQ(d.rows("SELECT Edcode FROM Y_2567_Std_1_Edu_3A ORDER BY STD_ID"),
              (QList<QVariantList>{{QString("ท13101")}, {QString("bad")}}));
}

// The server's values go in as every import stores them, each read by its local column's reader:
// Thai digits and pasted invisible blanks in scores, grades, years and student numbers are stored
// as the program stores them. A value its reader refuses leaves the local table as it was, and
// the message names the table and the value; the other tables are copied.
TEST(MakerTools, DownloadStoresEachValueAsItsColumnsReaderReadsIt)
{
    MemoryServer server;
    // The invisible blanks must go and Thai digits become Western ones. A leading zero depends on
    // the column: LICENSE keeps it as 03004, while BDate turns ๐๕ into 5.
    server.data["Y_2567_std_1_Student"] = {{"SCLINK", "LICENSE", "BYEAR", "BDate", "Room01", "FNAME"},
                                           {{QString("00001"), QString("\u200B๐๓๐๐๔"), QString("๒๕๕๕\u00A0"),
                                             QString("๐๕"), QString("๒"), QString("สมชาย ใจดี")}}};
    // The score ๘๐.๕ is stored as the number 80.5 and GP as the text 4; 100 and 1.5 arrive as
    // numbers and stay so.
    server.data["Y_2567_std_1_Edu_3A"] = {
        {"SCLINK", "EDCODE", "SY1", "SYT1", "GP", "EdUnit"},
        {{QString("00001"), QString("ท13101"), QString("๘๐.๕"), 100, QString("๔\uFEFF"), 1.5}}};
    // SY1 cannot be read from abc, and this one value must make the whole table fail.
    server.data["Y_2567_std_1_Edu_3C"] = {{"SCLINK", "EDCODE", "SY1"},
                                          {{QString("00001"), QString("ก13901"), QString("abc")}}};
    db::Database d(":memory:");
    const school::Level &A = school::Level::A();
    school::ensureCohortTables(d, A, 2567);
    d.exec("INSERT INTO " + A.tableName(2567, "Edu_3C") + " (SCLINK, EDCODE) VALUES ('local', 'x')");

    const shell::DownloadReport r = shell::downloadFromServer(server, d);
    EXPECT_EQ(
        d.rows("SELECT LICENSE, BYEAR, BDate, Room01, FNAME FROM Y_2567_Std_1_Student"),
        (QList<QVariantList>{{QString("03004"), QString("2555"), QString("5"), QString("2"), QString("สมชาย ใจดี")}}));
    EXPECT_EQ(d.rows("SELECT EDCODE, SY1, SYT1, GP, EdUnit FROM Y_2567_Std_1_Edu_3A"),
              (QList<QVariantList>{{QString("ท13101"), 80.5, 100, QString("4"), 1.5}}));
    ASSERT_EQ(r.failures.size(), 1);
    EXPECT_EQ(r.failures[0].table, "Y_2567_Std_1_Edu_3C");
    EXPECT_TRUE(r.failures[0].error.contains("abc")) << qPrintable(r.failures[0].error);
    EXPECT_TRUE(r.message().contains("Y_2567_Std_1_Edu_3C"));
    EXPECT_EQ(d.rows("SELECT SCLINK, EDCODE FROM Y_2567_Std_1_Edu_3C"),
              (QList<QVariantList>{{QString("local"), QString("x")}}));
}
