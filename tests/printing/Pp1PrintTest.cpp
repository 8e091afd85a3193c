// The transcript print job on the built-in template: the prepared pages of a few students
// (page count, named objects' texts, columns), copy and original, the O-NET layouts, the
// digit pictures, the page-setup file, and the PDF's text.
#include "printing/Pp1Print.h"
#include "DialogPageAnswer.h"
#include "Pp1Fixture.h"
#include "PreparedText.h"
#include "classwin/DigitPictures.h"
#include "printing/Pp1Settings.h"
#include "printing/Pp1WorkTables.h"
#include "report/Dialog.h"
#include "report/Render.h"
#include "report/Report.h"
#include "report/ui/PreviewWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <QTemporaryDir>
#include "report/TableExport.h"

using namespace printing;
using printingtest::Pp1Cohort;

namespace {

const QStringList SixYears{"2562", "2563", "2564", "2565", "2566", "2567"};

// A class of students with all six classes, learning areas and O-NET scores, with the settings a
// class window writes on first use.
struct Pp1Class : Pp1Cohort {
    // What addStudent returned for each student, in insertion order. print() passes the whole list
    // to stagePp1, so index i here is also the i-th student printed.
    QList<qint64> ids;
    // Each student i gets number i + 1 padded to five digits (00001, 00002) and document number
    // 100 + i padded to six (000100, 000101). A book number missing from nobooks falls back to
    // 12345, so a test names just the ones it cares about. The texts and figures the tests expect
    // are derived from these rows; a change here has to be followed through the expectations.
    Pp1Class(int students = 2, const QStringList &nobooks = {})
    {
        // The digit pictures are files under the application path, and the picture tests need them
        // there before the first print.
        classwin::writeDigitPictures(app.appPath());
        // One transaction covers the rows of all the students. The settings below are written
        // after its commit.
        db::Transaction tx(db());
        static const char *names[] = {"สมชาย", "สมหญิง", "มานี", "ปิติ", "ชูใจ"};
        for (int i = 0; i < students; ++i) {
            const QString sc = QStringLiteral("%1").arg(i + 1, 5, 10, QLatin1Char('0'));
            // Names repeat after the fifth student, as the index is taken modulo 5; numbers stay
            // distinct.
            ids << addStudent(sc, QString::fromUtf8(names[i % 5]), SixYears, nobooks.value(i, QStringLiteral("12345")),
                              QStringLiteral("%1").arg(100 + i, 6, 10, QLatin1Char('0')));
            for (int n = 1; n <= 6; ++n)
                addClass(n, sc);
            // The hours agree with the subject lines the PDF test looks for: 200 hours a year over
            // six years make 1200, and 40 a year make 240.
            addArea(sc, "61", "ภาษาไทย", 1200, "3.75", 1, 1200, 0);
            addArea(sc, "62", "คณิตศาสตร์", 1200, "3.50", 2, 1200, 0);
            addArea(sc, "68", "ภาษาต่างประเทศ", 240, "2.50", 8, 0, 240);
            // Eight score slots, one per possible O-NET subject. The zeros matter: they are what
            // lets the layout test see how a missing result is printed.
            addONet(sc, {55.5, 40, 0, 38.25, 61, 0, 0, 0});
        }
        tx.commit();
        // Zone, key and value of each setting. TypeColum 2 puts two years in a column, and
        // ONET_5_8 sits in the zone of one year, not in the general one. Tests overwrite single
        // entries afterwards with set().
        const QStringList firstUse[] = {{"SetFrom_1_A", "TypeColum", "2"}, {"SetFrom_1_B", "TypeColum", "2"},
                                        {"SetFrom_1_A", "DisplayClass", "True"}, {"SetFrom_1_B", "DisplayClass", "True"},
                                        {"SetFrom_1_A", "PageHeaderBand_FontSize", "13"}, {"SetFrom_1_A", "DetailBand_FontSize", "11"},
                                        {"SetFrom_1_A", "DetailBand_Height", "16"}, {"SetFrom_1_B", "DetailBand_Height", "16"},
                                        {"SetFrom_1_A", "PageHeaderBand_FontSizeTop1", "18"}, {"SetFrom_1_A", "PageHeaderBand_FontSizeTop2", "15"},
                                        {"SetFrom_1_B", "DisplayO-NET", "True"}, {"SetFrom_1_A2567", "ONET_5_8", "4"}};
        for (const QStringList &s : firstUse)
            set(s[0], s[1], s[2]);
    }
    // Stages the students again and builds a fresh report on each call, so a setting changed
    // between two calls takes effect in the second. "AB" prints both sides, "หน้าแรก" the front
    // alone and "หน้าหลัง" the back alone; copys is "สำเนา" for a copy or "ต้นฉบับ" for an
    // original. prepare() gets no dialog answer here.
    report::PreparedReport print(const QString &pages, const QString &copys)
    {
        stagePp1(db(), level, year, ids);
        auto r = pp1Report(pp1BuiltInTemplate(), app, level, year, pages, copys);
        return r->prepare();
    }
};

using printingtest::named;

QString text(const report::PreparedPage &page, const QString &name) { return printingtest::printedText(page, name, QStringLiteral("<none>")); }

// Looks at the first item of that name. An item that exists but is not an image counts as not
// shown, the same as no item at all.
bool imageShown(const report::PreparedPage &page, const QString &name)
{
    const auto items = named(page, name);
    return !items.isEmpty() && items.first()->type == report::DisplayItem::Image;
}

} // namespace

