// The transcript print job of levels B and C on their built-in templates, and what the three
// levels share: the signature block by copy, PrintPA and school particulars, the O-NET layouts
// printed one after another from one window's template, the averages with two decimals, the room
// of the O-NET scores, and the one margin setting of each page.
#include "Pp1Fixture.h"
#include "PreparedText.h"
#include "classwin/DigitPictures.h"
#include "printing/Pp1Print.h"
#include "printing/Pp1WorkTables.h"
#include "report/Dialog.h"
#include "report/Report.h"

#include <QRectF>
#include <cmath>
#include <gtest/gtest.h>
#include <tuple>

using namespace printing;
using printingtest::Pp1Cohort;

namespace {

// A class of level B or C: students with three grades, learning areas and O-NET scores.
struct LevelClass : Pp1Cohort {
    QList<qint64> ids;
    QByteArray windowTemplate; // what the class window keeps between prints
    explicit LevelClass(const school::Level &lvl, int students = 2) : Pp1Cohort(lvl)
    {
        classwin::writeDigitPictures(app.appPath());
        db::Transaction tx(db());
        static const char *names[] = {"สมชาย", "สมหญิง"};
        for (int i = 0; i < students; ++i) {
            const QString sc = QStringLiteral("%1").arg(i + 1, 5, 10, QLatin1Char('0'));
            ids << addStudent(sc, QString::fromUtf8(names[i % 2]), {"2565", "2566", "2567"});
            for (int g = 1; g <= 3; ++g)
                addGrade(g, sc);
            addArea(sc, "61", "ภาษาไทย", 9, "3.75", 1);
            addArea(sc, "62", "คณิตศาสตร์", 9, "2.75", 2);
            addONet(sc, {55.5, 40, 0, 38.25, 61, 0, 0, 0});
        }
        tx.commit();
        set(level.settingsZone("A"), "DisplayClass", "True");
        set(level.settingsZone("B"), "DisplayO-NET", "True");
        windowTemplate = pp1BuiltInTemplate(level);
    }
    QString zone(const char *part) const { return level.settingsZone(QLatin1String(part)); }
    report::PreparedReport print(const QString &pages, const QString &copys)
    {
        stagePp1(db(), level, year, ids);
        return pp1Report(windowTemplate, app, level, year, pages, copys)->prepare();
    }
};

using printingtest::named;

QString printed(const report::PreparedPage &page, const QString &name) { return printingtest::printedText(page, name, QString()); }

QStringList lines(const report::PreparedPage &page, const QString &name)
{
    QStringList out;
    for (const auto *it : named(page, name))
        out << it->plainText();
    return out;
}

const school::Level *const Secondary[] = {&school::Level::B(), &school::Level::C()};

} // namespace

TEST(Pp1PrintLevels, TwoStudentsOfBAndCWithTheirFormsLinesAndAverages)
{
    struct {
        const school::Level &level;
        const char *form, *title, *firstClass, *onet;
    } const cases[] = {
        {school::Level::B(), "ปพ.1 : บ", "ระดับมัธยมศึกษาตอนต้น", "ปีการศึกษา 2565 ชั้นมัธยมศึกษาปีที่ 1", "O-NET ชั้นมัธยมศึกษาปีที่ 3"},
        {school::Level::C(), "ปพ.1 : พ", "ระดับมัธยมศึกษาตอนปลาย", "ปีการศึกษา 2565 ชั้นมัธยมศึกษาปีที่ 4", "O-NET ชั้นมัธยมศึกษาปีที่ 6"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.form);
        LevelClass c(k.level);
        const report::PreparedReport out = c.print("AB", "สำเนา");
        ASSERT_FALSE(out.cancelled);
        ASSERT_EQ(out.pages.size(), 4);
        for (int s = 0; s < 2; ++s) {
            const auto &front = out.pages[2 * s], &back = out.pages[2 * s + 1];
            EXPECT_EQ(printed(front, "DBStudentCalSname"), s == 0 ? "เด็กชายสมชาย" : "เด็กชายสมหญิง");
            EXPECT_EQ(printed(front, "Memo2"), QString::fromUtf8(k.form));
            EXPECT_TRUE(printed(front, "Memo1").endsWith(QString::fromUtf8(k.title)));
            const QStringList subjects = lines(front, "DBTableGPCOL10");
            EXPECT_EQ(subjects.value(0), QString::fromUtf8(k.firstClass));
            EXPECT_EQ(subjects.count("ภาคเรียนที่ 1"), 3);
            EXPECT_EQ(subjects.filter("ภาษาไทย").size(), 6); // one a term
            EXPECT_TRUE(lines(front, "DBTableGPCOL20").contains("1.5"));
            EXPECT_TRUE(lines(front, "DBTableGPCOL20").contains("1.0"));
            EXPECT_EQ(printed(back, "Memo91"), "ผลการเรียนเฉลี่ยตลอดหลักสูตร");
            EXPECT_EQ(printed(back, "MemoAB2"), "คณิตศาสตร์");
            EXPECT_EQ(printed(back, "ABU1"), "9.0");
            EXPECT_EQ(printed(back, "DBStudentLETGP"), "3.45");
            EXPECT_EQ(printed(back, "OBMEMO00"), QString::fromUtf8(k.onet));
            EXPECT_EQ(lines(back, "DBTableGPExpCOL00").filter("กิจกรรมแนะแนว").size(), 6);
        }
    }
}

