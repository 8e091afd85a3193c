// Reports made a few students at a time: pages handed on as each student is done, the preview's
// pages made again a chunk at a time, and the files written from them, all equal to the report
// made whole; details read a few students at a time.

#include <gtest/gtest.h>

#include "ReportTestSupport.h"
#include "db/Database.h"
#include "report/Render.h"
#include "report/PageStore.h"
#include "report/ReportPages.h"
#include "report/TableExport.h"
#include "report/ui/ReportPrinter.h"
#include "support/TestSupport.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <cstring>
#include <functional>

using namespace report;

namespace {

constexpr int kStudents = 23;

// The columns fixture (three columns, page numbers "n / total", a title per student) over many
// students: student i has i % 13 lines, every fourth forcing a new column, so students take one
// or two pages.
void loadStudents(Report &r)
{
    r.loadFile(testsupport::fixture(QStringLiteral("report/columns.fr3")));
    QList<QVariantList> students, lines;
    for (int s = 1; s <= kStudents; ++s) {
        students.append({s, QStringLiteral("นักเรียน %1").arg(s)});
        for (int l = 0; l < s % 13; ++l)
            lines.append({s, QStringLiteral("S%1-%2").arg(s).arg(l), l % 4 == 3 ? "L" : "", 20});
    }
    r.bindDataset(QStringLiteral("Students"), std::make_shared<MemoryDataSource>(QStringList{"SID", "NAME"}, students));
    r.bindDataset(QStringLiteral("Lines"), DatasetBinding{std::make_shared<MemoryDataSource>(QStringList{"SID", "TEXT", "BRK", "H"}, lines),
                                                          {}, QStringLiteral("Students"), QStringLiteral("SID"), QStringLiteral("SID")});
    r.setMainDataset(QStringLiteral("Students"));
}

// The report made whole (the expected pages) and a second one to make in parts.
struct TwoReports {
    Report whole, parts;
    PreparedReport expected;
    TwoReports()
    {
        loadStudents(whole);
        expected = whole.prepare();
        loadStudents(parts);
    }
};

struct CollectingSink : PageSink {
    QVector<PreparedPage> pages;
    void addPage(PreparedPage &&page) override { pages.append(std::move(page)); }
};


} // namespace

TEST(ReportStreaming, EachStudentsPagesReachTheSinkBeforeTheNextStudentStarts)
{
    TwoReports two;
    const PreparedReport &expected = two.expected;
    Report &r = two.parts;
    ASSERT_GT(expected.pages.size(), kStudents); // some students take two pages
    CollectingSink sink;
    QList<int> pagesAtRowStart;
    r.setMainRowHandler([&](int) { pagesAtRowStart << int(sink.pages.size()); });
    const StreamedReport out = r.prepareTo(sink);
    EXPECT_FALSE(out.cancelled);
    EXPECT_EQ(out.pageCount, expected.pages.size());
    ASSERT_EQ(sink.pages.size(), expected.pages.size());
    // The page total printed on every page asks for a counting pass first, then the pages.
    ASSERT_EQ(pagesAtRowStart.size(), 2 * kStudents);
    for (int s = 0; s < kStudents; ++s) {
        // When student s starts, exactly the pages of the students before are out: the first
        // page handed on after it is student s's title page.
        const int first = pagesAtRowStart[kStudents + s];
        ASSERT_LT(first, sink.pages.size()) << s;
        const auto title = reporttest::itemsNamed(sink.pages[first], QStringLiteral("StudentName"));
        ASSERT_EQ(title.size(), 1) << s;
        EXPECT_EQ(title[0]->plainText(), QStringLiteral("ชื่อ นักเรียน %1").arg(s + 1));
    }
    for (int p = 0; p < expected.pages.size(); ++p)
        EXPECT_EQ(testsupport::pageContent(sink.pages[p]), testsupport::pageContent(expected.pages[p])) << "page " << p + 1;
}

TEST(ReportStreaming, PreviewPagesAreMadeAgainAChunkAtATimeAndEqualTheWholeReport)
{
    TwoReports two;
    const PreparedReport &expected = two.expected;
    ReportPages pages(two.parts, 4);
    QList<int> progress;
    // The page total is counted first, then every row is laid out knowing it.
    ASSERT_TRUE(pages.open(nullptr, [&](int done, int rows) {
        EXPECT_EQ(rows, 2 * kStudents);
        progress << done;
    }));
    EXPECT_EQ(progress, (QList<int>{4, 8, 12, 16, 20, 23, 27, 31, 35, 39, 43, 46}));
    ASSERT_EQ(pages.pageCount(), expected.pages.size());
    // Backwards, then forwards: chunks are read back, with the page numbers and the total of
    // the whole report ("n / total"), and no more than two chunks are ever held.
    int mostHeld = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < pages.pageCount(); ++i) {
            const int p = pass == 0 ? pages.pageCount() - 1 - i : i;
            EXPECT_EQ(testsupport::pageContent(pages.page(p)), testsupport::pageContent(expected.pages[p])) << "page " << p + 1;
            mostHeld = std::max(mostHeld, pages.pagesHeld());
        }
    EXPECT_GT(pages.chunksRead(), 6);
    EXPECT_LE(mostHeld, 2 * 4 * 2); // two chunks of four students of at most two pages
    EXPECT_EQ(pages.page(pages.pageCount()).items.size(), 0); // past the end: a blank page
}

