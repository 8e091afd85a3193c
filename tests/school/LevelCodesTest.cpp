// The level is one type: every part of the program asks school::Level (the level itself, or a
// rule of its own such as perTerm()), never a code decoded from a literal. No source file outside
// the type compares a level code with "1", "2" or "3".
#include "support/TestSupport.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

TEST(LevelCodes, NoSourceOutsideTheLevelComparesACodeWithALiteral)
{
    // `level.code() == QLatin1String("2")`, `cohort.level != "3"`, `"1" == levelCode`, …
    const QString code = QStringLiteral(R"((?:code\(\)|\blevel\b|\blevelCode\b))");
    const QString literal = QStringLiteral(R"((?:QLatin1String|QStringLiteral|QString)?\(?u?"[123]"\)?)");
    const QRegularExpression compared(code + QStringLiteral(R"(\s*[!=]=\s*)") + literal + QLatin1Char('|') + literal
                                      + QStringLiteral(R"(\s*[!=]=\s*[\w.>()-]*)") + code);
    const QString src = testsupport::sourceDir() + QStringLiteral("/src");
    QStringList found;
    QDirIterator it(src, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = path.mid(src.size() + 1);
        if (relative.startsWith(QLatin1String("school/Level.")))
            continue;
        ++files;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        int number = 0;
        for (const QByteArray &line : f.readAll().split('\n')) {
            ++number;
            const QString text = QString::fromUtf8(line);
            if (compared.match(text).hasMatch())
                found << QStringLiteral("%1:%2: %3").arg(relative).arg(number).arg(text.trimmed());
        }
    }
    EXPECT_GT(files, 100);
    EXPECT_EQ(found, QStringList());
}

// The class and record windows ask each rule that differs by level by its name (school::Level,
// classwin::ClassLevel, record::RecordLevel, or a PerLevel table at its place): outside those
// homes no line of theirs compares a level with school::Level::A(), B() or C().
TEST(LevelCodes, ClassAndRecordWindowsAskTheirLevelsRulesByName)
{
    const QString named = QStringLiteral(R"(school::Level::[ABC]\(\)(?:\.code\(\))?)");
    const QRegularExpression compared(QStringLiteral(R"([!=]=\s*&?)") + named + QLatin1Char('|') + named +
                                      QStringLiteral(R"(\s*[!=]=|\bis\()") + named);
    const QStringList homes{QStringLiteral("classwin/ClassLevel.cpp"), QStringLiteral("record/RecordLevel.cpp")};
    const QString src = testsupport::sourceDir() + QStringLiteral("/src");
    QStringList found;
    int files = 0;
    for (const char *folder : {"classwin", "record"}) {
        QDirIterator it(src + QLatin1Char('/') + QLatin1String(folder),
                        {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = path.mid(src.size() + 1);
            if (homes.contains(relative))
                continue;
            ++files;
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
            int number = 0;
            for (const QByteArray &line : f.readAll().split('\n')) {
                ++number;
                const QString text = QString::fromUtf8(line);
                if (compared.match(text).hasMatch())
                    found << QStringLiteral("%1:%2: %3").arg(relative).arg(number).arg(text.trimmed());
            }
        }
    }
    EXPECT_GT(files, 50);
    EXPECT_TRUE(found.isEmpty()) << found.size() << " comparisons:\n" << found.join(QLatin1Char('\n')).toStdString();
}