// Covers page order and column placement. With "AB" the sides of one student stay together: front
// and back of the first, then front and back of the second, so 2 students give 4 pages.
TEST(Pp1Print, TwoStudentsPrintFrontAndBackInTurnWithTheirLinesInThreeColumns)
{
    Pp1Class c(2);
    const report::PreparedReport out = c.print("AB", "สำเนา");
    ASSERT_FALSE(out.cancelled);
    ASSERT_EQ(out.pages.size(), 4);
    const report::PreparedPage &front1 = out.pages[0], &back1 = out.pages[1], &front2 = out.pages[2];
    EXPECT_EQ(text(front1, "DBStudentCalSname"), "เด็กชายสมชาย");
    EXPECT_EQ(text(front2, "DBStudentCalSname"), "เด็กชายสมหญิง");
    EXPECT_EQ(text(front1, "DBStudentLICENSE"), "L00001");
    EXPECT_EQ(text(front1, "MaStNAME"), "โรงเรียนบ้านหนองบัว");
    EXPECT_EQ(text(front1, "Memo2"), "ปพ.1 : ป");
    EXPECT_EQ(text(front1, "Memo126"), "( นางสาวจันทร์ เพ็ญ )");
    EXPECT_EQ(text(back1, "Memo128"), "( นายสมศักดิ์ รักเรียน )");
    EXPECT_EQ(text(back1, "MemoAB2"), "คณิตศาสตร์");
    EXPECT_EQ(text(back1, "ABG1"), "3.75");
    EXPECT_TRUE(named(back1, "MemoAB4").isEmpty()); // fewer than nine areas: empty rows

    // Two years to a column: the year headers of ป.1, ป.3 and ป.5 open the three columns.
    QMap<QString, double> yearLeft;
    // Year headers and subject lines share one object name, so the headers are picked out by how
    // their text starts. The last character of a header such as "ปีการศึกษา 2562
    // ชั้นประถมศึกษาปีที่ 1" is the class number, which becomes the key.
    for (const auto *it : named(front1, "DBTableGPCOL10"))
        if (it->plainText().startsWith("ปีการศึกษา"))
            yearLeft.insert(it->plainText().right(1), it->rect.left());
    // Six keys mean that each class had its own header; the lookups below would otherwise insert 0
    // for a missing one.
    ASSERT_EQ(yearLeft.size(), 6);
    EXPECT_NEAR(yearLeft["1"], yearLeft["2"], 0.01);
    EXPECT_NEAR(yearLeft["3"], yearLeft["4"], 0.01);
    EXPECT_NEAR(yearLeft["5"], yearLeft["6"], 0.01);
    // The column step in millimetres: a 210 mm wide page less two margins of 7.40 mm leaves 195.2
    // mm, and a third of that is 65.07 mm.
    EXPECT_NEAR(yearLeft["3"] - yearLeft["1"], 65.07, 0.05);
    EXPECT_NEAR(yearLeft["5"] - yearLeft["3"], 65.07, 0.05);
    // Hours and result centred beside the subject.
    const auto hours = named(front1, "DBTableGPCOL20");
    EXPECT_TRUE(std::any_of(hours.begin(), hours.end(), [](auto *it) { return it->plainText() == "200"; }));
}