// The PDF drawn beside the preview, when the students are laid out slower than their pages are
// drawn: the drawing takes each page as it is made (not the chunk once it is done), and the file
// copied by the export is the report made whole, each page once and in its place.
TEST(ReportStreaming, ThePdfDrawnAlongsideTakesThePagesAsTheyAreLaidOut)
{
    TwoReports two;
    two.parts.setMainRowHandler([](int) { QThread::msleep(4); });
    ReportPages pages(two.parts, 4);
    const QString title = QStringLiteral("ปพ.1");
    pages.drawPdfAlongside(title);
    ASSERT_TRUE(pages.open());
    EXPECT_GT(pages.pagesDrawnAsLaidOut(), kStudents / 2);
    EXPECT_FALSE(pages.drawnPdf(title, nullptr).isEmpty());
    QTemporaryDir dir;
    exportPdf(two.expected, dir.filePath(QStringLiteral("whole.pdf")), title);
    exportPdf(pages, dir.filePath(QStringLiteral("drawn.pdf")), title);
    const QString text = reporttest::pdfRawText(dir.filePath(QStringLiteral("whole.pdf")));
    EXPECT_EQ(reporttest::pdfRawText(dir.filePath(QStringLiteral("drawn.pdf"))), text);
    EXPECT_EQ(testsupport::readFile(dir.filePath(QStringLiteral("drawn.pdf"))).count("/Type /Page\n"),
              testsupport::readFile(dir.filePath(QStringLiteral("whole.pdf"))).count("/Type /Page\n"));
}

TEST(ReportStreaming, FilesWrittenFromRemadePagesEqualThoseOfTheWholeReport)
{
    TwoReports two;
    const PreparedReport &expected = two.expected;
    ReportPages pages(two.parts, 5);
    ASSERT_TRUE(pages.open());
    QTemporaryDir dir;
    auto path = [&dir](const QString &name) { return dir.filePath(name); };

    exportPdf(expected, path("whole.pdf"));
    exportPdf(pages, path("chunks.pdf"));
    const QString text = reporttest::pdfRawText(path("whole.pdf"));
    EXPECT_TRUE(text.contains(QStringLiteral("นักเรียน %1").arg(kStudents))) << text.toStdString();
    EXPECT_EQ(reporttest::pdfRawText(path("chunks.pdf")), text);

    const struct {
        const char *name;
        std::function<void(const QString &)> fromWhole, fromChunks;
    } writers[] = {
        {"csv", [&](const QString &p) { exportCsv(expected, p); }, [&](const QString &p) { exportCsv(pages, p); }},
        {"html", [&](const QString &p) { exportHtml(expected, p, "t"); }, [&](const QString &p) { exportHtml(pages, p, "t"); }},
    };
    for (const auto &w : writers) {
        w.fromWhole(path(QStringLiteral("whole.") + w.name));
        w.fromChunks(path(QStringLiteral("chunks.") + w.name));
        const QByteArray bytes = testsupport::readFile(path(QStringLiteral("whole.") + w.name));
        EXPECT_GT(bytes.size(), 1000) << w.name;
        EXPECT_EQ(testsupport::readFile(path(QStringLiteral("chunks.") + w.name)), bytes) << w.name;
    }
}

