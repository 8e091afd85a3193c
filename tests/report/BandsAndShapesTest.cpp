// Shape kinds, column footers, stretching rich text and memos, and dataset after-scroll handlers.
#include <gtest/gtest.h>

#include "ReportTestSupport.h"
#include "report/Render.h"

using namespace report;
using reporttest::kUnit;
using reporttest::itemsNamed;

namespace {

// A page with margins of 10 mm holding `bands`, and the report's dataset list and script.
QByteArray pageTemplate(const QString &bands, const QString &pageAttrs = {}, const QString &script = {},
                        const QString &datasets = {})
{
    // All four values go in through one arg call, which replaces the markers in a single pass, so
    // a percent sign followed by a digit inside the bands or the script is not taken for another
    // marker. Bands, page attributes and datasets are inserted as raw XML, so a caller has to
    // escape quotes inside attribute values itself, as the &quot; in the field expressions below
    // does.
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
               "<TfrxReport ScriptLanguage=\"JavaScript\" ScriptText.Text=\"%1\">"
               "<Datasets>%2</Datasets>"
               "<TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" LeftMargin=\"10\" RightMargin=\"10\" "
               "TopMargin=\"10\" BottomMargin=\"10\" %3>%4</TfrxReportPage></TfrxReport>")
        .arg(reporttest::scriptAttribute(script), datasets, pageAttrs, bands)
        .toUtf8();
}

// N counts from 1, so a printed value tells which row it came from. R holds the same `rtf` in
// every row and is empty unless a test passes one. Each value list must keep the order of the
// field names N, TEXT, R.
std::shared_ptr<DataSource> rows(int n, const QString &rtf = {})
{
    QList<QVariantList> data;
    for (int i = 1; i <= n; ++i)
        data << QVariantList{i, QStringLiteral("แถว %1").arg(i), rtf};
    return std::make_shared<MemoryDataSource>(QStringList{"N", "TEXT", "R"}, data);
}

} // namespace

TEST(ReportBands, ShapeKindsBecomeTheirOutlines)
{
    Report r;
    QString shapes;
    const QStringList kinds = {"skRectangle", "skRoundRectangle", "skEllipse", "skTriangle", "skDiamond", "skDiagonal1", "skDiagonal2"};
    // The index gives both name and place: S0 starts at 0, S1 at 90, S6 at 540. With a width of 80
    // that leaves 10 units between neighbours.
    for (int i = 0; i < kinds.size(); ++i)
        shapes += QStringLiteral("<TfrxShapeView Name=\"S%1\" Left=\"%2\" Top=\"0\" Width=\"80\" Height=\"40\" Shape=\"%3\"/>")
                      .arg(i).arg(i * 90).arg(kinds[i]);
    r.loadXml(reporttest::smallTemplate(shapes));
    const PreparedReport out = r.prepare();
    ASSERT_EQ(out.pages.size(), 1);
    // value(0) yields a null pointer when no item has the name, so a shape that was not drawn
    // fails the ASSERT_TRUE below instead of indexing an empty list.
    const auto item = [&](int i) { return itemsNamed(out.pages[0], QStringLiteral("S%1").arg(i)).value(0); };
    // Paired with `kinds` by index, so both lists must change together. Triangle and diamond share
    // Polygon, and the two diagonals share Line; the point counts and the direction of the rect
    // tell them apart further down.
    const QList<DisplayItem::Type> types = {DisplayItem::Rect, DisplayItem::RoundRect, DisplayItem::Ellipse, DisplayItem::Polygon,
                                            DisplayItem::Polygon, DisplayItem::Line, DisplayItem::Line};
    for (int i = 0; i < kinds.size(); ++i) {
        ASSERT_TRUE(item(i)) << kinds[i].toStdString();
        EXPECT_EQ(item(i)->type, types[i]) << kinds[i].toStdString();
    }
    // All shapes have the same top, width and height, so the rectangle's box serves as the measure
    // for the others. Only the left edge differs, which is why the apex is measured from the
    // triangle's own left.
    const QRectF box = item(0)->rect;
    EXPECT_NEAR(item(1)->radius, 2, 1e-9);
    ASSERT_EQ(item(3)->points.size(), 3);
    EXPECT_NEAR(item(3)->points[0].y(), box.top(), 1e-9); // apex at the top, centred
    EXPECT_NEAR(item(3)->points[0].x() - item(3)->rect.left(), box.width() / 2, 1e-9);
    ASSERT_EQ(item(4)->points.size(), 4);
    // The rising diagonal starts at the bottom left, the falling one at the top left.
    EXPECT_NEAR(item(5)->rect.top(), box.bottom(), 1e-9);
    // Top lies below bottom here, so the rect has a negative height. That sign is what sets the
    // rising diagonal apart from the falling one; normalising the rect would lose it.
    EXPECT_NEAR(item(5)->rect.bottom(), box.top(), 1e-9);
    EXPECT_NEAR(item(6)->rect.top(), box.top(), 1e-9);
    EXPECT_NEAR(item(6)->rect.bottom(), box.bottom(), 1e-9);
    // Every kind draws without complaint.
    EXPECT_FALSE(renderPage(out.pages[0], 30).isNull());
}

