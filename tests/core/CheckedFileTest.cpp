#include "core/CheckedFile.h"
#include "core/SystemReason.h"
#include "support/SmallDisk.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

using testsupport::SmallDisk;

// A file that fits replaces the older one whole, keeps its permissions and leaves nothing beside
// it; small writes gathered and one large write come out in order.
TEST(CheckedFile, AWholeFileReplacesTheOlderOneAndKeepsItsPermissions)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("รายชื่อ.csv"));
    testsupport::writeFile(path, "older");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    QByteArray expected;
    core::CheckedFile out(path);
    ASSERT_TRUE(out.open()) << out.failure().toStdString();
    for (int i = 0; i < 1000; ++i) {
        const QByteArray line = QByteArray::number(i) + ",ชื่อ\r\n";
        ASSERT_EQ(out.write(line), line.size());
        expected += line;
    }
    const QByteArray large(600 * 1024, 'z');
    ASSERT_EQ(out.write(large), large.size());
    expected += large;
    EXPECT_EQ(testsupport::readFile(path), "older"); // nothing is in place before commit()
    ASSERT_TRUE(out.commit()) << out.failure().toStdString();
    EXPECT_EQ(testsupport::readFile(path), expected);
    EXPECT_EQ(QFile::permissions(path) & 0x7777,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("รายชื่อ.csv")});

    // Dropped without commit(): the target stays as it was and nothing is left.
    {
        core::CheckedFile dropped(path);
        ASSERT_TRUE(dropped.open());
        dropped.write("half");
    }
    EXPECT_EQ(testsupport::readFile(path), expected);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("รายชื่อ.csv")});
}

// On a full disk nothing is said to be written: the reason is the system's in Thai, an older file
// of the name stays as it was, a new name gets no file, and no part is left beside them. Whether
// the disk fills in the middle of the bytes or has no room at all.
TEST(CheckedFile, AFullDiskLeavesTheOlderFileAndTellsTheSystemsReason)
{
    QTemporaryDir dir;
    SmallDisk disk(dir.filePath(QStringLiteral("disk")), 200);
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a small file system needs root";
    const QString older = disk.path() + QStringLiteral("/older.pdf"), fresh = disk.path() + QStringLiteral("/new.pdf");
    testsupport::writeFile(older, "older file");
    const QByteArray big(400 * 1024, 'p');
    for (const QString &path : {older, fresh}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(core::writeFileWhole(path, big), core::systemReason(ENOSPC));
        EXPECT_EQ(core::writeFailureMessage(path, core::systemReason(ENOSPC)),
                  QStringLiteral("เขียนแฟ้ม %1 ไม่ได้: ดิสก์เต็ม (No space left on device)").arg(path));
    }
    EXPECT_EQ(testsupport::readFile(older), "older file");
    EXPECT_EQ(disk.names(), QStringList{QStringLiteral("older.pdf")});
    // A copy of a file on the same disk (copied by the system itself) that fills it half-way.
    const QByteArray half(120 * 1024, 'h');
    const QString onDisk = testsupport::writeFile(disk.path() + QStringLiteral("/source.pdf"), half);
    for (const QString &path : {older, fresh}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(core::copyFileWhole(onDisk, path), core::systemReason(ENOSPC));
    }
    EXPECT_EQ(testsupport::readFile(older), "older file");
    EXPECT_EQ(testsupport::readFile(onDisk), half);
    EXPECT_EQ(disk.names(), (QStringList{QStringLiteral("older.pdf"), QStringLiteral("source.pdf")}));
    QFile::remove(onDisk);

    ASSERT_TRUE(disk.fill());
    core::CheckedFile out(fresh);
    EXPECT_TRUE(out.open());
    out.write("a few bytes"); // held back: the disk refuses them at commit()
    EXPECT_FALSE(out.commit());
    EXPECT_EQ(out.failure(), core::systemReason(ENOSPC));
    EXPECT_EQ(disk.names(), QStringList{QStringLiteral("older.pdf")});
    // A copy onto the full disk says the same.
    const QString source = testsupport::writeFile(dir.filePath(QStringLiteral("source.pdf")), big);
    EXPECT_EQ(core::copyFileWhole(source, older), core::systemReason(ENOSPC));
    EXPECT_EQ(testsupport::readFile(older), "older file");
}