// The preview's pages are laid out once: browsing them, printing them and writing them to PDF,
// JPEG and CSV lays out no row again, and every output equals the report made whole. The
// temporary folder holds the file of laid-out pages alone, while the pages are open and while
// they are written to PDF (the PDF's new file is made beside the file chosen). Should the file
// of laid-out pages not be made (no room for it), chunks are made again instead, with the same
// pages.
TEST(ReportStreaming, PagesLaidOutOnceServeThePreviewThePrinterAndEveryExport)
{
    const struct {
        const char *name;
        bool fileMade;
    } cases[] = {{"file of laid-out pages", true}, {"no file can be made", false}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        TwoReports two;
        int rowsStarted = 0;
        two.parts.setMainRowHandler([&rowsStarted](int) { ++rowsStarted; });
        QTemporaryDir dir, temp;
        const QByteArray tmp = qgetenv("TMPDIR");
        const auto restoreTemp = qScopeGuard([&tmp] { qputenv("TMPDIR", tmp); });
        QFile blocker(dir.filePath(QStringLiteral("not-a-folder")));
        if (!k.fileMade) {
            // The temporary folder is a file: no file can be made in it.
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
            qputenv("TMPDIR", blocker.fileName().toUtf8());
        } else {
            qputenv("TMPDIR", QFile::encodeName(temp.path()));
        }
        // The files in the temporary folder, by their names in it.
        auto tempFiles = [&temp] {
            QStringList files;
            QDirIterator it(temp.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext())
                files << it.nextFileInfo().fileName();
            return files;
        };
        const QStringList pageFile = k.fileMade ? QStringList{QStringLiteral("pages")} : QStringList{};
        ReportPages pages(two.parts, 4);
        const bool opened = pages.open();
        ASSERT_TRUE(opened);
        auto sameFilesInTemp = [&](const char *when) {
            QStringList files = tempFiles();
            files.removeAll(core::OwnedFolder::lockName()); // the folder's owner
            EXPECT_EQ(files, pageFile) << when;
        };
        sameFilesInTemp("opened");
        // Counted, then laid out: each row twice (the page total is printed), and not again.
        EXPECT_EQ(rowsStarted, 2 * kStudents);
        EXPECT_EQ(pages.rowsLaidOut(), 2 * kStudents);
        ASSERT_EQ(pages.pageCount(), two.expected.pages.size());
        for (int p = pages.pageCount() - 1; p >= 0; --p)
            EXPECT_EQ(testsupport::pageContent(pages.page(p)), testsupport::pageContent(two.expected.pages[p]))
                << "page " << p + 1;

        auto path = [&dir](const QString &name) { return dir.filePath(name); };
        exportPdf(two.expected, path("whole.pdf"));
        exportPdf(pages, path("preview.pdf"));
        sameFilesInTemp("written to PDF");
        qputenv("TMPDIR", tmp);
        exportCsv(two.expected, path("whole.csv"));
        exportCsv(pages, path("preview.csv"));
        const QStringList images = exportJpeg(pages, path("page.jpg"), 30);
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path("printed.pdf"));
        const ui::PrintOutcome printed = ui::printPages(printer, pages);
        EXPECT_TRUE(printed.printed) << printed.message.toStdString();

        EXPECT_EQ(reporttest::pdfRawText(path("preview.pdf")), reporttest::pdfRawText(path("whole.pdf")));
        EXPECT_EQ(testsupport::readFile(path("preview.csv")), testsupport::readFile(path("whole.csv")));
        EXPECT_EQ(images.size(), two.expected.pages.size());
        EXPECT_EQ(reporttest::pdfRawText(path("printed.pdf")).count(QStringLiteral("ชื่อ นักเรียน")), kStudents);
        if (k.fileMade) {
            EXPECT_EQ(rowsStarted, 2 * kStudents);
            EXPECT_EQ(pages.chunksRemade(), 0);
            EXPECT_GT(pages.chunksRead(), 0);
        } else {
            EXPECT_GT(pages.chunksRemade(), 0);
            EXPECT_GT(rowsStarted, 2 * kStudents);
        }
    }
}

namespace {

// Everything a renderer reads of an item.
QString describe(const DisplayItem &it)
{
    QStringList lines;
    for (const TextLine &l : it.lines)
        lines << QStringLiteral("%1@%2,%3,%4,%5").arg(l.text).arg(l.box.x()).arg(l.box.y()).arg(l.box.width()).arg(l.box.height());
    QStringList geometry;
    for (const QRectF &b : it.bars)
        geometry << QStringLiteral("%1,%2,%3,%4").arg(b.x()).arg(b.y()).arg(b.width()).arg(b.height());
    for (const QPointF &pt : it.points)
        geometry << QStringLiteral("%1,%2").arg(pt.x()).arg(pt.y());
    const QImage img = it.image;
    return QStringList{QString::number(it.type), it.name,
                       QStringLiteral("%1,%2,%3,%4").arg(it.rect.x(), 0, 'g', 17).arg(it.rect.y(), 0, 'g', 17)
                           .arg(it.rect.width(), 0, 'g', 17).arg(it.rect.height(), 0, 'g', 17),
                       it.fill.isValid() ? it.fill.name(QColor::HexArgb) : QStringLiteral("none"), QString::number(it.frameSides),
                       it.penColor.name(QColor::HexArgb), QString::number(it.penWidth, 'g', 17), QString::number(it.penStyle),
                       it.font.toString(), it.textColor.isValid() ? it.textColor.name(QColor::HexArgb) : QStringLiteral("none"),
                       QString::number(it.hAlign), QString::number(it.rotation), QString::number(it.clip), QString::number(it.overflows),
                       it.overflowText, lines.join('|'), QString::fromLatin1(it.imageFile.toHex()), it.html, geometry.join('|'),
                       QString::number(it.radius),
                       QStringLiteral("%1 %2x%3 %4 %5 %6").arg(img.format()).arg(img.width()).arg(img.height()).arg(img.dotsPerMeterX())
                           .arg(img.colorCount()).arg(QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(img.constBits()),
                                                                                 img.isNull() ? 0 : img.sizeInBytes()).toHex()))}
        .join(QLatin1Char('\n'));
}

} // namespace

