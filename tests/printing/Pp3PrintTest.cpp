// The graduates list and the certificate issuance report: the built-in templates of each level
// with a class of 25, the memos the program fills, the style pass on a print-time copy, and what
// a template without some memos still gets.
#include "printing/Pp3Print.h"
#include "DialogPageAnswer.h"
#include "FormsFixture.h"
#include "printing/Pp1WorkTables.h"
#include "report/Dialog.h"
#include "report/Report.h"
#include "report/ui/QtDialogRunner.h"

#include <QApplication>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace printing;
using printingtest::FormsCohort;

namespace {

// Texts of the items of one template object on a prepared page.
QStringList texts(const report::PreparedPage &p, const QString &name)
{
    QStringList out;
    for (const report::DisplayItem &it : p.items)
        if (it.name.compare(name, Qt::CaseInsensitive) == 0)
            out << it.plainText();
    return out;
}

const QDate Today(2024, 3, 15);

void addClass(FormsCohort &c, int students)
{
    for (int i = 1; i <= students; ++i)
        c.addStudent(QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("ชื่อ%1").arg(i),
                     {{"SEX", i % 3 == 0 ? QStringLiteral("หญิง") : QStringLiteral("ชาย")}, {"LEAUNIT", 66}, {"LEBUNIT", 15.5},
                      {"LEAPASS", 66}, {"LEBPASS", 15}, {"LETGP", 3.456}});
}

} // namespace

TEST(Pp3Print, EveryLevelPrintsTwoSheetsForTwentyFiveStudents)
{
    for (const school::Level *lv : school::Level::all()) {
        FormsCohort c(*lv);
        addClass(c, 25);
        const Pp3Counts n = stagePp3(c.db(), c.level, c.year, pp3OrderText(Pp3ByStudentNumber, {}));
        EXPECT_EQ(c.column("FrxStudent", "count(*)").value(0), "48");
        report::Report stored;
        stored.loadXml(pp3BuiltInTemplate(c.level));
        const QByteArray before = stored.toXml();
        auto print = pp3PrintCopy(stored, c.db(), c.level);
        fillPp3(*print, c.app, c.level, c.year, n, Pp3Entry::PrintButton, Today, schoolHeader(c.app, "ม.3", c.year));
        EXPECT_EQ(stored.toXml(), before) << "the stored template is never restyled";
        const report::PreparedReport pages = print->prepare();
        ASSERT_EQ(pages.pages.size(), 4) << qPrintable(lv->code());
        // Front pages: header and totals; back pages: the short header only.
        EXPECT_EQ(texts(pages.pages[0], "Memo64"), QStringList{"25"});
        EXPECT_EQ(texts(pages.pages[0], "Memo62"), QStringList{"17"});
        EXPECT_EQ(texts(pages.pages[0], "Memo63"), QStringList{"8"});
        EXPECT_EQ(texts(pages.pages[0], "Memo20"), QStringList{c.app.particulars().name});
        EXPECT_TRUE(texts(pages.pages[1], "Memo64").isEmpty());
        EXPECT_FALSE(texts(pages.pages[1], "Memo24").isEmpty());
        // 10 rows on a front page, 14 on a back page; blank rows have no line number.
        QStringList numbers = texts(pages.pages[0], "Memo69") + texts(pages.pages[1], "Memo69");
        EXPECT_EQ(numbers.first(), "1");
        EXPECT_EQ(numbers.last(), "24");
        numbers = texts(pages.pages[2], "Memo69") + texts(pages.pages[3], "Memo69");
        numbers.removeAll(QString());
        EXPECT_EQ(numbers, QStringList{"25"});
        EXPECT_EQ(texts(pages.pages[3], "Line7").size(), 14) << "blank rows fill the last sheet";
        // The last back page holds padding rows only: not one of their cells prints anything.
        QStringList rowCells;
        for (const auto &o : print->find("MasterData1")->children())
            rowCells << o->name();
        for (const report::DisplayItem &it : pages.pages[3].items)
            if (rowCells.contains(it.name)) {
                EXPECT_EQ(it.plainText().trimmed(), QString()) << qPrintable(lv->code() + " " + it.name);
            }
        if (lv->code() != "1") {
            EXPECT_EQ(texts(pages.pages[0], "Memo79").value(0), "81.5/81.0");
        }
    }
}

