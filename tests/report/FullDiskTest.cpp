// The preview's files and the exports on a full disk: the registrar is told the system's reason,
// no broken file appears under the name chosen (an older file of that name stays as it was), and
// nothing is said to be done. A temporary folder that fills makes the preview slower, not wrong,
// and the preview says why.

#include <gtest/gtest.h>

#include "ReportTestSupport.h"
#include "core/CheckedFile.h"
#include "core/SystemReason.h"
#include "report/Render.h"
#include "report/ReportPages.h"
#include "report/TableExport.h"
#include "report/ui/PreviewWindow.h"
#include "report/ui/ReportPrinter.h"
#include "support/SmallDisk.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QMap>
#include <QMessageBox>
#include <QPrinter>
#include <QTemporaryDir>

#include <cerrno>
#include <sys/statvfs.h>
#include <functional>

using namespace report;
using testsupport::SmallDisk;

namespace {

void loadSubjects(Report &r, int rows = 120)
{
    r.loadFile(testsupport::fixture(QStringLiteral("report/thai.fr3")));
    QList<QVariantList> subjects;
    for (int i = 0; i < rows; ++i)
        subjects.append(
            {i % 7 == 3 ? QStringLiteral("คณิตศาสตร์เพิ่มเติม") : QStringLiteral("ภาษาไทย %1").arg(i + 1), 40, 4});
    r.bindDataset(QStringLiteral("Subjects"),
                  std::make_shared<MemoryDataSource>(QStringList{"NAME", "HOURS", "GRADE"}, subjects));
}

QString fullDiskMessage(const QString &path) { return core::writeFailureMessage(path, core::systemReason(ENOSPC)); }

// TMPDIR names `folder` while it lives.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const QString &folder) : m_before(qgetenv("TMPDIR"))
    {
        qputenv("TMPDIR", QFile::encodeName(folder));
    }
    ~TemporaryFolder() { qputenv("TMPDIR", m_before); }
    TemporaryFolder(const TemporaryFolder &) = delete;
    TemporaryFolder &operator=(const TemporaryFolder &) = delete;

private:
    QByteArray m_before;
};

// The pages of the preview, as the preview lays them out, with their PDF drawn alongside under
// the title the window's export gives its file.
std::unique_ptr<ReportPages> previewPages(Report &r)
{
    auto pages = std::make_unique<ReportPages>(r);
    pages->drawPdfAlongside(ui::PreviewWindow::jobNameFor(QStringLiteral("ทดสอบ"), {}));
    EXPECT_TRUE(pages->open());
    return pages;
}

} // namespace

// "ไฟล์ PDF..." of the preview onto a full disk: the warning names the file and the disk's
// reason, the export is not taken as done, an older file of the name is kept and no part is left.
TEST(FullDisk, ThePreviewsPdfOntoAFullDiskIsRefusedWithTheReason)
{
    QTemporaryDir dir;
    SmallDisk disk(dir.filePath(QStringLiteral("disk")), 200);
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a small file system needs root";
    const QString older = disk.path() + QStringLiteral("/ผลการเรียน.pdf"),
                  fresh = disk.path() + QStringLiteral("/ใหม่.pdf");
    testsupport::writeFile(older, "older file");
    ASSERT_TRUE(disk.fill());
    Report r;
    loadSubjects(r);
    ui::PreviewWindow w(previewPages(r), QStringLiteral("ทดสอบ"));
    for (const QString &path : {older, fresh}) {
        SCOPED_TRACE(path.toStdString());
        QString said;
        testsupport::answerNextDialog(QMessageBox::Ok, [&said](QDialog *d) {
            if (auto *box = qobject_cast<QMessageBox *>(d))
                said = box->text();
        });
        EXPECT_FALSE(w.exportPdfTo(path));
        EXPECT_EQ(said, fullDiskMessage(path));
    }
    EXPECT_EQ(testsupport::readFile(older), "older file");
    EXPECT_EQ(disk.names(), QStringList{QStringLiteral("ผลการเรียน.pdf")});
}