// Pages read back from the file of laid-out pages are the pages written, every part of every
// item: texts with their lines, fonts, colours (and none), frames, turned and cut texts, texts
// that overflow, pictures kept once and pictures written with their page (past the pictures
// kept, each student's own), photo files, rich text, bars and polygons; a chunk of no pages too.
TEST(ReportStreaming, PagesReadBackFromTheirFileAreThePagesWritten)
{
    auto picture = [](int seed, QImage::Format format) {
        QImage img(7 + seed % 5, 5, format);
        if (format == QImage::Format_Indexed8) {
            img.setColorTable({qRgb(0, 0, 0), qRgb(200, 10, 30), qRgba(1, 2, 3, 4)});
            img.fill(seed % 3);
        } else {
            img.fill(QColor::fromHsv(seed * 13 % 360, 200, 200, 100 + seed % 100));
        }
        img.setDotsPerMeterX(3780 + seed);
        return img;
    };
    const QImage logo = picture(0, QImage::Format_ARGB32);
    QVector<QVector<PreparedPage>> chunks;
    for (int c = 0; c < 3; ++c) {
        QVector<PreparedPage> pages;
        for (int p = 0; p < (c == 1 ? 0 : 20); ++p) {
            PreparedPage page;
            page.size = p % 2 ? QSizeF(210, 297) : QSizeF(215.9, 279.4);
            DisplayItem text;
            text.name = QStringLiteral("ชื่อ%1").arg(p % 3);
            text.rect = QRectF(10.125 + p, 20.5, 80.25, 9.75);
            text.fill = p % 2 ? QColor() : QColor(250, 240, 230);
            text.frameSides = p % 16;
            text.penColor = QColor(10, 20, 30, 128);
            text.penWidth = 0.35;
            text.penStyle = Qt::DashDotLine;
            text.font = QFont(QStringLiteral("TH SarabunPSK"), 14 + p % 3, p % 2 ? QFont::Bold : QFont::Normal, p % 4 == 1);
            text.textColor = p % 3 ? QColor(Qt::black) : QColor();
            text.hAlign = p % 2 ? Qt::AlignRight : Qt::AlignHCenter;
            text.rotation = p % 5 ? 0 : 90;
            text.clip = p % 2;
            text.overflows = p % 3 == 0;
            text.overflowText = text.overflows ? QStringLiteral("นายวรเชษฐ์ศักดิ์สิทธิ์ %1").arg(p) : QString();
            text.lines = {TextLine{QStringLiteral("เด็กชายสมชาย %1").arg(p), QRectF(0.5, 0.25, 79, 5)},
                          TextLine{QString(), QRectF(0.5, 5.25, 79, 5)}, TextLine{QStringLiteral("๑๒๓ ก.ข."), QRectF(1, 10, 2, 3)}};
            page.items << text;
            DisplayItem image;
            image.type = DisplayItem::Image;
            image.name = QStringLiteral("Picture1");
            image.rect = QRectF(150, 10, 30, 40);
            image.image = p % 2 ? logo : picture(c * 20 + p + 1, p % 4 ? QImage::Format_RGB32 : QImage::Format_Indexed8);
            page.items << image;
            DisplayItem photo;
            photo.type = DisplayItem::Image;
            photo.imageFile = QByteArray("\xff\xd8 photo of ") + QByteArray::number(p);
            photo.rect = QRectF(150, 60, 30, 40);
            DisplayItem rich;
            rich.type = DisplayItem::Rich;
            rich.html = QStringLiteral("<b>หมายเหตุ</b> %1").arg(p);
            DisplayItem bars;
            bars.type = DisplayItem::Bars;
            bars.bars = {QRectF(0, 0, 0.5, 10), QRectF(1, 0, 0.25, 10)};
            bars.lines = {TextLine{QStringLiteral("12345"), QRectF(0, 10, 20, 3)}};
            DisplayItem shape;
            shape.type = p % 2 ? DisplayItem::Polygon : DisplayItem::RoundRect;
            shape.points = {QPointF(1, 2), QPointF(3.5, 4.25), QPointF(5, 0)};
            shape.radius = 2.5;
            DisplayItem line;
            line.type = DisplayItem::Line;
            line.rect = QRectF(QPointF(10, 100), QPointF(200, 100.5));
            page.items << photo << rich << bars << shape << line;
            pages << page;
        }
        chunks << pages;
    }
    PageStore store;
    QList<int> numbers;
    for (const auto &pages : chunks)
        numbers << store.append(pages);
    ASSERT_EQ(numbers, (QList<int>{0, 1, 2}));
    for (int c : {2, 0, 1, 2}) { // out of order, and again
        SCOPED_TRACE("chunk " + std::to_string(c));
        const std::optional<QVector<PreparedPage>> back = store.read(c);
        ASSERT_TRUE(back);
        ASSERT_EQ(back->size(), chunks[c].size());
        for (int p = 0; p < back->size(); ++p) {
            EXPECT_EQ((*back)[p].size, chunks[c][p].size);
            ASSERT_EQ((*back)[p].items.size(), chunks[c][p].items.size());
            for (int i = 0; i < chunks[c][p].items.size(); ++i)
                EXPECT_EQ(describe((*back)[p].items[i]).toStdString(), describe(chunks[c][p].items[i]).toStdString())
                    << "page " << p << " item " << i;
        }
    }
    EXPECT_FALSE(store.read(3));
    EXPECT_FALSE(store.failed());
}

