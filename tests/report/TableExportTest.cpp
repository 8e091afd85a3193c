/*
 * Checks how prepared report pages become a grid of rows and columns, and how that grid survives
 * as XLSX, XLS, CSV and HTML. Pages are mostly built by hand with text(), whose rectangles decide
 * the expected cells, and fixture() supplies a small report that several tests compare against the
 * kExpected table. Exports are written to a temporary directory and read back through the formats
 * readers, freexl, libzip or LibreOffice, so writer and layout are tested together. Two tests fill
 * an xls::Workbook directly to reach storage limits that a small report would not. Tests share no
 * mutable state and can run in any order.
 */
#include "report/TableExport.h"

#include "formats/Spreadsheet.h"
#include "report/Report.h"
#include "report/XlsWriter.h"
#include "report/ui/PreviewWindow.h"
#include "ReportTestSupport.h"

#include <QFile>
#include <QMenu>
#include <QToolButton>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <QRegularExpression>
#include <freexl.h>
#include <zip.h>

using namespace report;

namespace {

// Builds a text item at an absolute page position. The text goes both into name and into a single
// TextLine, even when it holds a line break, as the second page's student does.
DisplayItem text(const QString &t, double x, double y, double w, double h, int frame = 0, int align = Qt::AlignLeft)
{
    DisplayItem it;
    it.type = DisplayItem::Text;
    it.name = t;
    it.rect = QRectF(x, y, w, h);
    it.font = QFont(QStringLiteral("Laksaman"), 11);
    it.frameSides = frame;
    it.hAlign = align;
    // The line's rectangle is relative to the item, so it starts at 0,0 and not at x,y.
    it.lines = {TextLine{t, QRectF(0, 0, w, h)}};
    return it;
}

// Two pages of a class list: a title across the page, a framed header row, student rows with a
// score, a line and an empty memo that take no cell, and a second page with one more student.
PreparedReport fixture()
{
    PreparedReport r;
    PreparedPage p1;
    // Coordinates are millimetres on an A4 page. The small offsets in the items are deliberate:
    // 26.2 against 26 and 10.3 against 10 must fall into the same row and column. The blank text
    // at x 120 would add a third column if it were counted.
    p1.size = QSizeF(210, 297);
    p1.items << text("รายชื่อนักเรียน ม.1/1", 10, 10, 190, 8, 0, Qt::AlignHCenter)
             << text("ชื่อ", 10, 20, 60, 6, 15) << text("คะแนน", 70, 20, 30, 6, 15)
             << text("ด.ช. สมชาย \"ใจดี\", <ก>", 10, 26.2, 60, 6) << text("3.5", 70, 26, 30, 6, 0, Qt::AlignRight)
             << text("ด.ญ. สมหญิง", 10.3, 32, 60, 6) << text("4", 70, 32, 30, 6, 0, Qt::AlignRight)
             << text("   ", 120, 32, 30, 6);
    // At y 40 this line lies below the last student, so counting it would give the page a fifth
    // row and shift the second page down.
    DisplayItem line;
    line.type = DisplayItem::Line;
    line.rect = QRectF(10, 40, 190, 0);
    p1.items << line;
    PreparedPage p2;
    p2.size = QSizeF(210, 297);
    // Positions start again at the top of the page, yet this student belongs in row 4, after the
    // four rows of the first page. The line break inside the name must stay within one cell.
    p2.items << text("ด.ช. มานะ\nบรรทัดสอง", 10, 10, 60, 12) << text("2.5", 70, 10, 30, 6, 0, Qt::AlignRight);
    r.pages << p1 << p2;
    return r;
}

// Expected texts by (row, column) of the fixture's table.
const struct { int row, col; const char *text; } kExpected[] = {
    {0, 0, "รายชื่อนักเรียน ม.1/1"},
    {1, 0, "ชื่อ"}, {1, 1, "คะแนน"},
    {2, 0, "ด.ช. สมชาย \"ใจดี\", <ก>"}, {2, 1, "3.5"},
    {3, 0, "ด.ญ. สมหญิง"}, {3, 1, "4"},
    {4, 0, "ด.ช. มานะ\nบรรทัดสอง"}, {4, 1, "2.5"},
};

} // namespace

