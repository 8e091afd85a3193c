// Printing prepared pages through a printer set up as the print dialog leaves it: each page on
// its own paper and orientation whatever the printer's default paper, the pages the range names,
// failures told instead of a silent success, and the choices kept for the session.
#include <gtest/gtest.h>

#include "report/Paper.h"
#include "report/Report.h"
#include "report/ui/PreviewWindow.h"
#include "report/ui/ReportPrinter.h"
#include "support/PdfPages.h"
#include "support/PrintDialogKeys.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QPageSize>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>

using namespace report;
using testsupport::pdfPages;
using testsupport::pointsText;

namespace {

// Sizes are in millimetres, width first. Legal is 8.5 by 14 inches, so lying on its side it is 14
// * 25.4 = 355.6 wide and 8.5 * 25.4 = 215.9 high.
const QSizeF A4Portrait(210, 297);
const QSizeF LegalLandscape(355.6, 215.9);

// A page of `mm` with a frame along its edges and a line of text in each corner, so that a page
// drawn on a smaller paper loses something.
PreparedPage pageOf(const QSizeF &mm, const QString &text = QStringLiteral("หน้า"))
{
    PreparedPage page{mm, {}};
    DisplayItem frame;
    frame.type = DisplayItem::Rect;
    // Five millimetres in from each edge: on A4 the frame is 200 by 287.
    frame.rect = QRectF(QPointF(5, 5), mm - QSizeF(10, 10));
    frame.frameSides = 15;
    page.items << frame;
    DisplayItem label;
    // The label ends 10 mm from the right and bottom edges. On A4 it covers 277 to 287 mm from the
    // top, while Letter paper is 279.4 mm high, so a page wrongly put on Letter would cut it.
    label.rect = QRectF(mm.width() - 60, mm.height() - 20, 50, 10);
    label.lines << TextLine{text, QRectF(0, 0, 50, 10)};
    page.items << label;
    return page;
}

HeldPages pagesOf(const QList<QSizeF> &sizes)
{
    PreparedReport r;
    for (const QSizeF &s : sizes)
        r.pages << pageOf(s);
    // The pages are moved into the holder, which owns them from here on and is what printPages()
    // reads.
    return HeldPages(std::move(r));
}

// A PDF printer as "print to file" gives it on a machine set up for Letter.
void toLetterFile(QPrinter &printer, const QString &path)
{
    // Letter upright is 612×792 points, a size none of the test pages has. A page that kept the
    // printer's own paper would therefore show up in the comparison of sizes.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setPageOrientation(QPageLayout::Portrait);
}

// Page sources that fail when a page is made again (a report's script failing on a later chunk).
class FailingPages : public PageSource {
public:
    // failAt is an index from 0, so it is also the number of pages that can be made before the
    // failure.
    FailingPages(int count, int failAt) : m_count(count), m_failAt(failAt) {}
    int pageCount() override { return m_count; }
    // The reference points to the one m_page, which the next call overwrites; a caller must be
    // done with a page before asking for another.
    const PreparedPage &page(int index) override
    {
        if (index == m_failAt)
            throw Error(QStringLiteral("สคริปต์ของแบบพิมพ์ทำงานผิดพลาด"));
        m_page = pageOf(A4Portrait);
        return m_page;
    }
    QStringList messages() const override { return {}; }

private:
    int m_count, m_failAt;
    PreparedPage m_page;
};

} // namespace