// Items are kept as what differs from the item before of their object: each part of an item,
// changed alone between items of one object (and changed back), cleared, or given where the item
// before had none, reads back as written, as do items of other objects between them.
TEST(ReportStreaming, EachPartOfAnItemReadsBackWhenItAloneChanges)
{
    DisplayItem full;
    full.name = QStringLiteral("DBTableGPCOL10");
    full.rect = QRectF(10.125, 20.5, 80.25, 9.75);
    full.fill = QColor(250, 240, 230);
    full.frameSides = 15;
    full.penColor = QColor(10, 20, 30, 128);
    full.penWidth = 0.35;
    full.penStyle = Qt::DashLine;
    full.font = QFont(QStringLiteral("TH SarabunPSK"), 14, QFont::Bold);
    full.textColor = QColor(Qt::darkBlue);
    full.hAlign = Qt::AlignHCenter;
    full.rotation = 90;
    full.clip = true;
    full.overflows = true;
    full.overflowText = QStringLiteral("วิทยาศาสตร์และเทคโนโลยีเพิ่มเติม");
    full.lines = {TextLine{QStringLiteral("วิทยาศาสตร์"), QRectF(0.5, 0.25, 79, 5)},
                  TextLine{QStringLiteral("๓.๕"), QRectF(0.5, 5.25, 79, 5)}};
    QImage seal(6, 4, QImage::Format_RGB32);
    seal.fill(Qt::red);
    full.image = seal;
    full.imageFile = QByteArray("\xff\xd8 photo");
    full.html = QStringLiteral("<b>หมายเหตุ</b>");
    full.bars = {QRectF(0, 0, 0.5, 10)};
    full.points = {QPointF(1, 2), QPointF(3.5, 4.25)};
    full.radius = 2.5;
    const struct {
        const char *part;
        std::function<void(DisplayItem &)> change;
    } cases[] = {
        {"type", [](DisplayItem &it) { it.type = DisplayItem::Rect; }},
        {"left", [](DisplayItem &it) { it.rect.moveLeft(11); }},
        {"top", [](DisplayItem &it) { it.rect.moveTop(30.0625); }},
        {"width", [](DisplayItem &it) { it.rect.setWidth(1e-9); }},
        {"height", [](DisplayItem &it) { it.rect.setHeight(0); }},
        {"fill", [](DisplayItem &it) { it.fill = QColor(); }},
        {"frame", [](DisplayItem &it) { it.frameSides = 5; }},
        {"pen colour", [](DisplayItem &it) { it.penColor = QColor(Qt::green); }},
        {"pen width", [](DisplayItem &it) { it.penWidth = 0.1; }},
        {"pen style", [](DisplayItem &it) { it.penStyle = Qt::NoPen; }},
        {"font", [](DisplayItem &it) { it.font.setPointSize(12); }},
        {"text colour", [](DisplayItem &it) { it.textColor = QColor(); }},
        {"alignment", [](DisplayItem &it) { it.hAlign = Qt::AlignRight; }},
        {"rotation", [](DisplayItem &it) { it.rotation = 0; }},
        {"cut", [](DisplayItem &it) { it.clip = false; }},
        {"overflow", [](DisplayItem &it) { it.overflows = false; }},
        {"overflow text", [](DisplayItem &it) { it.overflowText.clear(); }},
        {"a line's text", [](DisplayItem &it) { it.lines[1].text = QStringLiteral("4"); }},
        {"a line's text emptied", [](DisplayItem &it) { it.lines[0].text.clear(); }},
        {"a line's box", [](DisplayItem &it) { it.lines[1].box.moveTop(6); }},
        {"a line more", [](DisplayItem &it) { it.lines << TextLine{QStringLiteral("ผ"), QRectF(1, 2, 3, 4)}; }},
        {"no lines", [](DisplayItem &it) { it.lines.clear(); }},
        {"picture", [](DisplayItem &it) { it.image = QImage(); }},
        {"photo", [](DisplayItem &it) { it.imageFile = QByteArray("\xff\xd8 another photo"); }},
        {"no photo", [](DisplayItem &it) { it.imageFile.clear(); }},
        {"rich text", [](DisplayItem &it) { it.html.clear(); }},
        {"bars", [](DisplayItem &it) { it.bars << QRectF(1, 0, 0.25, 10); }},
        {"points", [](DisplayItem &it) { it.points.clear(); }},
        {"radius", [](DisplayItem &it) { it.radius = 0; }},
    };
    QVector<PreparedPage> pages;
    for (const auto &c : cases) {
        DisplayItem changed = full;
        c.change(changed);
        DisplayItem other; // another object between them
        other.name = QStringLiteral("Memo1");
        other.lines = {TextLine{QString::fromUtf8(c.part), QRectF(0, 0, 50, 5)}};
        DisplayItem fresh = changed; // an object's first item: written against an item as it starts
        fresh.name = QStringLiteral("new ") + QString::fromUtf8(c.part);
        pages << PreparedPage{QSizeF(210, 297), {full, other, changed, full, fresh, changed}};
    }
    PageStore store;
    ASSERT_EQ(store.append(pages), 0);
    const std::optional<QVector<PreparedPage>> back = store.read(0);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), pages.size());
    for (qsizetype p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(cases[p].part);
        ASSERT_EQ((*back)[p].items.size(), pages[p].items.size());
        for (qsizetype i = 0; i < pages[p].items.size(); ++i)
            EXPECT_EQ(describe((*back)[p].items[i]).toStdString(), describe(pages[p].items[i]).toStdString()) << "item " << i;
    }
}

