#include <gtest/gtest.h>

#include "ReportTestSupport.h"
#include "report/Dialog.h"
#include "report/Render.h"
#include "support/TestSupport.h"

#include <cmath>

using namespace report;
using reporttest::itemsNamed;
using reporttest::kUnit;

namespace {

// Three students; the first has five lines with forced column breaks ("L") and one band made
// taller by the script, the second one line, the third none.
void bindColumnsData(Report &r)
{
    r.bindDataset(QStringLiteral("Students"), std::make_shared<MemoryDataSource>(
        QStringList{"SID", "NAME"},
        QList<QVariantList>{{1, QStringLiteral("สมชาย")}, {2, QStringLiteral("สมหญิง")}, {3, QStringLiteral("มานี")}}));
    r.bindDataset(QStringLiteral("Lines"), DatasetBinding{std::make_shared<MemoryDataSource>(
        QStringList{"SID", "TEXT", "BRK", "H"},
        QList<QVariantList>{{1, "L1", "", 20}, {1, "L2", "L", 40}, {1, "L3", "", 20}, {1, "L4", "L", 20},
                            {1, "L5", "L", 20}, {2, "M1", "", 20}}),
        {}, QStringLiteral("students"), QStringLiteral("SID"), QStringLiteral("SID")});
    r.setMainDataset(QStringLiteral("STUDENTS"));
}

// A page with one data band, "Rows", 30 units high over the dataset D, holding `views`, and the
// script `script` (its handler RowsOnBeforePrint runs before each row).
QByteArray rowsTemplate(const QString &views, const QString &script)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                          "<TfrxReport ScriptLanguage=\"JavaScript\" ScriptText.Text=\"%1\">"
                          "<TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" LeftMargin=\"10\" "
                          "RightMargin=\"10\" TopMargin=\"10\" BottomMargin=\"10\">"
                          "<TfrxMasterData Name=\"Rows\" Top=\"0\" Height=\"30\" Width=\"718\" DataSet=\"D\" "
                          "OnBeforePrint=\"RowsOnBeforePrint\">%2</TfrxMasterData></TfrxReportPage></TfrxReport>")
        .arg(reporttest::scriptAttribute(script), views)
        .toUtf8();
}

class ScriptedDialog : public DialogRunner {
public:
    bool accept = true;
    bool run(Object *page, DialogEvents &events) override
    {
        shownCaption = page->attr(QStringLiteral("Caption"));
        if (!accept)
            return false;
        for (const auto &c : page->children()) {
            if (c->name() == QLatin1String("Edit1"))
                c->setText(QStringLiteral("ครู"));
            if (c->name() == QLatin1String("CheckBox1"))
                c->setFlag(QStringLiteral("Checked"), true);
        }
        for (const auto &c : page->children())
            if (c->name() == QLatin1String("Button1"))
                events.fire(c->attr(QStringLiteral("OnClick")), c.get());
        return true;
    }
    QString shownCaption;
};

} // namespace

TEST(ReportLayout, ForcedColumnsPagesAndTotalsOverAMainDataset)
{
    Report r;
    r.loadFile(testsupport::fixture(QStringLiteral("report/columns.fr3")));
    bindColumnsData(r);
    QList<int> rowsSeen;
    r.setMainRowHandler([&](int row) { rowsSeen << row; });
    const PreparedReport out = r.prepare();
    EXPECT_EQ(rowsSeen, (QList<int>{0, 1, 2}));
    ASSERT_EQ(out.pages.size(), 4); // student 1 takes two pages, students 2 and 3 one each
    EXPECT_TRUE(out.messages.isEmpty());

    struct Where { QString text; int page; int column; };
    const QList<Where> expected = {{"L1", 0, 0}, {"L2", 0, 1}, {"L3", 0, 1}, {"L4", 0, 2}, {"L5", 1, 0}, {"M1", 2, 0}};
    QList<Where> actual;
    for (int p = 0; p < out.pages.size(); ++p)
        for (const DisplayItem *it : itemsNamed(out.pages[p], QStringLiteral("LineText")))
            actual.append({it->plainText(), p, int(std::lround((it->rect.left() - 10) / 63))});
    ASSERT_EQ(actual.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].text, expected[i].text);
        EXPECT_EQ(actual[i].page, expected[i].page) << expected[i].text.toStdString();
        EXPECT_EQ(actual[i].column, expected[i].column) << expected[i].text.toStdString();
    }

    // The script made L2's band 40 units high; columns start below the title band.
    const auto col1 = itemsNamed(out.pages[0], QStringLiteral("LineText"));
    EXPECT_NEAR(col1[1]->rect.top(), 10 + 100 * kUnit, 0.01);
    EXPECT_NEAR(col1[2]->rect.top() - col1[1]->rect.top(), 40 * kUnit, 0.01);
    // The script hid the line number on L3's row only.
    QStringList numbers;
    for (const DisplayItem *it : itemsNamed(out.pages[0], QStringLiteral("Extra")))
        numbers << it->plainText();
    EXPECT_EQ(numbers, (QStringList{"1", "2", "4"}));

    // Page numbers over the whole report; the title once per student; the hidden view nowhere.
    const QStringList names = {QStringLiteral("ชื่อ สมชาย"), {}, QStringLiteral("ชื่อ สมหญิง"), QStringLiteral("ชื่อ มานี")};
    for (int p = 0; p < 4; ++p) {
        const auto footer = itemsNamed(out.pages[p], QStringLiteral("PageNo"));
        ASSERT_EQ(footer.size(), 1);
        EXPECT_EQ(footer[0]->plainText(), QStringLiteral("%1 / 4").arg(p + 1));
        const auto title = itemsNamed(out.pages[p], QStringLiteral("StudentName"));
        EXPECT_EQ(title.isEmpty() ? QString() : title[0]->plainText(), names[p]);
        EXPECT_TRUE(itemsNamed(out.pages[p], QStringLiteral("Hidden")).isEmpty());
        EXPECT_NEAR(footer[0]->rect.bottom(), 297 - 10 - 10 * kUnit, 0.01); // footer band ends at the margin
    }
}

TEST(ReportLayout, DialogPageValuesReachTheScriptAndCancelStops)
{
    Report r;
    r.loadFile(testsupport::fixture(QStringLiteral("report/columns.fr3")));
    bindColumnsData(r);

    ScriptedDialog dialog;
    PreparedReport out = r.prepare(&dialog);
    EXPECT_EQ(dialog.shownCaption, QStringLiteral("ตั้งค่า"));
    ASSERT_FALSE(out.cancelled);
    EXPECT_EQ(itemsNamed(out.pages[0], QStringLiteral("Answer"))[0]->plainText(), QStringLiteral("ครู ✓"));

    dialog.accept = false;
    out = r.prepare(&dialog);
    EXPECT_TRUE(out.cancelled);
    EXPECT_TRUE(out.pages.isEmpty());
}

