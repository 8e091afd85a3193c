// PDF files written by their own thread while pages are still being made: texts where plain
// drawing puts them, texts cut at their box and nothing else, and a file that cannot be written
// reported without hanging.

#include <gtest/gtest.h>

#include "ReportTestSupport.h"
#include "report/Render.h"
#include "report/Report.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>

using namespace report;

namespace {

const QString kLong = QStringLiteral("ก11904 กิจกรรมเพื่อสังคมและสาธารณประโยชน์");

DisplayItem textItem(const QString &text, const QRectF &rect, int align = Qt::AlignLeft, bool clip = false, int pointSize = 14)
{
    DisplayItem it;
    it.name = text;
    it.rect = rect;
    it.font = QFont(QStringLiteral("Laksaman"), pointSize);
    it.hAlign = align;
    it.clip = clip;
    it.lines = {TextLine{text, QRectF(0, 0, rect.width(), rect.height())}};
    return it;
}

// A page of a PDF (the first by default) as a grey image at `dpi`, through pdftoppm.
QImage pdfPage(const QString &pdf, int dpi, int page = 1)
{
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"), QStringLiteral("-f"),
                                         QString::number(page), QStringLiteral("-l"), QString::number(page), pdf});
    p.waitForFinished(30000);
    return QImage::fromData(p.readAllStandardOutput());
}

// Each word of a PDF with its box in points, in drawing order, through pdftotext's boxes.
struct Word {
    QString text;
    QRectF box;
};
QList<Word> wordBoxes(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<Word> out;
    for (auto m = word.globalMatch(html); m.hasNext();) {
        const auto w = m.next();
        out.append({w.captured(5), QRectF(QPointF(w.captured(1).toDouble(), w.captured(2).toDouble()),
                                          QPointF(w.captured(3).toDouble(), w.captured(4).toDouble()))});
    }
    return out;
}

} // namespace

TEST(ReportPdf, CutTextsAndBarcodesCutOnlyThemselvesOnPaperAndInThePdf)
{
    // A barcode whose digits are wider than it, then memos that run on, are cut, and run on.
    PreparedPage page;
    page.size = QSizeF(210, 297);
    DisplayItem bars;
    bars.type = DisplayItem::Bars;
    bars.rect = QRectF(20, 10, 20, 12);
    bars.font = QFont(QStringLiteral("Laksaman"), 14);
    bars.clip = true;
    bars.bars = {QRectF(0, 0, 1, 6), QRectF(2, 0, 1, 6)};
    bars.lines = {TextLine{QStringLiteral("12345678901234567890"), QRectF(0, 6, 20, 6)}};
    page.items << bars << textItem(kLong, QRectF(20, 40, 20, 8)) << textItem(kLong, QRectF(20, 60, 20, 8), Qt::AlignLeft, true)
               << textItem(kLong, QRectF(20, 80, 20, 8));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("cut.pdf"));
    PdfFile file(pdf);
    file.write(page);
    file.finish();

    constexpr int dpi = 96;
    const struct {
        const char *name;
        QImage image;
    } drawn[] = {{"paper", renderPage(page, dpi)}, {"pdf", pdfPage(pdf, dpi)}};
    for (const auto &d : drawn) {
        ASSERT_FALSE(d.image.isNull()) << d.name;
        // Ink from 1 mm right of an item's box to 40 mm on, within its height.
        auto inkRightOf = [&](const QRectF &mm) {
            const double k = dpi / 25.4;
            for (int x = int((mm.right() + 1) * k); x < int((mm.right() + 40) * k); ++x)
                for (int y = int(mm.top() * k); y < int(mm.bottom() * k); ++y)
                    if (qGray(d.image.pixel(x, y)) < 128)
                        return true;
            return false;
        };
        EXPECT_FALSE(inkRightOf(page.items[0].rect)) << d.name << ": the barcode's digits are cut";
        EXPECT_TRUE(inkRightOf(page.items[1].rect)) << d.name << ": the memo after the barcode runs on";
        EXPECT_FALSE(inkRightOf(page.items[2].rect)) << d.name << ": the cut memo";
        EXPECT_TRUE(inkRightOf(page.items[3].rect)) << d.name << ": the memo after the cut one runs on";
    }
}