// A report of photos: every student's photo on each of the student's pages (read again for each,
// so never the same object twice), more pictures than the store keeps in memory. Each picture is
// in the file once, the records are compressed, and the pages read back are the pages written.
TEST(ReportStreaming, EachPictureIsInTheFileOfPagesOnce)
{
    QRandomGenerator rng(65);
    auto noise = [&rng](qsizetype n) {
        QByteArray b(n, Qt::Uninitialized);
        for (char &c : b)
            c = char(rng.bounded(256));
        return b;
    };
    const int students = 40, pagesEach = 3;
    QList<QByteArray> photos;
    QList<QImage> pictures;
    qint64 pictureBytes = 0;
    for (int s = 0; s < students; ++s) {
        photos << QByteArray("\xff\xd8") + noise(12000 + s);
        QImage img(60, 80, QImage::Format_RGB32);
        const QByteArray pixels = noise(img.sizeInBytes());
        std::memcpy(img.bits(), pixels.constData(), size_t(pixels.size()));
        pictures << img;
        pictureBytes += photos.last().size() + img.sizeInBytes();
    }
    QVector<QVector<PreparedPage>> chunks(4);
    for (int s = 0; s < students; ++s)
        for (int p = 0; p < pagesEach; ++p) {
            PreparedPage page;
            page.size = QSizeF(210, 297);
            DisplayItem name;
            name.lines = {
                TextLine{QStringLiteral("นางสาวกนกวรรณ แก้วประเสริฐ %1 หน้า %2").arg(s).arg(p + 1), QRectF(1, 1, 80, 5)}};
            DisplayItem photo;
            photo.type = DisplayItem::Image;
            photo.imageFile = QByteArray(photos[s].constData(), photos[s].size()); // read again
            DisplayItem picture;
            picture.type = DisplayItem::Image;
            picture.image = pictures[s].copy(); // made again
            page.items << name << photo << picture;
            chunks[s * 4 / students] << page;
        }
    PageStore store;
    for (const auto &pages : chunks)
        ASSERT_GE(store.append(pages), 0);
    EXPECT_LT(store.size(), pictureBytes + 64 * 1024) << "each picture once: " << pictureBytes << " bytes of pictures";
    for (int c : {3, 0, 2, 1}) {
        SCOPED_TRACE("chunk " + std::to_string(c));
        const std::optional<QVector<PreparedPage>> back = store.read(c);
        ASSERT_TRUE(back);
        ASSERT_EQ(back->size(), chunks[c].size());
        for (int p = 0; p < back->size(); ++p) {
            const QVector<DisplayItem> &items = (*back)[p].items, &written = chunks[c][p].items;
            ASSERT_EQ(items.size(), 3);
            EXPECT_EQ(items[0].lines.value(0).text, written[0].lines.value(0).text);
            EXPECT_EQ(items[1].imageFile, written[1].imageFile) << "page " << p;
            EXPECT_EQ(items[2].image, written[2].image) << "page " << p;
        }
    }
}

// The Thai marks are mended in the PDF's font tables, which a long report puts megabytes into
// the file.
TEST(ReportStreaming, ThaiMarksAreMendedFarIntoALongPdf)
{
    QImage noise(1500, 1500, QImage::Format_RGB32);
    QRandomGenerator gen(7);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, gen.generate());
    PreparedPage page;
    page.size = QSizeF(210, 297);
    DisplayItem picture;
    picture.type = DisplayItem::Image;
    picture.rect = QRectF(10, 50, 100, 100);
    picture.image = noise;
    DisplayItem text;
    text.font = QFont(QStringLiteral("Laksaman"), 16);
    text.rect = QRectF(10, 10, 150, 10);
    text.lines = {TextLine{QStringLiteral("ผู้ใหญ่ที่นี่ชื่นชม"), QRectF(0, 0, 150, 10)}};
    page.items << picture << text;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("long.pdf"));
    PdfFile file(pdf);
    file.write(page);
    file.finish();
    ASSERT_GT(QFileInfo(pdf).size(), 2 << 20); // past the first blocks the mending reads
    const QString got = reporttest::pdfRawText(pdf)
                            .remove(QRegularExpression(QStringLiteral("\\s")))
                            .normalized(QString::NormalizationForm_D);
    EXPECT_TRUE(got.contains(QStringLiteral("ผู้ใหญ่ที่นี่ชื่นชม").normalized(QString::NormalizationForm_D))) << got.toStdString();
}