// paperLayout() has to recognise a standard size from millimetres whichever way the page lies, and
// give the orientation separately: 355.6 x 215.9 is Legal in landscape, not a custom paper. The
// 209.97 x 296.93 case is 0.03 and 0.07 mm off A4 and must still match, while 100 x 150 matches
// nothing and stays custom.
TEST(ReportPrinting, PaperIsTheStandardSizeInThePagesOwnOrientation)
{
    struct Case {
        QSizeF mm;
        QPageSize::PageSizeId id;
        QPageLayout::Orientation orientation;
    };
    const Case cases[] = {
        {A4Portrait, QPageSize::A4, QPageLayout::Portrait},
        {LegalLandscape, QPageSize::Legal, QPageLayout::Landscape},
        {QSizeF(215.9, 355.6), QPageSize::Legal, QPageLayout::Portrait},
        {QSizeF(297, 210), QPageSize::A4, QPageLayout::Landscape},
        {QSizeF(209.97, 296.93), QPageSize::A4, QPageLayout::Portrait}, // millimetres as a template rounds them
        {QSizeF(100, 150), QPageSize::Custom, QPageLayout::Portrait},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(c.mm.width()).arg(c.mm.height()).toStdString());
        const QPageLayout layout = paperLayout(c.mm);
        EXPECT_EQ(layout.pageSize().id(), c.id);
        EXPECT_EQ(layout.orientation(), c.orientation);
        // fullRect() already takes the orientation into account, so width is compared with width
        // for landscape pages too. Half a millimetre allows for the snapping to a standard size.
        EXPECT_NEAR(layout.fullRect(QPageLayout::Millimeter).width(), c.mm.width(), 0.5);
        EXPECT_NEAR(layout.fullRect(QPageLayout::Millimeter).height(), c.mm.height(), 0.5);
        // With a margin the printable area would be smaller than the paper the page was laid out
        // for.
        EXPECT_EQ(layout.margins(), QMarginsF());
    }
}

// The printer starts out set to Letter, so printPages() has to set the paper for each page, also
// between pages of one job. The expected sizes are points: 210 / 25.4 * 72 is 595 and 297 / 25.4 *
// 72 is 842, and Legal is 14 * 72 = 1008 by 8.5 * 72 = 612. The mixed case changes size and
// orientation within a single file.
TEST(ReportPrinting, EveryPageComesOutOnItsOwnPaperFromALetterPrinter)
{
    struct Case {
        const char *name;
        QList<QSizeF> pages;
        QStringList points; // each page as printed
    };
    const Case cases[] = {
        {"A4 form (transcript, report card, certificate)", {A4Portrait, A4Portrait}, {"595×842", "595×842"}},
        {"legal landscape form (graduates list)", {LegalLandscape, LegalLandscape, LegalLandscape}, {"1008×612", "1008×612", "1008×612"}},
        {"a report that mixes them", {A4Portrait, LegalLandscape, A4Portrait, QSizeF(297, 210)}, {"595×842", "1008×612", "595×842", "842×595"}},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HeldPages pages = pagesOf(c.pages);
        QPrinter printer(QPrinter::HighResolution);
        // The first eight characters differ between the cases ("A4 form ", "legal la", "a
        // report"), which gives each its own file.
        const QString pdf = dir.filePath(QString::fromUtf8(c.name).left(8) + QStringLiteral(".pdf"));
        toLetterFile(printer, pdf);
        const ui::PrintOutcome out = ui::printPages(printer, pages);
        // Asserted, since without a finished file there is nothing to read sizes from.
        ASSERT_TRUE(out.printed) << out.message.toStdString();
        EXPECT_EQ(out.pages, c.pages.size());
        QStringList printed;
        for (const testsupport::PdfPage &p : pdfPages(pdf))
            printed << pointsText(p.points);
        EXPECT_EQ(printed, c.points);
    }
}