// Credits and an average stored as text before the readers existed (Thai digits, a pasted blank)
// print as the numbers the number reader reads in them, on the graduates list and on every form
// staged from the students (the certificate's "หน่วยกิตรวม").
TEST(Pp3Print, NumbersStoredAsTextPrintAsTheNumberReaderReadsThem)
{
    for (const school::Level *lv : {&school::Level::B(), &school::Level::C()}) {
        FormsCohort c(*lv);
        c.addStudent(
            "00001", "ก",
            {{"LEAUNIT", 66}, {"LEBUNIT", 15.5}, {"LEAPASS", 66}, {"LEBPASS", 15}, {"LETGP", 3.456}, {"LETUNIT", 84}});
        const qint64 typed = c.addStudent("00002", "ข",
                                          {{"LEAUNIT", "๖๖"},
                                           {"LEBUNIT", "15.5\u00a0"},
                                           {"LEAPASS", "\u200b66"},
                                           {"LEBPASS", "๑๕"},
                                           {"LETGP", " ๓.๔๕๖\ufeff"},
                                           {"LETUNIT", "๘๔"}});
        const Pp3Counts n = stagePp3(c.db(), c.level, c.year, pp3OrderText(Pp3ByStudentNumber, {}));
        report::Report stored;
        stored.loadXml(pp3BuiltInTemplate(c.level));
        auto print = pp3PrintCopy(stored, c.db(), c.level);
        fillPp3(*print, c.app, c.level, c.year, n, Pp3Entry::PrintButton, Today, {});
        const report::PreparedReport pages = print->prepare();
        ASSERT_FALSE(pages.pages.isEmpty());
        EXPECT_EQ(texts(pages.pages[0], "Memo79").mid(0, 2), (QStringList{"81.5/81.0", "81.5/81.0"}))
            << qPrintable(lv->code());
        EXPECT_EQ(texts(pages.pages[0], "Memo80").mid(0, 2), (QStringList{"3.46", "3.46"})) << qPrintable(lv->code());
        clearWorkTables(c.db());
        stageStudents(c.db(), c.level, c.year, {typed});
        EXPECT_EQ(c.column("FrxStudent", "LETUNIT"), QStringList{"84"});
    }
}

// A birth day an older file left in Thai digits prints as the day reader reads it, beside the
// year, which the staging reads too: "15 กันยายน" over "2552", never "๑๕" over "2552". On the
// graduates list, the issuance report and every form staged from the chosen students.
TEST(Pp3Print, BirthDaysStoredInThaiDigitsAreStagedAsRead)
{
    for (const school::Level *lv : school::Level::all()) {
        SCOPED_TRACE("level " + lv->code().toStdString());
        FormsCohort c(*lv);
        c.addStudent("00001", "ก", {{"BDATE", "5"}, {"BYEAR", "2552"}});
        const qint64 thai = c.addStudent("00002", "ข", {{"BDATE", "๑๕"}, {"BYEAR", "๒๕๕๒"}});
        const QStringList read{"5|2552", "15|2552"};
        stagePp3(c.db(), c.level, c.year, pp3OrderText(Pp3ByStudentNumber, {}));
        EXPECT_EQ(c.column("FrxStudent", "BDATE||'|'||BYEAR", "WHERE SCLINK IS NOT NULL"), read) << "graduates list";
        if (lv->perTerm()) {
            stagePp2Issue(c.db(), c.level, c.year, {});
            EXPECT_EQ(c.column("FrxStudent", "BDATE||'|'||BYEAR"), read) << "issuance report";
        }
        clearWorkTables(c.db());
        stageStudents(c.db(), c.level, c.year, {thai});
        EXPECT_EQ(c.column("FrxStudent", "BDATE||'|'||BYEAR"), QStringList{read[1]}) << "chosen students";
    }
}

