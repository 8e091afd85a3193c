#include <gtest/gtest.h>

#include "BackupInChild.h"
#include "core/Feedback.h"
#include "db/Database.h"
#include "db/RawHandles.h"
#include "shell/Backup.h"
#include "shell/PreferencesFile.h"
#include "shell/Restore.h"
#include "shell/RestoredDatabase.h"
#include "support/SmallDisk.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QThread>

#include <sqlite3.h>
#include <zip.h>
#include <zlib.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

using testsupport::fillDisk;
using testsupport::SmallDisk;
using testsupport::TempHome;

namespace {

QByteArray smallJpeg()
{
    QImage img(24, 32, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.fillRect(4, 4, 10, 20, Qt::darkBlue);
    p.end();
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPEG");
    return out;
}

// A small school: global tables, two cohorts with Thai names, a photo table, a NULL beside an
// empty text, reals that SQLite's own decimal reader gets wrong, and the table "login".
void makeSchool(db::Database &d)
{
    d.execScript(QStringLiteral(
        "CREATE TABLE Std_Startup_set (Zone varchar(50), Key varchar(50), Value varchar(250),"
        " STD_ID INTEGER PRIMARY KEY AUTOINCREMENT);"
        "CREATE TABLE Std_System_Form (FormName varchar(100), Score decimal(18,2), STD_ID INTEGER PRIMARY KEY AUTOINCREMENT);"
        "CREATE TABLE Y_2566_Std_1_Student (SCLINK varchar(20), IDCODE varchar(40), LICENSE varchar(20), Sname varchar(50),"
        " Fname varchar(50), Lname varchar(50), GPA float, Note text, Anything, STD_ID INTEGER PRIMARY KEY AUTOINCREMENT);"
        "CREATE INDEX Y_2566_Std_1_Student_SCLINK ON Y_2566_Std_1_Student(SCLINK);"
        "CREATE TABLE Y_2567_Std_2_Student (SCLINK varchar(20), Fname varchar(50), Lname varchar(50),"
        " STD_ID INTEGER PRIMARY KEY AUTOINCREMENT);"
        "CREATE TABLE Y_2567_Std_2_Student_SubPicture (SCLINK varchar(20), Picture blob, STD_ID INTEGER PRIMARY KEY AUTOINCREMENT);"
        "CREATE TABLE LOGIN (UserName text, Password text);"
        "INSERT INTO LOGIN VALUES('admin','secret');"));
    d.exec(QStringLiteral("INSERT INTO Std_Startup_set (Zone, Key, Value) VALUES (?,?,?)"),
           {QStringLiteral("Backup"), QStringLiteral("StrPath"), QStringLiteral("/tmp/ที่เก็บ 'สำรอง'")});
    d.exec(QStringLiteral("INSERT INTO Std_Startup_set (Zone, Key, Value) VALUES (?,?,?)"),
           {QStringLiteral("Empty"), QString(""), QVariant()});
    d.exec(QStringLiteral("INSERT INTO Std_System_Form (FormName, Score) VALUES (?,?)"), {QStringLiteral("ปพ.1"), 3.0});
    d.exec(QStringLiteral("INSERT INTO Std_System_Form (FormName, Score) VALUES (?,?)"), {QStringLiteral("x"), 2.75});
    const QList<QVariant> reals = {0.1, 3.0, -5.396236579598856e-306, 1.7228395010027857e-298, 1e300,
                                   std::numeric_limits<double>::infinity(), 4.9406564584124654e-324, 123456789.125};
    int n = 0;
    for (const QVariant &r : reals) {
        ++n;
        d.exec(QStringLiteral("INSERT INTO Y_2566_Std_1_Student (SCLINK, IDCODE, LICENSE, Sname, Fname, Lname, GPA, Note, Anything)"
                              " VALUES (?,?,?,?,?,?,?,?,?)"),
               {QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0')), n % 2 ? QVariant() : QVariant(QString("")),
                QStringLiteral("66%1").arg(n), QStringLiteral("เด็กชาย"), QStringLiteral("สมชาย"),
                QStringLiteral("ใจดี O'Brien"), r, QStringLiteral("line1\nline2;\r\n-- not a comment"),
                n == 1 ? QVariant(qlonglong(9223372036854775807LL)) : r});
    }
    d.exec(QStringLiteral("INSERT INTO Y_2566_Std_1_Student (SCLINK, Note, Anything) VALUES (?,?,?)"),
           {QStringLiteral("zero"), QString::fromUtf8(QByteArray("a\0b", 3)), QByteArray()});
    d.exec(QStringLiteral("INSERT INTO Y_2567_Std_2_Student (SCLINK, Fname, Lname) VALUES (?,?,?)"),
           {QStringLiteral("00001"), QStringLiteral("สมหญิง"), QStringLiteral("รักเรียน")});
    d.exec(QStringLiteral("INSERT INTO Y_2567_Std_2_Student_SubPicture (SCLINK, Picture) VALUES (?,?)"),
           {QStringLiteral("00001"), smallJpeg()});
    // Leave a gap in the AUTOINCREMENT numbering.
    d.exec(QStringLiteral("INSERT INTO Y_2567_Std_2_Student (SCLINK) VALUES ('gone')"));
    d.exec(QStringLiteral("DELETE FROM Y_2567_Std_2_Student WHERE SCLINK='gone'"));
}

// Every value of a table with its storage class and exact bytes, row by row.
QByteArray content(db::Database &d, const QString &table)
{
    QByteArray out;
    const QByteArray sql = ("SELECT * FROM " + db::quoteIdent(table) + " ORDER BY rowid").toUtf8();
    sqlite3_stmt *st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db::RawHandles::of(d), sql.constData(), -1, &st, nullptr), SQLITE_OK)
        << sql.constData();
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            const int t = sqlite3_column_type(st, i);
            out += char('0' + t);
            if (t == SQLITE_FLOAT) {
                const double v = sqlite3_column_double(st, i);
                out += QByteArray(reinterpret_cast<const char *>(&v), sizeof v);
            } else if (t == SQLITE_INTEGER) {
                out += QByteArray::number(sqlite3_column_int64(st, i));
            } else if (t != SQLITE_NULL) {
                const void *p = t == SQLITE_BLOB ? sqlite3_column_blob(st, i) : sqlite3_column_text(st, i);
                out += QByteArray(static_cast<const char *>(p), sqlite3_column_bytes(st, i));
            }
            out += '|';
        }
        out += '\n';
    }
    sqlite3_finalize(st);
    return out;
}

// The schema text of every table, index and trigger, the AUTOINCREMENT counters and each
// table's contents.
QMap<QString, QByteArray> snapshot(db::Database &d)
{
    QMap<QString, QByteArray> m;
    for (const QVariantList &r : d.rows(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE sql IS NOT NULL")))
        m.insert(QStringLiteral("schema:") + r[0].toString(), r[1].toString().toUtf8());
    for (const QVariantList &r : d.rows(QStringLiteral("SELECT name, seq FROM sqlite_sequence")))
        m.insert(QStringLiteral("seq:") + r[0].toString(), r[1].toString().toUtf8());
    for (const QString &t : d.tables())
        if (!t.startsWith(QLatin1String("sqlite_")))
            m.insert(t, content(d, t));
    return m;
}

struct ZipMember {
    QString name;
    int method;
};

QList<ZipMember> zipMembers(const QString &path)
{
    QList<ZipMember> out;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, nullptr);
    if (!za)
        return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(za, zip_uint64_t(i), 0, &st);
        out.append({QString::fromUtf8(st.name), int(st.comp_method)});
    }
    zip_discard(za);
    return out;
}

QStringList names(const QList<ZipMember> &ms)
{
    QStringList n;
    for (const ZipMember &m : ms)
        n << m.name;
    n.sort();
    return n;
}

// Bytes that do not pack (a small generator of their own, the same for the same seed).
QByteArray bytesThatDoNotPack(qsizetype size, quint32 seed)
{
    QByteArray out(size, Qt::Uninitialized);
    for (char &c : out)
        c = char((seed = seed * 1103515245u + 12345u) >> 24);
    return out;
}

void writeZip(const QString &path, const QList<QPair<QString, QByteArray>> &members)
{
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, nullptr);
    ASSERT_NE(za, nullptr);
    for (const auto &m : members) {
        char *copy = static_cast<char *>(malloc(size_t(m.second.size()) + 1));
        memcpy(copy, m.second.constData(), size_t(m.second.size()));
        zip_source_t *s = zip_source_buffer(za, copy, zip_uint64_t(m.second.size()), 1);
        ASSERT_GE(zip_file_add(za, m.first.toUtf8().constData(), s, 0), 0);
    }
    ASSERT_EQ(zip_close(za), 0);
}

class BackupRestore : public ::testing::Test {
protected:
    TempHome home;
    QString app = home.path();
    QString backups = app + QStringLiteral("Backup/");
    db::Database d{app + QStringLiteral("F0000.db")};
    QDateTime when{QDate(2024, 6, 5), QTime(14, 30, 12)};

    void SetUp() override
    {
        makeSchool(d);
        QDir().mkpath(backups);
    }
    // Restores the script as Y_2567_Std_2_Student.sql from the work folder.
    shell::RestoreSummary restoreStudents(const QByteArray &script, shell::RestoreMode mode)
    {
        const QString work = shell::restoreWorkFolder(app);
        QDir().mkpath(work);
        QFile f(work + "Y_2567_Std_2_Student.sql");
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(script);
        f.close();
        return shell::runRestore(d, work, {"Y_2567_Std_2_Student.sql"}, mode);
    }
    // Backs up, unpacks into the work folder and returns the unpacked script names.
    QStringList backupAndUnpack() { return unpack(shell::writeBackup(d, backups, app, when).archivePath); }
    QStringList unpack(const QString &archive)
    {
        const shell::UnpackResult u = shell::unpackArchive(archive, shell::restoreWorkFolder(app));
        EXPECT_TRUE(u.ok()) << u.error.toStdString();
        return shell::listWorkFolder(shell::restoreWorkFolder(app));
    }
    // Drops every table a backup saves and runs the unpacked scripts into the emptied database.
    shell::RestoreSummary restoreIntoEmptied(const QStringList &scripts)
    {
        for (const QString &t : shell::backupTables(d))
            d.execScript("DROP TABLE " + db::quoteIdent(t));
        return shell::runRestore(d, shell::restoreWorkFolder(app), scripts, shell::RestoreMode::RollbackOnError);
    }
};

} // namespace