TEST(TableExport, GridPlacesViewsOnColumnsFromTheirEdges)
{
    const PreparedReport r = fixture();
    const TableGrid g = tableGrid(r);
    EXPECT_EQ(g.cols, 2);
    EXPECT_EQ(g.rows, 5);
    // Gives the grid row where each page begins: rows 0 to 3 come from the first page, row 4 from
    // the second.
    EXPECT_EQ(g.pageFirstRow, (QVector<int>{0, 4}));
    for (const auto &e : kExpected)
        EXPECT_EQ(g.text(e.row, e.col), QString::fromUtf8(e.text)) << e.row << "," << e.col;
    // Stops the test here when there are no cells, because the next checks index into the list.
    ASSERT_FALSE(g.cells.isEmpty());
    EXPECT_EQ(g.cells[0].colSpan, 2); // the title spans both columns
    EXPECT_EQ(g.cells[1].colSpan, 1);
    // A column runs from its own left edge to the next one: 70 - 10 = 60.
    EXPECT_NEAR(g.colWidths[0], 60, 0.01);
    // No two cells share a start or overlap.
    QSet<QPair<int, int>> seen;
    // Visits each grid position a cell covers, spans included. The comma expression inserts a
    // position only when it is new and then yields true, so a position covered twice fails.
    for (const TableCell &c : g.cells)
        for (int row = c.row; row < c.row + c.rowSpan; ++row)
            for (int col = c.col; col < c.col + c.colSpan; ++col)
                EXPECT_TRUE(!seen.contains({row, col}) && (seen.insert({row, col}), true)) << row << "," << col;
}

// Spreadsheet and HTML tables cannot show two cells in one place, so overlapping views have to be
// separated or joined.
TEST(TableExport, OverlappingViewsNeverOverlapInTheTable)
{
    PreparedReport r;
    PreparedPage p;
    p.size = QSizeF(210, 297);
    // A wide view over a second one starting inside its width, and two views at one spot.
    p.items << text("กว้าง", 10, 10, 100, 10) << text("ใน", 50, 12, 20, 5) << text("ก", 10, 30, 10, 5)
            << text("ข", 10.2, 30.1, 10, 5);
    r.pages << p;
    const TableGrid g = tableGrid(r);
    // The tops 10, 12 and 30 give rows 0, 1 and 2. The last two views differ by only 0.2 and 0.1,
    // so they share one cell and their texts are joined with a space.
    EXPECT_EQ(g.text(2, 0), QStringLiteral("ก ข"));
    for (const TableCell &a : g.cells)
        for (const TableCell &b : g.cells)
            if (&a != &b) {
                // QRect works on whole cells here and its right and bottom edges are inclusive, so
                // neighbouring cells do not count as intersecting.
                EXPECT_FALSE(QRect(a.col, a.row, a.colSpan, a.rowSpan).intersects(QRect(b.col, b.row, b.colSpan, b.rowSpan)))
                    << a.text.toStdString() << " / " << b.text.toStdString();
            }
}

TEST(TableExport, WorkbooksCsvAndHtmlHoldTheTexts)
{
    QTemporaryDir dir;
    const PreparedReport r = fixture();
    const QString xlsx = dir.filePath("t.xlsx"), xls = dir.filePath("t.xls"), csv = dir.filePath("t.csv"),
                  html = dir.filePath("t.html");
    // The title holds a colon and a slash, which Excel does not accept in a sheet name. Both
    // workbooks must still be written and open again.
    exportXlsx(r, xlsx, QStringLiteral("รายชื่อ: ม.1/1"));
    exportXls(r, xls, QStringLiteral("รายชื่อ: ม.1/1"));
    exportCsv(r, csv);
    exportHtml(r, html, QStringLiteral("รายชื่อ"));

    const formats::SheetCells fromXlsx = formats::readXlsx(xlsx);
    const formats::SheetCells fromXls = formats::readXls(xls); // through freexl
    QFile csvFile(csv);
    ASSERT_TRUE(csvFile.open(QIODevice::ReadOnly));
    const QByteArray csvBytes = csvFile.readAll();
    // The UTF-8 byte-order mark lets Excel recognise the encoding; without it Thai text may be
    // shown in the local code page.
    EXPECT_TRUE(csvBytes.startsWith("\xEF\xBB\xBF"));
    const QList<QStringList> fromCsv = formats::parseCsvData(csvBytes, csv);
    QFile htmlFile(html);
    ASSERT_TRUE(htmlFile.open(QIODevice::ReadOnly));
    const QString htmlText = QString::fromUtf8(htmlFile.readAll());

    EXPECT_EQ(fromXls.rows, 5);
    // The last name contains a line break, so five records also proves that it was quoted and not
    // split into a sixth.
    EXPECT_EQ(fromCsv.size(), 5);
    for (const auto &e : kExpected) {
        const QString want = QString::fromUtf8(e.text);
        // The readers take the column first, while kExpected stores the row first.
        EXPECT_EQ(fromXlsx.at(e.col, e.row), want) << "xlsx " << e.text;
        EXPECT_EQ(fromXls.at(e.col, e.row), want) << "xls " << e.text;
        // value() returns an empty string for a missing row or column, so a short file fails the
        // comparison instead of crashing.
        EXPECT_EQ(fromCsv.value(e.row).value(e.col), want) << "csv " << e.text;
        // Escaping comes before the line break is replaced, otherwise the br tag itself would be
        // escaped. The quotes and angle brackets in the first student's name exercise the
        // escaping.
        EXPECT_TRUE(htmlText.contains(want.toHtmlEscaped().replace("\n", "<br>"))) << "html " << e.text;
    }
    EXPECT_TRUE(htmlText.contains(QStringLiteral("colspan=\"2\"")));
    // One table is written for each page.
    EXPECT_EQ(htmlText.count(QStringLiteral("<table")), 2);
}