// Dates kept as text that an older file left in Thai digits (the graduation date the issuance
// report and the certificates print, the entry and certificate dates) are staged as the date
// reader keeps them, in Arabic digits like the day and year of birth beside them.
TEST(Pp3Print, DatesKeptAsTextInThaiDigitsAreStagedAsRead)
{
    const struct {
        const char *column, *stored, *staged;
    } cases[] = {{"FINISH", "๓๑ มีนาคม ๒๕๖๘", "31 มีนาคม 2568"},
                 {"START", "๑๖  พฤษภาคม ๒๕๖๒", "16 พฤษภาคม 2562"},
                 {"PP7Date", "๑๕ พ.ค. ๖๘", "15 พ.ค. 68"},
                 {"OUTDATE", "31 มีนาคม 2568", "31 มีนาคม 2568"}};
    for (const school::Level *lv : school::Level::all()) {
        SCOPED_TRACE("level " + lv->code().toStdString());
        FormsCohort c(*lv);
        printingtest::Columns cols;
        QStringList staged;
        for (const auto &k : cases) {
            cols[QLatin1String(k.column)] = QString::fromUtf8(k.stored);
            staged << QString::fromUtf8(k.staged);
        }
        const qint64 id = c.addStudent("00001", "ก", cols);
        const QString columns = QStringLiteral("FINISH||'|'||START||'|'||PP7Date||'|'||OUTDATE");
        stagePp3(c.db(), c.level, c.year, pp3OrderText(Pp3ByStudentNumber, {}));
        EXPECT_EQ(c.column("FrxStudent", columns, "WHERE SCLINK IS NOT NULL"), QStringList{staged.join('|')})
            << "graduates list";
        clearWorkTables(c.db());
        stageStudents(c.db(), c.level, c.year, {id});
        EXPECT_EQ(c.column("FrxStudent", columns), QStringList{staged.join('|')}) << "chosen students";
    }
}

TEST(Pp3Print, MemosByLevelAndEntry)
{
    const struct {
        const school::Level *level;
        Pp3Entry entry;
        bool titleShown;
        QString term;
    } cases[] = {
        {&school::Level::B(), Pp3Entry::PrintMenu, true, "2"},
        {&school::Level::C(), Pp3Entry::PrintMenu, false, ""},
        {&school::Level::C(), Pp3Entry::PrintButton, true, ""},
        {&school::Level::A(), Pp3Entry::Settings, true, "2"},
    };
    for (const auto &k : cases) {
        FormsCohort c(*k.level);
        c.app.particulars().st[7].clear();
        c.app.particulars().st[9].clear();
        c.app.particulars().st[12].clear();
        report::Report r;
        r.loadXml(pp3BuiltInTemplate(c.level));
        fillPp3(r, c.app, c.level, c.year, {}, k.entry, Today, {});
        for (const char *m : {"Memo1", "Memo11", "Memo21", "Picture1"})
            EXPECT_EQ(r.find(QLatin1String(m))->visible(), k.titleShown) << m;
        EXPECT_EQ(r.find("Memo14")->text(), k.term);
        EXPECT_EQ(r.find("Memo43")->text(), " ");
        EXPECT_EQ(r.find("Memo44")->text(), "ผู้อำนวยการ/อาจารย์ใหญ่/ครูใหญ่");
        EXPECT_EQ(r.find("Memo10")->text(), "สำนักงานเขตพื้นที่การศึกษา");
        EXPECT_EQ(r.find("Memo45")->text(), "วันที่ 15 มีนาคม พ.ศ. 2567");
        EXPECT_EQ(r.find("Memo62")->text(), "0");
    }
}