// Two ways of counting meet here: the printer's ranges start at 1, while pagesToPrint() takes the
// current page and returns its list counted from 0. So "from 2 to 3" gives {1, 2}. Ranges are cut
// to the report's end, and the order of the list is the order of printing.
TEST(ReportPrinting, PagesComeFromTheRangeTheDialogLeft)
{
    struct Case {
        const char *name;
        std::function<void(QPrinter &)> set;
        QList<int> pages;
    };
    const Case cases[] = {
        {"all", [](QPrinter &) {}, {0, 1, 2, 3, 4}},
        {"current page", [](QPrinter &p) { p.setPrintRange(QPrinter::CurrentPage); }, {2}},
        {"from 2 to 3", [](QPrinter &p) { p.setPrintRange(QPrinter::PageRange); p.setFromTo(2, 3); }, {1, 2}},
        {"1,4-9", [](QPrinter &p) {
             // setFromTo() holds a single range, so separate ones go through QPageRanges. Of 1 and
             // 4-9 a report of five pages has 1, 4 and 5, which are the indexes 0, 3 and 4.
             QPageRanges r;
             r.addPage(1);
             r.addRange(4, 9);
             p.setPrintRange(QPrinter::PageRange);
             p.setPageRanges(r);
         }, {0, 3, 4}},
        {"last page first", [](QPrinter &p) { p.setPageOrder(QPrinter::LastPageFirst); }, {4, 3, 2, 1, 0}},
        {"past the end", [](QPrinter &p) { p.setPrintRange(QPrinter::PageRange); p.setFromTo(7, 9); }, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QPrinter printer;
        // PDF output keeps the cases independent of the printers installed on the machine.
        printer.setOutputFormat(QPrinter::PdfFormat);
        c.set(printer);
        // Five pages, with the preview standing on index 2, the third page.
        EXPECT_EQ(ui::pagesToPrint(printer, 5, 2), c.pages);
    }

    // A range that names no page prints nothing and says so.
    QTemporaryDir dir;
    HeldPages pages = pagesOf({A4Portrait, A4Portrait});
    QPrinter printer;
    toLetterFile(printer, dir.filePath(QStringLiteral("none.pdf")));
    printer.setPrintRange(QPrinter::PageRange);
    // The report has two pages, so 5 to 6 lies wholly past its end.
    printer.setFromTo(5, 6);
    const ui::PrintOutcome out = ui::printPages(printer, pages);
    EXPECT_FALSE(out.printed);
    EXPECT_EQ(out.message, QStringLiteral("ไม่มีหน้าที่จะพิมพ์ในช่วงหน้าที่เลือก"));
    // No empty PDF may be left where the user asked for a file.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("none.pdf"))));
}

// A report whose pages say which they are ("PAGE-3").
PreparedReport numberedPages(int count)
{
    // The numbers start at 1, as the user types them, so the page at index 0 says "PAGE-1".
    PreparedReport r;
    for (int i = 1; i <= count; ++i)
        r.pages << pageOf(A4Portrait, QStringLiteral("PAGE-%1").arg(i));
    return r;
}

// The page numbers a PDF printed of numberedPages() shows, in order.
QList<int> numbersPrinted(const QString &pdf)
{
    QList<int> numbers;
    static const QRegularExpression mark(QStringLiteral("PAGE-(\\d+)"));
    // The extracted text separates pages by form feeds, and empty parts are dropped. A page on
    // which no mark is found adds nothing, so a blank page shows as a missing number.
    for (const QString &page : testsupport::pdfLayoutText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts))
        if (const QRegularExpressionMatch m = mark.match(page); m.hasMatch())
            numbers << m.captured(1).toInt();
    return numbers;
}