// A temporary folder with room for the file of laid-out pages and little more: the preview is
// laid out as usual, the PDF drawn beside it fills the folder and is given up (nothing of it is
// left there), and "ไฟล์ PDF..." draws the whole file itself; onto a full disk that export is
// refused with the disk's reason and leaves no part.
TEST(FullDisk, ATemporaryFolderWithRoomForThePagesAloneServesTheWholePdf)
{
    QTemporaryDir dir;
    // The room the file of laid-out pages takes, measured on a disk with room.
    qint64 pageFile = 0;
    {
        SmallDisk probe(dir.filePath(QStringLiteral("probe")), 16384);
        if (!probe.mounted())
            GTEST_SKIP() << "mounting a small file system needs root";
        const TemporaryFolder folder(probe.path());
        Report r;
        loadSubjects(r, 400);
        ReportPages pages(r); // the file of laid-out pages alone
        ASSERT_TRUE(pages.open());
        struct statvfs disk {};
        ASSERT_EQ(::statvfs(QFile::encodeName(probe.path()).constData(), &disk), 0);
        pageFile = qint64(disk.f_blocks - disk.f_bfree) * qint64(disk.f_frsize);
    }
    const int roomKb = int(pageFile / 1024) + 32;
    SmallDisk temp(dir.filePath(QStringLiteral("temp")), roomKb);
    if (!temp.mounted())
        GTEST_SKIP() << "mounting a small file system needs root";
    Report whole;
    loadSubjects(whole, 400);
    const QString expected = dir.filePath(QStringLiteral("whole.pdf"));
    exportPdf(whole.prepare(), expected, ui::PreviewWindow::windowTitleFor(QStringLiteral("ทดสอบ")));

    Report r;
    loadSubjects(r, 400);
    std::unique_ptr<ReportPages> pages;
    const TemporaryFolder folder(temp.path());
    pages = previewPages(r);
    ASSERT_TRUE(pages->status().isEmpty()) << "the file of laid-out pages must fit: " << pages->status().toStdString();
    const QString title = ui::PreviewWindow::jobNameFor(QStringLiteral("ทดสอบ"), {});
    const QString path = dir.filePath(QStringLiteral("export.pdf"));
    EXPECT_NO_THROW(exportPdf(*pages, path, title));
    QStringList pdfsInTemp;
    QDirIterator it(temp.path(), {QStringLiteral("*pdf*")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        pdfsInTemp << it.next();
    EXPECT_EQ(pdfsInTemp, QStringList{}); // the drawing given up leaves nothing
    EXPECT_GT(QFileInfo(path).size(), roomKb * 1024 - pageFile) << "the PDF would have fitted beside the pages";
    EXPECT_EQ(testsupport::pdfRawText(path), testsupport::pdfRawText(expected));

    SmallDisk full(dir.filePath(QStringLiteral("full")), 200);
    ASSERT_TRUE(full.mounted() && full.fill());
    const QString refused = full.path() + QStringLiteral("/ผลการเรียน.pdf");
    QString told;
    try {
        exportPdf(*pages, refused, title);
    } catch (const Error &e) {
        told = e.message();
    }
    EXPECT_EQ(told, fullDiskMessage(refused));
    EXPECT_EQ(full.names(), QStringList{});
}

// A temporary folder with no room for the file of laid-out pages: the preview's status line says
// that pages are made again as they are asked for, and why; the export is still whole.
TEST(FullDisk, ThePreviewTellsWhyItsPagesAreMadeAgain)
{
    QTemporaryDir dir;
    SmallDisk temp(dir.filePath(QStringLiteral("temp")), 64);
    if (!temp.mounted())
        GTEST_SKIP() << "mounting a small file system needs root";
    ASSERT_TRUE(temp.fill());
    Report whole;
    loadSubjects(whole);
    const QString expected = dir.filePath(QStringLiteral("whole.pdf"));
    exportPdf(whole.prepare(), expected, ui::PreviewWindow::windowTitleFor(QStringLiteral("ทดสอบ")));

    Report r;
    loadSubjects(r);
    std::unique_ptr<ReportPages> pages;
    {
        const TemporaryFolder folder(temp.path());
        pages = previewPages(r);
    }
    const QString status = pages->status();
    EXPECT_TRUE(status.contains(core::systemReason(ENOSPC))) << status.toStdString();
    EXPECT_TRUE(status.startsWith(QStringLiteral("เขียนแฟ้มหน้ารายงานชั่วคราวไม่ได้: ดิสก์เต็ม (No space left on device)")))
        << status.toStdString();
    ui::PreviewWindow w(std::move(pages), QStringLiteral("ทดสอบ"));
    const auto *line = w.findChild<QLabel *>(QStringLiteral("statusLine"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), status);
    const QString path = dir.filePath(QStringLiteral("export.pdf"));
    EXPECT_TRUE(w.exportPdfTo(path));
    EXPECT_EQ(testsupport::pdfRawText(path), testsupport::pdfRawText(expected));
    EXPECT_EQ(temp.names(), QStringList{}); // the temporary files went with the pages
}

// Every export onto a full disk (the one-pass PDF writer, JPEG, CSV, HTML, XLS, XLSX, printing to
// a file): the error names the file and the disk's reason, the older file stays whole, nothing is
// left beside.
TEST(FullDisk, EveryExportOntoAFullDiskKeepsTheOlderFileAndTellsTheReason)
{
    QTemporaryDir dir;
    SmallDisk disk(dir.filePath(QStringLiteral("disk")), 200);
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a small file system needs root";
    Report r;
    loadSubjects(r);
    const PreparedReport prepared = r.prepare();
    HeldPages held(prepared);
    const struct {
        const char *name;
        std::function<void(const QString &)> write;
        const char *told = "%1"; // around the message of the full disk
    } cases[] = {
        {"แฟ้ม.pdf", [&](const QString &p) { exportPdf(prepared, p); }},
        {"แฟ้ม.jpg", [&](const QString &p) { exportJpeg(held, p, 30); },
         "ส่งออกภาพหน้าที่ 1 ไม่ได้: %1\nไม่ได้เปลี่ยนแฟ้มภาพใด แฟ้มที่มีอยู่เดิมยังอยู่ตามเดิม"},
        {"แฟ้ม.csv", [&](const QString &p) { exportCsv(prepared, p); }},
        {"แฟ้ม.html", [&](const QString &p) { exportHtml(prepared, p); }},
        {"แฟ้ม.xls", [&](const QString &p) { exportXls(prepared, p); }},
        {"แฟ้ม.xlsx", [&](const QString &p) { exportXlsx(prepared, p); }},
        // The print dialog's "Print to File (PDF)": Qt's printer writes the file.
        {"พิมพ์.pdf",
         [&](const QString &p) {
             QPrinter printer;
             printer.setOutputFormat(QPrinter::PdfFormat);
             printer.setOutputFileName(p);
             const ui::PrintOutcome out = ui::printPages(printer, held);
             EXPECT_EQ(printer.outputFileName(), p);
             if (!out.printed)
                 throw Error(out.message);
         }},
    };
    QStringList olderFiles;
    for (const auto &c : cases) {
        olderFiles << QString::fromUtf8(c.name);
        testsupport::writeFile(disk.path() + QLatin1Char('/') + olderFiles.last(), "older " + QByteArray(c.name));
    }
    olderFiles.sort();
    ASSERT_TRUE(disk.fill());
    for (const auto &c : cases) {
        const QString path = disk.path() + QLatin1Char('/') + QString::fromUtf8(c.name);
        SCOPED_TRACE(c.name);
        try {
            c.write(path);
            ADD_FAILURE() << "written onto a full disk";
        } catch (const Error &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.told).arg(fullDiskMessage(path)));
        }
        EXPECT_EQ(testsupport::readFile(path), "older " + QByteArray(c.name));
    }
    EXPECT_EQ(disk.names(), olderFiles);
}