TEST(TableExport, XlsSharedStringsContinueAcrossRecords)
{
    // Enough text to need several CONTINUE records, and strings longer than one record after a
    // record's start.
    xls::Workbook book;
    xls::Sheet &sheet = book.addSheet(QStringLiteral("ข้อมูล"));
    // 6,000 characters take 12,000 bytes in UTF-16, above the 8,224 bytes a BIFF8 record can hold,
    // so the string must be split at least once wherever it starts.
    const QString longText = QString(QStringLiteral("กขค")).repeated(2000);
    sheet.setText(0, 0, QStringLiteral("หัว"));
    sheet.setText(0, 1, longText);
    // The suffix makes this a different string, so it is stored in full and not shared with the
    // previous cell.
    sheet.setText(0, 2, longText + QStringLiteral("ท้าย"));
    for (int i = 1; i < 2000; ++i)
        sheet.setText(i, i % 5, QStringLiteral("นักเรียนคนที่ %1").arg(i));
    sheet.setText(2000, 0, QStringLiteral("นักเรียนคนที่ 7")); // repeats a shared string
    sheet.setNumber(2001, 1, 3.25);
    sheet.setText(2001, 2, QString()); // an empty text: a blank cell, the workbook still opens
    QTemporaryDir dir;
    const QString path = dir.filePath("big.xls");
    book.save(path);
    const formats::SheetCells cells = formats::readXls(path);
    EXPECT_EQ(cells.at(0, 0), QStringLiteral("หัว"));
    EXPECT_EQ(cells.at(1, 0), longText);
    EXPECT_EQ(cells.at(2, 0), longText + QStringLiteral("ท้าย"));
    // Row i was written to column i % 5, so the last row of the loop is found in column 4. It
    // comes late in the string table, so an error at an earlier record boundary would shift or
    // damage it.
    EXPECT_EQ(cells.at(1999 % 5, 1999), QStringLiteral("นักเรียนคนที่ 1999"));
    EXPECT_EQ(cells.at(0, 2000), QStringLiteral("นักเรียนคนที่ 7"));
    // The reader hands number cells back as text.
    EXPECT_EQ(cells.at(1, 2001), QStringLiteral("3.25"));
    EXPECT_EQ(cells.at(2, 2001), QString());
}

TEST(TableExport, TemplateReportExportsItsMemos)
{
    report::Report rep;
    // The first memo is as wide as the two below it together, so the layout is the same as a title
    // over two columns, this time produced by prepare() from a template.
    rep.loadXml(reporttest::smallTemplate(
        "<TfrxMemoView Name=\"M1\" Left=\"0\" Top=\"0\" Width=\"300\" Height=\"24\" Text=\"โรงเรียนทดสอบ\"/>"
        "<TfrxMemoView Name=\"M2\" Left=\"0\" Top=\"30\" Width=\"150\" Height=\"24\" Text=\"ชื่อ\"/>"
        "<TfrxMemoView Name=\"M3\" Left=\"150\" Top=\"30\" Width=\"150\" Height=\"24\" Text=\"คะแนน\"/>"));
    const PreparedReport pages = rep.prepare();
    QTemporaryDir dir;
    exportXls(pages, dir.filePath("r.xls"));
    const formats::SheetCells cells = formats::readXls(dir.filePath("r.xls"));
    EXPECT_EQ(cells.at(0, 0), QStringLiteral("โรงเรียนทดสอบ"));
    EXPECT_EQ(cells.at(0, 1), QStringLiteral("ชื่อ"));
    EXPECT_EQ(cells.at(1, 1), QStringLiteral("คะแนน"));
}

