// No file of the program's sources is longer than 800 lines: a longer one is split along a seam
// before it grows further.
#include "support/TestSupport.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr int kMostLines = 800;

// The .cpp and .h files under `root` longer than `most` lines, as "path: N lines" (paths under
// `root`); `files` counts the files read.
QStringList longFiles(const QString &root, int most, int &files)
{
    QStringList found;
    QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray bytes = f.readAll();
        // A last line without its newline is a line too.
        const qsizetype lines = bytes.count('\n') + (bytes.isEmpty() || bytes.endsWith('\n') ? 0 : 1);
        ++files;
        if (lines > most)
            found << QStringLiteral("%1: %2 lines").arg(path.mid(root.size() + 1)).arg(lines);
    }
    found.sort();
    return found;
}

void writeLines(const QString &path, int lines, bool lastNewline)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    for (int i = 0; i < lines; ++i)
        f.write(i + 1 < lines || lastNewline ? "int x;\n" : "int x;");
}

} // namespace

TEST(SourceFiles, TheLengthCheckFindsAFileOverItsLines)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("deep/er")));
    writeLines(dir.filePath(QStringLiteral("at.cpp")), kMostLines, true);
    writeLines(dir.filePath(QStringLiteral("deep/er/over.h")), kMostLines + 1, true);
    writeLines(dir.filePath(QStringLiteral("deep/unended.cpp")), kMostLines + 1, false);
    writeLines(dir.filePath(QStringLiteral("deep/notes.txt")), kMostLines + 50, true);
    int files = 0;
    EXPECT_EQ(longFiles(dir.path(), kMostLines, files),
              QStringList({QStringLiteral("deep/er/over.h: 801 lines"), QStringLiteral("deep/unended.cpp: 801 lines")}));
    EXPECT_EQ(files, 3);
}

TEST(SourceFiles, NoSourceFileIsOverItsLines)
{
    int files = 0;
    const QStringList found = longFiles(testsupport::sourceDir() + QStringLiteral("/src"), kMostLines, files);
    EXPECT_GT(files, 300); // the sources were found
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}