TEST(ReportLayout, ProgramApiFindsNamesWithoutCaseAndIgnoresMissingOnes)
{
    Report r;
    r.loadFile(testsupport::fixture(QStringLiteral("report/columns.fr3")));
    EXPECT_TRUE(r.setMemoText(QStringLiteral("param1"), QStringLiteral("/home/school/")));
    EXPECT_EQ(r.find(QStringLiteral("PARAM1"))->text(), QStringLiteral("/home/school/"));
    EXPECT_FALSE(r.setMemoText(QStringLiteral("NoSuchMemo"), QStringLiteral("x")));
    EXPECT_FALSE(r.setMemoText(QStringLiteral("MasterData1"), QStringLiteral("x"))); // a band, not a memo
    EXPECT_EQ(r.find(QStringLiteral("NoSuchMemo")), nullptr);

    const QList<ViewInfo> views = r.views();
    auto it = std::find_if(views.begin(), views.end(), [](const ViewInfo &v) { return v.name == QLatin1String("LineText"); });
    ASSERT_NE(it, views.end());
    EXPECT_EQ(it->kind, Kind::Memo);
    EXPECT_EQ(it->page, QStringLiteral("Page1"));
    EXPECT_EQ(it->band, QStringLiteral("MasterData1"));

    // A hidden page does not print; the data page never does.
    bindColumnsData(r);
    r.setPageVisible(QStringLiteral("page1"), false);
    EXPECT_TRUE(r.prepare().pages.isEmpty());
}

TEST(ReportLayout, ExpressionsFormatsAndFailuresPrintEmpty)
{
    Report r;
    r.loadXml(reporttest::smallTemplate(QStringLiteral(
        "<TfrxMemoView Name=\"Div\" Left=\"0\" Top=\"0\" Width=\"100\" Height=\"20\" Text=\"[1/0]\"/>"
        "<TfrxMemoView Name=\"Bad\" Left=\"0\" Top=\"20\" Width=\"100\" Height=\"20\" Text=\"a[nosuch(]b\"/>"
        "<TfrxMemoView Name=\"Sum\" Left=\"0\" Top=\"40\" Width=\"100\" Height=\"20\" Text=\"[&lt;D.&quot;A&quot;&gt; + &lt;D.&quot;B&quot;&gt;]\"/>"
        "<TfrxMemoView Name=\"Fmt\" Left=\"0\" Top=\"60\" Width=\"100\" Height=\"20\" DisplayFormat.FormatStr=\"%2.2f\" DisplayFormat.Kind=\"fkNumeric\" Text=\"[D.&quot;A&quot;]\"/>"
        "<TfrxMemoView Name=\"Alias\" Left=\"0\" Top=\"80\" Width=\"100\" Height=\"20\" Text=\"[D.&quot;ชื่อ&quot;][Unbound.&quot;X&quot;]\"/>"
        "<TfrxMemoView Name=\"Field\" Left=\"0\" Top=\"100\" Width=\"100\" Height=\"20\" DataSet=\"D\" DataField=\"B\"/>"
        "<TfrxMemoView Name=\"AliasCase\" Left=\"0\" Top=\"120\" Width=\"100\" Height=\"20\" Text=\"[D.&quot;ชั้น&quot;]\"/>")));
    // An alias may name its field in another case ("COL14" for the column Col14).
    r.bindDataset(QStringLiteral("D"), std::make_shared<MemoryDataSource>(QStringList{"A", "B", "NAME"}, QList<QVariantList>{{3.5, 2, "ก"}}),
                  {{QStringLiteral("ชื่อ"), QStringLiteral("NAME")}, {QStringLiteral("ชั้น"), QStringLiteral("Name")}});
    const PreparedReport out = r.prepare();
    ASSERT_EQ(out.pages.size(), 1);
    const auto text = [&](const char *name) {
        const auto items = itemsNamed(out.pages[0], QString::fromLatin1(name));
        return items.isEmpty() ? QString() : items[0]->plainText();
    };
    EXPECT_EQ(text("Div"), QString());
    EXPECT_EQ(text("Bad"), QStringLiteral("ab"));
    EXPECT_EQ(text("Sum"), QStringLiteral("5.5"));
    EXPECT_EQ(text("Fmt"), QStringLiteral("3.50"));
    EXPECT_EQ(text("Alias"), QStringLiteral("ก"));
    EXPECT_EQ(text("Field"), QStringLiteral("2"));
    EXPECT_EQ(text("AliasCase"), QStringLiteral("ก"));
}

// "[Date]" prints today with its Buddhist-era year, as every date the school reads.
TEST(ReportLayout, TodaysDatePrintsWithItsBuddhistEraYear)
{
    Report r;
    r.loadXml(reporttest::smallTemplate(QStringLiteral("<TfrxMemoView Name=\"Printed\" Left=\"0\" Top=\"0\" Width=\"200\" Height=\"20\" "
                                                       "Text=\"พิมพ์เมื่อ [Date]\"/>")));
    const QDate today = QDate::currentDate();
    const PreparedReport out = r.prepare();
    ASSERT_EQ(out.pages.size(), 1);
    const auto items = itemsNamed(out.pages[0], QStringLiteral("Printed"));
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0]->plainText(), QStringLiteral("พิมพ์เมื่อ %1/%2/%3")
                                         .arg(today.day(), 2, 10, QLatin1Char('0'))
                                         .arg(today.month(), 2, 10, QLatin1Char('0'))
                                         .arg(today.year() + 543));
}

// A number's display format has up to three sections, for positive, negative and zero values (a
// blank zero section prints a zero as a blank); "#" digits are shown only when needed.
TEST(ReportLayout, NumberFormatsHaveSectionsForNegativeAndZero)
{
    const struct {
        const char *format;
        double value;
        const char *printed;
    } cases[] = {
        {"0.00;0.00; ", 0, " "},    {"0.00;0.00; ", 3.456, "3.46"},   {"0.0;-0.0;-", 0, "-"},
        {"0.0;-0.0;-", -2, "-2.0"}, {"0.00;-0.00;-", 2.8, "2.80"},    {"0.0#", 81, "81.0"},
        {"0.0#", 81.25, "81.25"},   {"#,##0.00", 1234.5, "1,234.50"}, {"0.00", 0, "0.00"},
        {"%2.2f", 3.5, "3.50"},     {"%2.2f", 2.675, "2.68"},         {"%d", 2.5, "3"},
    };
    QString memos;
    QStringList fields;
    QVariantList row;
    int i = 0;
    for (const auto &c : cases) {
        memos += QStringLiteral("<TfrxMemoView Name=\"M%1\" Left=\"0\" Top=\"%2\" Width=\"100\" Height=\"20\" "
                                "DisplayFormat.FormatStr=\"%3\" DisplayFormat.Kind=\"fkNumeric\" Text=\"[D.&quot;F%1&quot;]\"/>")
                     .arg(QString::number(i), QString::number(20 * i), QString::fromLatin1(c.format));
        fields << QStringLiteral("F%1").arg(i);
        row << c.value;
        ++i;
    }
    Report r;
    r.loadXml(reporttest::smallTemplate(memos));
    r.bindDataset(QStringLiteral("D"), std::make_shared<MemoryDataSource>(fields, QList<QVariantList>{row}));
    const PreparedReport out = r.prepare();
    ASSERT_EQ(out.pages.size(), 1);
    i = 0;
    for (const auto &c : cases) {
        const auto items = itemsNamed(out.pages[0], QStringLiteral("M%1").arg(i++));
        const QString text = items.isEmpty() ? QString() : items[0]->plainText();
        EXPECT_EQ(text.trimmed(), QString::fromLatin1(c.printed).trimmed()) << c.format << " " << c.value;
    }
}