TEST(TableExport, UnwritablePathIsAnError)
{
    const PreparedReport r = fixture();
    // The parent folder does not exist, so no exporter can create its file; each must report this
    // by throwing and not return silently.
    const QString bad = QStringLiteral("/nonexistent-folder/x");
    EXPECT_THROW(exportXlsx(r, bad + ".xlsx"), report::Error);
    EXPECT_THROW(exportXls(r, bad + ".xls"), report::Error);
    EXPECT_THROW(exportCsv(r, bad + ".csv"), report::Error);
    EXPECT_THROW(exportHtml(r, bad + ".html"), report::Error);
}

TEST(TableExport, SpreadsheetProgramOpensBothWorkbooks)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    QTemporaryDir dir;
    const PreparedReport r = fixture();
    // The two base names differ because the converter names its output after them: book1.csv and
    // book2.csv land in the same folder.
    exportXlsx(r, dir.filePath("book1.xlsx"));
    exportXls(r, dir.filePath("book2.xls"));
    for (const char *name : {"book1.xlsx", "book2.xls"}) {
        // A private profile, so that a running or broken user profile never interferes.
        QProcess p;
        p.setWorkingDirectory(dir.path());
        // The filter options are character codes: 44 is the comma that separates fields and 34 the
        // double quote around them.
        p.start(soffice, {QStringLiteral("-env:UserInstallation=file://%1/profile").arg(dir.path()),
                          QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                          QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"), QStringLiteral("--outdir"),
                          dir.filePath("out"), dir.filePath(name)});
        // Waits up to two minutes, as a first start has to create the profile. It also returns
        // false if the program could not start, and the exit code means something only after it
        // has finished.
        ASSERT_TRUE(p.waitForFinished(120000)) << name;
        EXPECT_EQ(p.exitCode(), 0) << name << p.readAllStandardError().toStdString();
        const QString csv = dir.filePath(QStringLiteral("out/%1.csv").arg(QFileInfo(name).completeBaseName()));
        QFile out(csv);
        ASSERT_TRUE(out.open(QIODevice::ReadOnly)) << name;
        // The conversion writes UTF-8 (character set 76) without a byte-order mark.
        const QList<QStringList> lines = formats::parseCsvData("\xEF\xBB\xBF" + out.readAll(), csv);
        for (const auto &e : kExpected)
            EXPECT_EQ(lines.value(e.row).value(e.col), QString::fromUtf8(e.text)) << name << " " << e.text;
    }
}

TEST(TableExport, PreviewOffersTheTableExports)
{
    report::ui::PreviewWindow preview(fixture(), QStringLiteral("รายชื่อ"));
    QStringList items;
    // Finds the export button by its visible label, then collects its menu in order. The
    // comparison therefore fixes the wording and sequence, and a separator would show up as an
    // empty entry.
    for (QToolButton *b : preview.findChildren<QToolButton *>())
        if (b->text() == QStringLiteral("ส่งออก") && b->menu())
            for (QAction *a : b->menu()->actions())
                items << a->text();
    EXPECT_EQ(items, (QStringList{"ไฟล์ PDF...", "ภาพ JPEG...", "ไฟล์ Excel (XLSX)...", "ไฟล์ Excel 97-2003 (XLS)...",
                                  "ไฟล์ CSV...", "เว็บเพจ HTML..."}));
}