TEST(Pp1PrintLevels, EachLineOfBothPagesIsStyledByItsKind)
{
    // A heading line (style B) prints bold, a sub-heading (BB) bold and indented, every other
    // line regular: the subject lines of the front page and the activity lines of the back, each
    // student's in turn. A line's kind is the one its work table gives the text it prints.
    for (const school::Level *level : Secondary) {
        SCOPED_TRACE(level->code().toStdString());
        LevelClass c(*level);
        c.set(c.zone("B"), "Docmemo", "False");
        const report::PreparedReport out = c.print("AB", "สำเนา");
        ASSERT_EQ(out.pages.size(), 4);
        QHash<QString, QString> kind;
        for (const QString &table : {FrxGP, FrxGPExp})
            for (const QVariantList &row : c.db().rows(QStringLiteral("SELECT COL00, DEST, COL40 FROM %1").arg(table)))
                for (int i = 0; i < 2; ++i)
                    if (!row.value(i).toString().trimmed().isEmpty())
                        kind.insert(row.value(i).toString(), row.value(2).toString());
        QSet<QString> seen;
        for (int p = 0; p < 4; ++p)
            for (const auto *it : named(out.pages[p], p % 2 ? "DBTableGPExpCOL00" : "DBTableGPCOL10")) {
                const QString text = it->plainText();
                if (text.trimmed().isEmpty() || it->lines.isEmpty())
                    continue;
                ASSERT_TRUE(kind.contains(text)) << text.toStdString();
                const QString k = kind.value(text);
                seen.insert(k);
                EXPECT_EQ(it->font.bold(), k == "B" || k == "BB") << "page " << p + 1 << ": " << text.toStdString();
                EXPECT_EQ(it->lines[0].box.x() > 3, k == "BB") << "page " << p + 1 << ": " << text.toStdString();
            }
        EXPECT_EQ(seen, (QSet<QString>{"B", "BB", ""}));
    }
}

TEST(Pp1PrintLevels, SignaturesByCopyPrintPAAndSchoolParticulars)
{
    const QString registrar = "( นางสาวจันทร์ เพ็ญ )", director = "( นายสมศักดิ์ รักเรียน )";
    const QString none = "(" + QString(50, ' ') + ")", line = "วันที่_________________________", date = "วันที่ 31 มีนาคม 2568";
    struct Case {
        const char *copys, *printPA;
        bool emptySchool; // no registrar's or director's title, no area office
        QString reg, dir, date, prefix, regTitle, dirTitle, office;
    };
    const Case cases[] = {
        {"สำเนา", "False", false, registrar, director, date, "ว่าที่ร้อยโท", "นายทะเบียน", "ผู้อำนวยการโรงเรียน", "สำนักงานเขตพื้นที่การศึกษามัธยมศึกษา"},
        {"ต้นฉบับ", "True", false, registrar, director, date, "ว่าที่ร้อยโท", "นายทะเบียน", "ผู้อำนวยการโรงเรียน", "สำนักงานเขตพื้นที่การศึกษามัธยมศึกษา"},
        {"ต้นฉบับ", "False", false, none, none, line, "", "นายทะเบียน", "ผู้อำนวยการโรงเรียน", "สำนักงานเขตพื้นที่การศึกษามัธยมศึกษา"},
        {"ต้นฉบับ", "", true, none, none, line, "", "นายทะเบียน", "ผู้อำนวยการ/อาจารย์ใหญ่/ครูใหญ่", "สำนักงานเขตพื้นที่การศึกษา"},
        {"สำเนา", "True", true, registrar, director, date, "ว่าที่ร้อยโท", "นายทะเบียน", "ผู้อำนวยการ/อาจารย์ใหญ่/ครูใหญ่", "สำนักงานเขตพื้นที่การศึกษา"},
    };
    for (const school::Level *level : Secondary) {
        LevelClass c(*level, 1);
        c.set(c.zone("FC"), "Label179", "ว่าที่ร้อยโท");
        c.set(c.level.settingsZone("2567"), "Label32", date);
        for (const Case &k : cases) {
            SCOPED_TRACE(level->code().toStdString() + k.copys + k.printPA + (k.emptySchool ? " empty" : ""));
            c.app.particulars().st[10] = k.emptySchool ? QString() : QStringLiteral("นายทะเบียน");
            c.app.particulars().st[9] = k.emptySchool ? QString() : QStringLiteral("ผู้อำนวยการโรงเรียน");
            c.app.particulars().st[12] = k.emptySchool ? QString() : QStringLiteral("สำนักงานเขตพื้นที่การศึกษามัธยมศึกษา");
            if (*k.printPA)
                c.set(c.zone("B"), "PrintPA", k.printPA);
            else
                c.db().exec("DELETE FROM Std_Startup_set WHERE ZoneForm = ? AND BillMode = 'PrintPA'", {c.zone("B")});
            const report::PreparedReport out = c.print("AB", QString::fromUtf8(k.copys));
            ASSERT_EQ(out.pages.size(), 2);
            const auto &front = out.pages[0], &back = out.pages[1];
            EXPECT_EQ(printed(front, "Memo126"), k.reg);
            EXPECT_EQ(printed(back, "Memo127"), k.reg);
            EXPECT_EQ(printed(back, "Memo128"), k.dir);
            EXPECT_EQ(printed(back, "Memo109"), k.date);
            EXPECT_EQ(printed(back, "Memo179"), k.prefix);
            EXPECT_EQ(printed(front, "Memo123"), k.regTitle);
            EXPECT_EQ(printed(back, "Memo95"), k.regTitle);
            EXPECT_EQ(printed(back, "Memo108"), k.dirTitle);
            EXPECT_EQ(printed(front, "Memo10"), k.office);
            // The original goes on the pre-printed form: no emblem, title or form number.
            const bool copy = QString::fromUtf8(k.copys) == "สำเนา";
            EXPECT_EQ(named(front, "Picture1").size() == 1 && named(front, "Picture1").first()->type == report::DisplayItem::Image, copy);
            EXPECT_EQ(named(front, "Memo1").size(), copy ? 1 : 0);
        }
    }
}