// The lines in a table, written line by line across the students (so that every student's rows
// are spread over most of the table) with lines of a student who is not printed among them;
// student 13 has none (the first of a read of three keys). Returns the students' keys.
QStringList writeLinesTable(db::Database &db)
{
    db.exec(QStringLiteral("CREATE TABLE Lines (SID TEXT, TEXT TEXT, BRK TEXT, H INTEGER)"));
    QStringList keys;
    for (int s = 1; s <= kStudents; ++s)
        keys << QString::number(s);
    for (int l = 0; l < 13; ++l) {
        for (int s = 1; s <= kStudents; ++s)
            if (l < s % 13)
                db.exec(QStringLiteral("INSERT INTO Lines VALUES (?,?,?,?)"),
                        {QString::number(s), QStringLiteral("S%1-%2").arg(s).arg(l), l % 4 == 3 ? "L" : "", 20});
        db.exec(QStringLiteral("INSERT INTO Lines VALUES ('99', 'S99', '', 20)"));
    }
    return keys;
}

TEST(ReportStreaming, DetailsReadAFewKeysAtATimeGiveTheWholeReportsPagesAndOnlyEachStudentsOwnLines)
{
    db::Database db(QStringLiteral(":memory:"));
    const QStringList keys = writeLinesTable(db);
    const auto keyed = keyedTableSource(db, QStringLiteral("Lines"), QStringLiteral("SID, TEXT, BRK, H"), QStringLiteral("SID"),
                                        QStringLiteral("rowid"), keys, 3);

    // Read as a plain table: every listed student's rows, student after student, none of 99.
    const auto whole = queryDataSource(db, QStringLiteral("SELECT SID, TEXT, BRK, H FROM Lines WHERE SID <> '99' "
                                                          "ORDER BY CAST(SID AS INTEGER), rowid"));
    ASSERT_EQ(keyed->rowCount(), whole->rowCount());
    for (int r = whole->rowCount() - 1; r >= 0; --r) // backwards: every group is read again
        for (int f = 0; f < 4; ++f)
            ASSERT_EQ(keyed->value(r, f), whole->value(r, f)) << r;
    ASSERT_TRUE(keyed->findsRowsBy(0));
    EXPECT_FALSE(keyed->findsRowsBy(1));
    for (const QString &k : keys) {
        const QList<int> rows = keyed->rowsWith(0, k);
        EXPECT_EQ(rows.size(), k.toInt() % 13) << k.toStdString();
        for (int r : rows)
            EXPECT_EQ(keyed->value(r, 0).toString(), k);
    }
    // A student not listed is read on his own.
    const QList<int> other = keyed->rowsWith(0, QStringLiteral("99"));
    ASSERT_EQ(other.size(), 13);
    EXPECT_EQ(keyed->value(other.last(), 1).toString(), QStringLiteral("S99"));

    // As the detail of the students: the same pages as the lines held whole, made in order and
    // made again out of order by the preview.
    TwoReports two;
    Report &r = two.parts;
    r.bindDataset(QStringLiteral("Lines"), DatasetBinding{keyedTableSource(db, QStringLiteral("Lines"), QStringLiteral("SID, TEXT, BRK, H"),
                                                                           QStringLiteral("SID"), QStringLiteral("rowid"), keys, 3),
                                                          {}, QStringLiteral("Students"), QStringLiteral("SID"), QStringLiteral("SID")});
    const PreparedReport made = r.prepare();
    ASSERT_EQ(made.pages.size(), two.expected.pages.size());
    for (int p = 0; p < made.pages.size(); ++p)
        EXPECT_EQ(testsupport::pageContent(made.pages[p]), testsupport::pageContent(two.expected.pages[p])) << "page " << p + 1;
    ReportPages pages(r, 4);
    ASSERT_TRUE(pages.open());
    for (int p = pages.pageCount() - 1; p >= 0; --p)
        EXPECT_EQ(testsupport::pageContent(pages.page(p)), testsupport::pageContent(two.expected.pages[p])) << "page " << p + 1;
}