TEST(ReportLayout, ThaiTextWrapsBetweenWordsWithoutLosingCharacters)
{
    Report r;
    r.loadFile(testsupport::fixture(QStringLiteral("report/thai.fr3")));
    const PreparedReport out = r.prepare();
    const auto wrapped = itemsNamed(out.pages[0], QStringLiteral("Wrapped"));
    ASSERT_EQ(wrapped.size(), 1);
    ASSERT_GT(wrapped[0]->lines.size(), 1);
    EXPECT_EQ(wrapped[0]->plainText().remove(QLatin1Char('\n')), r.find(QStringLiteral("Wrapped"))->text());
    // Lines break between words, never inside "ความรู้" or "วิเคราะห์".
    for (const TextLine &l : wrapped[0]->lines) {
        EXPECT_FALSE(l.text.endsWith(QStringLiteral("ความ")) && l.text.size() > 4) << l.text.toStdString();
        EXPECT_FALSE(l.text.startsWith(QStringLiteral("เคราะห์"))) << l.text.toStdString();
    }
}

TEST(ReportLayout, ClippedMemoCutsTextWiderThanItself)
{
    const QString longText = QStringLiteral("ก11904 กิจกรรมเพื่อสังคมและสาธารณประโยชน์ กิจกรรมเพื่อสังคมและสาธารณประโยชน์");
    Report r;
    r.loadXml(reporttest::smallTemplate(
        QStringLiteral("<TfrxMemoView Name=\"Cut\" Left=\"0\" Top=\"0\" Width=\"120\" Height=\"16\" Clipped=\"True\" WordWrap=\"False\" "
                       "Font.Name=\"TH SarabunPSK\" Font.Height=\"-15\" Text=\"%1\"/>"
                       "<TfrxMemoView Name=\"Over\" Left=\"0\" Top=\"40\" Width=\"120\" Height=\"16\" WordWrap=\"False\" "
                       "Font.Name=\"TH SarabunPSK\" Font.Height=\"-15\" Text=\"%1\"/>"
                       "<TfrxMemoView Name=\"Short\" Left=\"0\" Top=\"80\" Width=\"120\" Height=\"16\" Clipped=\"True\" Text=\"ชุมนุม\"/>")
            .arg(longText)));
    const PreparedReport out = r.prepare();
    const DisplayItem *cut = reporttest::itemsNamed(out.pages[0], QStringLiteral("Cut"))[0];
    EXPECT_TRUE(cut->clip);
    EXPECT_EQ(cut->plainText(), longText); // the whole text stays in the page (and a PDF's text)
    EXPECT_FALSE(reporttest::itemsNamed(out.pages[0], QStringLiteral("Over"))[0]->clip);
    EXPECT_FALSE(reporttest::itemsNamed(out.pages[0], QStringLiteral("Short"))[0]->clip);
    // Drawn: nothing of the clipped memo right of its edge, the other one runs on.
    const QImage img = renderPage(out.pages[0], 96);
    auto inkRightOf = [&](const DisplayItem *it) {
        const QRectF px(it->rect.left() / 25.4 * 96, it->rect.top() / 25.4 * 96, it->rect.width() / 25.4 * 96, it->rect.height() / 25.4 * 96);
        for (int x = int(px.right()) + 2; x < int(px.right()) + 60; ++x)
            for (int y = int(px.top()); y < int(px.bottom()); ++y)
                if (qGray(img.pixel(x, y)) < 128)
                    return true;
        return false;
    };
    EXPECT_FALSE(inkRightOf(cut));
    EXPECT_TRUE(inkRightOf(reporttest::itemsNamed(out.pages[0], QStringLiteral("Over"))[0]));
}

// Labels without expressions are made once and reused while unchanged: a label the script
// changes from student to student (text, boldness, width) prints as changed on each page.
TEST(ReportLayout, LabelsTheScriptChangesPrintAsChangedOnEveryPage)
{
    Report r;
    r.loadXml(reporttest::smallTemplate(
        QStringLiteral("<TfrxMemoView Name=\"Label\" Left=\"0\" Top=\"0\" Width=\"300\" Height=\"20\" Text=\"คงที่\"/>"
                       "<TfrxMemoView Name=\"Fixed\" Left=\"0\" Top=\"30\" Width=\"300\" Height=\"20\" Text=\"ไม่เปลี่ยน\"/>"),
        QStringLiteral("function ReportTitle1OnBeforePrint(s) {\n"
                       "  var n = Number(field('S', 'N'));\n"
                       "  if (n == 2) { Label.Text = 'นักเรียน ' + n; Label.Font.Bold = true; Label.Width = 100; }\n"
                       "  else { Label.Text = 'คงที่'; Label.Font.Bold = false; Label.Width = 300; }\n"
                       "}\n")));
    r.find(QStringLiteral("ReportTitle1"))->setAttr(QStringLiteral("OnBeforePrint"), QStringLiteral("ReportTitle1OnBeforePrint"));
    r.bindDataset(QStringLiteral("S"), std::make_shared<MemoryDataSource>(QStringList{"N"}, QList<QVariantList>{{1}, {2}, {3}}));
    r.setMainDataset(QStringLiteral("S"));
    const PreparedReport out = r.prepare();
    ASSERT_EQ(out.pages.size(), 3);
    const struct { const char *text; bool bold; double width; } expected[] = {
        {"คงที่", false, 300 * kUnit}, {"นักเรียน 2", true, 100 * kUnit}, {"คงที่", false, 300 * kUnit}};
    for (int p = 0; p < 3; ++p) {
        const auto label = itemsNamed(out.pages[p], QStringLiteral("Label"));
        ASSERT_EQ(label.size(), 1);
        EXPECT_EQ(label[0]->plainText(), QString::fromUtf8(expected[p].text)) << p;
        EXPECT_EQ(label[0]->font.bold(), expected[p].bold) << p;
        EXPECT_NEAR(label[0]->rect.width(), expected[p].width, 0.01) << p;
        const auto fixed = itemsNamed(out.pages[p], QStringLiteral("Fixed"));
        ASSERT_EQ(fixed.size(), 1);
        EXPECT_EQ(fixed[0]->plainText(), QStringLiteral("ไม่เปลี่ยน"));
        EXPECT_NEAR(fixed[0]->rect.top(), 10 + 30 * kUnit, 0.01);
    }
}