TEST(Pp1PrintLevels, ONetLayoutsPrintedOneAfterAnotherFromOneWindow)
{
    // Subjects of the fixture's O-NET row: 1 ภาษาไทย, 2 สังคมศึกษา, 3 ภาษาอังกฤษ (score 0),
    // 4 คณิตศาสตร์, 5 วิทยาศาสตร์.
    struct Case {
        const school::Level &level;
        const char *set;
        QMap<QString, QString> texts; // "" = not printed or printed empty
    };
    const QList<Case> cases{
        {school::Level::C(), "4", {{"DEST1", "ภาษาไทย"}, {"DEST6", "วิทยาศาสตร์"}, {"SYE6", "61"}, {"DEST4", "คณิตศาสตร์"},
                                  {"DEST7", "ภาษาอังกฤษ"}, {"SYE7", "-"}, {"DEST5", ""}, {"DEST2", ""}, {"OBCODE1", ""}, {"SYT1", ""}}},
        {school::Level::C(), "4", {{"DEST6", "วิทยาศาสตร์"}, {"DEST5", ""}}},
        {school::Level::C(), "5", {{"OBCODE1", "01"}, {"SYT1", "100"}, {"DEST5", "วิทยาศาสตร์"}, {"DEST6", "สังคมศึกษา"},
                                  {"DEST7", "ภาษาอังกฤษ"}, {"SYT7", "-"}, {"DEST2", ""}, {"DEST8", ""}}},
        {school::Level::C(), "5", {{"DEST6", "สังคมศึกษา"}, {"DEST5", "วิทยาศาสตร์"}}},
        {school::Level::C(), "8", {{"DEST2", "สังคมศึกษา"}, {"DEST5", "วิทยาศาสตร์"}, {"DEST6", "สุขศึกษา"}, {"OBCODE8", "08"}}},
        {school::Level::C(), "8", {{"DEST6", "สุขศึกษา"}}},
        {school::Level::B(), "4", {{"DEST1", "ภาษาไทย"}, {"DEST4", "คณิตศาสตร์"}, {"DEST5", "วิทยาศาสตร์"}, {"DEST6", "ภาษาอังกฤษ"},
                                  {"SYE6", "-"}, {"DEST7", ""}, {"DEST2", ""}, {"OBCODE4", ""}}},
        {school::Level::B(), "4", {{"DEST6", "ภาษาอังกฤษ"}, {"DEST7", ""}}},
        {school::Level::B(), "5", {{"OBCODE4", "04"}, {"DEST6", "สังคมศึกษา"}, {"DEST7", "ภาษาอังกฤษ"}, {"DEST8", ""}}},
        {school::Level::B(), "5", {{"DEST6", "สังคมศึกษา"}}},
        {school::Level::B(), "8", {{"DEST6", "สุขศึกษา"}, {"DEST7", "ศิลปะ"}, {"SYE3", "0"}}},
        {school::Level::B(), "8", {{"DEST7", "ศิลปะ"}}},
    };
    // One window per level, kept across its prints.
    std::unique_ptr<LevelClass> windows[2] = {std::make_unique<LevelClass>(school::Level::B(), 1),
                                              std::make_unique<LevelClass>(school::Level::C(), 1)};
    for (const Case &k : cases) {
        LevelClass &c = *windows[k.level == school::Level::B() ? 0 : 1];
        SCOPED_TRACE(c.level.code().toStdString() + " " + k.set);
        c.set(c.level.settingsZone(QStringLiteral("A") + c.year), "ONET_5_8", k.set);
        const report::PreparedReport out = c.print("หน้าหลัง", "สำเนา");
        ASSERT_EQ(out.pages.size(), 1);
        for (auto it = k.texts.begin(); it != k.texts.end(); ++it)
            EXPECT_EQ(printed(out.pages[0], it.key()), it.value()) << it.key().toStdString();
    }
}