TEST_F(BackupRestore, ArchiveHoldsOneDeflatedScriptPerTableButLogin)
{
    // Leftovers of an earlier restore lie in the work folder; they must not enter the archive.
    QDir().mkpath(app + "TempPath");
    QFile left(app + "TempPath/Old_Table.sql");
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    left.write("DROP TABLE Std_Startup_set;");
    left.close();

    const shell::BackupResult r = shell::writeBackup(d, backups, app, when);
    EXPECT_EQ(r.archivePath, backups + "Zorv_20240605_143012.zip");
    const QList<ZipMember> ms = zipMembers(r.archivePath);
    EXPECT_EQ(names(ms), (QStringList{"Std_Startup_set.sql", "Std_System_Form.sql", "Y_2566_Std_1_Student.sql",
                                      "Y_2567_Std_2_Student.sql", "Y_2567_Std_2_Student_SubPicture.sql"}));
    for (const ZipMember &m : ms)
        EXPECT_EQ(m.method, ZIP_CM_DEFLATE) << m.name.toStdString();
    // The leftover stays where it was, and the backup's own scripts are gone.
    EXPECT_EQ(QDir(app + "TempPath").entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"Old_Table.sql"});

    // A second backup in the same second replaces the first archive.
    d.exec("DELETE FROM Std_System_Form");
    shell::writeBackup(d, backups, app, when);
    EXPECT_EQ(QDir(backups).entryList(QDir::Files), QStringList{"Zorv_20240605_143012.zip"});
}

TEST_F(BackupRestore, RestoringEveryScriptIntoAnEmptiedDatabaseReproducesIt)
{
    const QMap<QString, QByteArray> before = snapshot(d);
    const QStringList scripts = backupAndUnpack();
    ASSERT_EQ(scripts.size(), 5);

    // Empty the database completely (but keep login, which the archive does not carry).
    for (const QString &t : shell::backupTables(d))
        d.execScript("DROP TABLE " + db::quoteIdent(t));
    ASSERT_EQ(d.tables(), (QStringList{"LOGIN", "sqlite_sequence"}));

    const shell::RestoreSummary s =
        shell::runRestore(d, shell::restoreWorkFolder(app), scripts, shell::RestoreMode::RollbackOnError);
    EXPECT_TRUE(s.complete()) << s.failureReport().toStdString();
    EXPECT_EQ(s.ran(), 5);
    EXPECT_TRUE(s.message().startsWith("Complete data restore"));

    const QMap<QString, QByteArray> after = snapshot(d);
    EXPECT_EQ(after.keys(), before.keys());
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
}

TEST_F(BackupRestore, LargeTablesOfTextAndPhotosRoundTrip)
{
    // Scripts of several megabytes whose pieces are by turns mostly text and mostly photo hex
    // (deflated in different ways within one member), beside a small table.
    d.execScript("CREATE TABLE Y_2568_Std_3_Student_SubPicture (SCLINK varchar(20), Note text, Picture blob,"
                 " STD_ID INTEGER PRIMARY KEY AUTOINCREMENT)");
    db::Statement ins = d.prepare("INSERT INTO Y_2568_Std_3_Student_SubPicture (SCLINK, Note, Picture) VALUES (?,?,?)");
    quint32 seed = 7;
    db::Transaction tx(d);
    for (int i = 0; i < 900; ++i) {
        const bool photo = (i / 150) % 2 == 1;
        QByteArray blob(photo ? 6000 : 0, Qt::Uninitialized);
        for (char &c : blob)
            c = char((seed = seed * 1103515245u + 12345u) >> 24);
        ins.bindAll({QString("%1").arg(i, 5, 10, QChar('0')),
                     photo ? QVariant() : QVariant(QString("บันทึก %1 ").arg(i).repeated(200)),
                     photo ? QVariant(blob) : QVariant()});
        ins.exec();
    }
    tx.commit();
    const QMap<QString, QByteArray> before = snapshot(d);
    // The members kept in memory, or every one of them in a part file of the backup's work
    // folder, which the thread of the first member makes while the others wait for it.
    for (const size_t memoryBudget : {shell::kBackupMemoryBudget, size_t(0)}) {
        SCOPED_TRACE(memoryBudget);
        shell::deleteWorkFolder(shell::restoreWorkFolder(app));
        // unpacking checks every member's CRC
        const QStringList scripts =
            unpack(shell::writeBackup(d, backups, app, when, nullptr, memoryBudget).archivePath);
        ASSERT_EQ(scripts.size(), 6);
        ASSERT_GT(QFileInfo(shell::restoreWorkFolder(app) + "Y_2568_Std_3_Student_SubPicture.sql").size(), 4 << 20);
        EXPECT_TRUE(backupchild::workFolders(app).isEmpty());
        const shell::RestoreSummary s = restoreIntoEmptied(scripts);
        EXPECT_TRUE(s.complete()) << s.failureReport().toStdString();
        EXPECT_TRUE(snapshot(d) == before);
    }
}

// The schema and values a school's history is made of come back unchanged, with their storage
// classes: triggers and indexes whose statements spell their table's name in another case,
// NULL beside 0 and '', unrounded reals, long Thai names, and texts with quotes, backslashes,
// tabs, newlines, zero-width spaces, emoji and bytes that are not UTF-8.
TEST_F(BackupRestore, EveryKindOfValueAndSchemaObjectRoundTrips)
{
    d.execScript(
        "CREATE TABLE Y_2565_Std_3_Student (SCLINK varchar(20), Fname varchar(60), GPA float, Score decimal(18,2),"
        " Credit integer, Note text, Anything, STD_ID INTEGER PRIMARY KEY AUTOINCREMENT);"
        "CREATE INDEX y_2565_std_3_student_fname ON y_2565_std_3_student(Fname);"
        "CREATE TABLE Std_Change_Log (What text);"
        "CREATE TRIGGER Y_2565_Std_3_Student_Logged AFTER UPDATE ON y_2565_std_3_student"
        " BEGIN INSERT INTO Std_Change_Log VALUES (new.SCLINK); END;"
        "CREATE TRIGGER Y_2565_Std_3_Student_Quoted AFTER DELETE ON \"Y_2565_STD_3_STUDENT\""
        " BEGIN INSERT INTO Std_Change_Log VALUES ('gone ' || old.SCLINK); END;");
    const QString thai56 = QStringLiteral("เด็กหญิงกัลยาณี ศรีสุวรรณวงศ์ไพบูลย์พงษ์ ณ อยุธยา");
    const QList<QVariantList> rows = {
        {"00001", thai56, 2.4499999999999997, 0.0, qlonglong(0), QString(""), QVariant()},
        {"00002", QString(""), QVariant(), QVariant(), QVariant(), QVariant(), qlonglong(0)},
        {"00003", QStringLiteral("O'Brien \\ \"q\"\t\n\r\n\u200b\U0001F600"), 1.0 / 3, -0.5, qlonglong(-1),
         QStringLiteral("{\\rtf1\\ansi ผลการเรียน\\par }").repeated(3000), 3.9999999999999996},
        {"00004", QStringLiteral("  "), 1e-9, 12.345678901234567, qlonglong(9223372036854775807LL), QStringLiteral("0"),
         QStringLiteral("0.0")},
    };
    for (const QVariantList &r : rows)
        d.exec("INSERT INTO Y_2565_Std_3_Student (SCLINK, Fname, GPA, Score, Credit, Note, Anything)"
               " VALUES (?,?,?,?,?,?,?)",
               r);
    d.execScript("INSERT INTO Y_2565_Std_3_Student (SCLINK, Note, Anything)"
                 " VALUES ('00005', CAST(X'FF41C3' AS TEXT), X'00FF');"
                 "UPDATE Y_2565_Std_3_Student SET Credit = Credit WHERE SCLINK = '00001';");
    const QMap<QString, QByteArray> before = snapshot(d);
    ASSERT_TRUE(before.contains("schema:Y_2565_Std_3_Student_Logged"));
    const shell::RestoreSummary s = restoreIntoEmptied(backupAndUnpack());
    EXPECT_TRUE(s.complete()) << s.failureReport().toStdString();
    const QMap<QString, QByteArray> after = snapshot(d);
    EXPECT_EQ(after.keys(), before.keys());
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
}

// Each member of the archive holds, byte for byte, the script the table's dump writes on its
// own (the BLOBs' hex digits written out), whichever way its pieces were deflated: tables of one
// piece of text (small BLOBs and a text with a NUL among it), of several pieces of text, of
// photos over several pieces, and of one photo.
TEST_F(BackupRestore, EachMemberHoldsExactlyItsTablesScript)
{
    d.execScript("CREATE TABLE Y_2568_Std_1_Edu_1A (SCLINK varchar(20), SubjectName varchar(100), Score decimal(18,2),"
                 " Mark blob, STD_ID INTEGER PRIMARY KEY AUTOINCREMENT);"
                 "CREATE TABLE Y_2568_Std_1_Student_SubPicture (SCLINK varchar(20), Picture blob,"
                 " STD_ID INTEGER PRIMARY KEY AUTOINCREMENT)");
    db::Statement subject =
        d.prepare("INSERT INTO Y_2568_Std_1_Edu_1A (SCLINK, SubjectName, Score, Mark) VALUES (?,?,?,?)");
    db::Statement photo = d.prepare("INSERT INTO Y_2568_Std_1_Student_SubPicture (SCLINK, Picture) VALUES (?,?)");
    db::Transaction tx(d);
    for (int i = 0; i < 16000; ++i) { // about 2 MB of text, every 100th row with a small BLOB
        subject.bindAll({QString("%1").arg(i % 500, 5, 10, QChar('0')), QString("ภาษาไทย %1").arg(i % 40),
                         (i % 10000) / 100.0, i % 100 ? QVariant() : QVariant(bytesThatDoNotPack(9, quint32(i)))});
        subject.exec();
    }
    // About 9.6 MB of hex digits, an empty BLOB and a NULL among them: the archive passes the
    // size at which the disk starts syncing it, and reading it back, while it is written.
    for (int i = 0; i < 800; ++i) {
        photo.bindAll({QString("%1").arg(i, 5, 10, QChar('0')),
                       i == 7       ? QVariant(QByteArray(""))
                           : i == 8 ? QVariant()
                                    : QVariant(bytesThatDoNotPack(6000, quint32(i)))});
        photo.exec();
    }
    tx.commit();

    const shell::BackupResult r = shell::writeBackup(d, backups, app, when);
    zip_t *za = zip_open(QFile::encodeName(r.archivePath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, nullptr);
    ASSERT_NE(za, nullptr);
    const QStringList tables = shell::backupTables(d);
    ASSERT_EQ(zip_get_num_entries(za, 0), tables.size());
    for (const QString &t : tables) {
        QBuffer dump;
        dump.open(QIODevice::WriteOnly);
        shell::writeTableDump(d, t, dump);
        zip_stat_t st;
        ASSERT_EQ(zip_stat(za, (t + ".sql").toUtf8().constData(), 0, &st), 0) << t.toStdString();
        QByteArray member(qsizetype(st.size), Qt::Uninitialized);
        zip_file_t *f = zip_fopen(za, (t + ".sql").toUtf8().constData(), 0);
        ASSERT_NE(f, nullptr) << t.toStdString();
        EXPECT_EQ(zip_fread(f, member.data(), st.size), zip_int64_t(st.size)) << t.toStdString();
        char past = 0;
        EXPECT_EQ(zip_fread(f, &past, 1), 0) << t.toStdString(); // at its end, its CRC-32 checked
        zip_fclose(f);
        EXPECT_EQ(st.crc,
                  crc32_z(0, reinterpret_cast<const Bytef *>(dump.data().constData()), size_t(dump.data().size())))
            << t.toStdString();
        EXPECT_TRUE(member == dump.data())
            << t.toStdString() << ": " << member.size() << " bytes, the dump " << dump.data().size();
    }
    zip_discard(za);
}

TEST_F(BackupRestore, ReadFailureMidwayWritesNoArchive)
{
    // A table in the middle of the list whose page no longer reads: whichever connection dumps
    // it fails there, after the tables before it. In the last round db's own connection waits
    // at its first table, so that the connections beside it (where there are processors for
    // them) dump the broken one and must tell their failure.
    const QStringList tables = shell::backupTables(d);
    const QString &middle = tables[tables.size() / 2];
    const qint64 root = d.scalar("SELECT rootpage FROM sqlite_master WHERE name = ?", {middle}).toLongLong();
    const qint64 pageSize = d.scalar("PRAGMA page_size").toLongLong();
    const QString path = d.path();
    d.close();
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek((root - 1) * pageSize));
        ASSERT_EQ(f.write(QByteArray(pageSize, char(0xA5))), pageSize);
    }
    d.open(path);
    struct WaitAtFirstTable : core::Progress {
        bool waited = false;
        void setValue(int value) override
        {
            (void)value;
            if (!waited)
                QThread::msleep(500);
            waited = true;
        }
    };
    for (int round = 0; round < 4; ++round) {
        WaitAtFirstTable wait;
        try {
            shell::writeBackup(d, backups, app, when, round == 3 ? &wait : nullptr);
            ADD_FAILURE() << "the backup of a database that does not read succeeded";
        } catch (const shell::BackupError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("อ่านข้อมูลไม่ได้"))) << e.message().toStdString();
        }
        EXPECT_TRUE(QDir(backups).entryList(QDir::Files).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(app + "TempPath")); // the private folder is gone, the work folder too
        EXPECT_FALSE(d.inTransaction());
    }
}

