// The level is one type: every part of the program asks school::Level (the level itself, or a
// rule of its own such as perTerm()), never a code decoded from a literal. No source file outside
// the type compares a level code with "1", "2" or "3"; and the folders whose rules have their
// homes ask each rule that differs by level by its name instead of comparing the level with
// school::Level::A(), B() or C().
#include "support/TestSupport.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Every line of the sources under src/<folder> (all of src/ for an empty folder) that matches,
// as "path:line: text", the files in `skipped` (paths under src/) left out. `files` counts the
// files read.
QStringList matchingLines(const QString &folder, const QRegularExpression &pattern, const QStringList &skipped,
                          int &files)
{
    const QString src = testsupport::sourceDir() + QStringLiteral("/src");
    QStringList found;
    QDirIterator it(folder.isEmpty() ? src : src + QLatin1Char('/') + folder,
                    {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = path.mid(src.size() + 1);
        if (skipped.contains(relative))
            continue;
        ++files;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        int number = 0;
        for (const QByteArray &line : f.readAll().split('\n')) {
            ++number;
            const QString text = QString::fromUtf8(line);
            if (pattern.match(text).hasMatch())
                found << QStringLiteral("%1:%2: %3").arg(relative).arg(number).arg(text.trimmed());
        }
    }
    return found;
}

} // namespace

TEST(LevelCodes, NoSourceOutsideTheLevelComparesACodeWithALiteral)
{
    // `level.code() == QLatin1String("2")`, `cohort.level != "3"`, `code != QLatin1String("3")`,
    // `"1" == levelCode`, …
    const QString code = QStringLiteral(R"((?:code\(\)|\blevel\b|\blevelCode\b|\bcode\b))");
    const QString literal = QStringLiteral(R"((?:QLatin1String|QStringLiteral|QString)?\(?u?"[123]"\)?)");
    const QRegularExpression compared(code + QStringLiteral(R"(\s*[!=]=\s*)") + literal + QLatin1Char('|') + literal +
                                      QStringLiteral(R"(\s*[!=]=\s*[\w.>()-]*)") + code);
    int files = 0;
    const QStringList found =
        matchingLines({}, compared, {QStringLiteral("school/Level.h"), QStringLiteral("school/Level.cpp")}, files);
    EXPECT_GT(files, 100);
    EXPECT_EQ(found, QStringList());
}

// In the folders listed, each rule that differs by level is asked by its name (school::Level, the
// folder's own description of a level such as record::RecordLevel, or a school::PerLevel table
// where the rule is used): outside the homes listed no line compares a level with
// school::Level::A(), B() or C() (==, !=, Cohort::is) nor asks a cohort isA(). Identity uses (a
// level passed on, a default argument) stay.
TEST(LevelCodes, FoldersAskTheirLevelsRulesByName)
{
    // school::Level::B(), or Level::B() inside namespace school; not RecordLevel::B().
    const QString named = QStringLiteral(R"((?:school::)?\bLevel::[ABC]\(\)(?:\.code\(\))?)");
    const QRegularExpression compared(QStringLiteral(R"([!=]=\s*&?)") + named + QLatin1Char('|') + named +
                                      QStringLiteral(R"(\s*[!=]=|\bis\()") + named + QStringLiteral(R"(|\bisA\(\))"));
    const struct {
        const char *folder;
        QStringList homes; // paths under src/
        int leastFiles;    // the scan reads the folder
    } folders[] = {
        {"classwin", {QStringLiteral("classwin/ClassLevel.cpp")}, 20},
        {"record", {QStringLiteral("record/RecordLevel.cpp")}, 20},
        {"printing", {}, 40},
        {"curriculum", {}, 40},
        {"exchange", {}, 40},
        {"shell", {}, 40},
        {"school", {QStringLiteral("school/Level.h"), QStringLiteral("school/Level.cpp")}, 15},
        {"app", {}, 1},
    };
    for (const auto &k : folders) {
        SCOPED_TRACE(k.folder);
        int files = 0;
        const QStringList found = matchingLines(QLatin1String(k.folder), compared, k.homes, files);
        EXPECT_GE(files, k.leastFiles);
        EXPECT_TRUE(found.isEmpty()) << found.size() << " comparisons:\n"
                                     << found.join(QLatin1Char('\n')).toStdString();
    }
}