TEST(ReportBands, ColumnFootersCloseEveryColumnAboveThePageFooter)
{
    // Two columns; 110 rows of 20 units overflow the first column into the second and a second page.
    Report r;
    r.loadXml(pageTemplate(QStringLiteral(
        "<TfrxColumnHeader Name=\"CH\" Top=\"0\" Height=\"20\" Width=\"359\"><TfrxMemoView Name=\"ColHead\" Left=\"0\" Top=\"0\" Width=\"100\" Height=\"20\" Text=\"หัวคอลัมน์\"/></TfrxColumnHeader>"
        "<TfrxMasterData Name=\"MD\" Top=\"40\" Height=\"20\" Width=\"359\" DataSet=\"D\"><TfrxMemoView Name=\"Row\" Left=\"0\" Top=\"0\" Width=\"300\" Height=\"20\" Text=\"[D.&quot;TEXT&quot;]\"/></TfrxMasterData>"
        "<TfrxColumnFooter Name=\"CF\" Top=\"80\" Height=\"30\" Width=\"359\"><TfrxMemoView Name=\"ColFoot\" Left=\"0\" Top=\"0\" Width=\"300\" Height=\"30\" Text=\"ท้ายคอลัมน์ [Page#]\"/></TfrxColumnFooter>"
        "<TfrxPageFooter Name=\"PF\" Top=\"200\" Height=\"40\" Width=\"718\"><TfrxMemoView Name=\"PageFoot\" Left=\"0\" Top=\"0\" Width=\"300\" Height=\"40\" Text=\"หน้า [Page#]\"/></TfrxPageFooter>"),
        QStringLiteral("Columns=\"2\" ColumnWidth=\"95\"")));
    // The margins leave 277 mm, about 1046.9 units. Less 40 for the page footer, 30 for the column
    // footer and 20 for the column header, 956.9 remain, room for 47 rows. Two columns take 94 of
    // the 110 rows, and the other 16 fit in the first column of page 2.
    r.bindDataset(QStringLiteral("D"), rows(110));
    const PreparedReport out = r.prepare();
    ASSERT_EQ(out.pages.size(), 2);
    // Item positions are in millimetres from the paper's edge, while the template's heights are in
    // units, hence the factor.
    const double pageFooterTop = 297 - 10 - 40 * kUnit;
    for (int p = 0; p < 2; ++p) {
        const auto feet = itemsNamed(out.pages[p], QStringLiteral("ColFoot"));
        const auto heads = itemsNamed(out.pages[p], QStringLiteral("ColHead"));
        const int columns = p == 0 ? 2 : 1; // the last page stops in its first column
        ASSERT_EQ(feet.size(), columns) << p;
        ASSERT_EQ(heads.size(), columns) << p;
        for (int c = 0; c < columns; ++c) {
            EXPECT_NEAR(feet[c]->rect.left(), 10 + c * 95, 0.01);
            // This holds for the short column on page 2 as well: its footer sits at the bottom of
            // the column, not right after the 16th row.
            EXPECT_NEAR(feet[c]->rect.bottom(), pageFooterTop, 0.01);
            EXPECT_EQ(feet[c]->plainText(), QStringLiteral("ท้ายคอลัมน์ %1").arg(p + 1));
        }
        // No row runs into the column footer.
        for (const DisplayItem *row : itemsNamed(out.pages[p], QStringLiteral("Row")))
            EXPECT_LE(row->rect.bottom(), pageFooterTop - 30 * kUnit + 0.01);
    }
}