TEST(Pp3Print, StylePassReadsTheLevelZoneAndPassesOverSizesThatAreNotWholeNumbers)
{
    FormsCohort c(school::Level::B());
    c.set("SetFrom_3_BA", "PageHeaderBand_FontName", "Garuda");
    c.set("SetFrom_3_BA", "PageHeaderBand_FontSize", "14");
    c.set("SetFrom_3_BA", "DetailBand_FontSize", "12.5");
    c.set("SetFrom_3_BA", "PageFooterBand_FontSize", "9");
    report::Report stored;
    stored.loadXml(pp3BuiltInTemplate(c.level));
    const double height = stored.find("Memo45")->height();
    const int detail = stored.find("Memo69")->font().size;
    auto print = pp3PrintCopy(stored, c.db(), c.level);
    EXPECT_EQ(print->find("Memo1")->font().size, 16);
    EXPECT_EQ(print->find("Memo20")->font().size, 14);
    EXPECT_EQ(print->find("Memo69")->font().size, detail) << "a size of 12.5 counts as missing";
    EXPECT_EQ(print->find("Memo45")->font().size, 9);
    EXPECT_EQ(print->find("Memo45")->font().name, "Garuda");
    EXPECT_EQ(stored.find("Memo45")->font().name, "TH SarabunPSK");
    EXPECT_EQ(print->find("Line101")->frameColor(), 0x969696u);
    // top-aligned memos: level B grows them by 10, level C makes them 36 high
    print->find("Memo45")->setAttr("VAlign", "vaTop");
    stored.find("Memo45")->setAttr("VAlign", "vaTop");
    EXPECT_DOUBLE_EQ(pp3PrintCopy(stored, c.db(), c.level)->find("Memo45")->height(), height + 10);
    EXPECT_DOUBLE_EQ(pp3PrintCopy(stored, c.db(), school::Level::C())->find("Memo45")->height(), 36);
    EXPECT_DOUBLE_EQ(stored.find("Memo45")->height(), height);
}

TEST(Pp3Print, AMissingMemoIsPassedOverAndTheLaterOnesAreStillFilled)
{
    FormsCohort c(school::Level::C());
    report::Report r;
    r.loadXml(R"(<?xml version="1.0"?><TfrxReport><TfrxReportPage Name="Page1"><TfrxPageFooter Name="PageFooter1" Height="100">
<TfrxMemoView Name="Memo62" Text="x"/><TfrxMemoView Name="Memo45" Text="Line 1&#10;Line 2"/>
<TfrxMemoView Name="Memo28" Text="นายทะเบียน&#10;ประจำโรงเรียน"/><TfrxMemoView Name="Memo14" Text=""/>
</TfrxPageFooter></TfrxReportPage></TfrxReport>)");
    fillPp2Issue(r, c.app, c.year, {3, 4, 1234}, QDate(), {});
    EXPECT_EQ(r.find("Memo62")->text(), "3");
    EXPECT_EQ(r.find("Memo45")->text(), "วันที่" + QString(57, ' ') + "\nLine 2");
    EXPECT_EQ(r.find("Memo28")->text(), "นายทะเบียน\nประจำโรงเรียน");
    EXPECT_EQ(r.find("Memo14")->text(), c.app.particulars().st[6]);
    c.app.particulars().st[10].clear();
    c.app.particulars().st[8].clear();
    fillPp2Issue(r, c.app, c.year, {3, 4, 1234}, QDate(2024, 3, 31), {});
    EXPECT_EQ(r.find("Memo28")->text(), "(" + QString(46, ' ') + ")\nประจำโรงเรียน");
    EXPECT_EQ(r.find("Memo45")->text(), "วันที่ 31 มีนาคม พ.ศ. 2567\nLine 2");

    report::Report pp3;
    pp3.loadXml(R"(<?xml version="1.0"?><TfrxReport><TfrxReportPage Name="Page1"><TfrxPageFooter Name="PageFooter1">
<TfrxMemoView Name="Memo64" Text=""/></TfrxPageFooter></TfrxReportPage></TfrxReport>)");
    fillPp3(pp3, c.app, c.level, c.year, {0, 0, 1234}, Pp3Entry::PrintMenu, Today, {});
    EXPECT_EQ(pp3.find("Memo64")->text(), "1,234");
}