namespace {

// The files of a folder (but the filler of a full disk), each with a checksum of its bytes.
QMap<QString, QString> folderFiles(const QString &folder)
{
    QMap<QString, QString> files;
    for (const QString &name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        if (name != QLatin1String("filler"))
            files.insert(name,
                         QFileInfo(folder + name).isDir()
                             ? QStringLiteral("(folder)")
                             : QString::fromLatin1(QCryptographicHash::hash(testsupport::readFile(folder + name),
                                                                            QCryptographicHash::Sha1)
                                                       .toHex()));
    return files;
}

qint64 diskBlocks(qint64 bytes) { return (bytes + 4095) / 4096 * 4096; }

} // namespace

// A JPEG export that fails at its third page (a folder in the way of that page's file, or a disk
// that fills while the pages are written) replaces no file of an earlier export and leaves
// nothing beside them; the message names the page, its file and the reason.
TEST(FullDisk, AJpegExportThatFailsAtAPageLeavesTheEarlierExportWhole)
{
    Report r;
    loadSubjects(r, 200);
    const PreparedReport prepared = r.prepare();
    HeldPages held(prepared);
    ASSERT_GE(held.pageCount(), 3);
    constexpr double kDpi = 60;
    QTemporaryDir probe;
    const QStringList probed = exportJpeg(held, probe.filePath(QStringLiteral("p.jpg")), kDpi);
    const qint64 third = diskBlocks(QFileInfo(probed[2]).size());
    ASSERT_GE(third, 2 * 4096);

    const struct {
        const char *fault;
        int reason;
    } cases[] = {{"a folder in the way", EISDIR}, {"a disk that fills", ENOSPC}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fault);
        QTemporaryDir dir;
        SmallDisk disk(dir.filePath(QStringLiteral("disk")), 4096);
        if (c.reason == ENOSPC && !disk.mounted())
            GTEST_SKIP() << "mounting a small file system needs root";
        const QString folder = (c.reason == ENOSPC ? disk.path() : dir.path()) + QStringLiteral("/");
        const QString pattern = folder + QStringLiteral("แฟ้ม.jpg");
        const QString failing = folder + QStringLiteral("แฟ้ม3.jpg");
        // The earlier export, at another resolution.
        ASSERT_EQ(exportJpeg(held, pattern, 20).size(), held.pageCount());
        if (c.reason == EISDIR) {
            ASSERT_TRUE(QFile::remove(failing));
            ASSERT_TRUE(QDir().mkpath(failing));
        } else {
            testsupport::fillDisk(
                folder, diskBlocks(QFileInfo(probed[0]).size()) + diskBlocks(QFileInfo(probed[1]).size()) + third / 2);
        }
        const QMap<QString, QString> before = folderFiles(folder);

        try {
            exportJpeg(held, pattern, kDpi);
            ADD_FAILURE() << "the export was said to be done";
        } catch (const Error &e) {
            EXPECT_EQ(e.message(),
                      QStringLiteral("ส่งออกภาพหน้าที่ 3 ไม่ได้: %1\nไม่ได้เปลี่ยนแฟ้มภาพใด แฟ้มที่มีอยู่เดิมยังอยู่ตามเดิม")
                          .arg(core::writeFailureMessage(failing, core::systemReason(c.reason))));
        }
        EXPECT_EQ(folderFiles(folder), before);
    }
}

// A PDF is whole only as its writer meant it: one cut short anywhere, or with a block missing
// from its middle (a refused write the writer went on past), is not.
TEST(FullDisk, APdfCutShortOrMissingABlockIsNotWhole)
{
    QTemporaryDir dir;
    Report r;
    loadSubjects(r, 400);
    ReportPages pages(r);
    ASSERT_TRUE(pages.open());
    const QString whole = dir.filePath(QStringLiteral("whole.pdf"));
    exportPdf(pages, whole);
    const QByteArray bytes = testsupport::readFile(whole);
    ASSERT_GT(bytes.size(), 3 * 4096);
    EXPECT_TRUE(pdfFileWhole(whole));
    const struct {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"the last byte missing", bytes.chopped(1)},
        {"the trailer missing", bytes.left(bytes.lastIndexOf("startxref"))},
        {"cut at a block", bytes.left(2 * 4096)},
        {"a block missing", bytes.left(4096) + bytes.mid(2 * 4096)},
        {"empty", QByteArray()},
        {"no PDF", "startxref\n0\n%%EOF\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = testsupport::writeFile(dir.filePath(QStringLiteral("cut.pdf")), c.bytes);
        EXPECT_FALSE(pdfFileWhole(path));
    }
}
