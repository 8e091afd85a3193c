#include <gtest/gtest.h>

#include "db/Database.h"
#include "shell/Backup.h"
#include "shell/BackupArchiveFile.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <zlib.h>

using testsupport::TempHome;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

quint32 zlibCrc(const QByteArray &bytes)
{
    return quint32(crc32_z(0, reinterpret_cast<const Bytef *>(bytes.constData()), size_t(bytes.size())));
}

// A backup of a small school with a photo table, and its archive's bytes.
struct WrittenArchive {
    TempHome home;
    QString app = home.path();
    shell::BackupResult result;
    QByteArray bytes;

    WrittenArchive()
    {
        db::Database d(app + QStringLiteral("F0000.db"));
        d.execScript(QStringLiteral(
            "CREATE TABLE Std_Startup_set (Zone varchar(50), Key varchar(50), Value varchar(250));"
            "INSERT INTO Std_Startup_set VALUES ('Backup', 'StrPath', 'ที่เก็บสำรอง');"
            "CREATE TABLE Y_2567_Std_1_Student (SCLINK varchar(20), Fname varchar(50), Lname varchar(50));"
            "INSERT INTO Y_2567_Std_1_Student VALUES ('00001', 'สมหญิง', 'รักเรียน');"
            "CREATE TABLE Y_2567_Std_1_Student_SubPicture (SCLINK varchar(20), Picture blob);"
            "INSERT INTO Y_2567_Std_1_Student_SubPicture VALUES ('00001', randomblob(300000));"));
        QDir().mkpath(app + QStringLiteral("Backup"));
        result = shell::writeBackup(d, app + QStringLiteral("Backup/"), app, QDateTime(QDate(2024, 6, 5), QTime(9, 0)));
        bytes = readAll(result.archivePath);
    }
};

} // namespace

// The read-back passes the archive as it was written and tells every way the file on the disk
// can differ from it: a byte changed, cut short, grown, members other than those written, or a
// CRC counted over other bytes than those that reached the file.
TEST(BackupArchiveFile, ReadBackTellsAFileThatIsNotWhatWasWritten)
{
    const WrittenArchive w;
    ASSERT_GT(w.bytes.size(), 300000);
    const quint64 size = quint64(w.bytes.size());
    const quint32 crc = zlibCrc(w.bytes);
    const QStringList names = w.result.members;
    const QString copy = w.app + QStringLiteral("copy.zip");
    QByteArray changed = w.bytes;
    changed[changed.size() / 2] = char(changed[changed.size() / 2] ^ 0x10);
    QByteArray changedEarly = w.bytes; // the file is read back in two halves at once
    changedEarly[changedEarly.size() / 4] = char(changedEarly[changedEarly.size() / 4] ^ 0x01);
    const shell::ReadBackDone third{size / 3, zlibCrc(w.bytes.first(qsizetype(size / 3)))};
    QStringList otherOrder = names;
    otherOrder.move(0, 1);
    const struct {
        const char *name;
        QByteArray file;
        QStringList names;
        quint64 size;
        quint32 crc;
        bool whole;
        shell::ReadBackDone done = {}; // read back before
    } cases[] = {
        {"as written", w.bytes, names, size, crc, true},
        {"a byte of a photo changed", changed, names, size, crc, false},
        {"a byte of the first half changed", changedEarly, names, size, crc, false},
        {"the last byte cut", w.bytes.chopped(1), names, size, crc, false},
        {"a byte more", w.bytes + 'x', names, size, crc, false},
        {"a CRC of other bytes", w.bytes, names, size, crc ^ 1, false},
        {"a member fewer", w.bytes, names.mid(1), size, crc, false},
        {"members in another order", w.bytes, otherOrder, size, crc, false},
        {"as written, its first third read back before", w.bytes, names, size, crc, true, third},
        {"a byte changed after the part read back", changed, names, size, crc, false, third},
        {"the part read back with another CRC", w.bytes, names, size, crc, false, {third.size, third.crc ^ 4}},
        {"read back before beyond its end", w.bytes, names, size, crc, false, {size + 1, crc}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(copy, c.file);
        const QString why = shell::archiveReadBackFailure(copy, c.names, c.size, c.crc, c.done);
        EXPECT_EQ(why.isEmpty(), c.whole) << why.toStdString();
    }
}

// The archive file is renamed to its final name only when it reads back as written; otherwise
// nothing is left under either name and the failure is told.
TEST(BackupArchiveFile, ArchiveThatDoesNotReadBackIsNotPutInPlace)
{
    const WrittenArchive w;
    const QString final = w.app + QStringLiteral("Backup/Zorv_again.zip");
    for (const bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "reads back" : "does not read back");
        QString why;
        QString part;
        {
            shell::BackupArchiveFile f(final);
            part = f.fileName();
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered));
            ASSERT_EQ(f.write(w.bytes), w.bytes.size());
            why = f.commit(w.result.members, quint64(w.bytes.size()), zlibCrc(w.bytes) ^ (whole ? 0 : 0x80000000u));
        }
        EXPECT_EQ(why.isEmpty(), whole) << why.toStdString();
        EXPECT_EQ(QFileInfo::exists(final), whole);
        EXPECT_FALSE(QFileInfo::exists(part));
        if (whole)
            EXPECT_EQ(readAll(final), w.bytes);
        else
            EXPECT_TRUE(why.contains(QStringLiteral("ไม่ได้บันทึกแฟ้มสำรองข้อมูล"))) << why.toStdString();
    }
}

// Bytes that a sync ahead has read back while the archive was written, in several steps, are
// not read again, and the archive still reads back whole as written; a step of the read-back
// that finds the file shorter than what was written fails the commit.
TEST(BackupArchiveFile, ReadBackAheadInStepsJoinsTheRestAtTheCommit)
{
    const WrittenArchive w;
    const qsizetype n = w.bytes.size();
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "cut short behind the writer" : "as written");
        const QString final = w.app + QStringLiteral("Backup/Zorv_steps.zip");
        QString why;
        {
            shell::BackupArchiveFile f(final);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered));
            qsizetype written = 0;
            for (const qsizetype end : {n / 5, n / 2, n * 4 / 5}) {
                ASSERT_EQ(f.write(w.bytes.mid(written, end - written)), end - written);
                written = end;
                const bool cutHere = cut && end == n / 2;
                if (cutHere) {
                    ASSERT_TRUE(f.resize(end - 10)); // the disk loses the last bytes written
                }
                while (!f.syncAhead(quint64(end))) // one at a time
                    QThread::msleep(1);
                if (cutHere) { // once that step is done, the bytes are back: only that step saw them missing
                    while (!f.syncAhead(quint64(end)))
                        QThread::msleep(1);
                    ASSERT_TRUE(f.seek(end - 10));
                    ASSERT_EQ(f.write(w.bytes.mid(end - 10, 10)), 10);
                }
            }
            ASSERT_EQ(f.write(w.bytes.mid(written)), n - written);
            why = f.commit(w.result.members, quint64(n), zlibCrc(w.bytes));
        }
        EXPECT_EQ(why.isEmpty(), !cut) << why.toStdString();
        EXPECT_EQ(QFileInfo::exists(final), !cut);
        if (!cut) {
            EXPECT_EQ(readAll(final), w.bytes);
        }
        QFile::remove(final);
    }
}