TEST_F(BackupRestore, RestoringOneTableLeavesTheOthersUntouched)
{
    const QStringList scripts = backupAndUnpack();
    d.exec("UPDATE Y_2566_Std_1_Student SET Fname='เปลี่ยน'");
    d.exec("UPDATE Y_2567_Std_2_Student SET Fname='เปลี่ยน'");
    const QByteArray otherChanged = content(d, "Y_2567_Std_2_Student");

    const shell::RestoreSummary s = shell::runRestore(d, shell::restoreWorkFolder(app), {"Y_2566_Std_1_Student.sql"},
                                                      shell::RestoreMode::RollbackOnError);
    EXPECT_TRUE(s.complete());
    EXPECT_EQ(d.scalar("SELECT count(*) FROM Y_2566_Std_1_Student WHERE Fname='สมชาย'").toInt(), 8);
    EXPECT_EQ(content(d, "Y_2567_Std_2_Student"), otherChanged);
    EXPECT_TRUE(d.indexExists("Y_2566_Std_1_Student_SCLINK"));
}

TEST_F(BackupRestore, FailingStatementRollsItsTableBackAndIsReported)
{
    const QByteArray before = content(d, "Y_2567_Std_2_Student");
    const QString work = shell::restoreWorkFolder(app);
    QDir().mkpath(work);
    QFile f(work + "Y_2567_Std_2_Student.sql");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("BEGIN TRANSACTION;\n"
            "DROP TABLE IF EXISTS \"Y_2567_Std_2_Student\";\n"
            "CREATE TABLE \"Y_2567_Std_2_Student\" (SCLINK varchar(20), STD_ID INTEGER PRIMARY KEY);\n"
            "INSERT INTO \"Y_2567_Std_2_Student\" (SCLINK) VALUES('a;b');\n"
            "INSERT INTO \"Y_2567_Std_2_Student\" (NoSuchColumn) VALUES('x');\n"
            "INSERT INTO \"Y_2567_Std_2_Student\" (SCLINK) VALUES('c');\n"
            "COMMIT;\n");
    f.close();

    // Default: the table keeps what it had; the failing statement and its error are listed.
    shell::RestoreSummary s = shell::runRestore(d, work, {"Y_2567_Std_2_Student.sql"}, shell::RestoreMode::RollbackOnError);
    EXPECT_FALSE(s.complete());
    EXPECT_EQ(s.ran(), 1);
    EXPECT_EQ(s.failed(), 1);
    EXPECT_EQ(s.rolledBack(), 1);
    ASSERT_EQ(s.outcomes[0].failures.size(), 1);
    EXPECT_TRUE(s.outcomes[0].failures[0].statement.contains("NoSuchColumn"));
    EXPECT_TRUE(s.outcomes[0].failures[0].error.contains("NoSuchColumn"));
    EXPECT_FALSE(s.message().contains("Complete"));
    EXPECT_TRUE(s.failureReport().contains("Y_2567_Std_2_Student.sql"));
    EXPECT_EQ(content(d, "Y_2567_Std_2_Student"), before);
    EXPECT_FALSE(d.inTransaction());

    // The old behaviour on request: every other statement runs, the failure is still listed.
    s = shell::runRestore(d, work, {"Y_2567_Std_2_Student.sql"}, shell::RestoreMode::ContinueOnError);
    EXPECT_EQ(s.failed(), 1);
    EXPECT_EQ(s.rolledBack(), 0);
    EXPECT_EQ(d.rows("SELECT SCLINK FROM Y_2567_Std_2_Student ORDER BY rowid"),
              (QList<QVariantList>{{QString("a;b")}, {QString("c")}}));
    EXPECT_FALSE(d.inTransaction());
}

namespace {

// A dump of Y_2567_Std_2_Student as the backup writes it: `students` students, `fault` put in
// front of the row of student 150 (on line 153, after the comment, DROP and CREATE lines).
QByteArray studentDump(const QByteArray &fault, int students = 300)
{
    QByteArray s = "-- Zorv table dump: Y_2567_Std_2_Student\n"
                   "DROP TABLE IF EXISTS \"Y_2567_Std_2_Student\";\n"
                   "CREATE TABLE \"Y_2567_Std_2_Student\" (SCLINK varchar(20), Fname varchar(50), Lname varchar(50),"
                   " STD_ID INTEGER PRIMARY KEY AUTOINCREMENT);\n";
    for (int i = 1; i <= students; ++i) {
        if (i == 150)
            s += fault;
        s += QStringLiteral("INSERT INTO \"Y_2567_Std_2_Student\" (\"SCLINK\",\"Fname\",\"Lname\",\"STD_ID\") "
                            "VALUES('%1','สมหญิง%1','รักเรียน O''Brien',%1);\n")
                 .arg(i, 5, 10, QChar('0'))
                 .toUtf8();
    }
    return s;
}

QByteArray withNul(const char *before, const char *after)
{
    return QByteArray(before) + QByteArray(1, '\0') + QByteArray(after);
}

} // namespace

TEST_F(BackupRestore, ScriptThatCannotBeReadWholeFailsAndLeavesItsTableAsItWas)
{
    // SQLite reads no further than a NUL byte; whatever follows it must not be taken as the
    // script's end. A NUL inside a comment, and empty statements, hide nothing.
    const struct {
        const char *name;
        QByteArray fault;
        bool readWhole;
    } cases[] = {
        {"NUL between two rows", withNul("", ""), false},
        {"NUL and a line between two rows", withNul("", "\n"), false},
        {"NUL inside a text", withNul("INSERT INTO \"Y_2567_Std_2_Student\" (\"SCLINK\") VALUES('a", "b');\n"), false},
        {"NUL before a row's ';'", withNul("INSERT INTO \"Y_2567_Std_2_Student\" (\"SCLINK\") VALUES('ab')", ";\n"), false},
        {"NUL after a comment", withNul("/* note */ ", "\n"), false},
        {"NUL in a comment", withNul("-- note", " more\n"), true},
        {"empty statements", ";\n ; ;\n", true},
    };
    const QMap<QString, QByteArray> before = snapshot(d);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const shell::RestoreSummary s = restoreStudents(studentDump(c.fault), shell::RestoreMode::RollbackOnError);
        if (c.readWhole) {
            EXPECT_TRUE(s.complete()) << s.failureReport().toStdString();
            EXPECT_EQ(d.scalar("SELECT count(*) FROM Y_2567_Std_2_Student").toInt(), 300);
            continue;
        }
        EXPECT_FALSE(s.complete());
        EXPECT_EQ(s.failed(), 1);
        EXPECT_FALSE(s.message().contains("Complete"));
        EXPECT_TRUE(s.failureReport().contains("Y_2567_Std_2_Student.sql บรรทัด 153:"))
            << s.failureReport().toStdString();
        EXPECT_TRUE(snapshot(d) == before);
    }
}

TEST_F(BackupRestore, BrokenQuoteInALargeScriptIsReportedAtItsLine)
{
    // A quote left open on line 153 pairs with the next row's quotes: every ';' after it lies
    // inside a text, up to the end of a script of about 2 MB.
    const QByteArray script = studentDump("INSERT INTO \"Y_2567_Std_2_Student\" (\"SCLINK\") VALUES('open);\n", 16000);
    ASSERT_GT(script.size(), 2 << 20);
    const QMap<QString, QByteArray> before = snapshot(d);
    for (shell::RestoreMode mode : {shell::RestoreMode::RollbackOnError, shell::RestoreMode::ContinueOnError}) {
        SCOPED_TRACE(int(mode));
        const shell::RestoreSummary s = restoreStudents(script, mode);
        EXPECT_EQ(s.failed(), 1);
        ASSERT_EQ(s.outcomes.size(), 1);
        ASSERT_EQ(s.outcomes[0].failures.size(), 1);
        EXPECT_TRUE(s.outcomes[0].failures[0].statement.startsWith(
            "INSERT INTO \"Y_2567_Std_2_Student\" (\"SCLINK\") VALUES('open);"));
        EXPECT_TRUE(s.failureReport().contains("Y_2567_Std_2_Student.sql บรรทัด 153:"))
            << s.failureReport().left(300).toStdString();
        if (mode == shell::RestoreMode::RollbackOnError) {
            EXPECT_TRUE(snapshot(d) == before);
        } else {
            // The rows before the broken statement stay; nothing after it can be told apart.
            EXPECT_EQ(d.scalar("SELECT count(*) FROM Y_2567_Std_2_Student").toInt(), 149);
        }
    }
}