TEST(ReportPdf, TextsAreWhereDrawingThemOneByOnePutsThem)
{
    // Left, centred and right-aligned lines in two sizes, each text twice (the second time it
    // is drawn as shaped the first time), on two pages, against a file drawn text by text.
    const QStringList texts{QStringLiteral("ผู้ใหญ่ที่นี่ชื่นชม"), QStringLiteral("3.5"), kLong, QStringLiteral("ท21101 ภาษาไทย")};
    PreparedReport report;
    for (int p = 0; p < 2; ++p) {
        PreparedPage page;
        page.size = QSizeF(210, 297);
        double y = 10;
        for (const int align : {int(Qt::AlignLeft), int(Qt::AlignHCenter), int(Qt::AlignRight)})
            for (const int size : {12, 16})
                for (const QString &t : texts) {
                    page.items << textItem(t, QRectF(15 + 5 * p, y, 150, 8), align, false, size);
                    y += 8;
                }
        report.pages << page;
    }
    QTemporaryDir dir;
    const QString written = dir.filePath(QStringLiteral("written.pdf")), byHand = dir.filePath(QStringLiteral("by-hand.pdf"));
    exportPdf(report, written);
    {
        QPdfWriter w(byHand);
        w.setResolution(600);
        w.setPageMargins(QMarginsF(0, 0, 0, 0));
        w.setPageSize(QPageSize(QSizeF(210, 297), QPageSize::Millimeter));
        QPainter p(&w);
        const double k = 600 / 25.4;
        for (int i = 0; i < report.pages.size(); ++i) {
            if (i)
                w.newPage();
            for (const DisplayItem &it : report.pages[i].items) {
                p.setFont(it.font);
                const QFontMetricsF fm(it.font, &w);
                const QRectF box(it.rect.x() * k, it.rect.y() * k, it.rect.width() * k, it.rect.height() * k);
                const double free = box.width() - fm.horizontalAdvance(it.lines[0].text);
                const double x = box.left() + (it.hAlign == Qt::AlignRight ? free : it.hAlign == Qt::AlignHCenter ? free / 2 : 0);
                p.drawText(QPointF(x, box.top() + fm.ascent()), it.lines[0].text);
            }
        }
    }
    const QList<Word> expected = wordBoxes(byHand), got = wordBoxes(written);
    ASSERT_GT(expected.size(), 2 * 3 * 2 * 4);
    ASSERT_EQ(got.size(), expected.size());
    for (qsizetype i = 0; i < got.size(); ++i) {
        // The file drawn by hand keeps Qt's mapping of the shifted Thai marks (not mended).
        auto letters = [](QString t) { return t.removeIf([](QChar c) { return c.category() == QChar::Mark_NonSpacing || c.category() == QChar::Other_PrivateUse; }); };
        EXPECT_EQ(letters(got[i].text), letters(expected[i].text)) << i;
        const QRectF &a = got[i].box, &b = expected[i].box;
        EXPECT_TRUE(std::abs(a.left() - b.left()) < 0.05 && std::abs(a.top() - b.top()) < 0.05 && std::abs(a.right() - b.right()) < 0.05
                    && std::abs(a.bottom() - b.bottom()) < 0.05)
            << got[i].text.toStdString() << " at " << a.left() << "," << a.top() << " instead of " << b.left() << "," << b.top();
    }
}