TEST(TableExport, XlsBeyondSevenMegabytesListsFatSectorsInDifat)
{
    // 65,000 unique texts make a Workbook stream of about 8 MB: more FAT sectors than the
    // header can list.
    xls::Workbook book;
    xls::Sheet &sheet = book.addSheet(QStringLiteral("ยาว"));
    const QString filler = QString(QStringLiteral("ก")).repeated(50);
    // The running number keeps every text unique; equal texts would be stored once and the file
    // would stay small. 65,000 rows still fit on one sheet.
    for (int i = 0; i < 65000; ++i)
        sheet.setText(i, 0, QStringLiteral("%1 %2").arg(i).arg(filler));
    QTemporaryDir dir;
    const QString path = dir.filePath("long.xls");
    book.save(path);
    // The compound file header has room for 109 FAT sectors. Each holds 128 entries, and each
    // entry covers a 512-byte sector, which makes 7,143,424 bytes. Only a larger file needs the
    // DIFAT chain, so this guards the test's own premise.
    EXPECT_GT(QFileInfo(path).size(), 109 * 128 * 512);
    const formats::SheetCells cells = formats::readXls(path);
    EXPECT_EQ(cells.rows, 65000);
    EXPECT_EQ(cells.at(0, 64999), QStringLiteral("64999 ") + filler);
}

// Numbers reach the workbook as number cells; a document number with its leading zeros, a
// decimal written with a trailing zero and any other text stay text.
TEST(TableExport, XlsxNumbersAreNumberCells)
{
    QTemporaryDir dir;
    PreparedReport r;
    PreparedPage p;
    p.size = QSizeF(210, 297);
    const char *texts[] = {"3.5", "-12", "000031", "2.50", "ม.1", "1240"};
    // Starts 30 apart with a width of 28 leave the views clear of each other, giving six columns,
    // A to F, in one row.
    for (int i = 0; i < 6; ++i)
        p.items << text(QString::fromUtf8(texts[i]), 10 + 30 * i, 10, 28, 6);
    r.pages << p;
    const QString xlsx = dir.filePath("n.xlsx");
    exportXlsx(r, xlsx);

    int err = 0;
    // Reads the sheet's raw XML, because readXlsx returns text for both kinds of cell and would
    // hide the difference.
    zip_t *z = zip_open(QFile::encodeName(xlsx).constData(), ZIP_RDONLY, &err);
    ASSERT_NE(z, nullptr);
    zip_stat_t st;
    ASSERT_EQ(zip_stat(z, "xl/worksheets/sheet1.xml", 0, &st), 0);
    // The size from zip_stat is the uncompressed one, so the buffer takes the whole entry in a
    // single read.
    QByteArray xml(qsizetype(st.size), '\0');
    zip_file_t *f = zip_fopen(z, "xl/worksheets/sheet1.xml", 0);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(zip_fread(f, xml.data(), st.size), zip_int64_t(st.size));
    zip_fclose(f);
    zip_close(z);
    // A number cell carries its value; a text cell points into the shared strings (t="s").
    const struct { const char *ref; bool number; } cells[] = {
        {"A1", true}, {"B1", true}, {"C1", false}, {"D1", false}, {"E1", false}, {"F1", true}};
    for (const auto &c : cells) {
        // Matches only the opening tag of the cell, where its type attribute stands. The quote
        // after the reference keeps A1 from matching A10.
        const QRegularExpression cell(QStringLiteral("<c r=\"%1\"[^>]*>").arg(QLatin1String(c.ref)));
        const QRegularExpressionMatch m = cell.match(QString::fromUtf8(xml));
        ASSERT_TRUE(m.hasMatch()) << c.ref;
        EXPECT_EQ(!m.captured().contains(QStringLiteral("t=\"s\"")), c.number) << c.ref << " " << m.captured().toStdString();
    }
    // Text must come back unchanged whichever way it was stored. As numbers, 000031 would return
    // as 31 and 2.50 as 2.5.
    const formats::SheetCells back = formats::readXlsx(xlsx);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(back.at(i, 0), QString::fromUtf8(texts[i])) << texts[i];
}

