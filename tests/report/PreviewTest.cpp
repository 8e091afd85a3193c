/*
 * Drives the preview window and the dialog runner as a user would, with real widgets. Most tests
 * prepare a report from a fixture or take an empty one, give it to a PreviewWindow, and then check
 * page movement, search, exported files, proposed names or what is told on printing. The dialog
 * test has no window: it goes through QtDialogRunner, with its answers queued on a timer before
 * the call that blocks. The Report is declared before the window that shows its pages, so it is
 * destroyed after it.
 */
#include <gtest/gtest.h>

#include "ReportTestSupport.h"
#include "report/ui/PreviewWindow.h"
#include "report/ui/QtDialogRunner.h"
#include "support/PdfPages.h"
#include "support/PrintDialogKeys.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace report;

namespace {

// Loads the form first, then binds 120 rows to its "Subjects" dataset and prepares it. The row
// count matters: the first test relies on it filling exactly two pages.
PreparedReport thaiReport(Report &r)
{
    r.loadFile(testsupport::fixture(QStringLiteral("report/thai.fr3")));
    QList<QVariantList> rows;
    // Rows 3, 10, 17 and so on get a longer name without a number; the others are numbered from 1,
    // so row 0 ends in 1 and row 4 in 5.
    for (int i = 0; i < 120; ++i)
        rows.append({i % 7 == 3 ? QStringLiteral("คณิตศาสตร์เพิ่มเติม") : QStringLiteral("ภาษาไทย %1").arg(i + 1), 40, 4});
    r.bindDataset(QStringLiteral("Subjects"), std::make_shared<MemoryDataSource>(QStringList{"NAME", "HOURS", "GRADE"}, rows));
    return r.prepare();
}

} // namespace

TEST(ReportPreview, OpensAtWholePageAndNavigatesFindsAndExports)
{
    Report r;
    ui::PreviewWindow w(thaiReport(r), QStringLiteral("ทดสอบ"));
    w.resize(800, 900);
    w.show();
    QApplication::processEvents();
    // Asserted, because the page numbers and the second JPEG file below depend on there being two
    // pages.
    ASSERT_EQ(w.pageCount(), 2);
    // Whole page: the A4 page fits the window's height.
    EXPECT_LT(w.zoom() * 297 * 96 / 25.4, 900);
    // An A4 height is 297 * 96 / 25.4, about 1122.5 pixels at zoom 1. The two bounds therefore
    // accept a zoom from about 0.53 to 0.80: small enough for the window, but not needlessly tiny.
    EXPECT_GT(w.zoom() * 297 * 96 / 25.4, 600);

    // Pages count from 0 and out-of-range numbers are clamped: 5 becomes the last page, 1, and -1
    // becomes 0. The search below thus starts from the first page and has to move to reach its
    // text.
    w.setPage(5);
    EXPECT_EQ(w.currentPage(), 1);
    w.setPage(-1);
    EXPECT_EQ(w.currentPage(), 0);

    ASSERT_TRUE(w.findNext(QStringLiteral("หน้า 2 จาก 2")));
    EXPECT_EQ(w.currentPage(), 1);
    EXPECT_FALSE(w.findNext(QStringLiteral("ไม่มีข้อความนี้")));

    QTemporaryDir dir;
    EXPECT_TRUE(w.exportPdfTo(dir.filePath(QStringLiteral("a.pdf"))));
    EXPECT_TRUE(w.exportJpegTo(dir.filePath(QStringLiteral("a.jpg"))));
    // Export to JPEG writes a file for each page; the second page of "a.jpg" goes to "a2.jpg".
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("a2.jpg"))));

    // Under xvfb-run, ZORV_SCREENSHOT_DIR asks for a picture of the window.
    const QString shots = qEnvironmentVariable("ZORV_SCREENSHOT_DIR");
    if (!shots.isEmpty()) {
        // The search above moved the window to the second page, so go back to the first for the
        // picture.
        w.setPage(0);
        QApplication::processEvents();
        // QPixmap::save does not create folders, so the folder has to exist first.
        QDir().mkpath(shots);
        w.grab().save(shots + QStringLiteral("/report-preview.png"));
    }
}