// Tells apart two things that decide what is printed. The emblem, title and digit pictures depend
// on copy or original alone, while names, date and prefix go blank just for an original with
// PrintPA switched off.
TEST(Pp1Print, CopyAndOriginalWithTheirSignatures)
{
    Pp1Class c(1);
    c.set("SetFrom_1_FC", "Label179", "ว่าที่ร้อยโท");
    c.set("SetFrom_1_2567", "Label32", "วันที่ 31 มีนาคม 2568");
    const QString registrar = "( นางสาวจันทร์ เพ็ญ )", director = "( นายสมศักดิ์ รักเรียน )";
    // What a blank signature looks like: brackets around exactly 50 spaces, and a ruled line after
    // the word for the date. The comparison is by exact text, so the number of spaces counts.
    const QString none = "(" + QString(50, ' ') + ")", line = "วันที่_________________________";
    // The first row has PrintPA off and still expects the names, which shows that the switch does
    // not touch a copy. The last row expects the prefix object to be missing altogether, not
    // merely empty.
    struct {
        const char *copys, *printPA;
        bool formShown;
        QString reg, dir, date, prefix;
    } const cases[] = {
        {"สำเนา", "False", true, registrar, director, "วันที่ 31 มีนาคม 2568", "ว่าที่ร้อยโท"},
        {"ต้นฉบับ", "True", false, registrar, director, "วันที่ 31 มีนาคม 2568", "ว่าที่ร้อยโท"},
        {"ต้นฉบับ", "False", false, none, none, line, "<none>"},
    };
    // The three cases share one class of students, so each print must follow the PrintPA value
    // just written and keep nothing from the case before.
    for (const auto &k : cases) {
        SCOPED_TRACE(std::string(k.copys) + k.printPA);
        c.set("SetFrom_1_B", "PrintPA", k.printPA);
        const report::PreparedReport out = c.print("AB", QString::fromUtf8(k.copys));
        ASSERT_EQ(out.pages.size(), 2);
        const auto &front = out.pages[0], &back = out.pages[1];
        EXPECT_EQ(text(front, "Memo126"), k.reg);
        EXPECT_EQ(text(back, "Memo127"), k.reg);
        EXPECT_EQ(text(back, "Memo128"), k.dir);
        EXPECT_EQ(text(back, "Memo109"), k.date);
        EXPECT_EQ(text(back, "Memo179"), k.prefix);
        // The registrar's caption is the same in all three cases, even where the name above it is
        // left blank.
        EXPECT_EQ(text(back, "Memo95"), "นายทะเบียน");
        // A copy carries the emblem, the title and the form number with its digits; the
        // original is printed on the pre-printed form and carries none of them.
        EXPECT_EQ(imageShown(front, "Picture1"), k.formShown);
        EXPECT_EQ(named(front, "Memo1").size(), k.formShown ? 1 : 0);
        EXPECT_EQ(imageShown(front, "Picture6"), k.formShown);
        EXPECT_EQ(imageShown(back, "Picture17"), k.formShown);
        EXPECT_EQ(named(back, "Memo15").size(), k.formShown ? 1 : 0);
    }
}