TEST(Pp3Print, IssuanceReportListsEveryEnrolledStudentWithoutBlankRows)
{
    for (const school::Level *lv : {&school::Level::B(), &school::Level::C()}) {
        SCOPED_TRACE(lv->code().toStdString());
        FormsCohort c(*lv);
        addClass(c, 25);
        c.db().exec(QStringLiteral("UPDATE %1 SET FINISH = '31 มีนาคม 2567'").arg(db::quoteIdent(c.table("Student"))));
        const Pp3Counts n = stagePp2Issue(c.db(), c.level, c.year, "FNAME DESC");
        EXPECT_EQ(n.all, 25);
        EXPECT_EQ(c.column("FrxStudent", "FNAME").value(0), "ชื่อ9");
        report::Report stored;
        stored.loadXml(pp2IssueBuiltInTemplate(c.level));
        auto print = pp2IssuePrintCopy(stored, c.db(), c.level);
        fillPp2Issue(*print, c.app, c.year, n, QDate(2024, 3, 31), schoolHeader(c.app, "ม.3", c.year));
        const report::PreparedReport pages = print->prepare();
        ASSERT_EQ(pages.pages.size(), 2);
        EXPECT_EQ(texts(pages.pages[0], "Memo45"), QStringList{"วันที่ 31 มีนาคม พ.ศ. 2567"});
        EXPECT_EQ(texts(pages.pages[0], "Memo11"), QStringList{"2"});
        EXPECT_TRUE(texts(pages.pages[1], "Memo45").isEmpty());
        // The approval caption goes with the administrator's block: not on the second page.
        EXPECT_EQ(texts(pages.pages[0], "Memo35"), QStringList{"อนุมัติการจบการศึกษา"});
        EXPECT_TRUE(texts(pages.pages[1], "Memo35").isEmpty());
        EXPECT_EQ(texts(pages.pages[0], "Memo73").value(0), "31 มีนาคม 2567");
        EXPECT_EQ(texts(pages.pages[0], "Memo69").size() + texts(pages.pages[1], "Memo69").size(), 25);
    }
}

namespace {

using Pp3DialogAnswer = printingtest::DialogPageAnswer;

QString edit(report::Object *page, const char *name) { return printingtest::pageControl(page, name)->attr("Text"); }

} // namespace