// Goes through the real dialog from the preview window to the finished file. Accepted input may
// hold spaces, Thai digits and ranges in any order: " 6 , 1 - 2 " prints 1, 2, 6. Refused input is
// of two kinds with different messages: a page the report does not have (7 of 6), and text that is
// no valid range, such as the backward "5-3" or the empty entry in "1,,2".
TEST(ReportPrinting, PagesTypedInTheDialogsPageBoxArePrintedToAFile)
{
    struct Case {
        QString typed;
        QList<int> printed; // empty: refused
        QString told;       // start of the message shown
    };
    const Case cases[] = {
        {QStringLiteral("2"), {2}, {}},
        {QStringLiteral("1,3"), {1, 3}, {}},
        {QStringLiteral("1,3-5"), {1, 3, 4, 5}, {}},
        {QStringLiteral(" 6 , 1 - 2 "), {1, 2, 6}, {}},
        {QStringLiteral("๒-๓"), {2, 3}, {}},
        {QStringLiteral("7"), {}, QStringLiteral("รายงานนี้มี 6 หน้า ไม่มีหน้าที่ 7")},
        {QStringLiteral("5-3"), {}, QStringLiteral("ช่วงหน้า \"5-3\" เขียนไม่ถูกรูปแบบ")},
        {QStringLiteral("1,,2"), {}, QStringLiteral("ช่วงหน้า \"1,,2\" เขียนไม่ถูกรูปแบบ")},
    };
    QTemporaryDir dir;
    // The session's choices are shared by the whole program. They are cleared here so that nothing
    // kept by another test fills the dialog, and again at the end so that these ranges do not
    // reach later tests.
    ui::PrintChoices::session().clear();
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        ui::PreviewWindow preview(numberedPages(6), QStringLiteral("ทดสอบช่วงหน้า"));
        preview.show();
        // A new name for each case, so that a file found afterwards can have come from this case
        // alone.
        const QString pdf = dir.filePath(QStringLiteral("range-%1.pdf").arg(++n));
        const testsupport::PrintDialogRun run =
            testsupport::runWithPrintDialog([&] { preview.print(); }, {{}, pdf, c.typed, 0, {}});
        ASSERT_TRUE(run.dialogShown);
        // Refused input must give exactly one message and no file; accepted input must give no
        // message and just the pages typed.
        if (c.printed.isEmpty()) {
            ASSERT_EQ(run.told.size(), 1);
            EXPECT_TRUE(run.told.first().startsWith(c.told)) << run.told.first().toStdString();
            EXPECT_FALSE(QFile::exists(pdf));
        } else {
            EXPECT_EQ(run.told, QStringList());
            EXPECT_EQ(numbersPrinted(pdf), c.printed);
        }
    }
    ui::PrintChoices::session().clear();
}

TEST(ReportPrinting, FailuresAreToldNotCalledPrinted)
{
    QTemporaryDir dir;
    {
        SCOPED_TRACE("a file that cannot be written");
        HeldPages pages = pagesOf({A4Portrait});
        QPrinter printer;
        // The folder is never created, so opening the file fails. The message has to quote the
        // full path.
        const QString path = dir.filePath(QStringLiteral("no-such-folder/out.pdf"));
        toLetterFile(printer, path);
        const ui::PrintOutcome out = ui::printPages(printer, pages);
        EXPECT_FALSE(out.printed);
        EXPECT_TRUE(out.message.startsWith(QStringLiteral("เขียนไฟล์ \"%1\" ไม่ได้").arg(path))) << out.message.toStdString();
    }
    {
        SCOPED_TRACE("a page that cannot be made");
        // Four pages failing at index 2: the first two are printed, then making the third throws.
        FailingPages pages(4, 2);
        QPrinter printer;
        toLetterFile(printer, dir.filePath(QStringLiteral("part.pdf")));
        const ui::PrintOutcome out = ui::printPages(printer, pages);
        EXPECT_FALSE(out.printed);
        // A job broken off is not called printed, yet it still reports how many pages came out, so
        // that the user knows where to go on.
        EXPECT_EQ(out.pages, 2);
        // The text of the thrown Error follows the count. This also shows that printPages()
        // catches the exception instead of letting it through to its caller.
        EXPECT_EQ(out.message, QStringLiteral("พิมพ์ได้เพียง 2 หน้า เพราะสร้างหน้าถัดไปไม่ได้:\nสคริปต์ของแบบพิมพ์ทำงานผิดพลาด"));
    }
}