TEST(Pp1PrintLevels, ONetScoreOfZeroPrintsAsEachLevelsLayoutTellsIt)
{
    // English (subject 3) scored 0, Thai 55.5 of 100. The short layouts of levels A and C and
    // the four-subject one of level B print a dash for the score of 0 (and for its full marks
    // where they show); level B's five-subject layout and every eight-subject one print the
    // stored figures.
    struct Case {
        const school::Level &level;
        const char *set;
        QMap<QString, QString> texts;
    };
    const QList<Case> cases{
        {school::Level::A(), "4", {{"DEST6", "ภาษาอังกฤษ"}, {"SYE6", "-"}, {"SYT6", ""}, {"SYE1", "55.5"}}},
        {school::Level::A(),
         "5",
         {{"DEST7", "ภาษาอังกฤษ"}, {"SYT7", "-"}, {"SYE7", "-"}, {"SYT1", "100"}, {"SYE1", "55.5"}}},
        {school::Level::A(), "8", {{"DEST3", "ภาษาอังกฤษ"}, {"SYT3", "100"}, {"SYE3", "0"}}},
        {school::Level::B(), "4", {{"DEST6", "ภาษาอังกฤษ"}, {"SYE6", "-"}, {"SYT6", ""}, {"SYE1", "55.5"}}},
        {school::Level::B(),
         "5",
         {{"DEST7", "ภาษาอังกฤษ"}, {"SYT7", "100"}, {"SYE7", "0"}, {"SYT1", "100"}, {"SYE1", "55.5"}}},
        {school::Level::B(), "8", {{"DEST3", "ภาษาอังกฤษ"}, {"SYT3", "100"}, {"SYE3", "0"}}},
        {school::Level::C(), "4", {{"DEST7", "ภาษาอังกฤษ"}, {"SYE7", "-"}, {"SYT7", ""}, {"SYE1", "55.5"}}},
        {school::Level::C(),
         "5",
         {{"DEST7", "ภาษาอังกฤษ"}, {"SYT7", "-"}, {"SYE7", "-"}, {"SYT1", "100"}, {"SYE1", "55.5"}}},
        {school::Level::C(), "8", {{"DEST3", "ภาษาอังกฤษ"}, {"SYT3", "100"}, {"SYE3", "0"}}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.level.code().toStdString() + " " + k.set);
        Pp1Cohort c(k.level);
        const qint64 id = c.addStudent("00001", "ก", {"2565", "2566", "2567"});
        c.addONet("00001", {55.5, 40, 0, 38.25, 61, 0, 0, 0});
        c.set(c.level.settingsZone("B"), "DisplayO-NET", "True");
        c.set(c.level.settingsZone(QStringLiteral("A") + c.year), "ONET_5_8", k.set);
        stagePp1(c.db(), c.level, c.year, {id});
        const report::PreparedReport out =
            pp1Report(pp1BuiltInTemplate(k.level), c.app, c.level, c.year, "หน้าหลัง", "สำเนา")->prepare();
        ASSERT_EQ(out.pages.size(), 1);
        for (auto it = k.texts.begin(); it != k.texts.end(); ++it)
            EXPECT_EQ(printed(out.pages[0], it.key()), it.value()) << it.key().toStdString();
    }
}

TEST(Pp1PrintLevels, EachStudentOfAClassPrintsHisOwnONetScoresInEveryLayout)
{
    // Three students printed in one job: two with scores of their own, the third with no O-NET
    // row at all. Slots 1 and 4 show subjects 1 and 4 in every layout of every level.
    struct Case {
        const school::Level &level;
        const char *set;
    };
    const QList<Case> cases{{school::Level::A(), "4"}, {school::Level::A(), "5"}, {school::Level::A(), "8"},
                            {school::Level::B(), "4"}, {school::Level::C(), "5"}, {school::Level::C(), "8"}};
    const QStringList thai{"51", "72.5", ""}, science{"38.25", "44", ""};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.level.code().toStdString() + " " + k.set);
        Pp1Cohort c(k.level);
        QList<qint64> ids;
        for (int i = 1; i <= 3; ++i)
            ids << c.addStudent(QStringLiteral("0000%1").arg(i), QStringLiteral("นักเรียน%1").arg(i), {"2565", "2566", "2567"});
        c.addONet("00001", {51, 40, 30, 38.25, 61, 0, 0, 0});
        c.addONet("00002", {72.5, 40, 30, 44, 61, 0, 0, 0});
        c.set(c.level.settingsZone("B"), "DisplayO-NET", "True");
        c.set(c.level.settingsZone(QStringLiteral("A") + c.year), "ONET_5_8", k.set);
        stagePp1(c.db(), c.level, c.year, ids);
        const report::PreparedReport out =
            pp1Report(pp1BuiltInTemplate(k.level), c.app, c.level, c.year, "หน้าหลัง", "สำเนา")->prepare();
        ASSERT_EQ(out.pages.size(), 3);
        for (int p = 0; p < 3; ++p) {
            EXPECT_EQ(printed(out.pages[p], "SYE1"), thai[p]) << "page " << p + 1;
            EXPECT_EQ(printed(out.pages[p], "SYE4"), science[p]) << "page " << p + 1;
        }
    }
}

