#include <gtest/gtest.h>

#include "shell/BackupMemberOutput.h"
#include "support/SmallDisk.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <string>

using testsupport::SmallDisk;

namespace {

// Bytes that do not repeat in a short while (their own small generator).
std::string someBytes(size_t n, unsigned seed)
{
    std::string out(n, '\0');
    for (char &c : out)
        c = char((seed = seed * 1103515245u + 12345u) >> 24);
    return out;
}

std::string copied(shell::MemberOutput &out)
{
    std::string got;
    QString error;
    EXPECT_TRUE(out.copyTo(
        [&got](const char *p, qint64 n) {
            got.append(p, size_t(n));
            return true;
        },
        error))
        << error.toStdString();
    return got;
}

} // namespace

// A member's bytes come back as written, with the bytes written over at the start, whether they
// stayed in memory, moved to the part file midway or went there from the first write; the
// memory counted for the members is given back and the part file removed when it goes.
TEST(BackupMemberOutput, BytesComeBackAsWrittenFromMemoryOrThePartFile)
{
    QTemporaryDir dir;
    const QString part = dir.path() + QStringLiteral("/3.part");
    const std::string bytes = someBytes(300000, 5);
    const struct {
        const char *name;
        size_t budget;
        bool inPartFile;
    } cases[] = {
        {"in memory", size_t(1) << 20, false},
        {"to the part file midway", 100000, true},
        {"in the part file from the first byte", 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<size_t> held{7}; // another member's
        {
            shell::MemberOutput out(part, held, c.budget + 7);
            for (size_t at = 0, step = 1; at < bytes.size(); at += step, step = step * 2 + 3)
                ASSERT_TRUE(out.write(bytes.data() + at, std::min(step, bytes.size() - at)));
            ASSERT_TRUE(out.overwrite(14, "ABCD", 4));
            ASSERT_TRUE(out.overwrite(250000, "EFGH", 4));
            ASSERT_TRUE(out.overwrite(262142, "IJKL", 4)); // across 256 KB
            ASSERT_TRUE(out.finish());
            EXPECT_EQ(out.inPartFile(), c.inPartFile);
            EXPECT_EQ(QFileInfo::exists(part), c.inPartFile);
            EXPECT_EQ(out.size(), bytes.size());
            std::string expected = bytes;
            expected.replace(14, 4, "ABCD");
            expected.replace(250000, 4, "EFGH");
            expected.replace(262142, 4, "IJKL");
            EXPECT_TRUE(copied(out) == expected);
            EXPECT_EQ(held.load(), c.inPartFile ? 7u : 7u + bytes.size());
        }
        EXPECT_EQ(held.load(), 7u);
        EXPECT_FALSE(QFileInfo::exists(part));
    }
}

// A part file whose disk fills fails the write at hand, named with its folder and the system's
// reason, and every write after it.
TEST(BackupMemberOutput, PartFileOnAFullDiskNamesItsFolderAndTheSystemsReason)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/work");
    SmallDisk disk(folder, 64);
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a small file system needs root";
    std::atomic<size_t> held{0};
    shell::MemberOutput out(folder + QStringLiteral("/0.part"), held, 1000);
    const std::string bytes = someBytes(40000, 9);
    bool failed = false;
    for (int i = 0; i < 10 && !failed; ++i)
        failed = !out.write(bytes.data(), bytes.size());
    ASSERT_TRUE(failed);
    EXPECT_FALSE(out.write("x", 1));
    EXPECT_FALSE(out.finish());
    const QString why = out.failure();
    EXPECT_TRUE(why.contains(folder + QLatin1Char('/'))) << why.toStdString();
    EXPECT_TRUE(why.contains(QString::fromLocal8Bit(std::strerror(ENOSPC)))) << why.toStdString();
}
