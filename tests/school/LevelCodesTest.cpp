// The level is one type: every part of the program asks school::Level (the level itself, or a
// rule of its own such as perTerm()), never a code decoded from a literal. No source file outside
// the type compares a level code with "1", "2" or "3"; and the folders whose rules have their
// homes ask each rule that differs by level by its name instead of comparing the level with
// school::Level::A(), B() or C(). No settings zone is written by hand outside the routine that
// makes it.
#include "support/TestSupport.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Every line of the sources under src/<folder> (all of src/ for an empty folder) that `check`
// reports (it is given the file's lines and the index of one, and returns the text to report or
// nothing), as "path:line: text", the files in `skipped` (paths under src/) left out. `files`
// counts the files read.
using LineCheck = std::function<QString(const QStringList &lines, int index)>;
QStringList matchingLines(const QString &folder, const LineCheck &check, const QStringList &skipped, int &files)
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
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        for (int i = 0; i < int(lines.size()); ++i) {
            const QString hit = check(lines, i);
            if (!hit.isEmpty())
                found << QStringLiteral("%1:%2: %3").arg(relative).arg(i + 1).arg(hit);
        }
    }
    return found;
}

// The lines that match the pattern.
QStringList matchingLines(const QString &folder, const QRegularExpression &pattern, const QStringList &skipped,
                          int &files)
{
    const auto matches = [&pattern](const QStringList &lines, int i) {
        return pattern.match(lines.at(i)).hasMatch() ? lines.at(i).trimmed() : QString();
    };
    return matchingLines(folder, matches, skipped, files);
}

// The operand next to a comparison operator: read from `from` away from the operator (leftwards
// when `left`) up to the first comma, semicolon, logical operator, assignment, `?`, `:` or
// opening bracket outside the brackets it holds.
QString operand(const QString &line, int from, bool left)
{
    const int step = left ? -1 : 1;
    int depth = 0;
    int i = from;
    for (; i >= 0 && i < line.size(); i += step) {
        const QChar c = line.at(i);
        const bool opens = left ? (c == u')' || c == u']') : (c == u'(' || c == u'[');
        const bool closes = left ? (c == u'(' || c == u'[') : (c == u')' || c == u']');
        if (opens) {
            ++depth;
        } else if (closes) {
            if (depth == 0)
                break;
            --depth;
        } else if (depth == 0) {
            const bool scope = c == u':' && ((i > 0 && line.at(i - 1) == u':') ||
                                             (i + 1 < line.size() && line.at(i + 1) == u':'));
            if (QStringLiteral(",;{}?&|=!").contains(c) || (c == u':' && !scope))
                break;
        }
    }
    return left ? line.mid(i + 1, from - i) : line.mid(from, i - from);
}