TEST(Pp1PrintLevels, SubjectLinesOfTheLastColumnStopAboveTheRegistrarsSignature)
{
    // The last column of the front page gets a class pair (level A, two classes a column) or a
    // grade (levels B and C, a grade a column). Eighteen subjects a class or term are more lines
    // than it holds above the registrar's block at the set row height: the student's rows are
    // made lower and his front page holds them. Twenty-six are more than it holds even then:
    // the lines the block leaves no room for go on to a second front page.
    const struct {
        int subjects, frontPages;
    } cases[] = {{18, 1}, {26, 2}};
    for (const auto &k : cases)
        for (const school::Level *level : {&school::Level::A(), &school::Level::B(), &school::Level::C()}) {
            SCOPED_TRACE(level->code().toStdString() + " " + std::to_string(k.subjects));
            Pp1Cohort c(*level);
            const bool primary = !level->perTerm();
            const qint64 id = c.addStudent("00001", "ก",
                                           primary ? QStringList{"2562", "2563", "2564", "2565", "2566", "2567"}
                                                   : QStringList{"2565", "2566", "2567"});
            QStringList codes;
            for (int g = 1; g <= level->gradeCount(); ++g)
                for (int t = 1; t <= (primary ? 1 : 2); ++t)
                    for (int s = 1; s <= k.subjects; ++s) {
                        const QString code = QStringLiteral("ว%1%2%3").arg(g).arg(t).arg(s, 3, 10, QLatin1Char('0'));
                        codes << code;
                        if (primary)
                            c.addSubject(g, "00001", "A", code, "วิทยาศาสตร์", 40, "3", s, "ว");
                        else
                            c.addTermSubject(g, t, false, "00001", code, "วิทยาศาสตร์", 1, "3", s);
                    }
            c.set(c.level.settingsZone("A"), "TypeColum", primary ? "2" : "1");
            c.set(c.level.settingsZone("A"), "DetailBand_Height", "16");
            stagePp1(c.db(), c.level, c.year, {id});
            const report::PreparedReport out =
                pp1Report(pp1BuiltInTemplate(*level), c.app, c.level, c.year, "หน้าแรก", "สำเนา")->prepare();
            EXPECT_EQ(out.pages.size(), k.frontPages);
            ASSERT_FALSE(out.pages.isEmpty());
            const auto rule = named(out.pages[0], "Line78");
            ASSERT_EQ(rule.size(), 1);
            const QRectF block = rule.first()->rect;
            int inLastColumn = 0;
            for (const report::DisplayItem *line : named(out.pages[0], "DBTableGPCOL10")) {
                if (line->rect.right() <= block.left() + 1)
                    continue;
                ++inLastColumn;
                EXPECT_LE(line->rect.bottom(), block.top() + 0.01) << line->plainText().toStdString();
            }
            EXPECT_GT(inLastColumn, 30);
            QStringList printedCodes;
            for (const report::PreparedPage &page : out.pages)
                for (const report::DisplayItem *line : named(page, "DBTableGPCOL10"))
                    printedCodes << line->plainText().section(' ', 0, 0);
            for (const QString &code : codes)
                EXPECT_EQ(printedCodes.count(code), 1) << code.toStdString();
        }
}