TEST(Pp3Print, PageSetupDialogKeepsItsSettingsShiftsResetsAndMirrorsTheBackPage)
{
    FormsCohort c(school::Level::C());
    addClass(c, 12);
    auto print = [&](Pp3DialogAnswer &answer) {
        const Pp3Counts n = stagePp3(c.db(), c.level, c.year, {});
        report::Report stored;
        stored.loadXml(pp3BuiltInTemplate(c.level));
        auto r = pp3PrintCopy(stored, c.db(), c.level);
        fillPp3(*r, c.app, c.level, c.year, n, Pp3Entry::PrintButton, Today, schoolHeader(c.app, "ม.6", "2567"));
        return r->prepare(&answer);
    };
    // Proposed values; "<" twice, then "บันทึก" and "ยกเลิก": stored, nothing printed.
    Pp3DialogAnswer save;
    save.accept = false;
    save.fill = [](report::Object *page, report::DialogEvents &ev) {
        EXPECT_EQ(edit(page, "Edit4"), "12.7");
        EXPECT_EQ(edit(page, "Edit6"), "25.4");
        EXPECT_EQ(edit(page, "Edit1"), "2");
        EXPECT_EQ(edit(page, "Edit2"), "2567") << "the school header's year when the template has none";
        ev.fire("Button5OnClick", printingtest::pageControl(page, "Button5"));
        ev.fire("Button5OnClick", printingtest::pageControl(page, "Button5"));
        EXPECT_EQ(edit(page, "Edit4"), "8.70");
        EXPECT_EQ(edit(page, "Edit6"), "29.40");
        // The picker proposes the approval date the list was filled with; a date picked there
        // rewrites the date text.
        EXPECT_EQ(printingtest::pageControl(page, "DateEdit1")->attr("Date"), Today.toString(Qt::ISODate));
        printingtest::pageControl(page, "DateEdit1")->setAttr("Date", "2024-03-31");
        ev.fire("DateEdit1OnChange", printingtest::pageControl(page, "DateEdit1"));
        EXPECT_EQ(edit(page, "Edit7"), "31 มีนาคม  2567");
        printingtest::pageControl(page, "CheckBox1")->setFlag("Checked", true);
        ev.fire("Button3OnClick", printingtest::pageControl(page, "Button3"));
    };
    EXPECT_TRUE(print(save).cancelled);
    QFile f(c.app.appPath() + "Startup.set");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString ini = QString::fromUtf8(f.readAll());
    for (const char *line : {"[SetFrom_3_CA]", "Leftmargin=8.70", "Rightmargin=29.40", "PP3Term=2", "PP3YEAR=2567",
                             "PP3Date=31 มีนาคม  2567", "MirrorMargins=True", "Topmargin=12.7"})
        EXPECT_TRUE(ini.contains(QString::fromUtf8(line))) << line;

    // The next run shows them and prints with them: the back page mirrors the margins.
    Pp3DialogAnswer go;
    go.fill = [](report::Object *page, report::DialogEvents &ev) {
        EXPECT_EQ(edit(page, "Edit4"), "8.70");
        EXPECT_TRUE(printingtest::pageControl(page, "CheckBox1")->flag("Checked"));
        ev.fire("Button1OnClick", printingtest::pageControl(page, "Button1"));
    };
    const report::PreparedReport out = print(go);
    ASSERT_EQ(out.pages.size(), 2);
    EXPECT_EQ(texts(out.pages[0], "Memo45"), QStringList{"31 มีนาคม  2567"});
    auto left = [&](int page) {
        for (const report::DisplayItem &it : out.pages[page].items)
            if (it.name == "Line8")
                return it.rect.left();
        return -1.0;
    };
    EXPECT_NEAR(left(0), 8.70, 0.05);
    EXPECT_NEAR(left(1), 29.40, 0.05);

    // "Reset" puts the defaults back into the edits; the year and date stay.
    Pp3DialogAnswer reset;
    reset.accept = false;
    reset.fill = [](report::Object *page, report::DialogEvents &ev) {
        ev.fire("Button4OnClick", printingtest::pageControl(page, "Button4"));
        EXPECT_EQ((QStringList{edit(page, "Edit3"), edit(page, "Edit4"), edit(page, "Edit5"), edit(page, "Edit6"), edit(page, "Edit2")}),
                  (QStringList{"12.7", "24.7", "21.17", "13.4", "2567"}));
        EXPECT_FALSE(printingtest::pageControl(page, "CheckBox1")->flag("Checked"));
    };
    print(reset);
}

// Margins typed into the page-setup dialog are read as every typed number is: in Thai digits or
// with a blank pasted around them they are the margins printed and shifted, at every level.
TEST(Pp3Print, PageSetupDialogReadsMarginsTypedInThaiDigits)
{
    for (const school::Level *level : {&school::Level::A(), &school::Level::B(), &school::Level::C()}) {
        SCOPED_TRACE(level->code().toStdString());
        FormsCohort c(*level);
        addClass(c, 2);
        const Pp3Counts n = stagePp3(c.db(), c.level, c.year, {});
        report::Report stored;
        stored.loadXml(pp3BuiltInTemplate(c.level));
        auto r = pp3PrintCopy(stored, c.db(), c.level);
        fillPp3(*r, c.app, c.level, c.year, n, Pp3Entry::PrintButton, Today, schoolHeader(c.app, "ม.6", "2567"));
        Pp3DialogAnswer answer;
        answer.fill = [](report::Object *page, report::DialogEvents &ev) {
            printingtest::pageControl(page, "Edit4")->setAttr("Text", QStringLiteral("๒๐"));
            printingtest::pageControl(page, "Edit6")->setAttr("Text", QStringLiteral("๑๐.๕\u200b"));
            ev.fire("Button5OnClick", printingtest::pageControl(page, "Button5")); // "<": 2 mm to the left
            EXPECT_EQ(edit(page, "Edit4"), "18.00");
            EXPECT_EQ(edit(page, "Edit6"), "12.50");
            printingtest::pageControl(page, "Edit4")->setAttr("Text", QStringLiteral("\u00a0๑๘.๗"));
            ev.fire("Button1OnClick", printingtest::pageControl(page, "Button1"));
        };
        const report::PreparedReport out = r->prepare(&answer);
        ASSERT_FALSE(out.pages.isEmpty());
        double left = -1;
        for (const report::DisplayItem &it : out.pages[0].items)
            if (it.name == "Line8")
                left = it.rect.left();
        EXPECT_NEAR(left, 18.7, 0.05);
    }
}