TEST(ReportBands, StretchedBandsGrowWithRichTextAndMemos)
{
    // \fs counts half points, so 32 means 16 pt.
    QString rtf = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 TH SarabunPSK;}}\\f0\\fs32 ");
    for (int i = 1; i <= 12; ++i)
        rtf += QStringLiteral("line %1\\par ").arg(i);
    rtf += QLatin1Char('}');
    Report r;
    r.loadXml(pageTemplate(QStringLiteral(
        "<TfrxMasterData Name=\"MD\" Top=\"0\" Height=\"30\" Width=\"718\" DataSet=\"D\" Stretched=\"True\">"
        "<TfrxRichView Name=\"Rich1\" Left=\"0\" Top=\"0\" Width=\"400\" Height=\"30\" DataSet=\"D\" DataField=\"R\" StretchMode=\"smActualHeight\"/>"
        "<TfrxMemoView Name=\"Side\" Left=\"420\" Top=\"0\" Width=\"100\" Height=\"30\" StretchMode=\"smMaxHeight\" Frame.Typ=\"15\" Text=\"[D.&quot;N&quot;]\"/>"
        "<TfrxMemoView Name=\"Fixed\" Left=\"540\" Top=\"0\" Width=\"100\" Height=\"30\" Text=\"[D.&quot;N&quot;]\"/>"
        "</TfrxMasterData>")));
    r.bindDataset(QStringLiteral("D"), rows(2, rtf));
    const PreparedReport out = r.prepare();
    ASSERT_FALSE(out.pages.isEmpty());
    const auto rich = itemsNamed(out.pages[0], QStringLiteral("Rich1"));
    const auto side = itemsNamed(out.pages[0], QStringLiteral("Side"));
    const auto fixed = itemsNamed(out.pages[0], QStringLiteral("Fixed"));
    ASSERT_EQ(rich.size(), 2);
    ASSERT_EQ(side.size(), 2);
    // Twelve lines of 16 pt need far more than the designed 30 units.
    const double h = rich[0]->rect.height();
    // Twelve lines of 16 pt are 192 pt, or 256 units at 96 to the inch, before any line spacing.
    // The bound of 150 leaves room for differing font metrics.
    EXPECT_GT(h, 150 * kUnit);
    // The next row starts below the grown band; the band-high view grew with it, the fixed one not.
    EXPECT_NEAR(rich[1]->rect.top() - rich[0]->rect.top(), h, 0.01);
    EXPECT_NEAR(side[0]->rect.height(), h, 0.01);
    EXPECT_NEAR(fixed[0]->rect.height(), 30 * kUnit, 0.01);
}