// Checks the staged data source directly, without a report: rows follow the order of the staged id
// list, and a value read belongs to the row asked for, whichever row was read before.
TEST(Pp1Print, StagedStudentsReadInAnyOrderGiveEachTheirOwnShownValues)
{
    Pp1Cohort c;
    QList<qint64> ids;
    // One value that must be rounded (3.456 shows as 3.46), one that must be padded (2 shows as
    // 2.00) and a null, which shows as empty text and not as 0.00.
    const QVariantList gpas{3.456, 2, QVariant()};
    for (int i = 0; i < 3; ++i) {
        ids << c.addStudent(QStringLiteral("0000%1").arg(i + 1), QStringLiteral("นักเรียน%1").arg(i + 1), SixYears);
        // addStudent's result serves as the rowid here, so the average lands on the student just
        // inserted.
        c.db().exec(QStringLiteral("UPDATE %1 SET LeTGP = ? WHERE rowid = ?").arg(db::quoteIdent(c.table("Student"))), {gpas[i], ids.last()});
    }
    // Staged as third, first, second on purpose. Row 0 is therefore the student with the null
    // average, row 1 the one with 3.456 and row 2 the one with 2.
    stageStudents(c.db(), c.level, c.year, {ids[2], ids[0], ids[1]});
    const auto students = stagedStudentsSource(c.db(), c.level);
    const int gpa = int(students->fieldNames().indexOf("LeTGP")), name = int(students->fieldNames().indexOf("FNAME"));
    // indexOf gives -1 for an unknown field, so the test stops here when the average is not among
    // the source's fields.
    ASSERT_GE(gpa, 0);
    ASSERT_EQ(students->rowCount(), 3);
    // Back and forth between students, a shown (formatted) value and a plain one.
    const struct {
        int row, field;
        QString value;
    } reads[] = {{1, gpa, "3.46"}, {2, gpa, "2.00"}, {1, name, "นักเรียน1"}, {1, gpa, "3.46"}, {0, gpa, ""}, {2, name, "นักเรียน2"}, {2, gpa, "2.00"}};
    for (const auto &r : reads)
        EXPECT_EQ(students->value(r.row, r.field).toString(), r.value) << r.row << " " << r.field;
}

// The five-digit number comes first and the two-digit one second, the order in which left-over
// pictures would appear.
TEST(Pp1Print, ShortNumbersNeverShowThePreviousStudentsDigits)
{
    // Digit n of the book number goes into Picture(n + 1): 12345 fills Picture2 to Picture6, while
    // 12 fills Picture2 and Picture3 and must leave the other three without an image.
    Pp1Class c(2, {"12345", "12"});
    // With fronts alone there is one page a student, so pages[1] is the second student's front.
    const report::PreparedReport out = c.print("หน้าแรก", "สำเนา");
    ASSERT_EQ(out.pages.size(), 2);
    for (const char *p : {"Picture2", "Picture3", "Picture4", "Picture5", "Picture6"})
        EXPECT_TRUE(imageShown(out.pages[0], p)) << p;
    EXPECT_TRUE(imageShown(out.pages[1], "Picture3"));
    for (const char *p : {"Picture4", "Picture5", "Picture6"})
        EXPECT_FALSE(imageShown(out.pages[1], p)) << p;
    // The document number has six digits of its own in Picture7 to Picture12, so a short book
    // number must not shorten it.
    EXPECT_TRUE(imageShown(out.pages[1], "Picture12")); // NOBILL 000101
}

// A book or document number typed in Thai digits prints the same digit pictures as in Arabic ones.
TEST(Pp1Print, ThaiDigitNumbersPrintTheirDigitPictures)
{
    Pp1Class c(2, {"12345", "๑๒๓๔๕"});
    // Replaces the second student's 000101 with the first student's 000100 written in Thai digits.
    // Both pages then carry equal numbers, and their pictures can be compared one by one.
    c.db().exec(QStringLiteral("UPDATE %1 SET NOBILL = '๐๐๐๑๐๐' WHERE SCLINK = '00002'").arg(db::quoteIdent(c.table("Student"))));
    const report::PreparedReport out = c.print("หน้าแรก", "สำเนา");
    ASSERT_EQ(out.pages.size(), 2);
    // Five pictures for the book number and six for the document number, 2 to 12 together.
    for (int n = 2; n <= 12; ++n) {
        const QString p = QStringLiteral("Picture%1").arg(n);
        // A fatal check, because the next line takes the first item of that name and needs the
        // list not to be empty.
        ASSERT_TRUE(imageShown(out.pages[1], p)) << p.toStdString();
        EXPECT_EQ(named(out.pages[1], p).first()->image, named(out.pages[0], p).first()->image) << p.toStdString();
    }
}