// Where a line compares a level code or a level digit with a literal "1", "2" or "3" (also
// QLatin1String("2"), u"2", QLatin1Char('2')): the compared expression names a level, a level
// code or a table (`lvl == "2"`, `level.code() != QLatin1String("3")`,
// `table.mid(at + 5, 1) == QLatin1String("1")`), or it is a name that one of the ten lines before
// sets from one (`const QString digit = table.mid(at, 1);` … `digit == "1"`). Empty when it does
// not. Comments are not read.
QString levelLiteralCompare(const QStringList &lines, int index)
{
    static const QString literal = QStringLiteral(
        R"((?:QLatin1String|QStringLiteral|QStringView|QString|QLatin1Char|QChar)?\(?\s*u?(?:"[123]"|'[123]')\s*\)?)");
    static const QRegularExpression literalThenOperator(literal + QStringLiteral(R"(\s*[!=]=\s*)"));
    static const QRegularExpression operatorThenLiteral(QStringLiteral(R"(\s*[!=]=\s*)") + literal +
                                                        QStringLiteral(R"((?![\w.(]))"));
    static const QRegularExpression levelWord(QStringLiteral(R"(level|lvl|\bcode\b|code\(\)|Code\b|table|Table|_Std_|_std_|infix|Infix)"));
    static const QRegularExpression plainName(QStringLiteral(R"(^\s*(\w+)\s*$)"));
    const auto strip = [](const QString &line) {
        const int comment = line.indexOf(QLatin1String("//"));
        return comment < 0 ? line : line.left(comment);
    };
    const QString line = strip(lines.at(index));
    const auto namesALevel = [&](const QString &expr) {
        if (levelWord.match(expr).hasMatch())
            return true;
        const QRegularExpressionMatch name = plainName.match(expr);
        if (!name.hasMatch())
            return false;
        const QRegularExpression setting(QStringLiteral(R"(\b%1\s*(?:=[^=]|\(|\{))").arg(name.captured(1)));
        for (int i = index - 1; i >= 0 && i >= index - 10; --i) {
            const QString before = strip(lines.at(i));
            const QRegularExpressionMatch set = setting.match(before);
            if (set.hasMatch() && levelWord.match(before.mid(set.capturedEnd())).hasMatch())
                return true;
        }
        return false;
    };
    for (auto it = operatorThenLiteral.globalMatch(line); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (namesALevel(operand(line, int(m.capturedStart()) - 1, true)))
            return line.trimmed();
    }
    for (auto it = literalThenOperator.globalMatch(line); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (namesALevel(operand(line, int(m.capturedEnd()), false)))
            return line.trimmed();
    }
    // A code decoded to its number (`level.code().toInt() == 2`, `3 != table.mid(at, 1).toInt()`).
    static const QRegularExpression decoded(QStringLiteral(R"(\.(?:toInt|toUInt|digitValue)\(\)|\bunicode\(\))"));
    static const QRegularExpression numberThenOperator(QStringLiteral(R"((?<![\w.'"])[123]\s*[!=]=\s*)"));
    static const QRegularExpression operatorThenNumber(QStringLiteral(R"(\s*[!=]=\s*[123](?![\w.'"]))"));
    const auto decodesALevel = [&](const QString &expr) { return decoded.match(expr).hasMatch() && namesALevel(expr); };
    for (auto it = operatorThenNumber.globalMatch(line); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (decodesALevel(operand(line, int(m.capturedStart()) - 1, true)))
            return line.trimmed();
    }
    for (auto it = numberThenOperator.globalMatch(line); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (decodesALevel(operand(line, int(m.capturedEnd()), false)))
            return line.trimmed();
    }
    // A code's first or last character asked for a level digit (`code.startsWith('3')`).
    static const QRegularExpression endAsked(QStringLiteral(R"(\.(?:startsWith|endsWith)\(\s*)") + literal +
                                             QStringLiteral(R"(\s*\))"));
    for (auto it = endAsked.globalMatch(line); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (namesALevel(operand(line, int(m.capturedStart()) - 1, true)))
            return line.trimmed();
    }
    return QString();
}

} // namespace

// The check below finds each way a level digit has been compared with a literal, and passes over
// the comparisons of other numbers that stand near a level (a term, a count).
TEST(LevelCodes, TheLiteralCompareCheckKnowsALevelFromOtherNumbers)
{
    const struct {
        const char *lines;
        bool found;
    } cases[] = {
        {R"(if (level.code() == QLatin1String("2")))", true},
        {R"(if (cohort.level != "3"))", true},
        {R"(return code != QLatin1String("3") ? a : b;)", true},
        {R"(if ("1" == levelCode))", true},
        {R"(if (lvl == "2"))", true},
        {R"(const bool upper = u"3" == row.levelCode();)", true},
        {R"(const QString column = pictureTable.mid(at + 5, 1) == QLatin1String("1") ? QStringLiteral("Pic6") : QStringLiteral("Pic3");)", true},
        {R"(x = name.section(QLatin1Char('_'), 3, 3) == QLatin1Char('2');)", false},
        {"const QString digit = table.mid(at + 5, 1);\nint n = 0;\nif (digit == QLatin1String(\"1\"))", true},
        {"const QString digit = studentTable.mid(at, 1);\nif (QStringLiteral(\"3\") != digit)", true},
        {R"(if (cohort.shellLevel().perTerm() && t != QLatin1String("1") && t != QLatin1String("2")))", false},
        {R"(if (term == "1" && level.perTerm()))", false},
        {R"(const bool first = cohort.year == QLatin1String("2"); // level "1")", false},
        {"const QString term = row.value(2);\nif (term == \"2\")", false},
        {R"(// if (level.code() == "2"))", false},
        {R"(if (level.code() == QLatin1String("12")))", false},
        {R"(if (level.code().toInt() == 2))", true},
        {R"(const bool upper = 3 == cohort.levelCode.toInt();)", true},
        {R"(if (table.mid(at + 5, 1).toInt() != 1))", true},
        {R"(if (term.toInt() == 2))", false},
        {R"(if (tables.size() == 3))", false},
        {R"(if (level.code().startsWith('3')))", true},
        {R"(if (levelCode.endsWith(QLatin1Char('1'))))", true},
        {R"(if (name.startsWith(u"2")))", false},
        {R"(if (level.code().startsWith(QLatin1String("12"))))", false},
    };
    for (const auto &k : cases) {
        const QStringList lines = QString::fromUtf8(k.lines).split(QLatin1Char('\n'));
        EXPECT_EQ(!levelLiteralCompare(lines, int(lines.size()) - 1).isEmpty(), k.found) << k.lines;
    }
}