namespace {

// Runs the script through the restore and, for comparison, through SQLite alone, on new
// databases made by `schema`; the tables must come out the same, value for value and type for
// type, counters included. The restore's outcome.
shell::ScriptOutcome expectSameAsSQLite(const QString &schema, const QByteArray &script, const QList<const char *> &tables)
{
    db::Database restored(":memory:"), plain(":memory:");
    restored.execScript(schema);
    plain.execScript(schema);
    const shell::ScriptOutcome o = shell::runRestoreScript(restored, "t.sql", script, shell::RestoreMode::RollbackOnError);
    EXPECT_FALSE(o.failed()) << (o.failed() ? o.failures[0].error.toStdString() : std::string());
    plain.execScript(QString::fromUtf8(script));
    for (const char *table : tables)
        EXPECT_EQ(content(restored, table), content(plain, table)) << table;
    EXPECT_EQ(restored.rows("SELECT name, seq FROM sqlite_sequence ORDER BY name"),
              plain.rows("SELECT name, seq FROM sqlite_sequence ORDER BY name"));
    return o;
}

} // namespace

TEST(RestoreScript, TransactionStatementsOfAScript)
{
    db::Database d(":memory:");
    d.execScript("CREATE TABLE t(a)");
    // BEGIN/COMMIT do not end the script's savepoint; ROLLBACK undoes the script's work so far;
    // savepoints of the script itself work as usual.
    const shell::ScriptOutcome o = shell::runRestoreScript(
        d, "t.sql",
        "begin; INSERT INTO t VALUES(1); /* c */ ROLLBACK; INSERT INTO t VALUES(2); SAVEPOINT s; INSERT INTO t VALUES(3);"
        " ROLLBACK TO s; RELEASE s; END TRANSACTION; -- trailing comment",
        shell::RestoreMode::RollbackOnError);
    EXPECT_FALSE(o.failed());
    EXPECT_TRUE(o.rolledBack);
    EXPECT_EQ(d.rows("SELECT a FROM t"), (QList<QVariantList>{{qlonglong(2)}}));
    EXPECT_FALSE(d.inTransaction());

    EXPECT_EQ(shell::transactionWord("  -- x\n commit", 15), shell::TransactionWord::Commit);
    EXPECT_EQ(shell::transactionWord("ROLLBACK TRANSACTION TO SAVEPOINT a", 35), shell::TransactionWord::None);
    EXPECT_EQ(shell::transactionWord("BEGINNING", 9), shell::TransactionWord::None);

    // A statement that does not even parse is reported with its own text only.
    const shell::ScriptOutcome bad =
        shell::runRestoreScript(d, "t.sql", "INSERT INTO t VALUES(9); INSERT INTO t VALUES('x;y' ,, ); INSERT INTO t VALUES(10);",
                                shell::RestoreMode::ContinueOnError);
    ASSERT_EQ(bad.failures.size(), 1);
    EXPECT_EQ(bad.failures[0].statement, "INSERT INTO t VALUES('x;y' ,, );");
    EXPECT_EQ(d.scalar("SELECT group_concat(a) FROM t").toString(), "2,9,10");
}

TEST(RestoreScript, RowsAreStoredAsSQLiteItselfReadsTheirStatements)
{
    // Each script runs through the restore and, for comparison, through SQLite alone; the tables
    // must come out the same, value for value and type for type, whatever form the rows take.
    const char *const schema =
        "CREATE TABLE t (tx text, nu decimal(18,2), it integer, re float, an, STD_ID INTEGER PRIMARY KEY AUTOINCREMENT);"
        "CREATE TABLE u (k integer UNIQUE)";
    const struct {
        const char *name;
        const char *script;
    } cases[] = {
        {"integers", "INSERT INTO \"t\" (\"tx\",\"nu\",\"it\",\"re\",\"an\") VALUES(0,-0,42,-42,9223372036854775807);"
                     "INSERT INTO \"t\" (\"tx\",\"nu\",\"it\",\"re\",\"an\") VALUES(-9223372036854775808,9223372036854775808,"
                     "12345678901234567890123,+7,- 8);"},
        {"reals", "INSERT INTO \"t\" (\"tx\",\"nu\",\"it\",\"re\",\"an\") VALUES(0.1,-0.0,3.0,1e999,-1e999);"
                  "INSERT INTO \"t\" (\"tx\",\"nu\",\"it\",\"re\",\"an\") VALUES(.5,5.,1E5,0.30000000000000004,"
                  "2.2250738585072011e-308);"
                  "INSERT INTO \"t\" (\"tx\",\"nu\",\"it\",\"re\",\"an\") VALUES(-5.396236579598856e-306,"
                  "1.7228395010027857e-298,4.9406564584124654e-324,123456789.125,1.5e-300);"},
        {"texts", "INSERT INTO \"t\" (\"tx\",\"nu\",\"it\",\"re\",\"an\") VALUES('','it''s','ไทย ''ก''','a;b','12');"
                  "INSERT INTO \"t\" (\"tx\",\"nu\",\"it\",\"re\",\"an\") VALUES('line1\nline2','3.50','0042','1e3',' 7');"},
        {"blobs and NULL", "INSERT INTO \"t\" (\"tx\",\"nu\",\"it\",\"re\",\"an\") VALUES(X'',X'00FF',x'abcd',NULL,null);"},
        {"expressions", "INSERT INTO \"t\" (\"tx\",\"nu\",\"it\",\"re\",\"an\") VALUES(1+1,CAST(X'6100' AS TEXT),"
                        "(3.0 * 2),(4503599627370497.0 * 1024),-'5');"},
        {"other forms", "insert  into t\n(tx, an)\nvalues ( 'x' , 1 ) ;"
                        "INSERT INTO [t] (`tx`) VALUES('y');"
                        "INSERT INTO t VALUES('all',1,2,3,4,NULL);"
                        "INSERT INTO t (tx) VALUES('a'),('b');"
                        "INSERT INTO t (tx) VALUES('no end')"},
        {"sequence", "INSERT INTO t (tx) VALUES('n');DELETE FROM sqlite_sequence WHERE name='t';"
                     "INSERT INTO sqlite_sequence(name,seq) VALUES('t',77);INSERT INTO t (tx) VALUES('after');"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        expectSameAsSQLite(schema, c.script, {"t"});
    }
    {
        SCOPED_TRACE("every byte value, in digits of either case");
        QByteArray every;
        for (int b = 0; b < 256; ++b)
            every += QByteArray::number(b + 256, 16).mid(1);
        expectSameAsSQLite(schema, "INSERT INTO t (tx,nu) VALUES(X'" + every + "',X'" + every.toUpper() + "');", {"t"});
    }
    for (const QByteArray &bad : {QByteArray("X'0G'"), QByteArray("X'g0'"), QByteArray("X'0 '"), QByteArray("X'0:'")}) {
        // Not a BLOB: SQLite's own reading refuses the row.
        SCOPED_TRACE(bad.toStdString());
        db::Database d(":memory:");
        d.execScript(schema);
        const QByteArray row = "INSERT INTO t (tx) VALUES(" + bad + ");";
        const shell::ScriptOutcome o = shell::runRestoreScript(d, "t.sql", row, shell::RestoreMode::ContinueOnError);
        ASSERT_EQ(o.failures.size(), 1);
        EXPECT_EQ(o.failures[0].statement, QString::fromUtf8(row));
        EXPECT_TRUE(o.failures[0].error.contains("unrecognized token")) << o.failures[0].error.toStdString();
        EXPECT_EQ(d.scalar("SELECT count(*) FROM t").toInt(), 0);
    }

    // A row the table refuses is reported with its own statement and SQLite's message; the rows
    // before it are undone with it.
    db::Database d(":memory:");
    d.execScript(schema);
    const QByteArray twice = "INSERT INTO u (k) VALUES(1);\nINSERT INTO u (k) VALUES(1);\nINSERT INTO u (k) VALUES(2);";
    const shell::ScriptOutcome o = shell::runRestoreScript(d, "u.sql", twice, shell::RestoreMode::RollbackOnError);
    ASSERT_EQ(o.failures.size(), 1);
    EXPECT_EQ(o.failures[0].statement, "INSERT INTO u (k) VALUES(1);");
    EXPECT_TRUE(o.failures[0].error.contains("UNIQUE")) << o.failures[0].error.toStdString();
    EXPECT_TRUE(o.rolledBack);
    EXPECT_EQ(d.scalar("SELECT count(*) FROM u").toInt(), 0);
    const shell::ScriptOutcome go = shell::runRestoreScript(d, "u.sql", twice, shell::RestoreMode::ContinueOnError);
    EXPECT_EQ(go.failures.size(), 1);
    EXPECT_EQ(go.statements, 2);
    EXPECT_EQ(d.scalar("SELECT group_concat(k) FROM u").toString(), "1,2");
}

TEST(RestoreScript, LongRunsOfRowsComeOutAsRowByRow)
{
    // Runs of rows go into the database many at a time; the tables must still come out exactly
    // as SQLite makes them from the rows one by one: order, types, counters, and runs broken by
    // other statements, other column lists and tables too wide for a full batch.
    QString wideCols;
    for (int c = 0; c < 300; ++c)
        wideCols += QString("c%1 text, ").arg(c);
    const QString schema = "CREATE TABLE t (tx text, nu decimal(18,2), bl blob, STD_ID INTEGER PRIMARY KEY AUTOINCREMENT);"
                           "CREATE TABLE v (a, STD_ID INTEGER PRIMARY KEY AUTOINCREMENT);"
                           "CREATE TABLE w (" + wideCols + "STD_ID INTEGER PRIMARY KEY AUTOINCREMENT);";
    auto tRow = [](int i) {
        return QString("INSERT INTO \"t\" (\"tx\",\"nu\",\"bl\",\"STD_ID\") VALUES(%1,%2,%3,%4);\n")
            .arg(i % 7 == 0 ? QString("NULL") : QString("'ไทย ''%1'' ;'").arg(i), i % 3 ? QString::number(i * 0.25) : QString("'%1'").arg(i),
                 i % 5 ? QString("X'%1FF'").arg(i % 256, 2, 16, QChar('0')) : QString("NULL"))
            .arg(i * 2);
    };
    QByteArray longRun, interrupted, mixed, wide;
    for (int i = 1; i <= 1203; ++i)
        longRun += tRow(i).toUtf8();
    for (int i = 1; i <= 900; ++i) {
        interrupted += tRow(i).toUtf8();
        if (i % 400 == 0)
            interrupted += "INSERT INTO v (a) VALUES('between');\nUPDATE t SET tx = 'changed' WHERE STD_ID = 2;\n";
    }
    for (int i = 1; i <= 600; ++i)
        mixed += (i % 250 == 0 ? QString("INSERT INTO \"t\" (\"tx\") VALUES('short %1');\n").arg(i) : tRow(i)).toUtf8();
    mixed += "DELETE FROM sqlite_sequence WHERE name='t';\nINSERT INTO sqlite_sequence(name,seq) VALUES('t',5000);\n";
    mixed += tRow(7000).toUtf8() + "INSERT INTO \"t\" (\"tx\") VALUES('numbered after');\n";
    for (int i = 1; i <= 250; ++i) {
        QStringList cols, vals;
        for (int c = 0; c < 300; ++c) {
            cols << QString("c%1").arg(c);
            vals << QString("'r%1c%2'").arg(i).arg(c);
        }
        wide += QString("INSERT INTO w (%1) VALUES(%2);\n").arg(cols.join(','), vals.join(',')).toUtf8();
    }
    const struct {
        const char *name;
        QByteArray script;
    } cases[] = {{"long run", longRun}, {"broken by other statements", interrupted}, {"other column lists", mixed}, {"wide rows", wide}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(expectSameAsSQLite(schema, c.script, {"t", "v", "w"}).statements, c.script.count(";\n"));
    }

    // A refused row deep inside a run is reported by itself: rolled back with everything before
    // it, or skipped while the rows around it stay.
    QByteArray clash;
    for (int i = 1; i <= 1000; ++i)
        clash += QString("INSERT INTO u (k) VALUES(%1);\n").arg(i == 777 ? 5 : i).toUtf8();
    db::Database d(":memory:");
    d.execScript("CREATE TABLE u (k integer UNIQUE)");
    const shell::ScriptOutcome o = shell::runRestoreScript(d, "u.sql", clash, shell::RestoreMode::RollbackOnError);
    ASSERT_EQ(o.failures.size(), 1);
    EXPECT_EQ(o.failures[0].statement, "INSERT INTO u (k) VALUES(5);");
    EXPECT_TRUE(o.failures[0].error.contains("UNIQUE")) << o.failures[0].error.toStdString();
    EXPECT_TRUE(o.rolledBack);
    EXPECT_EQ(d.scalar("SELECT count(*) FROM u").toInt(), 0);
    const shell::ScriptOutcome go = shell::runRestoreScript(d, "u.sql", clash, shell::RestoreMode::ContinueOnError);
    ASSERT_EQ(go.failures.size(), 1);
    EXPECT_EQ(go.failures[0].statement, "INSERT INTO u (k) VALUES(5);");
    EXPECT_EQ(go.statements, 999);
    EXPECT_EQ(d.scalar("SELECT count(*) FROM u").toInt(), 999);
    EXPECT_EQ(d.scalar("SELECT group_concat(k) FROM (SELECT k FROM u WHERE k BETWEEN 775 AND 779 ORDER BY rowid)").toString(),
              "775,776,778,779");
}

TEST(RestoreArchive, MembersOutsideTheWorkFolderAreRefused)
{
    QTemporaryDir tmp;
    const QString zip = tmp.path() + "/a.zip";
    writeZip(zip, {{"../evil.sql", "x"}, {"/abs.sql", "x"}, {"sub/inner.sql", "x"}, {"Std_A.sql", "SELECT 1;"}});
    const QString work = tmp.path() + "/work/";
    const shell::UnpackResult u = shell::unpackArchive(zip, work);
    EXPECT_TRUE(u.ok());
    EXPECT_EQ(u.files, QStringList{"Std_A.sql"});
    EXPECT_EQ(u.refused, (QStringList{"../evil.sql", "/abs.sql", "sub/inner.sql"}));
    EXPECT_FALSE(QFile::exists(tmp.path() + "/evil.sql"));
    EXPECT_EQ(shell::listWorkFolder(work), QStringList{"Std_A.sql"});

    EXPECT_FALSE(shell::unpackArchive(tmp.path() + "/missing.zip", work).ok());
}

namespace {

// Sets the unpacked size that the archive declares for `member`, in its local and central
// headers.
void declareSize(const QString &zip, const QByteArray &member, quint32 size)
{
    QFile f(zip);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    int patched = 0;
    for (qsizetype at = bytes.indexOf(member); at >= 0; at = bytes.indexOf(member, at + 1)) {
        qsizetype field = -1;
        if (at >= 30 && bytes.mid(at - 30, 4) == QByteArray("PK\x03\x04", 4))
            field = at - 30 + 22;
        else if (at >= 46 && bytes.mid(at - 46, 4) == QByteArray("PK\x01\x02", 4))
            field = at - 46 + 24;
        if (field < 0)
            continue;
        for (int i = 0; i < 4; ++i)
            bytes[field + i] = char((size >> (8 * i)) & 0xFF);
        ++patched;
    }
    ASSERT_EQ(patched, 2);
    f.seek(0);
    f.write(bytes);
}

} // namespace

TEST(RestoreArchive, MemberUnpackingBeyondTheLimitsIsRefusedAndNothingIsWritten)
{
    QByteArray text;
    for (int i = 0; text.size() < 65536; ++i)
        text += QStringLiteral("INSERT INTO \"Y_2566_Std_1_Student\" (\"SCLINK\") VALUES('%1');\n").arg(i).toUtf8();
    const struct {
        const char *name;
        QByteArray content;
        quint32 declared; // 0: as written
    } cases[] = {
        {"packed a thousandfold", QByteArray(8 << 20, ' '), 0},
        {"declared larger than any script", "SELECT 1;", 0xC0000000u},
        {"inflating beyond its declared size", text, 1000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir tmp;
        const QString work = tmp.path() + "/TempPath/";
        QDir().mkpath(work);
        QFile old(work + "Std_Startup_set.sql");
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("-- kept");
        old.close();
        const QString zip = tmp.path() + "/Zorv_20240605_143012.zip";
        writeZip(zip, {{"Std_Startup_set.sql", "-- from the archive"}, {"Y_2566_Std_1_Student.sql", c.content}});
        if (c.declared)
            declareSize(zip, "Y_2566_Std_1_Student.sql", c.declared);

        const shell::UnpackResult u = shell::unpackArchive(zip, work);
        EXPECT_FALSE(u.ok());
        EXPECT_TRUE(u.error.contains("Y_2566_Std_1_Student.sql")) << u.error.toStdString();
        EXPECT_TRUE(u.files.isEmpty());
        EXPECT_EQ(QDir(work).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"Std_Startup_set.sql"});
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), "-- kept");
        old.close();
    }
}