TEST(ReportBands, AfterScrollHandlersRunForEveryRowOfTheirDataset)
{
    // `seen` lives outside the handlers, so it keeps its values from one row of M to the next.
    // Both handlers write to a memo by its name and must run before that memo's band is printed
    // for the text to show.
    const QString script = QStringLiteral(
        "var seen = [];\n"
        "function DScroll(sender) { seen.push(field('D', 'N')); RowNote.Text = 'ก่อน ' + seen.join(','); }\n"
        "function MScroll(sender) { Title.Text = 'นักเรียน ' + field('M', 'NAME'); }\n");
    Report r;
    r.loadXml(pageTemplate(QStringLiteral(
        "<TfrxReportTitle Name=\"RT\" Top=\"0\" Height=\"20\" Width=\"718\"><TfrxMemoView Name=\"Title\" Left=\"0\" Top=\"0\" Width=\"300\" Height=\"20\"/></TfrxReportTitle>"
        "<TfrxMasterData Name=\"MD\" Top=\"40\" Height=\"20\" Width=\"718\" DataSet=\"D\"><TfrxMemoView Name=\"RowNote\" Left=\"0\" Top=\"0\" Width=\"300\" Height=\"20\"/></TfrxMasterData>"),
        {}, script,
        QStringLiteral("<item DataSet=\"frxD\" DataSetName=\"D\" OnAfterScroll=\"DScroll\"/>"
                       "<item DataSet=\"frxM\" DataSetName=\"M\" OnAfterScroll=\"MScroll\"/>")));
    r.bindDataset(QStringLiteral("D"), rows(3));
    r.bindDataset(QStringLiteral("M"), std::make_shared<MemoryDataSource>(QStringList{"NAME"}, QList<QVariantList>{{"สมชาย"}, {"สมหญิง"}}));
    // The whole report runs once for each row of M, so its two rows give the two pages expected
    // below.
    r.setMainDataset(QStringLiteral("M"));
    const PreparedReport out = r.prepare();
    ASSERT_EQ(out.pages.size(), 2);
    EXPECT_EQ(itemsNamed(out.pages[0], QStringLiteral("Title"))[0]->plainText(), QStringLiteral("นักเรียน สมชาย"));
    EXPECT_EQ(itemsNamed(out.pages[1], QStringLiteral("Title"))[0]->plainText(), QStringLiteral("นักเรียน สมหญิง"));
    QStringList notes;
    for (const DisplayItem *it : itemsNamed(out.pages[1], QStringLiteral("RowNote")))
        notes << it->plainText();
    // Page 1 has already pushed 1,2,3, so the first note of page 2 ends in a fourth entry. A
    // handler called twice for a row, or skipped, would change these lists.
    EXPECT_EQ(notes, (QStringList{"ก่อน 1,2,3,1", "ก่อน 1,2,3,1,2", "ก่อน 1,2,3,1,2,3"}));
}

TEST(ReportShapes, AClosedFrameIsOneBoxWithJoinedCorners)
{
    // Two 8-unit frames at (100, 100) and (300, 100) of the title band: all four sides, and the
    // left and top only. At 96 dpi a unit is a pixel and the margin 37.8 pixels.
    Report r;
    r.loadXml(reporttest::smallTemplate(
        QStringLiteral("<TfrxMemoView Name=\"Box\" Left=\"100\" Top=\"100\" Width=\"60\" Height=\"40\" Frame.Typ=\"15\" Frame.Width=\"8\"/>"
                       "<TfrxMemoView Name=\"Corner\" Left=\"300\" Top=\"100\" Width=\"60\" Height=\"40\" Frame.Typ=\"5\" Frame.Width=\"8\"/>")));
    // The corner of Box lies at 37.8 + 100 = 137.8 pixels both ways, and its 8-pixel line reaches
    // from 133.8 to 141.8. Pixel 136 is thus outside the corner but within the line's outer half.
    const QImage img = renderPage(r.prepare().pages[0], 96);
    // Just outside the top left corner: the box's joined corner covers it, separate sides leave it.
    EXPECT_EQ(qGray(img.pixel(136, 136)), 0);
    // The left side covers x 333.8 to 341.8 but starts at y 137.8, and the top side starts at x
    // 337.8, so neither reaches this pixel.
    EXPECT_EQ(qGray(img.pixel(336, 136)), 255);
    // Both draw their sides.
    EXPECT_EQ(qGray(img.pixel(137, 160)), 0);
    // Row 160 is between the frame's top at 137.8 and its bottom at 177.8, well clear of the
    // corners, so only the left side can blacken it.
    EXPECT_EQ(qGray(img.pixel(337, 160)), 0);
}