TEST(Pp1PrintLevels, EachStudentsSubjectLinesInAClassAreWhereTheyWouldBeAlone)
{
    // The front page works out each student's row height from his number of lines and the lines
    // that start a column, and keeps what it found for the students after him. In a class: one
    // whose last column runs into the registrar's block (rows made lower), one of few subjects,
    // the first again, and one of as many lines as the first whose columns are split otherwise
    // (rows of another height). Each prints his lines where he would alone.
    const QList<QList<int>> students{{18, 18, 18, 18, 18, 18}, // subjects a class or term
                                     {8, 8, 8, 8, 8, 8},
                                     {18, 18, 18, 18, 18, 18},
                                     {20, 20, 20, 20, 14, 14}};
    const double setRow = 16 * 25.4 / 96;
    for (const school::Level *level : {&school::Level::A(), &school::Level::B(), &school::Level::C()}) {
        SCOPED_TRACE(level->code().toStdString());
        const bool primary = !level->perTerm();
        // Each front page's subject lines as (page of the student's own, place, text).
        using Lines = QList<std::tuple<int, QRectF, QString>>;
        auto print = [&](const QList<int> &which) {
            Pp1Cohort c(*level);
            QList<qint64> ids;
            for (int k : which) {
                const QString sc = QStringLiteral("%1").arg(k + 1, 5, 10, QLatin1Char('0'));
                ids << c.addStudent(sc, "ก",
                                    primary ? QStringList{"2562", "2563", "2564", "2565", "2566", "2567"}
                                            : QStringList{"2565", "2566", "2567"});
                for (int slot = 0; slot < 6; ++slot) {
                    const int g = primary ? slot + 1 : slot / 2 + 1, t = primary ? 1 : slot % 2 + 1;
                    for (int s = 1; s <= students[k][slot]; ++s) {
                        const QString code = QStringLiteral("ว%1%2%3").arg(g).arg(t).arg(s, 3, 10, QLatin1Char('0'));
                        if (primary)
                            c.addSubject(g, sc, "A", code, "วิทยาศาสตร์", 40, "3", s, "ว");
                        else
                            c.addTermSubject(g, t, false, sc, code, "วิทยาศาสตร์", 1, "3", s);
                    }
                }
            }
            c.set(c.level.settingsZone("A"), "TypeColum", primary ? "2" : "1");
            c.set(c.level.settingsZone("A"), "DetailBand_Height", "16");
            stagePp1(c.db(), c.level, c.year, ids);
            const report::PreparedReport out =
                pp1Report(pp1BuiltInTemplate(*level), c.app, c.level, c.year, "หน้าแรก", "สำเนา")->prepare();
            QList<Lines> each; // a student's pages start with the registrar's block
            int first = 0;
            for (int p = 0; p < out.pages.size(); ++p) {
                if (!named(out.pages[p], "Line78").isEmpty()) {
                    each.append(Lines());
                    first = p;
                }
                if (each.isEmpty())
                    continue;
                for (const report::DisplayItem *line : named(out.pages[p], "DBTableGPCOL10"))
                    each.last().append({p - first, line->rect, line->plainText()});
            }
            return each;
        };
        const QList<Lines> together = print({0, 1, 2, 3});
        ASSERT_EQ(together.size(), 4);
        QList<double> rows; // each student's row height: his first column's first two lines
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(k);
            const QList<Lines> alone = print({k});
            ASSERT_EQ(alone.size(), 1);
            EXPECT_TRUE(together[k] == alone[0]);
            ASSERT_GT(alone[0].size(), 2);
            rows << std::get<1>(alone[0][1]).top() - std::get<1>(alone[0][0]).top();
        }
        EXPECT_LT(rows[0], setRow - 0.1);
        EXPECT_NEAR(rows[1], setRow, 0.01);
        EXPECT_NEAR(rows[2], rows[0], 0.01);
        EXPECT_GT(std::abs(rows[3] - rows[0]), 0.1);
    }
}

TEST(Pp1PrintLevels, ANewDatabaseLeavesTheONetBoxEmptyButForItsDash)
{
    // A new database has no DisplayO-NET setting: the block is off and nothing of its eight
    // slots prints, not even their "ได้" captions (OBMEMO11 ... OBMEMO81).
    for (const school::Level *level : {&school::Level::A(), &school::Level::B(), &school::Level::C()}) {
        SCOPED_TRACE(level->code().toStdString());
        Pp1Cohort c(*level);
        const qint64 id = c.addStudent("00001", "ก", {"2565", "2566", "2567"});
        c.addONet("00001", {55.5, 40, 0, 38.25, 61, 0, 0, 0});
        stagePp1(c.db(), c.level, c.year, {id});
        const report::PreparedReport out = pp1Report(pp1BuiltInTemplate(*level), c.app, c.level, c.year, "หน้าหลัง", "สำเนา")->prepare();
        ASSERT_EQ(out.pages.size(), 1);
        const report::PreparedPage &back = out.pages[0];
        for (int i = 1; i <= 8; ++i)
            for (const QString &name : {QStringLiteral("OBMEMO%1").arg(i), QStringLiteral("OBMEMO%1").arg(i) + QLatin1Char('1'),
                                        QStringLiteral("OBCODE%1").arg(i), QStringLiteral("DEST%1").arg(i), QStringLiteral("SYT%1").arg(i)})
                EXPECT_TRUE(named(back, name).isEmpty()) << name.toStdString();
        EXPECT_TRUE(named(back, "OBMEMO00").isEmpty());
        EXPECT_EQ(printed(back, "SYE4"), "-");
        for (const report::DisplayItem &it : back.items)
            EXPECT_FALSE(it.name.startsWith("OBMEMO")) << it.name.toStdString() << " " << it.plainText().toStdString();
    }
}

TEST(Pp1PrintLevels, AveragesPrintWithTwoDecimals)
{
    for (const school::Level *level : {&school::Level::A(), &school::Level::B(), &school::Level::C()}) {
        SCOPED_TRACE(level->code().toStdString());
        Pp1Cohort c(*level);
        const qint64 id = c.addStudent("00001", "ก", {"2565", "2566", "2567"});
        c.db().exec(QStringLiteral("UPDATE %1 SET LETGP = 2.8, LETGP80 = 2.24, LETGP20 = 0.5, LEGP = 3, LETPERCENT = 80")
                        .arg(db::quoteIdent(c.table("Student"))));
        stagePp1(c.db(), c.level, c.year, {id});
        const report::PreparedReport out = pp1Report(pp1BuiltInTemplate(*level), c.app, c.level, c.year, "หน้าหลัง", "สำเนา")->prepare();
        ASSERT_EQ(out.pages.size(), 1);
        EXPECT_EQ(printed(out.pages[0], "DBStudentLETGP"), "2.80");
        EXPECT_EQ(printed(out.pages[0], "DBStudentLETGP80"), "2.24");
        EXPECT_EQ(printed(out.pages[0], "DBStudentLETGP20"), "0.50");
        EXPECT_EQ(printed(out.pages[0], "DBStudentLEGP"), "3.00");
    }
}