// Members are unpacked two at a time: of two damaged ones, the first in the archive is told, and
// nothing reaches the work folder.
TEST(RestoreArchive, OfDamagedMembersTheFirstInTheArchiveIsTold)
{
    QByteArray text;
    for (int i = 0; text.size() < 200000; ++i)
        text += QStringLiteral("INSERT INTO \"T\" (\"SCLINK\") VALUES('%1');\n").arg(i).toUtf8();
    QTemporaryDir tmp;
    const QString work = tmp.path() + "/TempPath/";
    const QString zip = tmp.path() + "/Zorv_20240605_143012.zip";
    QList<QPair<QString, QByteArray>> members;
    for (int i = 0; i < 12; ++i)
        members.append({QStringLiteral("Y_25%1_Std_1_Student.sql").arg(50 + i), text + QByteArray::number(i)});
    writeZip(zip, members);
    declareSize(zip, "Y_2555_Std_1_Student.sql", 1000);
    declareSize(zip, "Y_2556_Std_1_Student.sql", 1000);
    for (int round = 0; round < 5; ++round) {
        const shell::UnpackResult u = shell::unpackArchive(zip, work);
        EXPECT_FALSE(u.ok());
        EXPECT_TRUE(u.error.startsWith(QStringLiteral("แตกแฟ้ม Y_2555_Std_1_Student.sql ไม่ได้")))
            << u.error.toStdString();
        EXPECT_TRUE(u.files.isEmpty());
        EXPECT_TRUE(QDir(work).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    }
    // Whole, every member arrives as it was packed.
    writeZip(zip, members);
    const shell::UnpackResult u = shell::unpackArchive(zip, work);
    ASSERT_TRUE(u.ok()) << u.error.toStdString();
    ASSERT_EQ(u.files.size(), members.size());
    for (const auto &m : members) {
        QFile f(work + m.first);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << m.first.toStdString();
        EXPECT_EQ(f.readAll(), m.second) << m.first.toStdString();
    }
}

TEST(RestoreSelection, Selectors)
{
    const QStringList n = {"Std_Startup_set.sql", "Y_2565_Std_1_Student.sql", "Y_2566_Std_2_Edu_00.sql",
                           "y_2567_Std_3_Student.sql", "Note2566.txt"};
    struct Case {
        const char *what;
        std::function<void(QList<bool> &)> apply;
        QList<bool> expected;
    } cases[] = {
        {"all", [&](QList<bool> &c) { shell::restoreselect::all(c, true); }, {true, true, true, true, true}},
        {"std", [&](QList<bool> &c) { shell::restoreselect::globals(n, c, true); }, {true, false, false, true, true}},
        {"=", [&](QList<bool> &c) { shell::restoreselect::sameYear(n, c, "2566", true); }, {false, false, true, false, true}},
        {">=", [&](QList<bool> &c) { shell::restoreselect::fromYear(n, c, "2566", true); }, {false, false, true, true, false}},
        {"empty year", [&](QList<bool> &c) { shell::restoreselect::sameYear(n, c, "", true);
                                             shell::restoreselect::fromYear(n, c, "", true); },
         {false, false, false, false, false}},
    };
    for (const Case &c : cases) {
        QList<bool> checked(n.size(), false);
        c.apply(checked);
        EXPECT_EQ(checked, c.expected) << c.what;
    }
}

// The year box typed in Thai digits or pasted with blanks around the year selects as the year
// itself does; a box of blanks selects nothing.
TEST(RestoreSelection, TypedYearsSelectAsTheYearDoes)
{
    const QStringList n = {"Std_Startup_set.sql", "Y_2565_Std_1_Student.sql", "Y_2566_Std_2_Edu_00.sql",
                           "y_2567_Std_3_Student.sql", "Note2566.txt"};
    const struct {
        const char *typed;
        QList<bool> same, from;
    } cases[] = {
        {"๒๕๖๖", {false, false, true, false, true}, {false, false, true, true, false}},
        {"\u200b2566 ", {false, false, true, false, true}, {false, false, true, true, false}},
        {" 2566", {false, false, true, false, true}, {false, false, true, true, false}},
        {" \u00a0", {false, false, false, false, false}, {false, false, false, false, false}},
    };
    for (const auto &c : cases) {
        QList<bool> same(n.size(), false), from(n.size(), false);
        shell::restoreselect::sameYear(n, same, QString::fromUtf8(c.typed), true);
        shell::restoreselect::fromYear(n, from, QString::fromUtf8(c.typed), true);
        EXPECT_EQ(same, c.same) << c.typed;
        EXPECT_EQ(from, c.from) << c.typed;
    }
}

TEST(BackupCommand, CancellingTheFolderPickerWritesNothing)
{
    TempHome home;
    db::Database d(home.path() + "F0000.db");
    d.execScript("CREATE TABLE Std_A(a)");
    QString setting = "Nil";
    QString offered;
    shell::BackupCommandHooks hooks;
    hooks.readFolderSetting = [&] { return setting; };
    hooks.writeFolderSetting = [&](const QString &s) { setting = s; };
    hooks.chooseFolder = [&](const QString &o) { offered = o; return QString(); };
    const shell::PreferencesFile preferences(home.path());

    const shell::BackupResult r = shell::runBackupCommand(d, home.path(), hooks);
    EXPECT_TRUE(r.archivePath.isEmpty());
    EXPECT_EQ(offered, home.path() + "Backup/");
    EXPECT_EQ(setting, "Nil");
    EXPECT_FALSE(preferences.lastBackup().isValid());
    EXPECT_TRUE(QDir(home.path() + "Backup").entryList(QDir::Files).isEmpty());

    // Accepting stores the folder, writes the archive and records the date.
    const QString chosen = home.path() + "elsewhere/";
    QDir().mkpath(chosen);
    hooks.chooseFolder = [&](const QString &) { return chosen; };
    const QDateTime when(QDate(2024, 6, 20), QTime(9, 30));
    const shell::BackupResult ok = shell::runBackupCommand(d, home.path(), hooks, nullptr, when);
    EXPECT_TRUE(QFile::exists(ok.archivePath));
    EXPECT_EQ(setting, chosen);
    EXPECT_EQ(preferences.lastBackup(), when.date());
    EXPECT_EQ(shell::backupDoneMessage(ok), "สำรองข้อมูลเรียบร้อย\n" + chosen + "Zorv_20240620_093000.zip");
}

// The folder kept in the settings is offered as the folder it names, whatever blanks (pasted
// invisible ones too) it was kept with; blanks only offer the default folder.
TEST(BackupCommand, TheKeptFolderIsOfferedWithoutItsBlanks)
{
    TempHome home;
    const QString kept = home.path() + "สำรอง/";
    QDir().mkpath(kept);
    const struct {
        QString stored;
        QString offered;
    } cases[] = {
        {kept, kept},
        {"\u200b" + kept + " ", kept},
        {"\ufeff" + kept + "\u00a0", kept},
        {" \u200b", home.path() + "Backup/"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(shell::offeredBackupFolder(c.stored, home.path()), c.offered) << c.stored.toStdString();
}

// A folder typed into the picker that is not there and cannot be made (a file in its way) is
// told in Thai, naming the folder; no archive is written anywhere and no date is recorded.
TEST(BackupCommand, AChosenFolderThatIsNotThereIsToldAndNothingIsWritten)
{
    TempHome home;
    db::Database d(home.path() + "F0000.db");
    d.execScript("CREATE TABLE Std_A(a); INSERT INTO Std_A VALUES('แถวเดียว')");
    QFile blocker(home.path() + "แฟ้ม");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString chosen = home.path() + "แฟ้ม/สำรอง/";
    shell::BackupCommandHooks hooks;
    hooks.chooseFolder = [&](const QString &) { return chosen; };
    const QDateTime when(QDate(2024, 6, 20), QTime(9, 30));

    try {
        shell::runBackupCommand(d, home.path(), hooks, nullptr, when);
        ADD_FAILURE() << "a folder that is not there was not told";
    } catch (const shell::BackupError &e) {
        EXPECT_EQ(e.message(), "ไม่พบโฟลเดอร์ " + QDir::toNativeSeparators(chosen) + " จึงไม่ได้สำรองข้อมูล");
    }
    EXPECT_FALSE(shell::PreferencesFile(home.path()).lastBackup().isValid());
    QDirIterator it(home.path(), {"*.zip"}, QDir::Files, QDirIterator::Subdirectories);
    EXPECT_FALSE(it.hasNext());
}

// A backup whose date cannot be written to PPWork.ini (a folder in the way of the file) is whole
// and said to be made, and the message says that its date was not kept, why, and that the
// reminder comes again; nothing of PPWork.ini is changed.
TEST(BackupCommand, ADateThatCannotBeKeptIsToldBesideTheWholeArchive)
{
    TempHome home;
    db::Database d(home.path() + "F0000.db");
    d.execScript("CREATE TABLE Std_A(a); INSERT INTO Std_A VALUES('แถวเดียว')");
    const QString chosen = home.path() + "Backup/";
    QDir().mkpath(home.path() + "PPWork.ini");
    shell::BackupCommandHooks hooks;
    hooks.chooseFolder = [&](const QString &) { return chosen; };
    const QDateTime when(QDate(2024, 6, 20), QTime(9, 30));

    const shell::BackupResult r = shell::runBackupCommand(d, home.path(), hooks, nullptr, when);
    EXPECT_EQ(r.archivePath, chosen + "Zorv_20240620_093000.zip");
    EXPECT_EQ(r.members, QStringList{"Std_A.sql"});
    EXPECT_EQ(names(zipMembers(r.archivePath)), QStringList{"Std_A.sql"});
    EXPECT_EQ(shell::backupDoneMessage(r),
              "สำรองข้อมูลเรียบร้อย\n" + r.archivePath + "\nแต่บันทึกวันที่สำรองข้อมูลลงในแฟ้ม " + home.path() +
                  "PPWork.ini ไม่ได้: ชื่อนี้เป็นโฟลเดอร์ ไม่ใช่แฟ้ม (Is a directory)\n"
                  "เมื่อเปิดโปรแกรมครั้งต่อไปจะยังเตือนให้สำรองข้อมูล");
    EXPECT_TRUE(QFileInfo(home.path() + "PPWork.ini").isDir());
    EXPECT_TRUE(QDir(home.path() + "PPWork.ini").isEmpty());
    EXPECT_GT(shell::PreferencesFile(home.path()).daysSinceBackup(when.date()), shell::BackupReminderDays);
}

namespace {

// Where a restore run in a child process kills itself.
enum class KillAt { AfterTwoScripts, WhileReplacing };

// Runs the restore of every unpacked script on its own connection and dies by SIGKILL at `at`.
void restoreAndDie(const QString &databasePath, const QString &work, KillAt at)
{
    struct Killer : core::Progress {
        KillAt at;
        bool replacing = false;
        void begin(const QString &caption, int) override { replacing = caption == shell::replaceCaption(); }
        void setValue(int v) override
        {
            if (at == KillAt::WhileReplacing && replacing && v > 0 && v < 100)
                raise(SIGKILL);
        }
    } killer;
    killer.at = at;
    db::Database child(databasePath);
    int scripts = 0;
    shell::runRestore(child, work, shell::listWorkFolder(work), shell::RestoreMode::RollbackOnError, &killer,
                      [&](const shell::ScriptOutcome &) {
                          if (at == KillAt::AfterTwoScripts && ++scripts == 2)
                              raise(SIGKILL);
                      });
    std::_Exit(0); // not killed: the parent sees a plain exit
}

} // namespace

TEST_F(BackupRestore, KilledRestoreLeavesTheDatabaseAsItWasAndItsCopyGoesAtTheNextStart)
{
    // Enough pages that the replacement takes many steps.
    d.exec(QStringLiteral("INSERT INTO Y_2567_Std_2_Student_SubPicture (SCLINK, Picture) VALUES ('big', zeroblob(600000))"));
    const QStringList scripts = backupAndUnpack();
    ASSERT_GE(scripts.size(), 3);
    // The database moves on after the backup: a restore would bring every table back.
    d.exec(QStringLiteral("UPDATE Y_2566_Std_1_Student SET Fname = 'ใหม่'"));
    d.exec(QStringLiteral("DELETE FROM Y_2567_Std_2_Student"));
    d.exec(QStringLiteral("UPDATE Std_System_Form SET Score = 9"));
    const QMap<QString, QByteArray> before = snapshot(d);
    const QString path = d.path();
    const QString work = shell::restoreWorkFolder(app);

    for (KillAt at : {KillAt::AfterTwoScripts, KillAt::WhileReplacing}) {
        SCOPED_TRACE(int(at));
        d.close();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            restoreAndDie(path, work, at);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        EXPECT_TRUE(QFileInfo::exists(shell::restoreCopyPath(path)));
        if (at == KillAt::WhileReplacing) {
            // Killed between the dated name of the database and the renaming of the restored copy.
            EXPECT_EQ(shell::earlierDatabases(path).size(), 1);
        }
        d.open(path);
        EXPECT_EQ(d.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        EXPECT_TRUE(snapshot(d) == before);
        shell::removeRestoreCopy(path); // what the next start does
        EXPECT_FALSE(QFileInfo::exists(shell::restoreCopyPath(path)));
        // A dated copy left there keeps what it held: the registrar's next change is the
        // database's alone.
        d.exec(QStringLiteral("UPDATE Std_System_Form SET Score = 7"));
        for (const shell::EarlierDatabase &e : shell::earlierDatabases(path)) {
            db::Database kept(e.path);
            EXPECT_TRUE(snapshot(kept) == before) << e.path.toStdString();
        }
        d.exec(QStringLiteral("UPDATE Std_System_Form SET Score = 9"));
    }

    // Not killed, the same restore replaces the database and leaves no copy.
    const shell::RestoreSummary s = shell::runRestore(d, work, scripts, shell::RestoreMode::RollbackOnError);
    EXPECT_TRUE(s.complete()) << s.message().toStdString();
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT count(*) FROM Y_2566_Std_1_Student WHERE Fname = 'สมชาย'")).toInt(), 8);
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT count(*) FROM Y_2567_Std_2_Student")).toInt(), 1);
    EXPECT_FALSE(QFileInfo::exists(shell::restoreCopyPath(path)));
    EXPECT_EQ(d.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

TEST_F(BackupRestore, FoldersOfKilledBackupsGoAtTheNextBackupButNotThoseOfRunningOnes)
{
    // Folders that are not a backup's own stay whatever they hold.
    const QString temp = app + "TempPath/";
    for (const QString &other : {QString("backup-notes1"), QString("backup-x"), QString("Other")}) {
        QDir().mkpath(temp + other);
        QFile f(temp + other + (other == "backup-notes1" ? "/notes.txt" : "/0.part"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString path = d.path();
    d.close();
    backupchild::runUntil(path, app, SIGKILL); // its members fit in memory: it made no folder
    EXPECT_EQ(backupchild::workFolders(app), (QStringList{"backup-notes1", "backup-x"}));
    // Backups whose members go through part files, which make their folders.
    backupchild::StoppedBackup running(path, app, 0); // a backup running now
    const QStringList whileRunning = backupchild::workFolders(app);
    backupchild::runUntil(path, app, SIGKILL, 0);
    const QStringList afterKill = backupchild::workFolders(app);
    d.open(path);
    EXPECT_EQ(whileRunning.size(), 3); // the running one's, backup-notes1 and backup-x
    ASSERT_EQ(afterKill.size(), 4);

    shell::writeBackup(d, backups, app, when);
    EXPECT_EQ(backupchild::workFolders(app), whileRunning);
    running.kill();
    shell::writeBackup(d, backups, app, when);
    EXPECT_EQ(backupchild::workFolders(app), (QStringList{"backup-notes1", "backup-x"}));
    QStringList left = QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    left.sort();
    EXPECT_EQ(left, (QStringList{"Other", "backup-notes1", "backup-x"}));
    EXPECT_TRUE(QFile::exists(temp + "backup-notes1/notes.txt"));
}

TEST_F(BackupRestore, BackupOntoAFullDiskNamesTheFolderAndTheSystemsReason)
{
    // A photo table larger than the small disk, of bytes that do not pack.
    const QByteArray photo = bytesThatDoNotPack(600000, 11);
    d.exec("INSERT INTO Y_2567_Std_2_Student_SubPicture (SCLINK, Picture) VALUES ('big', ?)", {photo});
    const QString full = QString::fromLocal8Bit(std::strerror(ENOSPC));
    const QMap<QString, QByteArray> before = snapshot(d);
    // The backup folder's disk must take the archive; the work folder's is needed only for
    // members that do not fit in memory (BackupMemberOutput's tests fill it), so a backup
    // whose work folder has little room goes through.
    const struct {
        const char *name;
        QString folder; // the small one
        bool fails;
    } cases[] = {
        {"backup folder", backups, true},
        {"work folder", app + "TempPath/", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QString message;
        shell::BackupResult r;
        {
            SmallDisk disk(c.folder, 256);
            if (!disk.mounted())
                GTEST_SKIP() << "mounting a small file system needs root";
            try {
                r = shell::writeBackup(d, backups, app, when);
                EXPECT_FALSE(c.fails) << "the backup did not fail";
            } catch (const shell::BackupError &e) {
                message = e.message();
                EXPECT_TRUE(c.fails) << message.toStdString();
            }
            EXPECT_TRUE(backupchild::workFolders(app).isEmpty());
            EXPECT_EQ(QDir(backups).entryList(QDir::Files | QDir::Hidden).isEmpty(), c.fails);
        }
        if (c.fails) {
            EXPECT_TRUE(message.contains(c.folder)) << message.toStdString();
            EXPECT_TRUE(message.contains(full)) << message.toStdString();
            EXPECT_FALSE(message.contains("deflate")) << message.toStdString();
        } else {
            const shell::RestoreSummary s = restoreIntoEmptied(unpack(r.archivePath));
            EXPECT_TRUE(s.complete()) << s.failureReport().toStdString();
            EXPECT_TRUE(snapshot(d) == before);
        }
        EXPECT_FALSE(d.inTransaction());
    }
}

TEST(RestoreArchive, ArchiveThatDoesNotFitOnTheDiskIsRefusedBeforeUnpacking)
{
    QTemporaryDir tmp;
    const QString work = tmp.path() + "/TempPath/";
    SmallDisk disk(work, 256);
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a small file system needs root";
    // Two photo tables of bytes that do not pack, together larger than the disk.
    const QByteArray photos = bytesThatDoNotPack(200000, 5);
    const QString zip = tmp.path() + "/Zorv_20240605_143012.zip";
    writeZip(zip, {{"Y_2566_Std_1_Student_SubPicture.sql", photos}, {"Y_2567_Std_1_Student_SubPicture.sql", photos}});

    const shell::UnpackResult u = shell::unpackArchive(zip, work);
    EXPECT_FALSE(u.ok());
    EXPECT_TRUE(u.error.contains(work)) << u.error.toStdString();
    EXPECT_TRUE(u.files.isEmpty());
    EXPECT_TRUE(QDir(work).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(BackupRestore, WorkFolderDiskWithoutRoomIsToldAsAFullDiskNotAsAFolderInUse)
{
    const QString work = app + "TempPath/";
    SmallDisk disk(work, 256);
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a small file system needs root";
    fillDisk(work, 0);
    ASSERT_LT(QStorageInfo(work).bytesAvailable(), 4096);
    // Members that fit in memory need no work folder; those that go through part files do.
    const struct {
        const char *name;
        size_t memoryBudget;
        bool fails;
    } cases[] = {
        {"members in memory", shell::kBackupMemoryBudget, false},
        {"members in part files", 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(backups).removeRecursively();
        QDir().mkpath(backups);
        QString message;
        try {
            shell::writeBackup(d, backups, app, when, nullptr, c.memoryBudget);
            EXPECT_FALSE(c.fails) << "the backup did not fail";
        } catch (const shell::BackupError &e) {
            message = e.message();
            EXPECT_TRUE(c.fails) << message.toStdString();
        }
        EXPECT_EQ(message.contains(QString::fromLocal8Bit(std::strerror(ENOSPC))), c.fails) << message.toStdString();
        EXPECT_EQ(message.contains(QStringLiteral("ดิสก์เต็ม")), c.fails) << message.toStdString();
        EXPECT_FALSE(message.contains(QStringLiteral("โปรแกรมอื่นใช้"))) << message.toStdString();
        EXPECT_EQ(QDir(backups).entryList(QDir::Files | QDir::Hidden).isEmpty(), c.fails);
    }
}

TEST(RestoreArchive, DiskThatFillsWhileAMemberIsUnpackedIsToldWithTheSystemsReason)
{
    QTemporaryDir tmp;
    const QString work = tmp.path() + "/TempPath/";
    SmallDisk disk(work, 512);
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a small file system needs root";
    const QByteArray photos = bytesThatDoNotPack(200000, 7);
    const QString zip = tmp.path() + "/Zorv_20240605_143012.zip";
    writeZip(zip, {{"Y_2566_Std_1_Student_SubPicture.sql", photos}});
    // The archive fits when it is checked; then another program takes the room but a little.
    bool filled = false;
    const shell::UnpackResult u = shell::unpackArchive(zip, work, [&](const QString &, int) {
        if (!std::exchange(filled, true))
            fillDisk(work, 10000);
    });
    ASSERT_TRUE(filled);
    EXPECT_FALSE(u.ok());
    EXPECT_TRUE(u.error.contains(QString::fromLocal8Bit(std::strerror(ENOSPC)))) << u.error.toStdString();
    EXPECT_TRUE(u.error.contains(QStringLiteral("ดิสก์เต็ม"))) << u.error.toStdString();
    EXPECT_FALSE(u.error.contains(QStringLiteral("Unknown error"))) << u.error.toStdString();
    EXPECT_TRUE(u.files.isEmpty());
    EXPECT_EQ(QDir(work).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"filler"});
}

TEST_F(BackupRestore, ScriptWhoseDiskFillsLeavesItsTableAsItWasAndSaysTheDiskIsFull)
{
    const auto rows = [&] { return d.rows("SELECT * FROM Y_2567_Std_2_Student ORDER BY STD_ID"); };
    const auto before = rows();
    // The copy the scripts run on is as large as the database; the script lets it grow a little.
    const int pages = d.scalar("PRAGMA page_count").toInt();
    QByteArray script = "PRAGMA max_page_count = " + QByteArray::number(pages + 4) +
        ";\n"
        "DELETE FROM Y_2567_Std_2_Student;\n";
    for (int i = 0; i < 60; ++i)
        script += "INSERT INTO Y_2567_Std_2_Student (SCLINK, FNAME) VALUES ('" + QByteArray::number(90000 + i) +
            "', '" + QByteArray(1500, 'n') + "');\n";
    for (const shell::RestoreMode mode : {shell::RestoreMode::RollbackOnError, shell::RestoreMode::ContinueOnError}) {
        SCOPED_TRACE(int(mode));
        const shell::RestoreSummary s = restoreStudents(script, mode);
        ASSERT_EQ(s.outcomes.size(), 1);
        EXPECT_TRUE(s.outcomes[0].rolledBack);
        EXPECT_EQ(rows(), before);
        EXPECT_TRUE(s.failureReport().contains(QStringLiteral("ดิสก์เต็ม"))) << s.failureReport().toStdString();
        EXPECT_FALSE(s.complete());
    }
}

namespace {

// An archive of the school with one more script, unpacked into the work folder.
QStringList archiveWith(db::Database &d, const QString &app, const QString &backups, const QString &name,
                        const QByteArray &script)
{
    const shell::BackupResult r = shell::writeBackup(d, backups, app, QDateTime(QDate(2024, 6, 5), QTime(14, 30, 12)));
    zip_t *za = zip_open(QFile::encodeName(r.archivePath).constData(), 0, nullptr);
    EXPECT_NE(za, nullptr);
    char *copy = static_cast<char *>(malloc(size_t(script.size()) + 1));
    memcpy(copy, script.constData(), size_t(script.size()));
    zip_file_add(za, name.toUtf8().constData(), zip_source_buffer(za, copy, zip_uint64_t(script.size()), 1), 0);
    EXPECT_EQ(zip_close(za), 0);
    const shell::UnpackResult u = shell::unpackArchive(r.archivePath, shell::restoreWorkFolder(app));
    EXPECT_TRUE(u.ok()) << u.error.toStdString();
    return shell::listWorkFolder(shell::restoreWorkFolder(app));
}

} // namespace

TEST_F(BackupRestore, HostileScriptsOfAnArchiveAreRefusedAndNamedAndChangeNothing)
{
    QTemporaryDir outside;
    const QString leak = outside.path() + "/students.db";
    const struct {
        const char *name;
        QByteArray script;
        const char *refused; // words of the refusal
        int line;
    } cases[] = {
        {"schema",
         "-- patched\nPRAGMA writable_schema = ON;\nUPDATE sqlite_master SET sql = 'CREATE TABLE x(' "
         "WHERE name = 'Y_2567_Std_2_Student';\nPRAGMA writable_schema = OFF;\n",
         "writable_schema", 2},
        {"attach",
         "ATTACH DATABASE '" + leak.toUtf8() +
             "' AS outside;\nCREATE TABLE outside.list AS SELECT * FROM "
             "Y_2567_Std_2_Student;\n",
         "ATTACH", 1},
        {"vacuum", "SELECT 1;\n\nVACUUM INTO '" + leak.toUtf8() + "';\n", "VACUUM INTO", 3},
    };
    for (const auto &c : cases) {
        for (const shell::RestoreMode mode :
             {shell::RestoreMode::RollbackOnError, shell::RestoreMode::ContinueOnError}) {
            SCOPED_TRACE(std::string(c.name) +
                         (mode == shell::RestoreMode::RollbackOnError ? " rollback" : " continue"));
            const QString script = QStringLiteral("Zz_%1.sql").arg(c.name);
            const QStringList scripts = archiveWith(d, app, backups, script, c.script);
            const auto before = snapshot(d);
            const shell::RestoreSummary s = shell::runRestore(d, shell::restoreWorkFolder(app), scripts, mode);
            EXPECT_EQ(snapshot(d), before);
            EXPECT_FALSE(QFile::exists(leak));
            EXPECT_FALSE(s.complete());
            EXPECT_FALSE(s.message().contains("Complete")) << s.message().toStdString();
            const QString report = s.failureReport();
            EXPECT_TRUE(report.contains(QStringLiteral("%1 บรรทัด %2: สคริปต์").arg(script).arg(c.line)))
                << report.toStdString();
            EXPECT_TRUE(report.contains(QLatin1String(c.refused))) << report.toStdString();
            // The database still opens as the program opens it.
            d.close();
            EXPECT_EQ(shell::checkDatabaseFile(app + "F0000.db"), QString());
            d.open(app + "F0000.db");
            shell::deleteWorkFolder(shell::restoreWorkFolder(app));
        }
    }
}

TEST_F(BackupRestore, CopyThatFailsItsChecksReplacesNothing)
{
    const auto before = snapshot(d);
    const QString bad = app + "made-aside.db";
    const struct {
        const char *name;
        std::function<void(db::Database &)> spoil;
        const char *why;
    } cases[] = {
        {"schema written behind SQLite's back",
         [](db::Database &c) {
             c.execScript("PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = 'CREATE TABLE x(' "
                          "WHERE name = 'Y_2567_Std_2_Student'; PRAGMA writable_schema = OFF;");
         },
         "malformed"},
        {"index that does not match its table",
         [](db::Database &c) {
             c.execScript(
                 "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = replace(sql, '(SCLINK)', '(Fname)') "
                 "WHERE name = 'Y_2566_Std_1_Student_SCLINK'; PRAGMA writable_schema = OFF;");
         },
         "integrity_check"},
        {"global table dropped", [](db::Database &c) { c.execScript("DROP TABLE Std_Startup_set"); },
         "Std_Startup_set"},
        // The program's check would make the cohort's missing table and cannot.
        {"view in the place of a cohort's table",
         [](db::Database &c) { c.execScript("CREATE VIEW y_2567_std_2_edu_plan AS SELECT 1"); }, "already exists"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(bad);
        db::Database source(bad);
        db::copyDatabase(d, source);
        {
            // Spoiled through a connection of its own: the source's connection knows nothing of it.
            db::Database spoiler(bad);
            c.spoil(spoiler);
        }
        const shell::ReplaceResult r = shell::replaceCheckedDatabase(d, source, bad);
        EXPECT_FALSE(r.ok());
        EXPECT_TRUE(r.error.contains(QStringLiteral("ไม่ผ่านการตรวจ จึงไม่ได้แทนที่ฐานข้อมูลเดิม"))) << r.error.toStdString();
        EXPECT_TRUE(r.error.contains(QLatin1String(c.why))) << r.error.toStdString();
        EXPECT_EQ(snapshot(d), before);
        EXPECT_TRUE(shell::earlierDatabases(d.path()).isEmpty());
        // Put back the same way: refused.
        source.close();
        EXPECT_FALSE(shell::putBackEarlierDatabase(d, bad).ok());
        EXPECT_EQ(snapshot(d), before);
    }
}

TEST_F(BackupRestore, RestoreKeepsTheReplacedDatabaseDatedAndPutsItBack)
{
    const QStringList scripts = backupAndUnpack();
    d.exec("UPDATE Y_2567_Std_2_Student SET Fname = 'ก่อน Restore'");
    const auto before = snapshot(d);
    const shell::RestoreSummary s = shell::runRestore(d, shell::restoreWorkFolder(app), {"Y_2567_Std_2_Student.sql"},
                                                      shell::RestoreMode::RollbackOnError);
    ASSERT_TRUE(s.complete()) << s.message().toStdString();
    const auto restored = snapshot(d);
    EXPECT_NE(restored, before);
    const QList<shell::EarlierDatabase> kept = shell::earlierDatabases(d.path());
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept[0].path, s.keptCopy);
    EXPECT_TRUE(QFileInfo(kept[0].path).fileName().startsWith("F0000_before_restore_"));
    EXPECT_TRUE(s.message().contains(s.keptCopy)) << s.message().toStdString();
    EXPECT_TRUE(QFileInfo(kept[0].path).absolutePath() + "/" == QDir(backups).absolutePath() + "/");
    {
        db::Database copy(kept[0].path);
        EXPECT_EQ(snapshot(copy), before);
    }

    // Put back: the school is as it was before the restore, and the restored one is kept in turn.
    const shell::ReplaceResult back =
        shell::putBackEarlierDatabase(d, kept[0].path, QDateTime::currentDateTime().addSecs(5));
    ASSERT_TRUE(back.ok()) << back.error.toStdString();
    EXPECT_EQ(snapshot(d), before);
    const QList<shell::EarlierDatabase> now = shell::earlierDatabases(d.path());
    ASSERT_EQ(now.size(), 2);
    EXPECT_EQ(now[0].path, back.keptCopy);
    db::Database restoredCopy(now[0].path);
    EXPECT_EQ(snapshot(restoredCopy), restored);
}

TEST_F(BackupRestore, CopyStepOntoAFullDiskSaysTheDiskIsFullInThai)
{
    const QString school = app + "school/";
    SmallDisk disk(school, 512);
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a small file system needs root";
    db::Database live(school + "F0000.db");
    makeSchool(live);
    live.exec("INSERT INTO Y_2567_Std_2_Student_SubPicture (SCLINK, Picture) VALUES ('big', ?)",
              {bytesThatDoNotPack(150000, 3)});
    const auto before = snapshot(live);
    fillDisk(school, 20000);
    const QString work = shell::restoreWorkFolder(app);
    QDir().mkpath(work);
    QFile f(work + "Std_System_Form.sql");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("DELETE FROM Std_System_Form;\n");
    f.close();
    const shell::RestoreSummary s =
        shell::runRestore(live, work, {"Std_System_Form.sql"}, shell::RestoreMode::RollbackOnError);
    EXPECT_FALSE(s.complete());
    EXPECT_TRUE(s.message().contains(QStringLiteral("ดิสก์เต็ม: database or disk is full"))) << s.message().toStdString();
    EXPECT_TRUE(s.message().contains(QStringLiteral("ฐานข้อมูลยังเป็นข้อมูลเดิม"))) << s.message().toStdString();
    EXPECT_EQ(snapshot(live), before);
    EXPECT_FALSE(QFile::exists(shell::restoreCopyPath(live.path())));
}

namespace {

// Another program's write transaction on the school's file, in a child process: it begins one
// (BEGIN IMMEDIATE) and adds a student, then waits to be told to commit. The caller closes its
// own connections to the file before (a connection must not live on in a forked process).
class OtherWriter {
public:
    static constexpr const char *kInsert =
        "INSERT INTO Y_2567_Std_2_Student (SCLINK, Fname) VALUES ('other', 'โปรแกรมอื่น')";

    explicit OtherWriter(const QString &path)
    {
        if (::pipe(m_go) != 0 || ::pipe(m_told) != 0)
            return;
        m_child = fork();
        if (m_child == 0)
            run(QFile::encodeName(path));
        ::close(m_go[0]);
        ::close(m_told[1]);
        m_begun = answer() == 'b';
    }
    ~OtherWriter()
    {
        ::close(m_go[1]);
        ::close(m_told[0]);
        if (m_child > 0) {
            ::kill(m_child, SIGKILL);
            int status = 0;
            waitpid(m_child, &status, 0);
        }
    }
    OtherWriter(const OtherWriter &) = delete;
    OtherWriter &operator=(const OtherWriter &) = delete;
    bool begun() const { return m_begun; }
    // Commits (once); whether SQLite told the other program that its student is stored.
    bool commit()
    {
        if (!m_committed) {
            m_committed = ::write(m_go[1], "c", 1) == 1 && answer() == 'k' ? 1 : -1;
            int status = 0;
            waitpid(m_child, &status, 0);
            m_child = 0;
        }
        return m_committed > 0;
    }

private:
    char answer() const
    {
        char c = 0;
        return ::read(m_told[0], &c, 1) == 1 ? c : 0;
    }
    [[noreturn]] void run(const QByteArray &path)
    {
        ::close(m_go[1]);
        ::close(m_told[0]);
        sqlite3 *h = nullptr;
        const bool begun = sqlite3_open(path.constData(), &h) == SQLITE_OK &&
            sqlite3_exec(h, (QByteArray("BEGIN IMMEDIATE; ") + kInsert).constData(), nullptr, nullptr, nullptr) ==
                SQLITE_OK;
        (void)!::write(m_told[1], begun ? "b" : "n", 1);
        char c = 0;
        (void)!::read(m_go[0], &c, 1);
        const bool committed = sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        (void)!::write(m_told[1], committed ? "k" : "f", 1);
        std::_Exit(0);
    }
    int m_go[2] = {-1, -1};
    int m_told[2] = {-1, -1};
    pid_t m_child = -1;
    bool m_begun = false;
    int m_committed = 0;
};

} // namespace

TEST_F(BackupRestore, RestoreLosesNoWriteOfAnotherProgramOnTheFile)
{
    backupAndUnpack();
    d.exec("UPDATE Y_2567_Std_2_Student SET Fname = 'หลังสำรอง'");
    const QString path = d.path();
    const QString start = app + "start.db";
    d.close();
    ASSERT_TRUE(QFile::copy(path, start));
    // The school as it stands with the other program's student added.
    QMap<QString, QByteArray> expected;
    {
        const QString scratch = app + "expected.db";
        ASSERT_TRUE(QFile::copy(path, scratch));
        db::Database e(scratch);
        e.execScript(OtherWriter::kInsert);
        expected = snapshot(e);
    }
    const struct {
        const char *name;
        bool commitsMidway; // else it keeps its transaction open until the restore has ended
        const char *told;
    } cases[] = {
        {"transaction open through the restore", false, "โปรแกรมอื่นกำลังใช้ฐานข้อมูลอยู่"},
        {"commit while the scripts run", true, "โปรแกรมอื่นเปลี่ยนฐานข้อมูลระหว่าง Restore"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        d.close();
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(start, path));
        QDir(backups).removeRecursively();
        OtherWriter other(path);
        ASSERT_TRUE(other.begun());
        d.open(path);
        const shell::RestoreSummary s =
            shell::runRestore(d, shell::restoreWorkFolder(app), {"Y_2567_Std_2_Student.sql"},
                              shell::RestoreMode::RollbackOnError, nullptr, [&](const shell::ScriptOutcome &) {
                                  if (c.commitsMidway) {
                                      EXPECT_TRUE(other.commit());
                                  }
                              });
        // The other program's student is stored, as it was told, and the restore says it replaced
        // nothing, which it did not.
        EXPECT_TRUE(other.commit());
        EXPECT_FALSE(s.complete());
        EXPECT_TRUE(s.message().contains(QStringLiteral("ฐานข้อมูลยังเป็นข้อมูลเดิม"))) << s.message().toStdString();
        EXPECT_TRUE(s.message().contains(QString::fromUtf8(c.told))) << s.message().toStdString();
        EXPECT_TRUE(snapshot(d) == expected);
        EXPECT_TRUE(shell::earlierDatabases(path).isEmpty());
    }
    // With the other program gone the same restore goes through.
    const shell::RestoreSummary s = shell::runRestore(d, shell::restoreWorkFolder(app), {"Y_2567_Std_2_Student.sql"},
                                                      shell::RestoreMode::RollbackOnError);
    EXPECT_TRUE(s.complete()) << s.message().toStdString();
    EXPECT_EQ(d.scalar("SELECT count(*) FROM Y_2567_Std_2_Student WHERE Fname = 'หลังสำรอง'").toInt(), 0);
}