TEST(Pp3Print, DatePickedInTheDialogBecomesTheApprovalDateLine)
{
    FormsCohort c(school::Level::B());
    addClass(c, 2);
    const Pp3Counts n = stagePp3(c.db(), c.level, c.year, {});
    report::Report stored;
    stored.loadXml(pp3BuiltInTemplate(c.level));
    auto r = pp3PrintCopy(stored, c.db(), c.level);
    fillPp3(*r, c.app, c.level, c.year, n, Pp3Entry::PrintMenu, Today, {});
    QTimer::singleShot(0, [] {
        QWidget *dlg = QApplication::activeModalWidget();
        ASSERT_NE(dlg, nullptr);
        dlg->findChild<QDateEdit *>("DateEdit1")->setDate(QDate(2024, 3, 31));
        EXPECT_EQ(dlg->findChild<QDateEdit *>("DateEdit1")->text(), "31/3/2567"); // the box shows the Buddhist-era year
        EXPECT_EQ(dlg->findChild<QLineEdit *>("Edit7")->text(), "31 มีนาคม  2567");
        dlg->findChild<QPushButton *>("Button1")->click();
    });
    report::ui::QtDialogRunner runner;
    const report::PreparedReport out = r->prepare(&runner);
    ASSERT_FALSE(out.cancelled);
    EXPECT_EQ(texts(out.pages[0], "Memo45"), QStringList{"31 มีนาคม  2567"});
}