TEST(ReportLayout, DataMemosPrintEachRowsValueWithTheAttributesOfThatRow)
{
    // One memo of data over rows whose values repeat while the script changes its boldness and
    // width: a value seen before prints with the row's own attributes, at the row's place.
    Report r;
    r.loadXml(QStringLiteral(
                  "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                  "<TfrxReport ScriptLanguage=\"JavaScript\" ScriptText.Text=\"%1\">"
                  "<TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" LeftMargin=\"10\" RightMargin=\"10\" TopMargin=\"10\" BottomMargin=\"10\">"
                  "<TfrxMasterData Name=\"Rows\" Top=\"0\" Height=\"60\" Width=\"718\" DataSet=\"D\" OnBeforePrint=\"RowsOnBeforePrint\">"
                  "<TfrxMemoView Name=\"Cell\" Left=\"0\" Top=\"0\" Width=\"300\" Height=\"60\" Text=\"[D.&quot;V&quot;]\"/>"
                  "</TfrxMasterData></TfrxReportPage></TfrxReport>")
                  .arg(reporttest::scriptAttribute(QStringLiteral(
                      "function RowsOnBeforePrint(s) { Cell.Font.Bold = field('D', 'B') == 1; Cell.Width = field('D', 'W'); }")))
                  .toUtf8());
    const QString subject = QStringLiteral("ภาษาไทยเพื่อการสื่อสาร");
    r.bindDataset(QStringLiteral("D"), std::make_shared<MemoryDataSource>(
        QStringList{"V", "B", "W"},
        QList<QVariantList>{{subject, 0, 300}, {"4", 0, 300}, {subject, 1, 300}, {subject, 0, 40}, {"4", 0, 300}, {subject, 0, 300}}));
    const PreparedReport out = r.prepare();
    ASSERT_EQ(out.pages.size(), 1);
    const auto cells = itemsNamed(out.pages[0], QStringLiteral("Cell"));
    ASSERT_EQ(cells.size(), 6);
    const struct { bool subject, bold, wrapped; } expected[] = {
        {true, false, false}, {false, false, false}, {true, true, false}, {true, false, true}, {false, false, false}, {true, false, false}};
    for (int i = 0; i < 6; ++i) {
        const QString text = QString(cells[i]->plainText()).remove(QLatin1Char('\n'));
        // (wrapped at 40 units the lines past the memo's bottom are cut)
        EXPECT_EQ(text, expected[i].wrapped ? subject.left(text.size()) : expected[i].subject ? subject : QStringLiteral("4")) << i;
        EXPECT_FALSE(text.isEmpty()) << i;
        EXPECT_EQ(cells[i]->font.bold(), expected[i].bold) << i;
        EXPECT_EQ(cells[i]->lines.size() > 1, expected[i].wrapped) << i;
        EXPECT_NEAR(cells[i]->rect.top(), 10 + i * 60 * kUnit, 0.01) << i;
    }
}

TEST(ReportLayout, MemoTextsTheScriptChangesPrintEachRowsExpressions)
{
    // The script gives a memo of data the text of its row (a template of plain words and field
    // expressions, some coming back after others, one with its bracket left open): each row
    // prints its own text with its own values.
    Report r;
    r.loadXml(rowsTemplate(
        QStringLiteral("<TfrxMemoView Name=\"Cell\" Left=\"0\" Top=\"0\" Width=\"600\" Height=\"30\" Text=\"\"/>"
                       "<TfrxMemoView Name=\"Both\" Left=\"600\" Top=\"0\" Width=\"118\" Height=\"30\" "
                       "Text=\"[D.&quot;A&quot;]-[D.&quot;B&quot;] คะแนน\"/>"),
        QStringLiteral("function RowsOnBeforePrint(s) { Cell.Text = field('D', 'T'); }")));
    const QString pair = QStringLiteral("[D.\"A\"] / [D.\"B\"]"), grade = QStringLiteral("ชั้น [D.\"B\"]"),
                  one = QStringLiteral("[D.\"A\"]");
    const QList<QVariantList> rows{{pair, 1, QStringLiteral("ก")},
                                   {grade, 2, QStringLiteral("ข")},
                                   {pair, 3, QStringLiteral("ค")},
                                   {one, 4, QStringLiteral("ง")},
                                   {QStringLiteral("a[D.\"A\""), 5, QStringLiteral("จ")},
                                   {one, 6, QStringLiteral("ฉ")},
                                   {QStringLiteral("ไม่มีค่า"), 7, QStringLiteral("ช")},
                                   {grade, 8, QStringLiteral("ซ")}};
    r.bindDataset(QStringLiteral("D"), std::make_shared<MemoryDataSource>(QStringList{"T", "A", "B"}, rows));
    const PreparedReport out = r.prepare();
    ASSERT_EQ(out.pages.size(), 1);
    const auto cells = itemsNamed(out.pages[0], QStringLiteral("Cell"));
    const auto both = itemsNamed(out.pages[0], QStringLiteral("Both"));
    ASSERT_EQ(cells.size(), rows.size());
    ASSERT_EQ(both.size(), rows.size());
    const char *expected[] = {"1 / ก", "ชั้น ข", "3 / ค", "4", "a[D.\"A\"", "6", "ไม่มีค่า", "ชั้น ซ"};
    for (int i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(cells[i]->plainText(), QString::fromUtf8(expected[i])) << i;
        EXPECT_EQ(both[i]->plainText(),
                  QStringLiteral("%1-%2 คะแนน").arg(rows[i][1].toInt()).arg(rows[i][2].toString()))
            << i;
    }
}

TEST(ReportLayout, AMemoStyledBackAndForthPrintsEachRowWithItsOwnStyleAndNeighbours)
{
    // The script gives a memo of data one of five font sizes, bold or not, row by row, coming
    // back to each style again and again with the same values; an auto-width memo beside a view
    // the script moves takes the room its row leaves it, whatever it had the last time it was
    // bold or not.
    Report r;
    r.loadXml(
        rowsTemplate(QStringLiteral("<TfrxMemoView Name=\"Cell\" Left=\"400\" Top=\"0\" Width=\"300\" Height=\"30\" "
                                    "Text=\"[D.&quot;V&quot;]\"/>"
                                    "<TfrxMemoView Name=\"Auto\" Left=\"0\" Top=\"0\" Width=\"20\" Height=\"30\" "
                                    "AutoWidth=\"True\" WordWrap=\"False\" Text=\"[D.&quot;T&quot;]\"/>"
                                    "<TfrxLineView Name=\"Stop\" Left=\"200\" Top=\"0\" Width=\"0\" Height=\"30\"/>"),
                     QStringLiteral("function RowsOnBeforePrint(s) {\n"
                                    "  Cell.Font.Size = field('D', 'S'); Cell.Font.Bold = field('D', 'B') == 1;\n"
                                    "  Auto.Font.Bold = field('D', 'B') == 1; Stop.Left = field('D', 'L');\n"
                                    "}\n")));
    const QString wide = QString(QStringLiteral("ภาษาไทยเพื่อการสื่อสาร ")).repeated(6);
    QList<QVariantList> rows;
    for (int i = 0; i < 24; ++i) // sizes 10-14 in turn, bold every third row, the stop at 200, 200, 100
        rows.append({i % 2 ? QStringLiteral("4") : QStringLiteral("ภาษาไทย"), 10 + i % 5, i % 3 == 1 ? 1 : 0, wide,
                     i % 3 == 2 ? 100 : 200});
    r.bindDataset(QStringLiteral("D"), std::make_shared<MemoryDataSource>(QStringList{"V", "S", "B", "T", "L"}, rows));
    const PreparedReport out = r.prepare();
    ASSERT_EQ(out.pages.size(), 1);
    const auto cells = itemsNamed(out.pages[0], QStringLiteral("Cell"));
    const auto autos = itemsNamed(out.pages[0], QStringLiteral("Auto"));
    ASSERT_EQ(cells.size(), 24);
    ASSERT_EQ(autos.size(), 24);
    for (int i = 0; i < 24; ++i) {
        EXPECT_EQ(cells[i]->plainText(), rows[i][0].toString()) << i;
        EXPECT_EQ(cells[i]->font.pointSizeF(), 10 + i % 5) << i;
        EXPECT_EQ(cells[i]->font.bold(), i % 3 == 1) << i;
        EXPECT_NEAR(cells[i]->rect.top(), 10 + i * 30 * kUnit, 0.01) << i;
        EXPECT_EQ(autos[i]->font.bold(), i % 3 == 1) << i;
        EXPECT_NEAR(autos[i]->rect.width(), rows[i][4].toInt() * kUnit, 0.01) << i; // up to the stop
    }
}