TEST(ReportPrinting, CopiesOfAFileArePrintedByTheProgram)
{
    QTemporaryDir dir;
    HeldPages pages = pagesOf({A4Portrait, LegalLandscape});
    QPrinter printer;
    const QString pdf = dir.filePath(QStringLiteral("copies.pdf"));
    toLetterFile(printer, pdf);
    printer.setCopyCount(2);
    // Who makes the copies depends on what the printer says it supports. If it cannot,
    // printPages() repeats the whole set, giving A4, Legal, A4, Legal and not each page twice in a
    // row; if it can, the pages are sent once. The expected list below follows this answer, so the
    // test holds either way.
    const bool byProgram = !printer.supportsMultipleCopies();
    const ui::PrintOutcome out = ui::printPages(printer, pages);
    ASSERT_TRUE(out.printed) << out.message.toStdString();
    QStringList printed;
    for (const testsupport::PdfPage &p : pdfPages(pdf))
        printed << pointsText(p.points);
    EXPECT_EQ(printed, byProgram ? QStringList({"595×842", "1008×612", "595×842", "1008×612"}) : QStringList({"595×842", "1008×612"}));
}

TEST(ReportPrinting, ChoicesAreKeptPerFormAndThePrinterInTheSettings)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("PPWork.ini"));
    {
        // The inner block closes the file, and so flushes it, before PrintChoices reads it. The
        // [Style] section stands for settings of others that must survive.
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Style]\nStyleName=Fusion\n[Print]\nPrinterName=ห้องธุรการ\n");
    }
    // An object of its own and not session(), so the test shares no state with the rest of the
    // program.
    ui::PrintChoices choices;
    choices.setSettingsFile(ini);
    EXPECT_EQ(choices.printerName(), QStringLiteral("ห้องธุรการ"));

    // The range chosen for one form comes back for it, not for another form.
    QPrinter first;
    first.setOutputFormat(QPrinter::PdfFormat);
    first.setPrintRange(QPrinter::PageRange);
    first.setFromTo(1, 1);
    choices.keep(first, QStringLiteral("ปพ.1 : บ ม.3"));
    QPrinter again;
    // The last argument is the number of pages of the report to be printed; the kept range 1 to 1
    // fits in two pages and is offered again.
    choices.prepare(again, QStringLiteral("ปพ.1 : บ ม.3"), 2);
    EXPECT_EQ(again.printRange(), QPrinter::PageRange);
    EXPECT_EQ(again.fromPage(), 1);
    EXPECT_EQ(again.toPage(), 1);
    QPrinter other;
    choices.prepare(other, QStringLiteral("ปพ.3 : บ"), 4);
    EXPECT_EQ(other.printRange(), QPrinter::AllPages);
    // A kept range past a shorter report's end is not offered.
    first.setFromTo(3, 4);
    // Kept under another form's name. Pages 3 to 4 do not exist in the two-page report prepared
    // next, so it falls back to all pages.
    choices.keep(first, QStringLiteral("ปพ.6 : บ"));
    QPrinter shorter;
    choices.prepare(shorter, QStringLiteral("ปพ.6 : บ"), 2);
    EXPECT_EQ(shorter.printRange(), QPrinter::AllPages);

    // A printer that no longer exists is not forced on the dialog; printing to a file leaves
    // the kept printer and the rest of the file as they were.
    QPrinter missing;
    // The name in the settings is assumed not to be a printer of the test machine, so prepare()
    // must leave the printer as it was found.
    const QString before = missing.printerName();
    choices.prepare(missing, QStringLiteral("ปพ.3 : บ"), 4);
    EXPECT_EQ(missing.printerName(), before);
    // Both calls of keep() above were made with PDF printers, and neither may replace the kept
    // name.
    EXPECT_EQ(choices.printerName(), QStringLiteral("ห้องธุรการ"));
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Compared byte for byte, so reordered sections, changed encoding or added keys would fail
    // too.
    EXPECT_EQ(f.readAll(), QByteArray("[Style]\nStyleName=Fusion\n[Print]\nPrinterName=ห้องธุรการ\n"));
}