TEST(ReportStreaming, DetailsReadAFewKeysAtATimeGiveEveryFieldWhenItIsFirstAskedForInALaterRead)
{
    // After its first read a keyed source reads only the fields asked for so far: a field first
    // asked for in a later group, or again after the groups before were dropped, still has the
    // table's value, row by row, however its columns were named.
    db::Database db(QStringLiteral(":memory:"));
    const QStringList keys = writeLinesTable(db);
    const auto whole = queryDataSource(db,
                                       QStringLiteral("SELECT SID, TEXT, BRK, H FROM Lines WHERE SID <> '99' "
                                                      "ORDER BY CAST(SID AS INTEGER), rowid"));
    const struct {
        const char *columns;
        int fields; // of the source; its first four are those of `whole`
    } cases[] = {
        {"SID, TEXT, BRK, H", 4},
        {"*", 4},
        {"\"SID\", \"TEXT\", \"BRK\", \"H\"", 4},
        {"SID, TEXT, BRK, H, TEXT || '' AS T2", 5}, // an expression: read whole every time
        {"SID, TEXT, BRK, H, TEXT", 5},             // a name twice
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.columns);
        const auto keyed = keyedTableSource(db, QStringLiteral("Lines"), QString::fromLatin1(c.columns),
                                            QStringLiteral("SID"), QStringLiteral("rowid"), keys, 3);
        ASSERT_EQ(keyed->fieldNames().size(), c.fields);
        ASSERT_EQ(keyed->rowCount(), whole->rowCount());
        const int rows = whole->rowCount(), third = rows / 3;
        // The key in the first third, then the text from a later group on, then everything
        // backwards (every group read again), the height asked for first there.
        for (int r = 0; r < third; ++r)
            ASSERT_EQ(keyed->value(r, 0), whole->value(r, 0)) << r;
        for (int r = third; r < rows; ++r) {
            ASSERT_EQ(keyed->value(r, 1), whole->value(r, 1)) << r;
            ASSERT_EQ(keyed->value(r, 0), whole->value(r, 0)) << r;
        }
        for (int r = rows - 1; r >= 0; --r)
            for (int f : {3, 2, 1, 0})
                ASSERT_EQ(keyed->value(r, f), whole->value(r, f)) << r << " " << f;
        if (c.fields == 5) {
            for (int r = 0; r < rows; ++r)
                ASSERT_EQ(keyed->value(r, 4), whole->value(r, 1)) << r;
        }
        EXPECT_EQ(keyed->value(0, c.fields), QVariant());
        EXPECT_EQ(keyed->value(0, -1), QVariant());
    }
}

TEST(ReportStreaming, DetailsWrittenKeyAfterKeyAreReadByTheirSpanAndKeepEachKeysOwnRows)
{
    // A work table's rows, written student after student, fill their rowid span: the keyed source
    // reads the span without looking each row's key up among the group's, and still lists only a
    // key's own rows under it, also when the table changed after the rows were counted (a row of
    // student 5 now of student 99, the first of 9 now of 8: a row gone reads as null), when a
    // key's rows lie apart (student 3 is "1" again, 4 is "12") and when one key begins as the
    // next one does ("1", "12").
    db::Database db(QStringLiteral(":memory:"));
    db.exec(QStringLiteral("CREATE TABLE Lines (SID TEXT, TEXT TEXT, H)"));
    QStringList keys;
    QHash<QString, KeySpan> spans;
    for (int s = 1; s <= 12; ++s) {
        const QString key = s == 3 ? QStringLiteral("1") : s == 4 ? QStringLiteral("12") : QString::number(s);
        if (!spans.contains(key))
            keys << key;
        for (int l = 0; l < 1 + s % 4; ++l) {
            db.exec(QStringLiteral("INSERT INTO Lines VALUES (?,?,?)"),
                    {key, QStringLiteral("S%1-%2").arg(s).arg(l), l});
            KeySpan &span = spans[key];
            if (span.count++ == 0)
                span.firstRowid = db.lastInsertRowId();
            span.lastRowid = db.lastInsertRowId();
        }
    }
    db.exec(QStringLiteral("UPDATE Lines SET SID = '99' WHERE rowid = ?"),
            {spans.value(QStringLiteral("5")).lastRowid});
    db.exec(QStringLiteral("UPDATE Lines SET SID = '8' WHERE rowid = ?"),
            {spans.value(QStringLiteral("9")).firstRowid});

    for (const int perRead : {1, 3, 50}) {
        SCOPED_TRACE(perRead);
        const auto keyed = keyedTableSource(db, QStringLiteral("Lines"), QStringLiteral("SID, TEXT, H"),
                                            QStringLiteral("SID"), QStringLiteral("rowid"), keys, spans, perRead);
        int row = 0;
        for (const QString &k : keys) {
            const auto expected =
                queryDataSource(db, QStringLiteral("SELECT SID, TEXT, H FROM Lines WHERE SID = ? ORDER BY rowid"), {k});
            const QList<int> rows = keyed->rowsWith(0, k);
            ASSERT_EQ(rows.size(), spans.value(k).count) << k.toStdString();
            for (int i = 0; i < rows.size(); ++i, ++row) {
                ASSERT_EQ(rows[i], row);
                for (const int f : {1, 2, 0}) // the key last: the first fields read alone
                    EXPECT_EQ(keyed->value(row, f), i < expected->rowCount() ? expected->value(i, f) : QVariant())
                        << k.toStdString() << " line " << i << " field " << f;
            }
        }
        EXPECT_EQ(row, keyed->rowCount());
    }
}