TEST(Pp1PrintLevels, ONetScoresKeepClearOfTheDividerAndMarginsComeFromTheSettings)
{
    for (const school::Level *level : {&school::Level::A(), &school::Level::B(), &school::Level::C()}) {
        SCOPED_TRACE(level->code().toStdString());
        report::Report r;
        r.loadXml(pp1BuiltInTemplate(*level));
        const report::Object *divider = r.find("Line49");
        ASSERT_TRUE(divider);
        for (int slot : {6, 7, 8, 3}) { // the right column
            const report::Object *score = r.find(QStringLiteral("SYE%1").arg(slot));
            ASSERT_TRUE(score);
            EXPECT_LE(score->left() + score->width(), divider->left() - 6) << slot;
        }
    }
    // The print-settings dialog's margins reach the pages; without them the design's stay.
    for (const school::Level *level : {&school::Level::A(), &school::Level::B(), &school::Level::C()}) {
        SCOPED_TRACE(level->code().toStdString());
        Pp1Cohort c(*level);
        const qint64 id = c.addStudent("00001", "ก", {"2565", "2566", "2567"});
        auto top = [&](const char *page) {
            stagePp1(c.db(), c.level, c.year, {id});
            auto r = pp1Report(pp1BuiltInTemplate(*level), c.app, c.level, c.year, "AB", "สำเนา");
            return r->find(QLatin1String(page))->attr("TopMargin").toDouble();
        };
        EXPECT_NEAR(top("Page1"), 7.9375, 1e-6);
        const bool b = *level == school::Level::B();
        c.set(level->settingsZone(b ? "A" : "PP1A"), "Topmargin", "20");
        c.set(level->settingsZone(b ? "B" : "PP1B"), "Topmargin", "12.5");
        EXPECT_NEAR(top("Page1"), 20, 1e-6);
        EXPECT_NEAR(top("Page2"), 12.5, 1e-6);
        c.set(level->settingsZone(b ? "A" : "PP1A"), "Topmargin", "x");
        EXPECT_NEAR(top("Page1"), 7.9375, 1e-6);
    }
}

TEST(Pp1PrintLevels, TheFourColumnItemsPrintTheFrontPageInFourColumns)
{
    for (const school::Level *level : Secondary) {
        SCOPED_TRACE(level->code().toStdString());
        LevelClass c(*level, 1);
        c.set(c.zone("A"), "TypeColum", "1");
        const report::PreparedReport three = c.print("หน้าแรก", "สำเนา"), four = c.print(Pp1FrontFourColumns, "สำเนา");
        ASSERT_EQ(three.pages.size(), 1);
        ASSERT_EQ(four.pages.size(), 1);
        EXPECT_TRUE(named(three.pages[0], "Memo37").isEmpty());
        EXPECT_EQ(named(four.pages[0], "Memo37").size(), 1);
        // The credit and grade cells narrow to 20 on four columns.
        const auto credits = named(four.pages[0], "DBTableGPCOL20");
        ASSERT_FALSE(credits.isEmpty());
        EXPECT_NEAR(credits.first()->rect.width(), 20 / report::kUnitsPerMm, 0.05);
        // One year a column: the third year heading stands in the third of four columns.
        QList<double> years;
        for (const auto *it : named(four.pages[0], "DBTableGPCOL10"))
            if (it->plainText().startsWith("ปีการศึกษา"))
                years << it->rect.left();
        ASSERT_EQ(years.size(), 3);
        EXPECT_NEAR(years[2] - years[0], 2 * (210 - 2 * 7.40039583333333) / 4, 0.1);
    }
}