TEST(ReportLayout, ALongRunOfScriptCallsKeepsTheScriptsState)
{
    // Thousands of handler calls (the script's heap is collected many times meanwhile).
    Report r;
    r.loadXml(reporttest::smallTemplate(QStringLiteral("<TfrxMemoView Name=\"Count\" Width=\"300\" Height=\"20\" Text=\"\"/>"),
                                        QStringLiteral("var calls = 0, kept = [];\n"
                                                       "function ReportTitle1OnBeforePrint(s) {\n"
                                                       "  calls++; if (calls % 100 == 0) kept.push('n' + calls);\n"
                                                       "  var waste = []; for (var i = 0; i < 50; i++) waste.push({i: i, s: 'x' + i});\n"
                                                       "  Count.Text = calls + ':' + kept.length + ':' + kept[kept.length - 1];\n"
                                                       "}\n")));
    r.find(QStringLiteral("ReportTitle1"))->setAttr(QStringLiteral("OnBeforePrint"), QStringLiteral("ReportTitle1OnBeforePrint"));
    QList<QVariantList> rows;
    for (int i = 0; i < 6000; ++i)
        rows.append(QVariantList{i});
    r.bindDataset(QStringLiteral("S"), std::make_shared<MemoryDataSource>(QStringList{"N"}, rows));
    r.setMainDataset(QStringLiteral("S"));
    struct Last : PageSink {
        PreparedPage page;
        int pages = 0;
        void addPage(PreparedPage &&p) override { page = std::move(p); ++pages; }
    } last;
    r.prepareTo(last);
    EXPECT_EQ(last.pages, 6000);
    EXPECT_EQ(itemsNamed(last.page, QStringLiteral("Count")).value(0)->plainText(), QStringLiteral("6000:60:n6000"));
}

// A group footer closes its group while the group's last row is still the current one: it prints
// that row's values (here the group's total, carried on its rows) after the group's lines, once
// per group, the last group included.
TEST(ReportLayout, GroupFooterPrintsWithTheGroupsLastRow)
{
    Report r;
    r.loadXml(QByteArrayLiteral(
        "<TfrxReport><TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" LeftMargin=\"10\" RightMargin=\"10\""
        " TopMargin=\"10\" BottomMargin=\"10\">"
        "<TfrxGroupHeader Name=\"GroupHeader1\" Top=\"0\" Height=\"20\" Width=\"700\" Condition=\"Rows.&quot;Room&quot;\">"
        "<TfrxMemoView Name=\"Head\" Left=\"0\" Top=\"0\" Width=\"300\" Height=\"20\" Text=\"ห้อง [Rows.&quot;Room&quot;]\"/>"
        "</TfrxGroupHeader>"
        "<TfrxMasterData Name=\"MasterData1\" Top=\"40\" Height=\"20\" Width=\"700\" DataSet=\"Rows\" DataSetName=\"Rows\">"
        "<TfrxMemoView Name=\"Line\" Left=\"0\" Top=\"0\" Width=\"300\" Height=\"20\" Text=\"[Rows.&quot;Name&quot;]\"/>"
        "</TfrxMasterData>"
        "<TfrxGroupFooter Name=\"GroupFooter1\" Top=\"80\" Height=\"20\" Width=\"700\">"
        "<TfrxMemoView Name=\"Sum\" Left=\"0\" Top=\"0\" Width=\"300\" Height=\"20\" Text=\"รวม [Rows.&quot;Room&quot;] [Rows.&quot;Total&quot;]\"/>"
        "</TfrxGroupFooter>"
        "</TfrxReportPage></TfrxReport>"));
    r.bindDataset(QStringLiteral("Rows"), std::make_shared<MemoryDataSource>(
        QStringList{"Room", "Name", "Total"},
        QList<QVariantList>{{"1", "ก", 5}, {"1", "ข", 5}, {"2", "ค", 7}, {"ทั้งหมด", "ง", 12}}));
    const PreparedReport out = r.prepare();
    ASSERT_EQ(out.pages.size(), 1);
    QList<const DisplayItem *> items;
    for (const char *name : {"Head", "Line", "Sum"})
        items << itemsNamed(out.pages[0], QLatin1String(name));
    std::sort(items.begin(), items.end(), [](const DisplayItem *a, const DisplayItem *b) { return a->rect.top() < b->rect.top(); });
    QStringList order;
    for (const DisplayItem *it : items)
        order << it->plainText();
    EXPECT_EQ(order, (QStringList{"ห้อง 1", "ก", "ข", "รวม 1 5", "ห้อง 2", "ค", "รวม 2 7", "ห้อง ทั้งหมด", "ง", "รวม ทั้งหมด 12"}));
}

