// The PDF drawn beside the preview while it is open: "ไฟล์ PDF..." copies it when it was drawn
// whole, and the copy is the file a fresh drawing gives; a drawing that would take more room in
// the temporary folder than the preview may take there is given up (the export draws the pages);
// closing the preview stops it and leaves no file.

#include <gtest/gtest.h>

#include "ReportTestSupport.h"
#include "core/OwnedFolder.h"
#include "report/BackgroundPdf.h"
#include "report/PageStore.h"
#include "report/Render.h"
#include "report/ReportPages.h"
#include "report/TempFolders.h"
#include "report/ui/PreviewWindow.h"
#include "support/SmallDisk.h"
#include "support/TestSupport.h"

#include <QDirIterator>
#include <QHash>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <algorithm>

using namespace report;

namespace {

const QString kDrawnTitle = QStringLiteral("ปพ.1 : ป ชั้น ป.6/1");

void loadSubjectRows(Report &r, int rows)
{
    r.loadFile(testsupport::fixture(QStringLiteral("report/thai.fr3")));
    QList<QVariantList> subjects;
    for (int i = 0; i < rows; ++i)
        subjects.append({i % 7 == 3 ? QStringLiteral("การงานอาชีพและเทคโนโลยีเพิ่มเติม %1").arg(i + 1)
                                    : QStringLiteral("ภาษาไทย %1").arg(i + 1),
                         40, i % 9 == 0 ? 0 : 4});
    r.bindDataset(QStringLiteral("Subjects"),
                  std::make_shared<MemoryDataSource>(QStringList{"NAME", "HOURS", "GRADE"}, subjects));
}

// TMPDIR names a folder of its own while it lives; the files the report engine has there.
class OwnTemp {
public:
    OwnTemp() : m_before(qgetenv("TMPDIR")) { qputenv("TMPDIR", QFile::encodeName(m_dir.path())); }
    ~OwnTemp() { qputenv("TMPDIR", m_before); }
    OwnTemp(const OwnTemp &) = delete;
    OwnTemp &operator=(const OwnTemp &) = delete;
    // The path of the file named `name` there; empty for none.
    QString find(const QString &name) const
    {
        QDirIterator it(m_dir.path(), {name}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        return it.hasNext() ? it.next() : QString();
    }
    // Every file and folder left there, the folders' locks aside.
    QStringList entries() const
    {
        QStringList names;
        QDirIterator it(m_dir.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo f = it.nextFileInfo();
            if (f.isFile() && f.fileName() != core::OwnedFolder::lockName())
                names << f.fileName();
        }
        return names;
    }
    // The folders there, each with its entries (its lock among them), sorted.
    QList<QStringList> folders() const
    {
        QList<QStringList> found;
        for (const QString &f : QDir(m_dir.path()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
            found << QDir(m_dir.filePath(f))
                         .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        std::sort(found.begin(), found.end());
        return found;
    }
    bool empty() const
    {
        return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty();
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_before;
};

// A PDF file's bytes, its date of making aside (the one part that differs between two drawings of
// the same pages).
QByteArray undated(const QString &pdf)
{
    static const QRegularExpression made(QStringLiteral("/CreationDate \\(D:[0-9Z+\\-']*\\)"));
    return QString::fromLatin1(testsupport::readFile(pdf)).replace(made, QStringLiteral("/CreationDate ()")).toLatin1();
}

} // namespace

// Room for the file of laid-out pages and the PDF: the PDF is drawn while the pages are looked
// at, the export copies it, and the file equals one drawn afresh from the report made whole (its
// bytes, the date of making aside). Less room than both files take, whether the drawing passes
// it or is foreseen to pass it, and a title other than the one drawn: the export draws the pages
// itself, with the same result. Nothing of the drawing is left in the temporary folder once the
// pages are closed.
TEST(BackgroundPdf, TheExportCopiesTheDrawingWhenItWasDrawnWholeWithinTheRoom)
{
    constexpr int kRows = 300;
    QTemporaryDir dir;
    const QString other = QStringLiteral("อื่น");
    Report whole;
    loadSubjectRows(whole, kRows);
    const PreparedReport prepared = whole.prepare();
    ASSERT_GT(prepared.pages.size(), 3);
    QHash<QString, QByteArray> fresh; // by title
    for (const QString &title : {kDrawnTitle, other}) {
        exportPdf(prepared, dir.filePath(QStringLiteral("fresh.pdf")), title);
        fresh[title] = undated(dir.filePath(QStringLiteral("fresh.pdf")));
    }
    const qint64 pdfBytes = QFileInfo(dir.filePath(QStringLiteral("fresh.pdf"))).size();

    const struct {
        const char *name;
        double room; // of the page file and the PDF together, as a share of the PDF alone
        bool sameTitle;
        bool copied;
    } cases[] = {
        {"room for both", 100, true, true},
        {"room for a tenth of the PDF", 0.1, true, false},
        {"room for two thirds of the PDF", 0.66, true, false},
        {"exported under another title", 100, false, false},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        const OwnTemp temp;
        {
            Report r;
            loadSubjectRows(r, kRows);
            ReportPages pages(r, 10);
            pages.drawPdfAlongside(kDrawnTitle, qint64(k.room * double(pdfBytes)));
            ASSERT_TRUE(pages.open());
            const QString path = dir.filePath(QStringLiteral("%1.pdf").arg(QLatin1String(k.name)));
            const QString title = k.sameTitle ? kDrawnTitle : other;
            exportPdf(pages, path, title);
            // The drawing has ended (an export under another title does not wait for it).
            pages.drawnPdf(kDrawnTitle, nullptr);
            QStringList inTemp = temp.entries();
            inTemp.sort();
            const bool drawn = k.copied || !k.sameTitle;
            EXPECT_EQ(inTemp,
                      drawn ? QStringList({QStringLiteral("pages"), QStringLiteral("pages.pdf")})
                            : QStringList{QStringLiteral("pages")});
            if (drawn) {
                EXPECT_EQ(testsupport::readFile(path) == testsupport::readFile(temp.find(QStringLiteral("pages.pdf"))),
                          k.copied);
            }
            EXPECT_EQ(undated(path), fresh[title]);
        }
        EXPECT_TRUE(temp.empty()) << temp.entries().join(QLatin1Char(' ')).toStdString();
    }
}

// The file of laid-out pages and the PDF drawn beside it each have a folder of their own, made
// while the layout starts, and no other: each holds its lock and its one file. A preview without
// the drawing has the one folder of its pages. Nothing is left once the pages are closed.
TEST(BackgroundPdf, ThePageFileAndTheDrawingEachHaveOneFolderOfTheirOwn)
{
    const QString lock = core::OwnedFolder::lockName();
    for (const bool drawing : {true, false}) {
        SCOPED_TRACE(drawing ? "drawn beside" : "not drawn");
        const OwnTemp temp;
        {
            Report r;
            loadSubjectRows(r, 100);
            ReportPages pages(r, 10);
            if (drawing)
                pages.drawPdfAlongside(kDrawnTitle);
            ASSERT_TRUE(pages.open());
            EXPECT_EQ(pages.drawnPdf(kDrawnTitle, nullptr).isEmpty(), !drawing); // the drawing has ended
            const QList<QStringList> mine = drawing
                ? QList<QStringList>{{lock, QStringLiteral("pages")}, {lock, QStringLiteral("pages.pdf")}}
                : QList<QStringList>{{lock, QStringLiteral("pages")}};
            EXPECT_EQ(temp.folders(), mine);
        }
        EXPECT_TRUE(temp.empty()) << temp.entries().join(QLatin1Char(' ')).toStdString();
    }
}

// The preview is closed while its PDF is still being drawn: the drawing stops, and neither the
// PDF nor a part of it is left.
TEST(BackgroundPdf, ClosingThePreviewMidDrawingLeavesNoFile)
{
    const OwnTemp temp;
    {
        Report r;
        loadSubjectRows(r, 3000);
        auto pages = std::make_unique<ReportPages>(r);
        pages->drawPdfAlongside(kDrawnTitle);
        ASSERT_TRUE(pages->open());
        const QStringList drawing = temp.entries();
        ASSERT_TRUE(drawing.contains(QStringLiteral("pages")));
        // The PDF's new file, not renamed yet: the drawing is still going on.
        ASSERT_FALSE(drawing.contains(QStringLiteral("pages.pdf"))) << "drawn before the preview was closed";
        ASSERT_EQ(drawing.filter(QRegularExpression(QStringLiteral("^\\.pages\\.pdf\\.[0-9]+\\.part$"))).size(), 1)
            << drawing.join(QLatin1Char(' ')).toStdString();
        ui::PreviewWindow w(std::move(pages), kDrawnTitle);
    }
    EXPECT_TRUE(temp.empty()) << temp.entries().join(QLatin1Char(' ')).toStdString();
}

// A report whose pages each show a photo of their own, in less room than its PDF takes: the
// drawing is given up once the first pages foretell it, long before its file reaches the room,
// and the file goes.
TEST(BackgroundPdf, ADrawingForeseenToPassTheRoomIsGivenUpEarly)
{
    constexpr int kRows = 60;
    const OwnTemp temp;
    PageStore store;
    // About 100 kB of a PDF a page: a photo of grain, which compresses badly.
    auto pageOf = [](int row) {
        QImage photo(240, 320, QImage::Format_RGB32);
        quint32 seed = quint32(row) * 2654435761u + 1;
        for (int y = 0; y < photo.height(); ++y)
            for (int x = 0; x < photo.width(); ++x) {
                seed = seed * 1664525u + 1013904223u;
                photo.setPixel(x, y, seed >> 8);
            }
        DisplayItem it;
        it.type = DisplayItem::Image;
        it.rect = QRectF(20, 20, 60, 80);
        it.image = photo;
        return PreparedPage{QSizeF(210, 297), {it}};
    };
    const qint64 room = 3'000'000; // half of what the 60 pages take
    BackgroundPdf pdf(&store, kDrawnTitle, room, kRows);
    for (int row = 0; row < kRows; ++row) {
        QVector<PreparedPage> pages{pageOf(row)};
        pdf.more(store.append(pages), row + 1, pages);
    }
    pdf.finishLater();
    EXPECT_EQ(pdf.file(nullptr, kRows), QString());
    EXPECT_TRUE(pdf.givenUp().startsWith(QStringLiteral("foreseen"))) << pdf.givenUp().toStdString();
    QStringList left = temp.entries();
    left.removeAll(QStringLiteral("pages")); // the store's own
    EXPECT_EQ(left, QStringList{});
}

// No room in the temporary folder (it is a file, so that nothing can be made in it): the preview
// says so as before, and its PDF is drawn in memory instead (the system's folder in memory, here
// a folder of the test's own), which the export copies: the same file as one drawn afresh. A
// folder in memory that is full, a drawing foreseen past the room in memory, or no folder in
// memory at all: the export draws the pages itself, with the same result. Nothing is left in
// memory once the pages are closed.
TEST(BackgroundPdf, WithNoRoomInTheTemporaryFolderASmallDrawingIsKeptInMemory)
{
    constexpr int kRows = 300;
    QTemporaryDir dir, memory;
    Report whole;
    loadSubjectRows(whole, kRows);
    exportPdf(whole.prepare(), dir.filePath(QStringLiteral("fresh.pdf")), kDrawnTitle);
    const QByteArray fresh = undated(dir.filePath(QStringLiteral("fresh.pdf")));
    const qint64 pdfBytes = QFileInfo(dir.filePath(QStringLiteral("fresh.pdf"))).size();
    testsupport::SmallDisk fullMemory(dir.filePath(QStringLiteral("full")), 64);
    const struct {
        const char *name;
        QString root;      // of the folders in memory
        double memoryRoom; // as a share of the PDF
        bool copied;
    } cases[] = {
        {"room in memory", memory.path(), 3, true},
        {"memory full", fullMemory.path(), 3, false},
        {"room in memory for a third of the PDF", memory.path(), 0.33, false},
        {"no folder in memory", QString(), 3, false},
    };
    QFile notAFolder(dir.filePath(QStringLiteral("not-a-folder")));
    ASSERT_TRUE(notAFolder.open(QIODevice::WriteOnly));
    const QByteArray tmp = qgetenv("TMPDIR");
    const QString memoryRoot = memoryFolderRoot();
    const auto restore = qScopeGuard([&] {
        qputenv("TMPDIR", tmp);
        setMemoryFolderRoot(memoryRoot);
    });
    qputenv("TMPDIR", QFile::encodeName(notAFolder.fileName()));
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        if (k.root == fullMemory.path() && !(fullMemory.mounted() && fullMemory.fill()))
            continue; // mounting a small file system needs root
        setMemoryFolderRoot(k.root);
        auto inMemory = [&k](const QString &name) {
            QDirIterator it(k.root, {name}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            QStringList found;
            while (!k.root.isEmpty() && it.hasNext())
                found << it.next();
            return found;
        };
        {
            Report r;
            loadSubjectRows(r, kRows);
            ReportPages pages(r, 10);
            pages.drawPdfAlongside(kDrawnTitle, ReportPages::kTempRoom, qint64(k.memoryRoom * double(pdfBytes)));
            ASSERT_TRUE(pages.open());
            EXPECT_TRUE(pages.status().startsWith(QStringLiteral("เขียนแฟ้มหน้ารายงานชั่วคราวไม่ได้: ")))
                << pages.status().toStdString();
            const QString path = dir.filePath(QStringLiteral("%1.pdf").arg(QLatin1String(k.name)));
            exportPdf(pages, path, kDrawnTitle);
            const QStringList drawn = inMemory(QStringLiteral("pages.pdf"));
            EXPECT_EQ(drawn.size(), k.copied ? 1 : 0);
            if (k.copied && drawn.size() == 1) {
                EXPECT_EQ(testsupport::readFile(path), testsupport::readFile(drawn[0]));
            }
            EXPECT_EQ(undated(path), fresh);
        }
        QStringList left = inMemory(QStringLiteral("*"));
        left.removeAll(fullMemory.path() + QStringLiteral("/.filler")); // the test's own
        EXPECT_EQ(left, QStringList{});
    }
}
