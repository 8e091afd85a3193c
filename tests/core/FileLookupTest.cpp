/*
 * Tests the path search that ignores case and the listing of a folder's entries, each against real
 * files that the test first creates in its own temporary folder. Expected paths carry the spelling
 * on disk, not the one asked for, and a path that cannot be resolved gives an empty string.
 */
#include "core/FileLookup.h"

#include <QDir>
#include <algorithm>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "support/TestSupport.h"

using namespace core;

namespace {


} // namespace

TEST(FileLookup, FindsEachComponentWhateverItsCase)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    testsupport::writeFile(root + "/Report/PP1Std1/Front.FR3");
    testsupport::writeFile(root + "/old/STUDENT.DBF");
    // Two names that differ only in case need a file system that tells them apart; elsewhere this
    // write would replace the file above and the exact-match checks would fail.
    testsupport::writeFile(root + "/old/student.dbf");
    testsupport::writeFile(root + "/old/MEMOA.Rtf");

    EXPECT_EQ(findPathNoCase(root, "report/pp1std1/front.fr3"), root + "/Report/PP1Std1/Front.FR3");
    EXPECT_EQ(findPathNoCase(root + "/", "REPORT\\PP1STD1\\FRONT.fr3"), root + "/Report/PP1Std1/Front.FR3");
    EXPECT_EQ(findPathNoCase(root, "Report/pp1std1"), root + "/Report/PP1Std1");
    EXPECT_EQ(findPathNoCase(root, "old/memoa.RTF"), root + "/old/MEMOA.Rtf");
    // An exact match wins over other spellings.
    EXPECT_EQ(findPathNoCase(root, "old/student.dbf"), root + "/old/student.dbf");
    EXPECT_EQ(findPathNoCase(root, "old/STUDENT.DBF"), root + "/old/STUDENT.DBF");
    // Neither file matches exactly, so the one that comes first in byte order is expected: "S"
    // before "s".
    EXPECT_EQ(findPathNoCase(root, "old/Student.Dbf"), root + "/old/STUDENT.DBF");
    EXPECT_EQ(findPathNoCase(root, "old/missing.dbf"), QString());
    EXPECT_EQ(findPathNoCase(root, "nofolder/front.fr3"), QString());
    EXPECT_EQ(findPathNoCase(root + "/absent", "x"), QString());
}

TEST(FileLookup, ListFileDirLeavesOutPlainFolders)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    testsupport::writeFile(root + "/a.txt");
    testsupport::writeFile(root + "/.hidden");
    testsupport::writeFile(root + "/sub/inner.txt");
    testsupport::writeFile(root + "/.hiddendir/inner.txt");

    QStringList list{"kept"};
    listFolderEntries(root + "/", list);
    // Sorting starts after the first item, so "kept" proves that entries are appended to the list,
    // whatever order they arrive in.
    std::sort(list.begin() + 1, list.end());
    EXPECT_EQ(list, (QStringList{"kept", ".hidden", ".hiddendir", "a.txt"}));

    QStringList none;
    listFolderEntries(root + "/absent/", none);
    EXPECT_TRUE(none.isEmpty());
}
