/*
 * Checks that the caches behind layout and painting stay small without changing what is printed.
 * Small templates are built as XML, with font sizes and colours that follow from an index, so a
 * test can work out again what an item must look like. The layout tests run a Layout over a Report
 * and look at both the prepared pages and the entry counts of its cache; one of them also draws
 * its pages with and without a shared PaintCache. The last two tests use LayoutCache and
 * BoundedCache directly, with no report.
 */
#include <gtest/gtest.h>

#include "ReportTestSupport.h"
#include "report/BoundedCache.h"
#include "report/FontResolver.h"
#include "report/Layout.h"
#include "report/LayoutCache.h"
#include "report/Render.h"

#include <QBuffer>
#include <QPainter>
#include <QTemporaryDir>

using namespace report;
using reporttest::itemsNamed;

namespace {

// Steps of 37 degrees run through all 360 hues before one returns, and the brightness has moved on
// by then, so a pair of hue and brightness comes back only after 1800 indices. Index 10 gives hue
// 370 % 360 = 10 and brightness 110.
QColor colourOf(int i) { return QColor::fromHsv((i * 37) % 360, 200, 100 + i % 150); }

QByteArray png(const QColor &c, int side = 4)
{
    QImage img(side, side, QImage::Format_RGB32);
    img.fill(c);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

// A picture as templates store it: the length and name of its class, then the file's bytes.
QString propData(const QColor &c)
{
    // The class name has 10 characters, so the data starts with the byte 0A, then the name, then
    // the PNG, all as upper-case hex digits.
    const QByteArray cls("TPngObject");
    return QString::fromLatin1((char(cls.size()) + cls + png(c)).toHex().toUpper());
}

QString memoXml(int i, int points)
{
    // Memos stand ten to a row: number 23 is at left 210, top 28. The font height is negative
    // pixels at 96 per inch, cut to a whole number: 16 points give 21, 22 points give 29. One
    // point more is at least one pixel more, so distinct sizes stay distinct.
    return QStringLiteral("<TfrxMemoView Name=\"M%1\" Left=\"%2\" Top=\"%3\" Width=\"60\" Height=\"14\" HAlign=\"haCenter\" "
                          "Font.Name=\"Laksaman\" Font.Height=\"-%4\" Text=\"ข้อความ %1\"/>")
        .arg(i)
        .arg((i % 10) * 70)
        .arg((i / 10) * 14)
        .arg(points * 96 / 72);
}

QString pictureXml(int i, const QColor &c)
{
    // Pictures stand twenty to a row, starting at 150: number 25 is at left 150, top 160.
    return QStringLiteral("<TfrxPictureView Name=\"P%1\" Left=\"%2\" Top=\"%3\" Width=\"8\" Height=\"8\" Stretched=\"True\" "
                          "Picture.PropData=\"%4\"/>")
        .arg(i)
        .arg((i % 20) * 30)
        .arg(150 + (i / 20) * 10)
        .arg(propData(c));
}

// One page per row of a three-row main dataset, with `fonts` memos in distinct sizes and
// `pictures` pictures in distinct colours.
void loadManyKinds(Report &r, int fonts, int pictures)
{
    QString views;
    for (int i = 0; i < fonts; ++i)
        views += memoXml(i, 6 + i);
    for (int i = 0; i < pictures; ++i)
        views += pictureXml(i, colourOf(i));
    r.loadXml(reporttest::smallTemplate(views));
    r.bindDataset(QStringLiteral("Rows"), std::make_shared<MemoryDataSource>(QStringList{"N"}, QList<QVariantList>{{1}, {2}, {3}}));
    r.setMainDataset(QStringLiteral("Rows"));
}

} // namespace

TEST(EngineCaches, EachLayoutKeepsItsOwnFontsAndPictures)
{
    // Both templates carry the same red picture under the same name, so a cache shared between
    // layouts would show in the counts of the second one before it has run.
    Report first, second;
    first.loadXml(reporttest::smallTemplate(memoXml(0, 16) + pictureXml(0, Qt::red)));
    second.loadXml(reporttest::smallTemplate(memoXml(0, 20) + memoXml(1, 22) + pictureXml(0, Qt::red)));

    Layout a(first, nullptr);
    Layout b(second, nullptr);
    const PreparedReport pa = a.run();
    EXPECT_EQ(a.cache().fontCount(), 1);
    EXPECT_EQ(a.cache().templatePictureCount(), 1);
    // What the first layout made is not seen by the second, even for the same picture data.
    EXPECT_EQ(b.cache().fontCount(), 0);
    EXPECT_EQ(b.cache().templatePictureCount(), 0);
    const PreparedReport pb = b.run();
    EXPECT_EQ(b.cache().fontCount(), 2);
    EXPECT_EQ(b.cache().templatePictureCount(), 1);
    EXPECT_EQ(a.cache().fontCount(), 1);
    ASSERT_EQ(pb.pages.size(), 1);
    // 22 points were written as 29 pixels, which is 21.75 points; the layout must come back to the
    // whole size 22.
    EXPECT_EQ(itemsNamed(pb.pages[0], QStringLiteral("M1")).value(0)->font, FontResolver::font(QStringLiteral("Laksaman"), 22, 0));
    EXPECT_EQ(itemsNamed(pa.pages[0], QStringLiteral("P0")).value(0)->image.pixelColor(0, 0), QColor(Qt::red));
}

TEST(EngineCaches, StayWithinTheirBoundsAndPrintEveryPageTheSame)
{
    // Three times as many kinds as the cache may hold, so entries have to be dropped and made
    // again within a page.
    const int fonts = LayoutCache::kMaxFonts * 3, pictures = LayoutCache::kMaxPictures * 3;
    Report r;
    loadManyKinds(r, fonts, pictures);
    Layout layout(r, nullptr);
    const PreparedReport out = layout.run();
    EXPECT_LE(layout.cache().fontCount(), LayoutCache::kMaxFonts);
    EXPECT_LE(layout.cache().templatePictureCount(), LayoutCache::kMaxPictures);
    ASSERT_EQ(out.pages.size(), 3);
    // Every page is laid out with entries evicted and made again: each still has its own font
    // and picture, and the pages are alike.
    for (const PreparedPage &page : out.pages) {
        ASSERT_EQ(page.items.size(), out.pages[0].items.size());
        for (int i = 0; i < fonts; ++i) {
            const auto *it = itemsNamed(page, QStringLiteral("M%1").arg(i)).value(0);
            ASSERT_TRUE(it);
            EXPECT_EQ(it->font, FontResolver::font(QStringLiteral("Laksaman"), 6 + i, 0)) << i;
            // Large sizes wrap: the first line starts the text.
            EXPECT_TRUE(QStringLiteral("ข้อความ %1").arg(i).startsWith(it->lines.value(0).text)) << i;
            EXPECT_FALSE(it->lines.value(0).text.isEmpty()) << i;
        }
        for (int i = 0; i < pictures; ++i) {
            const auto *it = itemsNamed(page, QStringLiteral("P%1").arg(i)).value(0);
            ASSERT_TRUE(it);
            // Each picture is a single flat colour, so one pixel tells whether the right one was
            // taken.
            EXPECT_EQ(it->image.pixel(0, 0), colourOf(i).rgb()) << i;
        }
    }
    for (int k = 0; k < out.pages[0].items.size(); ++k) {
        EXPECT_EQ(out.pages[2].items[k].rect, out.pages[0].items[k].rect) << k;
        const auto &a = out.pages[2].items[k].lines, &b = out.pages[0].items[k].lines;
        ASSERT_EQ(a.size(), b.size()) << k;
        for (int l = 0; l < a.size(); ++l) {
            EXPECT_EQ(a[l].text, b[l].text);
            EXPECT_EQ(a[l].box, b[l].box);
        }
    }

    // Drawing: a cache shared by many pages stays bounded and draws as a fresh one does.
    PaintCache shared;
    QImage fresh(200, 290, QImage::Format_RGB32), reused(200, 290, QImage::Format_RGB32);
    for (const PreparedPage &page : out.pages) {
        // Both images are reused from page to page, so the former page is wiped first; the
        // painters are ended before the images are compared.
        fresh.fill(Qt::white);
        reused.fill(Qt::white);
        QPainter pf(&fresh);
        paintPage(pf, page, 24);
        pf.end();
        QPainter pr(&reused);
        paintPage(pr, page, 24, shared);
        pr.end();
        EXPECT_EQ(fresh, reused);
        EXPECT_LE(shared.fontCount(), PaintCache::kMaxFonts);
    }
}

TEST(EngineCaches, PictureFilesAreReadAgainWhenChangedAndHeldWithinBounds)
{
    QTemporaryDir dir;
    LayoutCache cache;
    const QString path = dir.filePath(QStringLiteral("digit.png"));
    // Writes over the same path, so the cache sees one name with new contents. The file is closed
    // when the lambda returns, which puts the bytes on disk before the cache reads them.
    auto write = [&](const QColor &c, int side) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(png(c, side));
    };
    QImage img;
    write(Qt::red, 4);
    ASSERT_TRUE(cache.pictureFile(path, &img));
    EXPECT_EQ(img.pixelColor(0, 0), QColor(Qt::red));
    write(Qt::blue, 6);
    ASSERT_TRUE(cache.pictureFile(path, &img));
    EXPECT_EQ(img.pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_FALSE(cache.pictureFile(dir.filePath(QStringLiteral("missing.png")), &img));

    for (int i = 0; i < 400; ++i) {
        const QString p = dir.filePath(QStringLiteral("p%1.png").arg(i));
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(png(colourOf(i)));
        // The file object is still in scope here, so it must be closed by hand, or the cache could
        // read a file whose bytes are still buffered.
        f.close();
        ASSERT_TRUE(cache.pictureFile(p, &img));
        EXPECT_EQ(img.pixel(0, 0), colourOf(i).rgb());
    }
    EXPECT_LE(cache.pictureFileCount(), LayoutCache::kMaxPictures * 8);
}

TEST(EngineCaches, BoundedCacheDropsTheLeastRecentlyUsed)
{
    BoundedCache<QString, int> byCount(2);
    byCount.insert(QStringLiteral("a"), 1);
    byCount.insert(QStringLiteral("b"), 2);
    ASSERT_TRUE(byCount.find(QStringLiteral("a"))); // a is now the most recent
    // The limit is two entries and the order of use is now b, then a, so adding c pushes out b
    // although a was inserted earlier.
    byCount.insert(QStringLiteral("c"), 3);
    EXPECT_TRUE(byCount.find(QStringLiteral("a")));
    EXPECT_FALSE(byCount.find(QStringLiteral("b")));
    EXPECT_EQ(*byCount.find(QStringLiteral("c")), 3);
    byCount.insert(QStringLiteral("c"), 4); // replaced, not added
    EXPECT_EQ(byCount.size(), 2);
    EXPECT_EQ(*byCount.find(QStringLiteral("c")), 4);

    // Here the count limit of 100 is never reached; the total cost limit of 10 decides, with the
    // third argument of insert as the entry's cost.
    BoundedCache<int, int> byCost(100, 10);
    byCost.insert(1, 1, 4);
    byCost.insert(2, 2, 4);
    byCost.insert(3, 3, 4); // 12 > 10: the oldest goes
    EXPECT_FALSE(byCost.find(1));
    EXPECT_EQ(byCost.cost(), 8);
    byCost.insert(4, 4, 50); // too big alone: kept by itself until the next one
    EXPECT_EQ(byCost.size(), 1);
    EXPECT_TRUE(byCost.find(4));
    // The total would be 50 + 1 = 51, so the oversized entry goes and a cost of 1 remains.
    byCost.insert(5, 5, 1);
    EXPECT_FALSE(byCost.find(4));
    EXPECT_EQ(byCost.cost(), 1);
}