TEST(ReportPreview, DialogPageBecomesAQtDialogWhoseValuesReachTheScript)
{
    Report r;
    r.loadFile(testsupport::fixture(QStringLiteral("report/columns.fr3")));
    r.bindDataset(QStringLiteral("Lines"), std::make_shared<MemoryDataSource>(QStringList{"TEXT", "BRK", "H"}, QList<QVariantList>{{"a", "", 20}}));
    // prepare() blocks while the modal dialog is open. The timer has to be queued before it, so
    // that the dialog's own event loop runs this lambda.
    QTimer::singleShot(0, [] {
        QWidget *dlg = QApplication::activeModalWidget();
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("ตั้งค่า"));
        // The controls are found by their names in the form. Values are set before the click,
        // since Button1 ends the dialog.
        dlg->findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("ผู้อำนวยการ"));
        dlg->findChild<QCheckBox *>(QStringLiteral("CheckBox1"))->setChecked(true);
        dlg->findChild<QPushButton *>(QStringLiteral("Button1"))->click();
    });
    ui::QtDialogRunner runner;
    const PreparedReport out = r.prepare(&runner);
    // A cancelled report may have no pages, so this guards the pages[0] below.
    ASSERT_FALSE(out.cancelled);
    EXPECT_EQ(reporttest::itemsNamed(out.pages[0], QStringLiteral("Answer"))[0]->plainText(), QStringLiteral("ผู้อำนวยการ ✓"));

    // Second run with the same report and runner: Button2 leaves the dialog without accepting,
    // which must come back as cancelled.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->findChild<QPushButton *>(QStringLiteral("Button2"))->click(); });
    EXPECT_TRUE(r.prepare(&runner).cancelled);
}

TEST(ReportPreview, OpensWithinTheScreenAndProposesFileNamesFromItsTitle)
{
    Report r;
    ui::PreviewWindow w(thaiReport(r), QStringLiteral("ปพ.1 : บ"));
    // The frame and title bar below and beside it stay on the screen's free area too.
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(w.height() + 48, free.height());
    EXPECT_LE(w.width() + 16, free.width());
    // The colon of the title becomes an underscore in the file name. The folder in front depends
    // on the machine, so just the end of the path is compared.
    EXPECT_TRUE(w.proposedFileName(QStringLiteral(".pdf")).endsWith(QStringLiteral("/ปพ.1 _ บ.pdf")))
        << w.proposedFileName(QStringLiteral(".pdf")).toStdString();
    // Without a title a default name is used, still with the suffix asked for.
    ui::PreviewWindow untitled(thaiReport(r), QString());
    EXPECT_TRUE(untitled.proposedFileName(QStringLiteral(".jpg")).endsWith(QStringLiteral("/ตัวอย่างก่อนพิมพ์.jpg")));
}

// "ไฟล์ PDF..." titles the file with the form and its class or student (the print job's name),
// never with the window's caption ("ตัวอย่างก่อนพิมพ์ - ...").
TEST(ReportPreview, ThePdfIsTitledWithTheFormAndItsClass)
{
    Report r;
    ui::PreviewWindow w(thaiReport(r), QStringLiteral("ปพ.1 : บ - 17001 เด็กชายสมชาย ใจดี"));
    // The job name differs from the window's title by the class at its end, so the check below can
    // tell which of the two reached the PDF.
    w.setJobName(QStringLiteral("ปพ.1 : บ - 17001 เด็กชายสมชาย ใจดี ม.3/1"));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("a.pdf"));
    ASSERT_TRUE(w.exportPdfTo(pdf));
    EXPECT_EQ(testsupport::pdfTitle(pdf), QStringLiteral("ปพ.1 : บ - 17001 เด็กชายสมชาย ใจดี ม.3/1"));
}

// A report without pages (nobody chosen) says so when its print button is pressed, and offers no
// print dialog.
TEST(ReportPreview, PrintingAReportWithoutPagesSaysSo)
{
    ui::PreviewWindow w(PreparedReport{}, QStringLiteral("รายงานอื่นๆ"));
    w.show();
    QApplication::processEvents();
    ASSERT_EQ(w.pageCount(), 0);
    QToolButton *print = nullptr;
    // The button is looked up by its caption; changing that text in the window makes the assertion
    // below fail.
    for (QToolButton *b : w.findChildren<QToolButton *>())
        if (b->text() == QStringLiteral("พิมพ์"))
            print = b;
    ASSERT_NE(print, nullptr);
    const testsupport::PrintDialogRun run =
        testsupport::runWithPrintDialog([&] { QTest::mouseClick(print, Qt::LeftButton); }, {});
    EXPECT_FALSE(run.dialogShown);
    // Comparing the whole list also proves that the message is told once and nothing else with it.
    EXPECT_EQ(run.told, QStringList{QStringLiteral("รายงานนี้ไม่มีหน้าที่จะพิมพ์ (0 หน้า) จึงไม่ได้พิมพ์")});
}