TEST(TableExport, XlsSheetsTakeWholePagesUpToTheFormatsRowLimit)
{
    // Each case gives a grid size, the first row of each page and the expected row ranges, whose
    // end is exclusive. A report without pages still expects one empty range, so the workbook has
    // a sheet.
    struct Case {
        const char *name;
        int rows, cols;
        QVector<int> pageFirstRow;
        std::vector<std::pair<int, int>> sheets; // empty: refused
    } const cases[] = {
        {"one page", 5, 2, {0}, {{0, 5}}},
        {"no page", 0, 0, {}, {{0, 0}}},
        {"exactly the limit", 65536, 2, {0, 30000}, {{0, 65536}}},
        {"one row past the limit starts a sheet at the page", 65537, 2, {0, 30000}, {{0, 30000}, {30000, 65537}}},
        {"pages fill each sheet", 150000, 3, {0, 40000, 60000, 100000, 140000},
         {{0, 60000}, {60000, 100000}, {100000, 150000}}},
        {"a page longer than a sheet", 70000, 2, {0, 2}, {}},
        {"more columns than a sheet", 10, 257, {0}, {}},
    };
    // In the 150,000-row case the first two pages fill 60,000 rows, and a third would reach
    // 100,000, past the limit of 65,536. The third page then stands alone, since the fourth would
    // make 80,000, and the last two share 50,000.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Only the sizes and page starts are set; the split is decided without any cells.
        TableGrid g;
        g.rows = c.rows;
        g.cols = c.cols;
        g.pageFirstRow = c.pageFirstRow;
        // A page is not divided between sheets, so one of 69,998 rows cannot be placed, and
        // neither can 257 columns where XLS allows 256. The refusal has to point the user to XLSX.
        if (c.sheets.empty()) {
            try {
                xlsSheetRanges(g);
                ADD_FAILURE() << "not refused";
            } catch (const report::Error &e) {
                EXPECT_TRUE(e.message().contains(QStringLiteral("XLS"))) << e.message().toStdString();
                EXPECT_TRUE(e.message().contains(QStringLiteral("กรุณาส่งออกเป็น XLSX")));
            }
            continue;
        }
        std::vector<std::pair<int, int>> got;
        for (const XlsSheetRange &r : xlsSheetRanges(g))
            got.emplace_back(r.firstRow, r.endRow);
        EXPECT_EQ(got, c.sheets);
    }
}

TEST(TableExport, XlsPastTheRowLimitContinuesOnASecondSheet)
{
    // Two pages of 40,000 one-cell rows each: 80,000 rows, more than one sheet holds.
    PreparedReport r;
    for (int p = 0; p < 2; ++p) {
        PreparedPage page;
        page.size = QSizeF(210, 297);
        // Each text is its overall row number: the first page runs from 1 to 40000, the second
        // from 40001 to 80000. Rows lie 1 apart, far below the page's nominal height, which does
        // not limit the grid.
        for (int i = 0; i < 40000; ++i)
            page.items << text(QString::number(p * 40000 + i + 1), 10, i * 1.0, 30, 1);
        r.pages << page;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("long.xls");
    exportXls(r, path, QStringLiteral("รายชื่อ"));

    const void *handle = nullptr;
    ASSERT_EQ(freexl_open(QFile::encodeName(path).constData(), &handle), FREEXL_OK);
    unsigned int sheets = 0;
    freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets);
    EXPECT_EQ(sheets, 2u);
    const struct { unsigned short sheet; const char *name; unsigned rows; const char *first, *last; } expected[] = {
        {0, "รายชื่อ", 40000, "1", "40000"},
        {1, "รายชื่อ (2)", 40000, "40001", "80000"},
    };
    for (const auto &e : expected) {
        const char *name = nullptr;
        ASSERT_EQ(freexl_get_worksheet_name(handle, e.sheet, &name), FREEXL_OK);
        EXPECT_EQ(QString::fromUtf8(name), QString::fromUtf8(e.name));
        // freexl reads dimensions and cells from the active sheet, so the sheet must be selected
        // first.
        ASSERT_EQ(freexl_select_active_worksheet(handle, e.sheet), FREEXL_OK);
        unsigned int rows = 0;
        unsigned short cols = 0;
        freexl_worksheet_dimensions(handle, &rows, &cols);
        EXPECT_EQ(rows, e.rows);
        // Rows count from 0, so the last of 40,000 is 39,999. Checking both ends shows that no row
        // was lost or repeated where the sheets divide.
        for (const auto &[row, want] : {std::pair{0u, e.first}, std::pair{e.rows - 1, e.last}}) {
            FreeXL_CellValue v;
            ASSERT_EQ(freexl_get_cell_value(handle, row, 0, &v), FREEXL_OK);
            // Digits are expected as shared text here, unlike in the XLSX export, where such
            // values become number cells.
            ASSERT_EQ(v.type, FREEXL_CELL_SST_TEXT);
            EXPECT_EQ(QString::fromUtf8(v.value.text_value), QString::fromUtf8(want));
        }
    }
    freexl_close(handle);
}