// Rooms of a list grouped by room, with the group header's flags: the header's KeepTogether moves a
// room that would not fit below the one before to the next page whole (a room longer than a page
// starts a page and runs on), StartNewPage begins every room after the first on a page of its own.
// For each room: the pages of its head, of its lines and of its sum.
TEST(ReportLayout, GroupHeadersKeepTheirGroupTogetherAndStartNewPages)
{
    const struct {
        const char *keep, *newPage;
        QStringList rooms; // "head pages|line pages|sum pages" of rooms 1 … 4
        int pages;
    } cases[] = {
        {"False", "False", {"1|1|1", "1|1,2|2", "2|2|2", "2|2,3|3"}, 3},
        {"True", "False", {"1|1|1", "2|2|2", "2|2|2", "3|3,4|4"}, 4},
        {"False", "True", {"1|1|1", "2|2|2", "3|3|3", "4|4,5|5"}, 5},
        {"True", "True", {"1|1|1", "2|2|2", "3|3|3", "4|4,5|5"}, 5},
    };
    // Rows of 30 units under a head of 40 and over a sum of 20: 1027 units fit on a page above
    // the footer, rooms 1 and 2 take 660 each, room 3 210, room 4 1260.
    QList<QVariantList> rows;
    for (const auto &[room, count] : {std::pair{1, 20}, {2, 20}, {3, 5}, {4, 40}})
        for (int i = 1; i <= count; ++i)
            rows << QVariantList{room, QStringLiteral("%1:%2").arg(room).arg(i)};
    for (const auto &k : cases) {
        SCOPED_TRACE(std::string("KeepTogether ") + k.keep + ", StartNewPage " + k.newPage);
        Report r;
        r.loadXml(
            QStringLiteral(
                "<TfrxReport><TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" LeftMargin=\"10\" "
                "RightMargin=\"10\" TopMargin=\"10\" BottomMargin=\"10\">"
                "<TfrxGroupHeader Name=\"GroupHeader1\" Top=\"0\" Height=\"40\" Width=\"700\" "
                "Condition=\"Rows.&quot;Room&quot;\" "
                "KeepTogether=\"%1\" StartNewPage=\"%2\">"
                "<TfrxMemoView Name=\"Head\" Left=\"0\" Top=\"0\" Width=\"300\" Height=\"40\" "
                "Text=\"[Rows.&quot;Room&quot;]\"/>"
                "</TfrxGroupHeader>"
                "<TfrxMasterData Name=\"MasterData1\" Top=\"60\" Height=\"30\" Width=\"700\" DataSet=\"Rows\" "
                "DataSetName=\"Rows\">"
                "<TfrxMemoView Name=\"Line\" Left=\"0\" Top=\"0\" Width=\"300\" Height=\"30\" "
                "Text=\"[Rows.&quot;Name&quot;]\"/>"
                "</TfrxMasterData>"
                "<TfrxGroupFooter Name=\"GroupFooter1\" Top=\"100\" Height=\"20\" Width=\"700\">"
                "<TfrxMemoView Name=\"Sum\" Left=\"0\" Top=\"0\" Width=\"300\" Height=\"20\" "
                "Text=\"[Rows.&quot;Room&quot;]\"/>"
                "</TfrxGroupFooter>"
                "<TfrxPageFooter Name=\"PageFooter1\" Top=\"200\" Height=\"20\" Width=\"700\">"
                "<TfrxMemoView Name=\"Page\" Left=\"600\" Top=\"0\" Width=\"100\" Height=\"20\" Font.Name=\"TH "
                "SarabunPSK\" "
                "Font.Height=\"-15\" WordWrap=\"True\" HAlign=\"haRight\" Text=\"หน้า [Page#]/[TotalPages#]\"/>"
                "</TfrxPageFooter>"
                "</TfrxReportPage></TfrxReport>")
                .arg(QLatin1String(k.keep), QLatin1String(k.newPage))
                .toUtf8());
        r.bindDataset(QStringLiteral("Rows"), std::make_shared<MemoryDataSource>(QStringList{"Room", "Name"}, rows));
        // As the preview and the printer take them: the page total known before the footer prints.
        struct Collected : PageSink {
            PreparedReport report;
            void addPage(PreparedPage &&p) override { report.pages.append(std::move(p)); }
        } sink;
        r.prepareTo(sink);
        const PreparedReport &out = sink.report;
        ASSERT_EQ(out.pages.size(), k.pages);
        QStringList rooms;
        for (int room = 1; room <= 4; ++room) {
            QStringList parts;
            for (const char *name : {"Head", "Line", "Sum"}) {
                QStringList pages;
                for (int p = 0; p < out.pages.size(); ++p)
                    for (const DisplayItem *it : itemsNamed(out.pages[p], QLatin1String(name)))
                        if (it->plainText().section(':', 0, 0) == QString::number(room) &&
                            !pages.contains(QString::number(p + 1)))
                            pages << QString::number(p + 1);
                parts << pages.join(',');
            }
            rooms << parts.join('|');
        }
        EXPECT_EQ(rooms, k.rooms);
        for (int p = 0; p < out.pages.size(); ++p) {
            // A head starting a page stands at the top margin; lines follow it without a gap.
            const QList<const DisplayItem *> heads = itemsNamed(out.pages[p], QStringLiteral("Head"));
            const QList<const DisplayItem *> lines = itemsNamed(out.pages[p], QStringLiteral("Line"));
            if (!heads.isEmpty() && !lines.isEmpty() && lines.first()->plainText().endsWith(":1")) {
                EXPECT_NEAR(lines.first()->rect.top() - heads.first()->rect.top(), 40 * kUnit, 0.01)
                    << "page " << p + 1;
            }
            if (heads.size() == 1 && p > 0 && std::string(k.keep) == "True") {
                EXPECT_NEAR(heads.first()->rect.top(), 10, 0.01) << "page " << p + 1;
            }
            // The page number in the footer is one line, as wide as the number itself.
            const QList<const DisplayItem *> footer = itemsNamed(out.pages[p], QStringLiteral("Page"));
            ASSERT_EQ(footer.size(), 1);
            EXPECT_EQ(footer.first()->lines.size(), 1) << footer.first()->plainText().toStdString();
            EXPECT_EQ(footer.first()->plainText(), QStringLiteral("หน้า %1/%2").arg(p + 1).arg(k.pages));
        }
    }
}

