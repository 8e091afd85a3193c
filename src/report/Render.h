#pragma once
// Drawing prepared pages: one painter routine shared by preview, print, PDF and JPEG.

#include "report/Prepared.h"

#include <QImage>
#include <QString>
#include <memory>

class QPainter;
namespace core {
class CheckedFile;
}

namespace report {

// Font metrics and shaped texts with their widths on the devices one painter draws on, kept by whoever draws many
// pages (a PDF file, a print run). Bounded: past kMaxFonts fonts the least recently used goes.
class PaintCache {
public:
    static constexpr int kMaxFonts = 32;
    PaintCache();
    ~PaintCache();
    PaintCache(const PaintCache &) = delete;
    PaintCache &operator=(const PaintCache &) = delete;
    int fontCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    friend void paintPage(QPainter &, const PreparedPage &, double, PaintCache &);
};

// Draws a page on a painter whose device has `dpi` dots per inch both ways (QPdfWriter's
// resolution, a QImage's dots per metre, a printer's resolution), origin at the paper's corner.
void paintPage(QPainter &painter, const PreparedPage &page, double dpi, PaintCache &cache);
void paintPage(QPainter &painter, const PreparedPage &page, double dpi);
// The page as an image at `dpi` (white paper).
QImage renderPage(const PreparedPage &page, double dpi);
// Writes all pages to a PDF file with the fonts embedded; throws report::Error on failure.
void exportPdf(const PreparedReport &report, const QString &path, const QString &title = {});
// From a PageSource: a PDF it has drawn already (PageSource::drawnPdf) is copied whole, else the
// pages are drawn; `progress`, when given, is told the pages done while the export takes long.
void exportPdf(PageSource &pages, const QString &path, const QString &title = {}, core::Progress *progress = nullptr);

// A PDF file written a page at a time as pages come, by a thread of its own while the next pages
// are made; only the file's own tables (fonts used, page offsets) and a few pages stay in memory:
//
//   report::PdfFile pdf(path);
//   report.prepareTo(pdf);
//   pdf.finish();                 // throws report::Error when the file cannot be written
class PdfFile : public PageSink {
public:
    explicit PdfFile(const QString &path, const QString &title = {});
    ~PdfFile() override;
    PdfFile(const PdfFile &) = delete;
    PdfFile &operator=(const PdfFile &) = delete;
    // Hands a page to the file's writer (it waits while a few pages are still to be written);
    // throws report::Error once writing has failed.
    void addPage(PreparedPage &&page) override;
    void write(const PreparedPage &page);
    // Writes what is left and closes the file (an empty report gives one blank page).
    void finish();
    int pageCount() const { return m_pages; }
    // Read while the writer works: the pages it has drawn, and the bytes of the file so far (a
    // page's own bytes come when the page after it begins; the fonts when the file is finished).
    int pagesDrawn() const;
    qint64 bytesWritten() const;
    // Before finish(): a draft in the temporary folder, renamed without syncing it to the disk.
    void skipSync();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    int m_pages = 0;
};
// While one lives, the QPdfWriters of the thread that made it compress their pages as a
// PdfFile's writer does (a quicker deflate level than zlib's default); for drawing that is to be
// compared with a PdfFile's.
class PdfFileDeflate {
public:
    PdfFileDeflate();
    ~PdfFileDeflate();
    PdfFileDeflate(const PdfFileDeflate &) = delete;
    PdfFileDeflate &operator=(const PdfFileDeflate &) = delete;

private:
    bool m_before;
};

// Whether the PDF file at `path` is whole as its writer meant it: it begins as a PDF, ends with
// its trailer's line, and its cross-reference table stands where the trailer says (a write the disk
// refused leaves the file cut short, or the table shifted by the missing piece).
bool pdfFileWhole(const QString &path);
// Commits a PDF that a writer blind to its failed writes (Qt's printer writing a file) wrote by
// the name out.temporaryPath(): a file not whole is refused, with the reason the disk gives for
// a write of this routine's own ("ดิสก์เต็ม (…)"), and the target stays as it was.
bool commitWrittenPdf(core::CheckedFile &out);

// Writes each page as a JPEG: `pathPattern` holds "%1" for the page number (1, 2, ...);
// without it the number is put before the extension from the second page on. Returns the files.
// Every page is written whole beside its file before any file is replaced; a page that cannot be
// written throws Error naming the page and the file ("ส่งออกภาพหน้าที่ 3 ไม่ได้: เขียนแฟ้ม …"), and
// the files of an earlier export stay as they were, with nothing left beside them.
QStringList exportJpeg(const PreparedReport &report, const QString &pathPattern, double dpi = 150, int quality = 90);
QStringList exportJpeg(PageSource &pages, const QString &pathPattern, double dpi = 150, int quality = 90);

} // namespace report