// A set of files that belong together replaces none until every one is whole: a disk that fills
// with the last of them, or a folder in the way of one, leaves every older file of the set as it
// was, no new file and no part beside them, and tells the file that failed.
TEST(CheckedFile, ASetOfFilesReplacesNoneUnlessAllAreWhole)
{
    QTemporaryDir dir;
    SmallDisk disk(dir.filePath(QStringLiteral("disk")), 200);
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a small file system needs root";
    const QString a = disk.path() + QStringLiteral("/A.TXT"), b = disk.path() + QStringLiteral("/B.TXT"),
                  c = disk.path() + QStringLiteral("/C.TXT");
    testsupport::writeFile(a, "older A");
    testsupport::writeFile(b, "older B");
    QStringList replaced{QStringLiteral("left from before")};
    // The disk fills with the last file.
    EXPECT_EQ(core::writeFilesWhole({{a, QByteArray(60 * 1024, 'a')}, {b, "new B"}, {c, QByteArray(400 * 1024, 'c')}},
                                    &replaced),
              core::writeFailureMessage(c, core::systemReason(ENOSPC)));
    EXPECT_EQ(replaced, QStringList{QStringLiteral("left from before")});
    EXPECT_EQ(testsupport::readFile(a), "older A");
    EXPECT_EQ(testsupport::readFile(b), "older B");
    EXPECT_EQ(disk.names(), (QStringList{QStringLiteral("A.TXT"), QStringLiteral("B.TXT")}));
    // A folder of the second file's name.
    ASSERT_TRUE(QDir().mkpath(c));
    const QString failure = core::writeFilesWhole({{a, "new A"}, {c, "new C"}, {b, "new B"}});
    EXPECT_TRUE(failure.startsWith(QStringLiteral("เขียนแฟ้ม %1 ไม่ได้: ").arg(c))) << failure.toStdString();
    EXPECT_EQ(testsupport::readFile(a), "older A");
    EXPECT_EQ(testsupport::readFile(b), "older B");
    EXPECT_EQ(disk.names(), (QStringList{QStringLiteral("A.TXT"), QStringLiteral("B.TXT"), QStringLiteral("C.TXT")}));
    // All whole: every file in place, in the order given.
    replaced.clear();
    ASSERT_TRUE(QDir(c).removeRecursively());
    EXPECT_EQ(core::writeFilesWhole({{a, "new A"}, {c, "new C"}, {b, "new B"}}, &replaced), QString());
    EXPECT_EQ(replaced, (QStringList{a, c, b}));
    EXPECT_EQ(testsupport::readFile(a), "new A");
    EXPECT_EQ(testsupport::readFile(b), "new B");
    EXPECT_EQ(testsupport::readFile(c), "new C");
}

// A copy is the file, byte for byte, whether the system copies it (the same file system: the
// same folder or another) or it is read and written (another file system, a tmpfs), over older
// files of the name, for an empty file, one of a few bytes and one of several blocks.
TEST(CheckedFile, ACopyIsTheFileByteForByte)
{
    QTemporaryDir dir, other;
    SmallDisk disk(dir.filePath(QStringLiteral("disk")), 8192);
    QByteArray large(3 * 1024 * 1024 + 17, '\0');
    for (qsizetype i = 0; i < large.size(); ++i)
        large[i] = char((i * 131 + i / 4099) & 0xff);
    for (const QByteArray &bytes : {QByteArray(), QByteArray("%PDF-1.4 ก"), large}) {
        const QString source = testsupport::writeFile(dir.filePath(QStringLiteral("source.pdf")), bytes);
        QStringList targets{dir.filePath(QStringLiteral("same.pdf")),
                            other.filePath(QStringLiteral("another folder.pdf"))};
        if (disk.mounted())
            targets << disk.path() + QStringLiteral("/tmpfs.pdf");
        for (const QString &target : targets) {
            SCOPED_TRACE(target.toStdString() + " " + std::to_string(bytes.size()));
            testsupport::writeFile(target, "an older file, longer than a few bytes");
            EXPECT_EQ(core::copyFileWhole(source, target), QString());
            EXPECT_EQ(testsupport::readFile(target), bytes);
        }
    }
}

// A name the system cannot take a file under is told in Thai words beside the system's own, and
// nothing is left behind: a folder of that name, a folder that is not there, a file standing
// where a folder of the path should be, a name too long for the file system.
TEST(CheckedFile, ANameThatCannotTakeAFileIsToldInThai)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("รายงาน"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString plainFile = testsupport::writeFile(dir.filePath(QStringLiteral("แฟ้ม.txt")), "x");
    const struct {
        QString path;
        int error;
    } cases[] = {
        {folder, EISDIR},
        {dir.filePath(QStringLiteral("ไม่มี/รายชื่อ.csv")), ENOENT},
        {plainFile + QStringLiteral("/รายชื่อ.csv"), ENOTDIR},
        {dir.filePath(QString(300, QChar(u'ก')) + QStringLiteral(".csv")), ENAMETOOLONG},
    };
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const QString reason = core::writeFileWhole(c.path, "ชื่อ,นามสกุล\r\n");
        EXPECT_EQ(reason, core::systemReason(c.error));
        EXPECT_FALSE(core::systemReasonWords(c.error).isEmpty());
        EXPECT_TRUE(reason.startsWith(core::systemReasonWords(c.error))) << reason.toStdString();
    }
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
}