// A group header marked `ReprintOnNewPage` prints again at the top of each page or column its
// group runs onto (under the column header), right above the group's next line; one kept together
// and moved whole is not printed twice; the data band's own header does the same for a list
// longer than a page. Rooms as above (rows of 30 units, heads of 40, sums of 20, 1027 units a
// page). For each room: the pages (":column" with two) of its head, of its lines and of its sum.
TEST(ReportLayout, HeadersMarkedToReprintStandAtTheTopOfEachPageTheirGroupRunsOnto)
{
    const struct {
        const char *what;
        QString bands; // between the page's tag and its footer
        int columns;
        QStringList rooms; // "head pages|line pages|sum pages" of rooms 1 … 4
        int pages;
    } cases[] = {
        {"group header", "GH", 1, {"1|1|1", "1,2|1,2|2", "2|2|2", "2,3|2,3|3"}, 3},
        {"group header kept together", "GH KeepTogether=\"True\"", 1, {"1|1|1", "2|2|2", "2|2|2", "3,4|3,4|4"}, 4},
        {"group header on a page of its own",
         "GH StartNewPage=\"True\"",
         1,
         {"1|1|1", "2|2|2", "3|3|3", "4,5|4,5|5"},
         5},
        {"two columns under a column header",
         "CH GH",
         2,
         {"1:1|1:1|1:1", "1:1,1:2|1:1,1:2|1:2", "1:2|1:2|1:2", "1:2,2:1|1:2,2:1|2:1"},
         2},
        {"data header of a list", "DH", 1, {"1|1|", "2|1,2|", "|2|", "3|2,3|"}, 3},
    };
    QList<QVariantList> rows;
    for (const auto &[room, count] : {std::pair{1, 20}, {2, 20}, {3, 5}, {4, 40}})
        for (int i = 1; i <= count; ++i)
            rows << QVariantList{room, QStringLiteral("%1:%2").arg(room).arg(i)};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        QString bands = k.bands;
        bands.replace(
            QStringLiteral("CH"),
            QStringLiteral("<TfrxColumnHeader Name=\"ColumnHeader1\" Top=\"0\" Height=\"20\" Width=\"340\">"
                           "<TfrxMemoView Name=\"Cols\" Left=\"0\" Top=\"0\" Width=\"300\" Height=\"20\" Text=\"ชื่อ\"/>"
                           "</TfrxColumnHeader>"));
        // A list under the data band's header (no groups): the head prints the room of the row it
        // stands above.
        bands.replace(
            QStringLiteral("DH"),
            QStringLiteral(
                "<TfrxHeader Name=\"Header1\" Top=\"50\" Height=\"40\" Width=\"340\" ReprintOnNewPage=\"True\">"
                "<TfrxMemoView Name=\"Head\" Left=\"0\" Top=\"0\" Width=\"300\" Height=\"40\" "
                "Text=\"[Rows.&quot;Room&quot;]\"/>"
                "</TfrxHeader>"));
        bands.replace(QStringLiteral("GH"),
                      QStringLiteral("<TfrxGroupHeader Name=\"GroupHeader1\" Top=\"30\" Height=\"40\" Width=\"340\" "
                                     "Condition=\"Rows.&quot;Room&quot;\" ReprintOnNewPage=\"True\""));
        if (!k.bands.contains(QLatin1String("DH")))
            bands += QStringLiteral("><TfrxMemoView Name=\"Head\" Left=\"0\" Top=\"0\" Width=\"300\" Height=\"40\" "
                                    "Text=\"[Rows.&quot;Room&quot;]\"/></TfrxGroupHeader>");
        Report r;
        r.loadXml(
            QStringLiteral(
                "<TfrxReport><TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" LeftMargin=\"10\" "
                "RightMargin=\"10\" TopMargin=\"10\" BottomMargin=\"10\" Columns=\"%1\" ColumnWidth=\"95\">%2"
                "<TfrxMasterData Name=\"Rows\" Top=\"100\" Height=\"30\" Width=\"340\" DataSet=\"Rows\" "
                "DataSetName=\"Rows\">"
                "<TfrxMemoView Name=\"Line\" Left=\"0\" Top=\"0\" Width=\"300\" Height=\"30\" "
                "Text=\"[Rows.&quot;Name&quot;]\"/>"
                "</TfrxMasterData>"
                "<TfrxGroupFooter Name=\"GroupFooter1\" Top=\"140\" Height=\"20\" Width=\"340\">"
                "<TfrxMemoView Name=\"Sum\" Left=\"0\" Top=\"0\" Width=\"300\" Height=\"20\" "
                "Text=\"[Rows.&quot;Room&quot;]\"/>"
                "</TfrxGroupFooter>"
                "<TfrxPageFooter Name=\"PageFooter1\" Top=\"200\" Height=\"20\" Width=\"700\"/>"
                "</TfrxReportPage></TfrxReport>")
                .arg(k.columns)
                .arg(bands)
                .toUtf8());
        r.bindDataset(QStringLiteral("Rows"), std::make_shared<MemoryDataSource>(QStringList{"Room", "Name"}, rows));
        const PreparedReport out = r.prepare();
        ASSERT_EQ(out.pages.size(), k.pages);
        // Where an item stands: its page and, with two columns, its column.
        auto place = [&](int p, const DisplayItem *it) {
            const QString page = QString::number(p + 1);
            return k.columns == 1 ? page : page + QStringLiteral(":") + QString::number(it->rect.left() < 100 ? 1 : 2);
        };
        QStringList rooms;
        for (int room = 1; room <= 4; ++room) {
            QStringList parts;
            for (const char *name : {"Head", "Line", "Sum"}) {
                QStringList places;
                for (int p = 0; p < out.pages.size(); ++p)
                    for (const DisplayItem *it : itemsNamed(out.pages[p], QLatin1String(name)))
                        if (it->plainText().section(':', 0, 0) == QString::number(room) &&
                            !places.contains(place(p, it)))
                            places << place(p, it);
                parts << places.join(',');
            }
            rooms << parts.join('|');
        }
        EXPECT_EQ(rooms, k.rooms);
        // In every column the first line stands right below the head of its room, and that head
        // right below the column header (or at the top margin); nothing is drawn over anything.
        for (int p = 0; p < out.pages.size(); ++p) {
            SCOPED_TRACE("page " + std::to_string(p + 1));
            QList<const DisplayItem *> all;
            for (const char *name : {"Cols", "Head", "Line", "Sum"})
                all += itemsNamed(out.pages[p], QLatin1String(name));
            for (int a = 0; a < all.size(); ++a)
                for (int b = a + 1; b < all.size(); ++b)
                    EXPECT_FALSE(all[a]->rect.intersected(all[b]->rect).height() > 0.01)
                        << all[a]->plainText().toStdString() << " over " << all[b]->plainText().toStdString();
            for (int column = 1; column <= k.columns; ++column) {
                auto inColumn = [&](const char *name) {
                    QList<const DisplayItem *> found;
                    for (const DisplayItem *it : itemsNamed(out.pages[p], QLatin1String(name)))
                        if (k.columns == 1 || place(p, it).endsWith(QString::number(column)))
                            found << it;
                    std::sort(found.begin(), found.end(),
                              [](const DisplayItem *x, const DisplayItem *y) { return x->rect.top() < y->rect.top(); });
                    return found;
                };
                const QList<const DisplayItem *> heads = inColumn("Head"), lineItems = inColumn("Line");
                if (lineItems.isEmpty())
                    continue;
                ASSERT_FALSE(heads.isEmpty()) << "column " << column;
                EXPECT_EQ(heads.first()->plainText(), lineItems.first()->plainText().section(':', 0, 0));
                EXPECT_NEAR(lineItems.first()->rect.top(), heads.first()->rect.bottom(), 0.01);
                EXPECT_NEAR(heads.first()->rect.top(), 10 + (k.columns == 2 ? 20 * kUnit : 0), 0.01)
                    << "column " << column;
            }
        }
    }
}