// The approval date the class holds (FINISH, as the record window writes it or a list brings it)
// is read as the date readers read it: the list's approval line, the date its dialog proposes and
// prints. A text the reader refuses prints no date (never today's) and the preview names whose
// and what it is.
TEST(Pp3Print, ApprovalDateIsReadAsTheReadersReadIt)
{
    const struct {
        const char *finish;
        const char *printed; // the approval line as printed (the dialog's date line); "" blank
        bool noted;
    } cases[] = {{"31 มีนาคม 2567", "31 มีนาคม  2567", false},
                 {" 31 มี.ค. 2567 ", "31 มีนาคม  2567", false},
                 {"31 มี.ค. 69", "31 มีนาคม  2569", false},
                 {"16 พ.ค. 52", "16 พฤษภาคม  2552", false},
                 {"2026-03-31", "31 มีนาคม  2569", false},
                 {"31/03/2026", "31 มีนาคม  2569", false},
                 {"31/03/2567", "31 มีนาคม  2567", false},
                 {"๓๑ มีนาคม ๒๕๖๗", "31 มีนาคม  2567", false},
                 {"วันที่ 1 เมษายน พ.ศ. 2568", "1 เมษายน  2568", false},
                 {"31 มีนาคม 2024", "31 มีนาคม  2567", false},
                 {"", "15 มีนาคม  2567", false}, // nobody holds one: today
                 {"   ", "15 มีนาคม  2567", false},
                 {"-", "", true},
                 {"30 กุมภาพันธ์ 2567", "", true},
                 {"31 March 2567", "", true},
                 {"31/13/2567", "", true},
                 {"จบแล้ว", "", true}};
    FormsCohort c(school::Level::B());
    c.addStudent("00001", "ก");
    for (const auto &t : cases) {
        const QString finish = QString::fromUtf8(t.finish);
        c.db().exec(QStringLiteral("UPDATE %1 SET FINISH = ?").arg(db::quoteIdent(c.table("Student"))), {finish});
        const Pp3Counts n = stagePp3(c.db(), c.level, c.year, {});
        const Pp3Approval approval = pp3Approval(c.db(), Today);
        report::Report stored;
        stored.loadXml(pp3BuiltInTemplate(c.level));
        auto print = pp3PrintCopy(stored, c.db(), c.level);
        fillPp3(*print, c.app, c.level, c.year, n, Pp3Entry::PrintButton, approval, {});
        if (t.noted) { // the designer shows the blank line too
            EXPECT_EQ(print->find("Memo45")->text().trimmed(), QStringLiteral("วันที่")) << t.finish;
        }
        const report::PreparedReport out = print->prepare();
        ASSERT_FALSE(out.pages.isEmpty()) << t.finish;
        EXPECT_EQ(texts(out.pages[0], "Memo45").join(QString()), QString::fromUtf8(t.printed)) << t.finish;
        EXPECT_EQ(approval.date.isValid(), !t.noted) << t.finish;
        if (t.noted) {
            // The student, what he holds, and that the list has no date.
            ASSERT_EQ(out.messages.size(), 2) << t.finish;
            EXPECT_TRUE(out.messages[0].contains("นายก ใจดี (001)")) << qPrintable(out.messages[0]);
            EXPECT_TRUE(out.messages[0].contains(QStringLiteral("\"%1\"").arg(finish.trimmed())))
                << qPrintable(out.messages[0]);
            EXPECT_TRUE(out.messages[1].contains("เว้นวันที่อนุมัติว่าง")) << qPrintable(out.messages[1]);
        } else {
            EXPECT_TRUE(out.messages.isEmpty()) << t.finish << qPrintable(out.messages.join('\n'));
        }
    }
}

// The list's date is the one most students hold, also when one typed it another way; a student
// who left is not on the list and does not count; a refused text beside them is still noted.
TEST(Pp3Print, ApprovalDateIsTheOneMostStudentsHold)
{
    FormsCohort c(school::Level::B());
    const auto approval = [&] {
        stagePp3(c.db(), c.level, c.year, {});
        return pp3Approval(c.db(), Today);
    };
    c.addStudent("00001", "ก", {{"FINISH", "31 มี.ค."}});
    EXPECT_FALSE(approval().date.isValid()) << "nobody holds a date";
    c.addStudent("00002", "ข", {{"FINISH", "31 มีนาคม 2567"}});
    c.addStudent("00003", "ค", {{"FINISH", "31 มี.ค. 67"}});
    c.addStudent("00004", "ง", {{"FINISH", "1 เมษายน 2567"}});
    c.addStudent("00005", "จ", {{"FINISH", "2 เมษายน 2567"}, {"STATUS", "ย้าย"}});
    c.addStudent("00006", "ฉ", {{"FINISH", "2 เมษายน 2567"}, {"STATUS", "ย้าย"}});
    const Pp3Approval held = approval();
    EXPECT_EQ(held.date, QDate(2024, 3, 31));
    ASSERT_EQ(held.notes.size(), 1);
    EXPECT_TRUE(held.notes[0].contains("นายก ใจดี (001)") && held.notes[0].contains("\"31 มี.ค.\""))
        << qPrintable(held.notes[0]);

    report::Report r;
    r.loadXml(pp3BuiltInTemplate(c.level));
    fillPp3(r, c.app, c.level, c.year, {}, Pp3Entry::PrintMenu, held, {});
    EXPECT_EQ(r.find("Memo45")->text(), "วันที่ 31 มีนาคม พ.ศ. 2567");
    EXPECT_EQ(r.find("DateEdit1")->attr("Date"), "2024-03-31");
    EXPECT_EQ(r.notes(), held.notes);
}