TEST(ReportPdf, AFileThatCannotBeWrittenIsReportedAndADroppedOneWaitsForNothing)
{
    PreparedPage page;
    page.size = QSizeF(210, 297);
    page.items << textItem(kLong, QRectF(20, 20, 100, 8));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("no-such-folder/x.pdf"));
    QString message;
    try {
        PdfFile file(path);
        for (int i = 0; i < 40; ++i)
            file.write(page);
        file.finish();
    } catch (const Error &e) {
        message = e.message();
    }
    EXPECT_TRUE(message.contains(path)) << message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path));

    // Dropped on the way (a report that failed): no file is left under the name given, whether it
    // was given pages or none.
    const QString some = dir.filePath(QStringLiteral("some.pdf")), none = dir.filePath(QStringLiteral("none.pdf"));
    {
        PdfFile withPages(some);
        for (int i = 0; i < 30; ++i)
            withPages.write(page);
        PdfFile without(none);
    }
    EXPECT_FALSE(QFileInfo::exists(some));
    EXPECT_FALSE(QFileInfo::exists(none));
}

TEST(ReportPdf, PhotosKeptAsTheirFilesPrintAsTheirDecodedPictures)
{
    // A photo kept as its JPEG file is decoded by whichever side of the file's writer has time;
    // on every page it prints as the picture decoded beforehand does.
    QImage photo(120, 160, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb(x * 2, y, (x * y) % 256));
    QByteArray jpeg;
    QBuffer out(&jpeg);
    out.open(QIODevice::WriteOnly);
    ASSERT_TRUE(photo.save(&out, "JPEG", 85));
    PreparedReport asFile, decoded;
    for (int p = 0; p < 24; ++p) {
        PreparedPage page;
        page.size = QSizeF(210, 297);
        DisplayItem it;
        it.type = DisplayItem::Image;
        it.rect = QRectF(20 + p, 30, 30, 40);
        page.items << textItem(QStringLiteral("หน้า %1").arg(p + 1), QRectF(20, 10, 100, 8)) << it;
        page.items.last().imageFile = jpeg;
        asFile.pages << page;
        page.items.last().imageFile.clear();
        page.items.last().image = QImage::fromData(jpeg);
        decoded.pages << page;
    }
    QTemporaryDir dir;
    exportPdf(asFile, dir.filePath(QStringLiteral("file.pdf")));
    exportPdf(decoded, dir.filePath(QStringLiteral("decoded.pdf")));
    for (const int page : {1, 13, 24}) {
        const QImage got = pdfPage(dir.filePath(QStringLiteral("file.pdf")), 50, page);
        ASSERT_FALSE(got.isNull()) << page;
        EXPECT_EQ(got, pdfPage(dir.filePath(QStringLiteral("decoded.pdf")), 50, page)) << "page " << page;
        EXPECT_LT(qGray(got.pixel(int((21 + page + 15) / 25.4 * 50), int(50 / 25.4 * 50))), 250) << "page " << page << ": the photo is drawn";
    }
}

TEST(ReportPdf, ThaiMarksOfEveryFontAreCopiedAsTheThaiLettersTheyAre)
{
    // Tone marks over upper vowels and tall letters are drawn with the font's shifted glyphs;
    // text copied or searched in the file gives the Thai marks, not the glyphs' private codes,
    // in each font embedded (two sizes of two weights, on two pages).
    const QString text = QStringLiteral("ที่นี่ ผู้ใหญ่ ปี่ ฟ้า น้ำ ชื่นชม");
    PreparedReport report;
    for (int p = 0; p < 2; ++p) {
        PreparedPage page;
        page.size = QSizeF(210, 297);
        for (const int size : {12, 16})
            for (const bool bold : {false, true}) {
                page.items << textItem(text, QRectF(20, 20 + page.items.size() * 10, 150, 8), Qt::AlignHCenter, false,
                                       size);
                page.items.last().font.setBold(bold);
            }
        report.pages << page;
    }
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("marks.pdf"));
    exportPdf(report, pdf);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(bytes.count("begincmap"), 2) << "two fonts embedded";
    static const QRegularExpression privateCode(QStringLiteral("<F7[01][0-9A-F]>"));
    EXPECT_FALSE(privateCode.match(QString::fromLatin1(bytes)).hasMatch());
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    const QString copied = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_EQ(copied.count(QStringLiteral("ชื่นชม")), 8) << copied.toStdString();
    EXPECT_FALSE(copied.contains(QRegularExpression(QStringLiteral("[\\x{F700}-\\x{F71A}]")))) << copied.toStdString();
}