// Every text that does not fit its box after the shrinking or wrapping its memo allows is recorded
// with its memo, page and text; a memo marked to shrink, a wrapping memo with room for its lines
// and an auto-width memo stopped by the next column keep their text whole inside their box.
TEST(ReportLayout, TextsThatDoNotFitTheirBoxAreRecorded)
{
    const QString name = QStringLiteral("เด็กชายวรเชษฐ์ศักดิ์สิทธิ์ เกียรติประเสริฐวงศ์ตระกูลไพศาล");
    const QString font = QStringLiteral("Font.Name=\"TH SarabunPSK\" Font.Height=\"-19\"");
    Report r;
    r.loadXml(reporttest::smallTemplate(
        QStringLiteral("<TfrxMemoView Name=\"Short\" Left=\"0\" Top=\"0\" Width=\"150\" Height=\"20\" WordWrap=\"False\" %1 Text=\"ชุมนุม\"/>"
                       "<TfrxMemoView Name=\"Over\" Left=\"0\" Top=\"30\" Width=\"150\" Height=\"20\" WordWrap=\"False\" %1 Text=\"[S.&quot;NAME&quot;]\"/>"
                       "<TfrxMemoView Name=\"Shrinks\" Left=\"0\" Top=\"60\" Width=\"200\" Height=\"20\" WordWrap=\"False\" AutoShrink=\"FontSize\" %1 Text=\"[S.&quot;NAME&quot;]\"/>"
                       "<TfrxMemoView Name=\"Floor\" Left=\"0\" Top=\"90\" Width=\"60\" Height=\"20\" WordWrap=\"False\" AutoShrink=\"FontSize\" AutoShrinkMinSize=\"10\" %1 Text=\"[S.&quot;NAME&quot;]\"/>"
                       "<TfrxMemoView Name=\"Wraps\" Left=\"0\" Top=\"120\" Width=\"200\" Height=\"48\" %1 Text=\"[S.&quot;NAME&quot;]\"/>"
                       "<TfrxMemoView Name=\"Lost\" Left=\"0\" Top=\"180\" Width=\"200\" Height=\"20\" %1 Text=\"[S.&quot;NAME&quot;]\"/>"
                       "<TfrxMemoView Name=\"Grows\" Left=\"300\" Top=\"0\" Width=\"40\" Height=\"20\" AutoWidth=\"True\" %1 Text=\"[S.&quot;NAME&quot;]\"/>"
                       "<TfrxLineView Name=\"Rule\" Left=\"520\" Top=\"0\" Width=\"0\" Height=\"40\" Frame.Typ=\"1\"/>")
            .arg(font)));
    r.bindDataset(QStringLiteral("S"), std::make_shared<MemoryDataSource>(QStringList{"NAME"},
                                                                         QList<QVariantList>{{QStringLiteral("มานี")}, {name}}));
    r.setMainDataset(QStringLiteral("S"));
    const PreparedReport out = r.prepare();
    ASSERT_EQ(out.pages.size(), 2);

    QStringList recorded;
    for (const Overflow &o : r.overflows()) {
        recorded << QStringLiteral("%1@%2").arg(o.object).arg(o.page);
        EXPECT_EQ(QString(o.text).remove(QLatin1Char('\n')), name) << o.object.toStdString();
    }
    recorded.sort();
    EXPECT_EQ(recorded, QStringList({"Floor@2", "Lost@2", "Over@2"}));

    const report::PreparedPage &second = out.pages[1];
    const DisplayItem *shrunk = itemsNamed(second, QStringLiteral("Shrinks"))[0];
    EXPECT_LT(shrunk->font.pointSizeF(), itemsNamed(second, QStringLiteral("Over"))[0]->font.pointSizeF());
    EXPECT_EQ(shrunk->plainText(), name);
    const DisplayItem *wrapped = itemsNamed(second, QStringLiteral("Wraps"))[0];
    EXPECT_EQ(wrapped->lines.size(), 2);
    EXPECT_EQ(wrapped->plainText().remove(QLatin1Char('\n')), name);
    // The auto-width memo grows to the rule and no further; its text is whole, a size smaller.
    const DisplayItem *grown = itemsNamed(second, QStringLiteral("Grows"))[0];
    const double rule = itemsNamed(second, QStringLiteral("Rule"))[0]->rect.left();
    EXPECT_GT(grown->rect.width(), 40 * kUnit);
    EXPECT_LE(grown->rect.right(), rule + 0.01);
    EXPECT_EQ(grown->plainText(), name);
    EXPECT_LT(grown->font.pointSizeF(), itemsNamed(second, QStringLiteral("Over"))[0]->font.pointSizeF());
    // A short text keeps the memo's own size and is not recorded on the first page.
    EXPECT_EQ(itemsNamed(out.pages[0], QStringLiteral("Shrinks"))[0]->font.pointSizeF(),
              itemsNamed(out.pages[0], QStringLiteral("Over"))[0]->font.pointSizeF());

    // Laid out again, the records start afresh.
    r.bindDataset(QStringLiteral("S"), std::make_shared<MemoryDataSource>(QStringList{"NAME"}, QList<QVariantList>{{QStringLiteral("มานี")}}));
    r.prepare();
    EXPECT_TRUE(r.overflows().isEmpty());
}

// A barcode of a number typed in Thai digits scans as the same number typed in Arabic ones; the
// text under the bars stays as stored. A text Code 39 cannot show prints no bars.
TEST(ReportLayout, BarcodesReadThaiDigitsAsTheirArabicValues)
{
    Report r;
    QString views;
    const char *const fields[] = {"ARABIC", "THAI", "MIXED", "LETTERS"};
    for (int i = 0; i < 4; ++i)
        views += QStringLiteral("<TfrxBarCodeView Name=\"Bar%1\" Left=\"0\" Top=\"%2\" Width=\"200\" Height=\"30\" BarType=\"bcCode39\" "
                                "DataSet=\"D\" DataField=\"%3\" ShowText=\"True\" Text=\"\"/>")
                     .arg(QString::fromLatin1(fields[i]), QString::number(i * 40), QString::fromLatin1(fields[i]));
    r.loadXml(reporttest::smallTemplate(views));
    r.bindDataset(QStringLiteral("D"), std::make_shared<MemoryDataSource>(
                                           QStringList{"ARABIC", "THAI", "MIXED", "LETTERS"},
                                           QList<QVariantList>{{QStringLiteral("23003"), QStringLiteral("๒๓๐๐๓"), QStringLiteral("23๐๐3"),
                                                                QStringLiteral("ก๒๓")}}));
    const PreparedReport out = r.prepare();
    ASSERT_EQ(out.pages.size(), 1);
    const auto bar = [&](const char *field) -> const DisplayItem * {
        const auto items = itemsNamed(out.pages[0], QStringLiteral("Bar") + QString::fromLatin1(field));
        return items.isEmpty() ? nullptr : items[0];
    };
    ASSERT_NE(bar("ARABIC"), nullptr);
    ASSERT_FALSE(bar("ARABIC")->bars.isEmpty());
    const struct {
        const char *field, *caption;
    } same[] = {{"THAI", "๒๓๐๐๓"}, {"MIXED", "23๐๐3"}};
    for (const auto &c : same) {
        SCOPED_TRACE(c.field);
        ASSERT_NE(bar(c.field), nullptr) << "no bars printed";
        EXPECT_EQ(bar(c.field)->bars, bar("ARABIC")->bars);
        EXPECT_EQ(bar(c.field)->plainText(), QString::fromUtf8(c.caption));
    }
    EXPECT_EQ(bar("LETTERS"), nullptr);
}