// The book and document numbers are drawn as digit pictures; the table exports still hold them
// as their text, with their leading zeros.
TEST(Pp1Print, TableExportsHoldTheNumbersDrawnAsDigitPictures)
{
    Pp1Class c(1, {"12345"});
    const report::PreparedReport out = c.print("หน้าแรก", "สำเนา");
    ASSERT_GE(out.pages.size(), 1);
    // The first picture of a number carries the text of the whole number and not just its own
    // digit: Picture2 holds all of 12345, Picture7 all of 000100.
    EXPECT_EQ(text(out.pages[0], "Picture2"), QStringLiteral("12345"));
    EXPECT_EQ(text(out.pages[0], "Picture7"), QStringLiteral("000100"));
    QTemporaryDir dir;
    report::exportCsv(out, dir.filePath("pp1.csv"));
    QFile f(dir.filePath("pp1.csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString csv = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(csv.contains(QStringLiteral("12345"))) << csv.left(400).toStdString();
    EXPECT_TRUE(csv.contains(QStringLiteral("000100")));
}

// The layouts move, rename and hide the same objects, so the test prints them one after another
// from the same data and looks for traces of an earlier layout in a later one.
TEST(Pp1Print, ONetLayoutsOneAfterAnotherEachFromTheDesign)
{
    Pp1Class c(1);
    struct Case {
        const char *set;
        QMap<QString, QString> texts; // "<none>" = not printed
    };
    // Layout 4 comes back at the end, after 8 has shown rows that 4 hides. The English result
    // reads "-" under layouts 4 and 5 but "0" under layout 8, and its row moves from DEST6 to
    // DEST7 to DEST3.
    const QList<Case> cases{
        {"4", {{"DEST1", "ภาษาไทย"}, {"DEST6", "ภาษาอังกฤษ"}, {"SYE6", "-"}, {"SYE1", "55.5"}, {"OBCODE1", "<none>"},
               {"SYT1", "<none>"}, {"DEST2", "<none>"}, {"DEST7", "<none>"}, {"DEST8", "<none>"}}},
        {"5", {{"OBCODE1", "01"}, {"SYT1", "100"}, {"DEST6", "สังคมศึกษา"}, {"DEST7", "ภาษาอังกฤษ"}, {"SYT7", "-"},
               {"SYE7", "-"}, {"DEST2", "<none>"}, {"DEST8", "<none>"}}},
        {"8", {{"DEST2", "สังคมศึกษา"}, {"DEST3", "ภาษาอังกฤษ"}, {"SYE3", "0"}, {"DEST6", "สุขศึกษา"}, {"OBCODE8", "08"}}},
        {"4", {{"DEST6", "ภาษาอังกฤษ"}, {"DEST2", "<none>"}, {"OBCODE1", "<none>"}}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.set);
        // The layout is stored under the year's own zone, the same entry that Pp1Class set to 4.
        c.set("SetFrom_1_A2567", "ONET_5_8", k.set);
        const report::PreparedReport out = c.print("หน้าหลัง", "สำเนา");
        ASSERT_EQ(out.pages.size(), 1);
        for (auto it = k.texts.begin(); it != k.texts.end(); ++it)
            EXPECT_EQ(text(out.pages[0], it.key()), it.value()) << it.key().toStdString();
    }
    // Switched off: one large dash whatever the layout.
    c.set("SetFrom_1_B", "DisplayO-NET", "False");
    // Tried with a layout that hides rows and one that shows them: in both, SYE4 holds the dash
    // and the subject names are gone.
    for (const char *set : {"4", "8"}) {
        c.set("SetFrom_1_A2567", "ONET_5_8", set);
        const report::PreparedReport out = c.print("หน้าหลัง", "สำเนา");
        EXPECT_EQ(text(out.pages[0], "SYE4"), "-");
        EXPECT_EQ(text(out.pages[0], "DEST1"), "<none>");
        EXPECT_EQ(text(out.pages[0], "OBMEMO00"), "<none>");
    }
}

// Starts from the settings of Pp1Class and then changes two of them, comparing captions and column
// positions before and after.
TEST(Pp1Print, PagesLayoutsAndCaptionsFollowTheSettings)
{
    Pp1Class c(2);
    // One side for two students gives two pages, whichever side is chosen.
    EXPECT_EQ(c.print("หน้าแรก", "สำเนา").pages.size(), 2);
    const report::PreparedReport back = c.print("หน้าหลัง", "สำเนา");
    ASSERT_EQ(back.pages.size(), 2);
    EXPECT_EQ(text(back.pages[1], "MemoAB1"), "ภาษาไทย");
    EXPECT_EQ(text(back.pages[1], "Memo91"), "ผลการเรียนเฉลี่ยตลอด 3 ปี (ป.4-6)");

    // Continuous lines ignore the markers; the six-year captions.
    c.set("SetFrom_1_A", "TypeColum", "0");
    // The value 16 turns both captions from the last three years (ป.4-6) to all six (ป.1-6).
    c.set("SetFrom_1_A", "CalGPA16", "16");
    const report::PreparedReport out = c.print("AB", "สำเนา");
    QMap<QString, double> yearLeft;
    for (const auto *it : named(out.pages[0], "DBTableGPCOL10"))
        if (it->plainText().startsWith("ปีการศึกษา"))
            yearLeft.insert(it->plainText().right(1), it->rect.left());
    // With TypeColum 2 these two headers stand 65.07 mm apart; with lines running on, ป.3 follows
    // ป.1 in the same column.
    EXPECT_NEAR(yearLeft["1"], yearLeft["3"], 0.01);
    EXPECT_EQ(text(out.pages[1], "Memo91"), "ผลการเรียนเฉลี่ยตลอด 6 ปี (ป.1-6)");
    EXPECT_EQ(text(out.pages[1], "Memo98"), "ของผลการเรียนเฉลี่ยตลอด 6 ปี (ป.1-6)");
}

namespace {

// Answers the page-setup dialog: sets boxes and switches, presses buttons, then OK or Cancel.
using Answer = printingtest::DialogPageAnswer;
using printingtest::pageControl;

} // namespace

TEST(Pp1Print, PageSetupDialogKeepsItsOwnFileAndAppliesMarginsNotes)
{
    Pp1Class c(1);
    // "บันทึก" then "ยกเลิก": stored, nothing printed.
    Answer save;
    // Ends the dialog with Cancel, so prepare() reports a cancelled run although the save button
    // was pressed before.
    save.accept = false;
    // Called with the dialog's page, where it can read and change controls and fire their handlers
    // by name.
    save.fill = [](report::Object *page, report::DialogEvents &ev) {
        EXPECT_EQ(pageControl(page, "Edit3")->attr("Text"), "7.9375"); // the page's own margin
        pageControl(page, "Edit3")->setAttr("Text", "30");             // top: the print settings' key
        pageControl(page, "Edit4")->setAttr("Text", "20");
        pageControl(page, "CheckBox1")->setFlag("Checked", true);
        pageControl(page, "CheckBox2")->setFlag("Checked", false);
        // Pressing the button means firing its handler with the button as sender. The values have
        // to be in the controls before this.
        ev.fire("Button5OnClick", pageControl(page, "Button5"));
    };
    stagePp1(c.db(), c.level, c.year, c.ids);
    EXPECT_TRUE(pp1Report(pp1BuiltInTemplate(), c.app, c.level, c.year, "AB", "ต้นฉบับ")->prepare(&save).cancelled);
    QFile f(c.app.appPath() + "Startup.set");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString ini = QString::fromUtf8(f.readAll());
    // Edit4 is the left margin, CheckBox1 becomes PrintDocMemo and CheckBox2 becomes Edcode.
    EXPECT_TRUE(ini.contains("Leftmargin=20")) << ini.toStdString();
    EXPECT_FALSE(ini.contains("Topmargin")); // one top margin: the print settings' one
    EXPECT_TRUE(ini.contains("PrintDocMemo=True"));
    EXPECT_TRUE(ini.contains("Edcode=False"));

    // The next run's dialog shows them with the top margin of the print settings; "เริ่มพิมพ์"
    // applies the margins; the copy note prints on an original too, and activities print their
    // names alone.
    c.set("SetFrom_1_PP1A", "Topmargin", "20");
    Answer look;
    look.fill = [](report::Object *page, report::DialogEvents &ev) {
        EXPECT_EQ(pageControl(page, "Edit3")->attr("Text"), "20");
        EXPECT_EQ(pageControl(page, "Edit4")->attr("Text"), "20");
        ev.fire("Button1OnClick", pageControl(page, "Button1"));
    };
    // stagePp1 is not called again: the students staged for the cancelled run are still there to
    // print.
    auto r = pp1Report(pp1BuiltInTemplate(), c.app, c.level, c.year, "AB", "ต้นฉบับ");
    const report::PreparedReport out = r->prepare(&look);
    ASSERT_EQ(out.pages.size(), 2);
    // Expected position in millimetres: the 20 mm margin plus the object's place in the design, 74
    // units down and 530 across, divided by the units in a millimetre.
    EXPECT_NEAR(named(out.pages[0], "DBStudentLNAME").first()->rect.top(), 20 + 74 / report::kUnitsPerMm, 0.05);
    EXPECT_NEAR(named(out.pages[0], "DBStudentLNAME").first()->rect.left(), 20 + 530 / report::kUnitsPerMm, 0.05);
    EXPECT_EQ(text(out.pages[1], "CopyDes"), "เอกสารฉบับนี้เป็นเอกสารคู่ฉบับของเอกสารต้นฉบับ\nชุดที่  12345   เลขที่  000100");
    QStringList activities;
    // The list is compared by whole entries. An activity printed with its code in front, as in
    // "ก11901 กิจกรรมแนะแนว", would not match the bare name looked for below.
    for (const auto *it : named(out.pages[1], "DBTableGPExpCOL00"))
        activities << it->plainText();
    EXPECT_TRUE(activities.contains("กิจกรรมแนะแนว"));
    EXPECT_TRUE(activities.contains("ปีการศึกษา 2562 ชั้นประถมศึกษาปีที่ 1"));
}

// Columns=False in Startup.set selects four columns in place of three. The file is written by hand
// here, without going through the dialog.
TEST(Pp1Print, FourColumnsWhenStartupSetSaysSo)
{
    Pp1Class c(1);
    QFile f(c.app.appPath() + "Startup.set");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[SetFrom_1_PP1A]\r\nColumns=False\r\n");
    // The write is buffered, so the file must be closed before print() reads it.
    f.close();
    // One year to a column; with two, the six years would need just three of the four columns.
    c.set("SetFrom_1_A", "TypeColum", "1");
    const report::PreparedReport out = c.print("หน้าแรก", "สำเนา");
    ASSERT_EQ(out.pages.size(), 2); // one year a column: ป.5 and ป.6 run on to a second sheet
    QMap<QString, double> yearLeft;
    for (const auto *it : named(out.pages[0], "DBTableGPCOL10"))
        if (it->plainText().startsWith("ปีการศึกษา"))
            yearLeft.insert(it->plainText().right(1), it->rect.left());
    // Page width less both margins, divided by four: 195.2 / 4 = 48.80 mm. The header of ป.4
    // therefore stands 3 x 48.80 = 146.40 mm to the right of that of ป.1.
    const double w = (210 - 2 * 7.40039583333333) / 4;
    for (int n = 2; n <= 4; ++n)
        EXPECT_NEAR(yearLeft[QString::number(n)] - yearLeft["1"], (n - 1) * w, 0.05) << n;
    EXPECT_EQ(named(out.pages[0], "Memo37").size(), 1); // the fourth column's header
}

// Reads the exported file back through pdftotext, which must be installed and on the path; if it
// cannot start, waitForFinished returns false and the test fails.
TEST(Pp1Print, PdfHoldsEveryStudentsNamesNumbersSubjectsAndAverages)
{
    Pp1Class c(2);
    const QString pdf = c.app.appPath() + "pp1.pdf";
    report::exportPdf(c.print("AB", "สำเนา"), pdf);
    QProcess p;
    // -layout keeps what stands side by side on paper in one text line, which the patterns below
    // rely on. The final "-" sends the text to standard output.
    p.start("pdftotext", {"-layout", "-enc", "UTF-8", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString all = QString::fromUtf8(p.readAllStandardOutput());
    // pdftotext ends each page with a form feed, so the split also yields a piece after the last
    // page; hence at least 4 and not exactly 4.
    const QStringList pages = all.split('\f');
    ASSERT_GE(pages.size(), 4);
    for (int s = 0; s < 2; ++s) {
        SCOPED_TRACE(s);
        // Student s has the front at 2 * s and the back right after it: pieces 0 and 1, then 2 and
        // 3.
        const QString &front = pages[2 * s], &back = pages[2 * s + 1];
        EXPECT_TRUE(front.contains(s == 0 ? "เด็กชายสมชาย" : "เด็กชายสมหญิง"));
        EXPECT_TRUE(front.contains(QStringLiteral("L0000%1").arg(s + 1)));
        // For the first student this is 1100000010001, with the five-digit student number in the
        // middle.
        EXPECT_TRUE(front.contains("1100" + QStringLiteral("0000%1").arg(s + 1) + "0001"));
        // Every subject line with its hours and grade after it, in the same printed line.
        for (int n = 1; n <= 6; ++n) {
            const QString c = QString::number(n);
            // For class 1 the code looked for is ท11101. The \b after the grade keeps a longer
            // number such as 40 from passing as 4.
            EXPECT_TRUE(front.contains(QRegularExpression("ท1" + c + "101 ภาษาไทย\\s+200\\s+4\\b"))) << n;
            EXPECT_TRUE(front.contains(QRegularExpression("ค1" + c + "101 คณิตศาสตร์\\s+200\\s+3\\.5"))) << n;
            EXPECT_TRUE(front.contains(QRegularExpression("อ1" + c + "201 ภาษาอังกฤษเพื่อการสื่อสาร\\s+40\\s+2\\.5"))) << n;
            EXPECT_TRUE(back.contains(QRegularExpression("ก1" + c + "901 กิจกรรมแนะแนว\\s+40\\s+ผ"))) << n;
        }
        EXPECT_TRUE(back.contains(QRegularExpression("ภาษาไทย\\s+1200\\.0\\s+3\\.75")));
        EXPECT_TRUE(back.contains(QRegularExpression("ภาษาต่างประเทศ\\s+240\\.0\\s+2\\.50")));
        // The brackets and dots of the caption are escaped, since they have a meaning of their own
        // in a pattern.
        EXPECT_TRUE(back.contains(QRegularExpression("ผลการเรียนเฉลี่ยตลอด 3 ปี \\(ป\\.4-6\\)\\s+840\\s+3\\.45")));
        // pdftotext puts the tone mark of "เฉลี่ย" on a line of its own; the total follows "รวม".
        EXPECT_TRUE(back.contains(QRegularExpression("รวม\\s+=\\s+3\\.52")));
    }
}

// A stored margin reads as a typed number does: Thai digits, blanks around it (pasted invisible
// ones too) and a decimal comma give the margin; anything else, or none at all, gives nothing.
TEST(Pp1Print, StoredMarginsInThaiDigitsOrWithPastedBlanksAreRead)
{
    // Needs no cohort: a database in memory is enough once the startup tables exist, which
    // writeSetting requires.
    db::Database d(QStringLiteral(":memory:"));
    school::ensureStartupTables(d);
    const school::Level &level = school::Level::A();
    // 0 and 150 are well-formed numbers and still give no margin, so the range is checked as well
    // as the spelling.
    const struct {
        const char *stored;
        std::optional<double> margin;
    } cases[] = {
        {"15", 15.0},         {"๑๕", 15.0},       {" 12.5 ", 12.5},    {"\u200b๑๒.๕\u00a0", 12.5}, {"7,94", 7.94},
        {"ห้า", std::nullopt}, {"", std::nullopt}, {"0", std::nullopt}, {"150", std::nullopt},
    };
    for (const auto &c : cases) {
        // Each case overwrites the same key, so a value that cannot be read must give nothing and
        // not the margin of the case before.
        school::writeSetting(d, pp1MarginZone(level, true), QStringLiteral("Topmargin"), QString::fromUtf8(c.stored));
        EXPECT_EQ(pp1Margin(d, level, true, true), c.margin) << c.stored;
    }
    // The last argument picks the margin, true for the top one. The loop wrote just Topmargin, so
    // the other margin of the same zone has no entry.
    EXPECT_EQ(pp1Margin(d, level, true, false), std::nullopt) << "never written";
}