TEST(LevelCodes, NoSourceOutsideTheLevelComparesACodeWithALiteral)
{
    // Every comparison of a level code, a level digit or the digit of a table name with "1", "2"
    // or "3" (see levelLiteralCompare).
    int files = 0;
    const QStringList found =
        matchingLines({}, levelLiteralCompare, {QStringLiteral("school/Level.h"), QStringLiteral("school/Level.cpp")}, files);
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

// A settings zone is made by its routine: the level zones by school::Level::settingsZone (and
// Cohort::zone, which asks it), the graduates list's by printing::pp3Zone, the class windows'
// sort order by classwin's sortZone. No other line writes a "SetFrom…" text, and a zone given to
// the settings store as a literal stands only in the code the glossary names as its owner.
namespace {

const QStringList &zoneHomes()
{
    static const QStringList homes{QStringLiteral("school/Level.cpp"), QStringLiteral("printing/Pp3Print.cpp"),
                                   QStringLiteral("classwin/StudentFilter.cpp")};
    return homes;
}

// Whether `line` of `file` (a path under src/) writes a settings zone by hand.
bool writesAZoneByHand(const QString &file, const QString &line)
{
    static const QRegularExpression levelZone(QStringLiteral(R"(^(?:(?!//).)*"SetFrom)"));
    static const QRegularExpression literalZone(
        QStringLiteral(R"(\b(?:readSetting|writeSetting|readOrWriteDefault)\(\s*[\w.>()-]+,\s*)"
                       R"re((?:QStringLiteral|QLatin1String|QString)?\(?\s*u?"([^"]*)")re"));
    // The zones with a fixed name and the one file that reads and writes each.
    static const QHash<QString, QString> owners{
        {QStringLiteral("Backup"), QStringLiteral("shell/ui/BackupCommands.cpp")}};
    if (levelZone.match(line).hasMatch() && !zoneHomes().contains(file))
        return true;
    const QRegularExpressionMatch literal = literalZone.match(line);
    return literal.hasMatch() && owners.value(literal.captured(1)) != file;
}

} // namespace

TEST(LevelCodes, TheZoneCheckFindsAZoneWrittenByHand)
{
    const struct {
        const char *file;
        const char *line;
        bool found;
    } cases[] = {
        {"printing/Pp6Print.cpp", R"(const QString zone = QStringLiteral("SetFrom_") + code + "_A";)", true},
        {"school/Level.cpp", R"(return QStringLiteral("SetFrom_%1_%2").arg(m_code, part);)", false},
        {"printing/Pp6Print.cpp", R"(// "SetFrom_1_A" is the zone of level A)", false},
        {"shell/ui/MainWindow.cpp", R"(school::readSetting(db, QStringLiteral("Backup"), QStringLiteral("Path"));)", true},
        {"shell/ui/BackupCommands.cpp", R"(school::readSetting(db, QStringLiteral("Backup"), QStringLiteral("Path"));)", false},
        {"printing/Pp1Settings.cpp", R"(school::writeSetting(ctx.db, QLatin1String("PP1"), key, value);)", true},
        {"printing/Pp1Settings.cpp", R"(school::writeSetting(ctx.db, level.settingsZone(part), key, value);)", false},
    };
    for (const auto &k : cases)
        EXPECT_EQ(writesAZoneByHand(QString::fromUtf8(k.file), QString::fromUtf8(k.line)), k.found) << k.line;
}

TEST(LevelCodes, NoSettingsZoneIsWrittenByHandOutsideItsRoutine)
{
    int files = 0;
    QStringList found = matchingLines(
        {},
        [](const QStringList &lines, int i) { return lines.at(i).trimmed(); }, {}, files);
    EXPECT_GT(files, 100);
    QStringList byHand;
    for (const QString &hit : found) {
        const QString file = hit.section(QLatin1Char(':'), 0, 0);
        const QString line = hit.section(QLatin1Char(':'), 2).trimmed();
        if (writesAZoneByHand(file, line))
            byHand << hit;
    }
    EXPECT_TRUE(byHand.isEmpty()) << byHand.size() << " zones written by hand:\n"
                                  << byHand.join(QLatin1Char('\n')).toStdString();
}