// The page-setup dialog of every level's transcript offers the front page in three or four
// columns, with no control lying over another; on levels B and C choosing four columns there
// prints the front page in four columns.
TEST(Pp1PrintLevels, PageSetupDialogOffersThreeOrFourColumns)
{
    for (const school::Level *level : {&school::Level::A(), &school::Level::B(), &school::Level::C()}) {
        SCOPED_TRACE(level->code().toStdString());
        report::Report r;
        r.loadXml(pp1BuiltInTemplate(*level));
        report::Object *page = r.find("DialogPage1");
        ASSERT_TRUE(page);
        QList<std::pair<QString, QRectF>> shown;
        for (const auto &o : page->children())
            if (o->visible())
                shown.append({o->name(), QRectF(o->left(), o->top(), o->width(), o->height())});
        QStringList names;
        for (const auto &s : shown)
            names << s.first;
        for (const char *c : {"Label1", "RadioButton1", "RadioButton2"})
            EXPECT_TRUE(names.contains(c)) << c;
        EXPECT_EQ(r.find("RadioButton1")->attr("Caption"), "แบบ 3 แถว");
        EXPECT_EQ(r.find("RadioButton2")->attr("Caption"), "แบบ 4 แถว");
        for (int i = 0; i < shown.size(); ++i)
            for (int j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(shown[i].second.intersects(shown[j].second)) << qPrintable(shown[i].first + " over " + shown[j].first);
        for (const auto &s : shown)
            EXPECT_LE(s.second.right(), page->width()) << qPrintable(s.first);
    }
    struct FourColumns : report::DialogRunner {
        bool run(report::Object *page, report::DialogEvents &events) override
        {
            page->forEach([](report::Object *o) {
                if (o->name() == "RadioButton1")
                    o->setFlag("Checked", false);
                if (o->name() == "RadioButton2")
                    o->setFlag("Checked", true);
            });
            page->forEach([&](report::Object *o) {
                if (o->name() == "Button1")
                    events.fire("Button1OnClick", o);
            });
            return true;
        }
    } four;
    for (const school::Level *level : Secondary) {
        SCOPED_TRACE(level->code().toStdString());
        LevelClass c(*level, 1);
        stagePp1(c.db(), c.level, c.year, c.ids);
        const report::PreparedReport out = pp1Report(c.windowTemplate, c.app, c.level, c.year, "หน้าแรก", "สำเนา")->prepare(&four);
        ASSERT_EQ(out.pages.size(), 1);
        EXPECT_EQ(named(out.pages[0], "Memo37").size(), 1) << "the fourth column's header";
    }
}

// A school's own particulars as long as a real school's: the registrar's name of 47 characters,
// the director's of 56, the positions and the area office; on every level, as a copy and as an
// original with names, each prints whole inside its box (no overflow record) on both pages.
TEST(Pp1PrintLevels, LongSchoolParticularsShrinkIntoTheirBoxes)
{
    const QString registrar = "นางสาวจันทร์เพ็ญพรรณ ศรีสุวรรณวงศ์ไพบูลย์ทรัพย์";
    const QString director = "ว่าที่ร้อยตรีสมศักดิ์ศรีวัฒนา รักเรียนยิ่งชีพประเสริฐกุล";
    ASSERT_EQ(registrar.size(), 47);
    ASSERT_EQ(director.size(), 56);
    for (const school::Level *level : {&school::Level::A(), &school::Level::B(), &school::Level::C()}) {
        Pp1Cohort c(*level);
        classwin::writeDigitPictures(c.app.appPath());
        const QList<qint64> ids{c.addStudent("00001", "สมชาย", {"2562", "2563", "2564", "2565", "2566", "2567"})};
        if (*level == school::Level::A())
            c.addClass(6, "00001");
        else
            c.addGrade(3, "00001");
        school::SchoolRecord &p = c.app.particulars();
        p.name = "บ้านหนองบัวประชาสามัคคีวิทยาคารเฉลิมพระเกียรติพระชนมพรรษา";
        p.st[2] = "สำนักงานคณะกรรมการการศึกษาขั้นพื้นฐาน กระทรวงศึกษาธิการ";
        p.st[6] = "มัธยมศึกษาอุดรธานี หนองบัวลำภู เขต 20";
        p.st[7] = director;
        p.st[8] = registrar;
        p.st[9] = "ผู้อำนวยการโรงเรียนบ้านหนองบัวประชาสามัคคีวิทยา";
        p.st[10] = "ครูชำนาญการพิเศษ ปฏิบัติหน้าที่นายทะเบียน";
        p.st[12] = "สำนักงานเขตพื้นที่การศึกษามัธยมศึกษา";
        c.set(level->settingsZone("B"), "PrintPA", "True");
        for (const char *copys : {"สำเนา", "ต้นฉบับ"}) {
            SCOPED_TRACE(level->code().toStdString() + " " + copys);
            stagePp1(c.db(), c.level, c.year, ids);
            auto r = pp1Report(pp1BuiltInTemplate(c.level), c.app, c.level, c.year, "AB", QString::fromUtf8(copys));
            const report::PreparedReport out = r->prepare();
            ASSERT_EQ(out.pages.size(), 2);
            QStringList overflows;
            for (const report::Overflow &o : r->overflows())
                overflows << QStringLiteral("%1 p%2: %3").arg(o.object).arg(o.page).arg(o.text);
            EXPECT_EQ(overflows, QStringList());
            EXPECT_EQ(printed(out.pages[1], "Memo127"), "( " + registrar + " )");
            EXPECT_EQ(printed(out.pages[1], "Memo128"), "( " + director + " )");
        }
    }
}

// The built-in transcript's script compiles without the script compiler's warnings (a name used
// before its declaration), which would otherwise go to the program's log at every print.
TEST(Pp1PrintLevels, TheBuiltInScriptCompilesWithoutWarnings)
{
    static QStringList warned;
    warned.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context, const QString &message) {
        if (QByteArray(context.category ? context.category : "").startsWith("qt.qml"))
            warned << message;
    });
    for (const school::Level *level : Secondary) {
        LevelClass c(*level);
        EXPECT_FALSE(c.print("AB", "สำเนา").cancelled);
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(warned.isEmpty()) << warned.join(QLatin1Char('\n')).toStdString();
}
