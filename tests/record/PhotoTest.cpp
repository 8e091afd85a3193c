// Student photos: the crop frame, fitting and cutting the picture, the stored JPEG, and the
// photo dialog on a level-A class offscreen.
#include "RecordFixture.h"

#include "core/UserError.h"
#include "platform/Camera.h"
#include "record/Photo.h"
#include "record/RecordWindowIds.h"
#include "record/ui/PhotoDialog.h"
#include "record/ui/PhotoDialogIds.h"
#include "record/ui/RecordWindow.h"
#include "support/SmallDisk.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace record;
namespace photoids = record::photodialog;
using recordtest::t;

namespace {

// Turns stored bytes back into a picture. The reader is given no format and finds it from the
// content; bytes that cannot be read give a null image. The data has to be set before the buffer
// is opened, since QBuffer ignores setData while open.
QImage decode(const QByteArray &bytes)
{
    QBuffer b;
    b.setData(bytes);
    b.open(QIODevice::ReadOnly);
    return QImageReader(&b).read();
}

// A new QImage holds undefined pixels until it is filled, so the fill is what makes the test
// picture predictable.
QImage solid(QSize size, QColor colour, QImage::Format format = QImage::Format_RGB32)
{
    QImage img(size, format);
    img.fill(colour);
    return img;
}

// JPEG does not keep colours exactly, so each channel may differ by up to the tolerance, bounds
// included: red 200 against 188 passes, 200 against 187 fails. Alpha is not compared.
bool near(QColor a, QColor b, int tolerance = 12)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

// ---------------------------------------------------------------- crop frame

TEST(PhotoFrame, GeometryAtTheInitialSize)
{
    // A new frame has unit 120. The crop area is 3 by 4 units, 360 x 480. The outer size adds 8
    // pixels on each side and 26 more in height for the bottom bar: 376 x 522.
    PhotoFrame f;
    EXPECT_EQ(f.outerSize(), QSize(376, 522));
    EXPECT_EQ(f.cropSize(), QSize(360, 480));
    EXPECT_EQ(f.cropOffset(), QPoint(8, 8));
    EXPECT_EQ(PhotoFrame::guideCentre(f.outerSize()), QPoint(188, 220));
}

TEST(PhotoFrame, RegionShowsRingCrossAndBracketsOnly)
{
    PhotoFrame f;
    // The region holds the parts of the frame that are drawn; a point outside it lets the picture
    // show through.
    const QRegion r = f.region(f.outerSize());
    struct Case { QPoint p; bool shown; const char *what; };
    // The two guide corners mirror each other about the guide centre (188, 220): 94 to either side
    // and 110 up and down give (94, 110) and (282, 330). The bottom bar point lies below the crop
    // area, which ends at 8 + 480 = 488.
    const Case cases[] = {
        {{5, 5}, true, "border ring"},
        {{188, 510}, true, "bottom bar"},
        {{0, 0}, false, "outside the ring"},
        {{150, 420}, false, "inside the crop area"},
        {{188, 100}, true, "upper cross arm"},
        {{188, 215}, false, "centre gap of the cross"},
        {{300, 220}, true, "right cross arm"},
        {{94, 110}, true, "guide corner"},
        {{120, 110}, true, "top side before its gap"},
        {{150, 110}, false, "gap of the top side"},
        {{94, 150}, true, "left side before its gap"},
        {{94, 200}, false, "gap of the left side"},
        {{282, 330}, true, "opposite guide corner"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(r.contains(c.p), c.shown) << c.what;
}

TEST(PhotoFrame, SizeStepsStopAtTheirLimits)
{
    PhotoFrame f;
    // Each step adds 2 to the unit, so 15 steps lead from 120 to the upper limit of 150.
    for (int i = 0; i < 15; ++i)
        ASSERT_TRUE(f.grow());
    EXPECT_EQ(f.unit, 150);
    EXPECT_EQ(f.cropSize(), QSize(450, 600));
    // A refused step returns false and must leave the unit as it was.
    EXPECT_FALSE(f.grow());
    EXPECT_EQ(f.unit, 150);
    // The loop ends only because shrink returns false at its limit. From 150 down to 10 it takes
    // 70 steps.
    while (f.shrink()) {
    }
    EXPECT_EQ(f.unit, 10);
    EXPECT_EQ(f.cropSize(), QSize(30, 40));
}

TEST(PhotoFrame, RecentredKeepsTheCentre)
{
    const QRect old(100, 100, 376, 522);
    // These are the outer sizes one step up and one step down from unit 120. For 122 that is 3 *
    // 122 + 16 = 382 and 4 * 122 + 42 = 530.
    for (QSize s : {QSize(382, 530), QSize(370, 514)}) {
        const QRect r = recentred(old, s);
        EXPECT_EQ(r.size(), s);
        // Compares twice the centre, which keeps the sum in whole numbers. A difference of 1 is
        // half a pixel, which cannot be avoided when the old and new sizes differ by an odd
        // number.
        EXPECT_LE(std::abs((r.left() * 2 + r.width()) - (old.left() * 2 + old.width())), 1);
        EXPECT_LE(std::abs((r.top() * 2 + r.height()) - (old.top() * 2 + old.height())), 1);
    }
}

// ---------------------------------------------------------------- picture

TEST(PhotoPicture, FittedSizeRoundsHalvesToEven)
{
    // The height is the area less 40, so 594 - 40 = 554, and the width follows the picture's
    // proportions: 1200 * 554 / 1600 = 415.5.
    EXPECT_EQ(fittedSize({1200, 1600}, 594), QSize(416, 554)); // 415.5 → 416
    // The even neighbour lies below 416.5, so this half goes down, while 415.5 above went up.
    // Rounding halves always up would pass the first check and fail here.
    EXPECT_EQ(roundHalfEven(416.5), 416);
    EXPECT_EQ(roundHalfEven(2.5), 2);
    EXPECT_EQ(roundHalfEven(3.5), 4);
    // A picture without size gives an empty size, and its zero height must not end up as a
    // divisor.
    EXPECT_TRUE(fittedSize({0, 0}, 594).isEmpty());
}

TEST(PhotoPicture, FitDrawsOnWhiteAs24Bit)
{
    // A fully transparent source shows which background is painted underneath: the result must be
    // white, not black. The size follows from 240 - 40 = 200 and 300 * 200 / 400 = 150.
    const QImage fitted = fitPicture(solid({300, 400}, Qt::transparent, QImage::Format_ARGB32), 240);
    EXPECT_EQ(fitted.size(), QSize(150, 200));
    EXPECT_EQ(fitted.format(), QImage::Format_RGB888);
    EXPECT_EQ(QColor(fitted.pixel(75, 100)), QColor(Qt::white));
}

TEST(PhotoPicture, LayoutCentresPictureAndFrame)
{
    // The picture is centred: (800 - 416) / 2 = 192 and (594 - 554) / 2 = 20. The frame is centred
    // across, (800 - 376) / 2 = 212, but stands 10 pixels below the plain middle of (594 - 522) /
    // 2 = 36.
    const PhotoLayout l = layOut({416, 554}, {800, 594}, {376, 522});
    EXPECT_EQ(l.picture, QPoint(192, 20));
    EXPECT_EQ(l.frame, QPoint(212, 46));
    EXPECT_EQ(l.canvas, QSize(800, 594));
    // A picture wider than the area stands 10 pixels in.
    EXPECT_EQ(layOut({1000, 554}, {800, 594}, {376, 522}).picture.x(), 10);
}

TEST(PhotoPicture, CropCopiesFramedPixelsAndWhitensTheOutside)
{
    const QImage red = solid({100, 100}, Qt::red);
    // The crop starts left of the picture and ends below it. A result pixel (x, y) shows picture
    // pixel (x - 10, y + 70), so only columns from 10 on and rows up to 29 can hold red.
    const QImage a = cropPicture(red, {-10, 70}, {30, 40});
    EXPECT_EQ(a.size(), QSize(30, 40));
    EXPECT_EQ(QColor(a.pixel(5, 5)), QColor(Qt::white)); // left of the picture
    EXPECT_EQ(QColor(a.pixel(15, 5)), QColor(Qt::red));   // picture pixel (5, 75)
    EXPECT_EQ(QColor(a.pixel(15, 35)), QColor(Qt::white)); // below the picture (row 105)
    // Without a picture the result is still an image that can be read, and it is white.
    const QImage empty = cropPicture(QImage(), {0, 0}, {30, 40});
    EXPECT_EQ(QColor(empty.pixel(10, 10)), QColor(Qt::white));
}

TEST(PhotoPicture, EncodedPhotoIsABaselineJpegOfTheCropSize)
{
    const QByteArray jpeg = encodePhoto(solid({360, 480}, QColor(200, 40, 40)));
    // A JPEG begins with these two bytes. The assertion stops the test here, since the checks
    // below mean nothing for other data.
    ASSERT_TRUE(jpeg.startsWith("\xFF\xD8"));
    // The search cannot hit coded picture data by chance, because there a 0xFF byte is followed by
    // a zero byte or a restart marker.
    EXPECT_FALSE(jpeg.contains("\xFF\xC2")); // no progressive frame
    const QImage back = decode(jpeg);
    EXPECT_EQ(back.size(), QSize(360, 480));
    EXPECT_TRUE(near(back.pixel(180, 240), QColor(200, 40, 40)));
}

TEST(PhotoFiles, ListsMaskedFilesAndReadsOnlyPictures)
{
    // The directory and all files in it are removed when the test ends.
    QTemporaryDir dir;
    solid({30, 40}, Qt::blue).save(dir.filePath(QStringLiteral("a.jpg")));
    solid({30, 40}, Qt::blue).save(dir.filePath(QStringLiteral("b.BMP")), "BMP");
    solid({30, 40}, Qt::blue).save(dir.filePath(QStringLiteral("d.png")));
    QFile bad(dir.filePath(QStringLiteral("c.jpg")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    // Closing writes the buffered bytes out, so the file has its content before it is read.
    bad.close();

    // The list goes by name alone: c.jpg is included although it holds no picture, the capital
    // suffix of b.BMP matches, and the png is left out.
    EXPECT_EQ(pictureFiles(dir.path()), (QStringList{QStringLiteral("a.jpg"), QStringLiteral("b.BMP"), QStringLiteral("c.jpg")}));
    EXPECT_EQ(withSeparator(dir.path()), QDir::toNativeSeparators(dir.path()) + QDir::separator());
    // A path that already ends in a separator must not get a second one.
    EXPECT_EQ(withSeparator(dir.path() + QLatin1Char('/')), QDir::toNativeSeparators(dir.path() + QLatin1Char('/')));

    EXPECT_EQ(readPictureFile(dir.filePath(QStringLiteral("a.jpg"))).size(), QSize(30, 40));
    // A file that is no picture and a file that does not exist are reported alike, with the bare
    // file name and not the whole path.
    for (const char *name : {"c.jpg", "missing.jpg"}) {
        try {
            readPictureFile(dir.filePath(QLatin1String(name)));
            // Reached only when nothing was thrown; without it a bad file that was read would pass
            // unnoticed.
            ADD_FAILURE() << name << " was read";
        } catch (const core::UserError &e) {
            EXPECT_EQ(e.message(), unreadablePictureMessage(QLatin1String(name)));
        }
    }
}

// A picture file cut short or damaged (a copy broken off, a bad sector) is refused and told,
// never read with its missing part grey or black; whole files of each kind, also a JPEG with
// bytes after its end and a grey one, are read.
TEST(PhotoFiles, AFileCutShortOrDamagedIsRefused)
{
    QTemporaryDir dir;
    // A picture of detail in every block, as a photo is, so that each part of the file counts.
    QImage photo(300, 400, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    // Encodes in memory, so that each case below can cut or change the bytes before they become a
    // file.
    const auto bytesOf = [](const QImage &img, const char *format) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        img.save(&buffer, format);
        return bytes;
    };
    const QByteArray jpeg = bytesOf(photo, "JPG");
    const QByteArray bmp = bytesOf(photo, "BMP");
    QByteArray earlyEnd = jpeg;
    // Two bytes are overwritten and the length stays the same, so the file still ends with its
    // real end marker. Looking only at the size or the last two bytes would not find the damage.
    earlyEnd.replace(jpeg.size() / 2, 2, "\xFF\xD9"); // the end marker in the middle of the data
    // "nearly.jpg" lacks just the two bytes of the end marker, and "trailing.jpg" has 64 zero
    // bytes after it: the marker must be there, but need not come last. "header.bmp" stops inside
    // the headers, before any pixel.
    const struct {
        const char *name;
        QByteArray bytes;
        bool whole;
    } cases[] = {
        {"whole.jpg", jpeg, true},
        {"trailing.jpg", jpeg + QByteArray(64, 0), true},
        {"grey.jpg", bytesOf(photo.convertToFormat(QImage::Format_Grayscale8), "JPG"), true},
        {"whole.bmp", bmp, true},
        {"half.jpg", jpeg.left(jpeg.size() / 2), false},
        {"nearly.jpg", jpeg.left(jpeg.size() - 2), false},
        {"early-end.jpg", earlyEnd, false},
        {"half.bmp", bmp.left(bmp.size() / 2), false},
        {"header.bmp", bmp.left(40), false},
    };
    for (const auto &c : cases) {
        const QString path = dir.filePath(QLatin1String(c.name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        // Both outcomes are checked in one place. A read that returns needs whole to be true; a
        // refusal needs it to be false and must name the file. An exception of another type is not
        // caught here and fails the test.
        try {
            EXPECT_EQ(readPictureFile(path).size(), photo.size()) << c.name;
            EXPECT_TRUE(c.whole) << c.name << " was read";
        } catch (const core::UserError &e) {
            EXPECT_FALSE(c.whole) << c.name << " was refused";
            EXPECT_EQ(e.message(), unreadablePictureMessage(QLatin1String(c.name)));
        }
    }
}

// ---------------------------------------------------------------- storing

namespace {

// Gives the tests the photo dataset that the code under test writes to, and separate SQL queries
// on the table behind it. The checks thus see what was really stored, not what the dataset holds
// in memory.
struct PhotoFixture : recordtest::Fixture {
    db::Dataset &photo() { return *cw->dataset(QStringLiteral("TableSubPicture")); }
    QVariant stored(const char *sclink)
    {
        return scalar(QStringLiteral("SELECT Pic6 FROM %1 WHERE SCLINK = ?").arg(db::quoteIdent(t("Student_SubPicture"))),
                      {QLatin1String(sclink)});
    }
    // Tells a student without a picture row from one whose row is there with an empty photo, which
    // the field alone does not show.
    int rows(const char *sclink)
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE SCLINK = ?").arg(db::quoteIdent(t("Student_SubPicture"))),
                      {QLatin1String(sclink)})
            .toInt();
    }
};

} // namespace

TEST(PhotoStore, StoresReplacesAndEmptiesOneRowPerStudent)
{
    PhotoFixture fx;
    // storePhoto is not told a student: it writes to the row of the student the class window
    // stands on, so moving there has to succeed first.
    ASSERT_TRUE(fx.cw->locateStudent(QStringLiteral("00002")));
    storePhoto(fx.photo(), QStringLiteral("Pic6"), QByteArray("first"));
    storePhoto(fx.photo(), QStringLiteral("Pic6"), QByteArray("second"));
    // The second store must change the row that the first one added, not add another.
    EXPECT_EQ(fx.rows("00002"), 1);
    EXPECT_EQ(fx.stored("00002").toByteArray(), QByteArray("second"));
    EXPECT_EQ(fx.rows("00001"), 0);
    removePhoto(fx.photo(), QStringLiteral("Pic6"));
    // Removing a photo empties the field.
    EXPECT_TRUE(fx.stored("00002").isNull());
    // A student without a picture row is left without one.
    ASSERT_TRUE(fx.cw->locateStudent(QStringLiteral("00003")));
    removePhoto(fx.photo(), QStringLiteral("Pic6"));
    EXPECT_EQ(fx.rows("00003"), 0);
}

TEST(PhotoStore, FailureWritesNothingAndLeavesNoPendingEdit)
{
    PhotoFixture fx;
    ASSERT_TRUE(fx.cw->locateStudent(QStringLiteral("00001")));
    // The field does not exist, so the store fails on its way; the checks after it make sure that
    // nothing of the attempt remains.
    EXPECT_THROW(storePhoto(fx.photo(), QStringLiteral("NoSuchField"), QByteArray("x")), std::exception);
    // An edit left open would still hang on the dataset when the next store begins.
    EXPECT_FALSE(fx.photo().isEditing());
    EXPECT_EQ(fx.rows("00001"), 0);
    // Text that looks like SQL goes in as a value.
    const QByteArray odd("'); DROP TABLE x; --");
    // The same dataset is used again, which also shows that it still works after the failed store.
    storePhoto(fx.photo(), QStringLiteral("Pic6"), odd);
    EXPECT_EQ(fx.stored("00001").toByteArray(), odd);
}

// A photo whose commit the disk refuses (room for the journal, none for the picture's new pages):
// the store is told as failed, and the photo rows show what the table holds, not the picture
// that was not stored; the same for a student whose row the store would have added.
TEST(PhotoStore, ACommitTheDiskRefusesLeavesTheRowsAsTheTableHoldsThem)
{
    QTemporaryDir dir;
    // Declared after dir and therefore destroyed before it, so the small disk is gone when its
    // directory is removed.
    testsupport::SmallDisk disk(dir.filePath(QStringLiteral("disk")), 512);
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a small file system needs root";
    db::Database d(disk.path() + QStringLiteral("/F0000.db"));
    // The one row with a two-byte photo is the state that both cases must come back to.
    d.execScript(QStringLiteral("CREATE TABLE Pic (STD_ID INTEGER PRIMARY KEY, SCLINK TEXT, Pic6 BLOB);"
                                "INSERT INTO Pic (SCLINK, Pic6) VALUES ('00001', x'FFD8');"));
    // The array starts uninitialised and is filled byte by byte below. At 256 KiB the photo is far
    // larger than the 16 KiB passed to fillDisk.
    QByteArray big(256 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = char((i * 7919) >> 3);
    const struct {
        const char *what;
        bool newRow;
    } cases[] = {{"a stored photo replaced", false}, {"a new row", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case opens its own dataset, so the second does not inherit rows or edits from the
        // first.
        db::Dataset photo(d);
        photo.setTable(QStringLiteral("Pic"));
        photo.open();
        // Leaves a new row open with its key set, so that the store would have to add this row
        // together with the photo.
        if (c.newRow) {
            photo.append();
            photo.setValue(QStringLiteral("SCLINK"), QStringLiteral("00002"));
        }
        // Filled only after the table is created and opened, as those steps need room themselves.
        testsupport::fillDisk(disk.path() + QLatin1Char('/'), 16 * 1024);
        EXPECT_ANY_THROW(storePhoto(photo, QStringLiteral("Pic6"), big));
        // Frees the disk again before the checks, and for the setup of the next case.
        QFile::remove(disk.path() + QStringLiteral("/filler"));
        EXPECT_FALSE(photo.isEditing());
        EXPECT_EQ(d.scalar(QStringLiteral("SELECT count(*) FROM Pic")).toInt(), 1);
        // The dataset must agree with the table: the new row that was refused may not stay behind
        // in memory.
        EXPECT_EQ(photo.rowCount(), 1);
        EXPECT_EQ(photo.field(QStringLiteral("Pic6")).asBytes(), QByteArray("\xFF\xD8"));
    }
}

// ---------------------------------------------------------------- dialog

namespace {

// Opens the dialog for student 00001 on a shown window and supplies picture files for it. The
// tests reach the widgets by name through c().
struct DialogFixture : PhotoFixture {
    QTemporaryDir dir;
    std::unique_ptr<PhotoDialog> dlg;
    // The student is chosen before the dialog is built, so it opens on that student. The exposure
    // check is an EXPECT because the fatal ASSERT macros cannot be used in a constructor.
    DialogFixture()
    {
        cw->locateStudent(QStringLiteral("00001"));
        dlg = std::make_unique<PhotoDialog>(*cw);
        dlg->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    }
    ~DialogFixture()
    {
        // The dialog was built on *cw, so it has to go before the base fixture is taken down.
        dlg.reset();
    }
    // Gives null when the control is not of the class asked for. The tests use the result
    // directly, so name and class must match the dialog.
    template <class W = QWidget> W *c(const QString &name) { return qobject_cast<W *>(dlg->control(name)); }
    // The suffix of the name picks the format: png keeps the colours exact, jpg does not.
    QString file(const char *name, const QImage &img)
    {
        const QString path = dir.filePath(QLatin1String(name));
        img.save(path);
        return path;
    }
};

} // namespace

TEST(PhotoDialog, OpensForTheLevelsPhotoField)
{
    DialogFixture fx;
    EXPECT_EQ(fx.dlg->windowTitle(), QStringLiteral("รูป"));
    EXPECT_EQ(fx.dlg->photoField(), QStringLiteral("Pic6"));
    EXPECT_EQ(fx.dlg->levelInfix, QStringLiteral("_Std_1_"));
    EXPECT_FALSE(fx.c(photoids::PhotoFieldLabel)->isVisible());
    EXPECT_EQ(fx.dlg->frame().unit, 120);
    EXPECT_EQ(fx.dlg->frameRect().size(), QSize(376, 522));
}

TEST(PhotoDialog, StoresTheFramedPartWithWhiteOutsideThePicture)
{
    DialogFixture fx;
    ASSERT_TRUE(fx.dlg->loadPictureFile(fx.file("red.png", solid({1200, 1600}, Qt::red))));
    const QImage pic = fx.dlg->workingPicture();
    // A tall picture is limited by the height of the work area, which leaves 40 pixels free as in
    // fittedSize.
    EXPECT_EQ(pic.height(), fx.c(photoids::WorkArea)->height() - 40);
    // Frame half off the picture's left edge.
    const QPoint crop = fx.dlg->picturePos() + QPoint(-180, 10);
    // moveFrameTo takes the outer corner of the frame, so the crop offset of 8 is taken off. The
    // crop then begins 180 pixels left of the picture, half of its width of 360.
    fx.dlg->moveFrameTo(crop - QPoint(8, 8));
    QTest::mouseClick(fx.c(photoids::StoreButton), Qt::LeftButton);
    const QImage stored = decode(fx.stored("00001").toByteArray());
    ASSERT_EQ(stored.size(), QSize(360, 480));
    // The picture's edge falls on column 180 of the stored photo. Columns 90 and 270 lie well to
    // either side of it, where JPEG blending at the edge does not reach.
    EXPECT_TRUE(near(stored.pixel(90, 240), Qt::white));
    EXPECT_TRUE(near(stored.pixel(270, 240), Qt::red));
    EXPECT_FALSE(fx.c(photoids::StoredPhoto)->isHidden()); // the stored photo shows
    EXPECT_TRUE(fx.dlg->statusText().isEmpty());
    EXPECT_TRUE(fx.c(photoids::StoreButton)->isEnabled());
}

TEST(PhotoDialog, UnreadableFileIsToldAndStoresNothing)
{
    DialogFixture fx;
    QFile bad(fx.dir.filePath(QStringLiteral("broken.jpg")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("garbage");
    bad.close();
    EXPECT_FALSE(fx.dlg->loadPictureFile(bad.fileName()));
    // The user is told through the prompter, which here records the messages instead of showing
    // them.
    EXPECT_TRUE(fx.prompter.told.contains(unreadablePictureMessage(QStringLiteral("broken.jpg"))));
    EXPECT_TRUE(fx.dlg->workingPicture().isNull());
    EXPECT_EQ(fx.rows("00001"), 0);
    // A JPEG cut short the same: told, no picture to store.
    const QString whole = fx.file("whole.jpg", solid({300, 400}, Qt::red));
    QFile wholeFile(whole);
    ASSERT_TRUE(wholeFile.open(QIODevice::ReadOnly));
    const QByteArray jpeg = wholeFile.readAll();
    wholeFile.close();
    QFile cut(fx.dir.filePath(QStringLiteral("cut.jpg")));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // Half of a real JPEG starts like a valid picture, unlike the garbage above, so this reaches
    // the check for missing data.
    cut.write(jpeg.left(jpeg.size() / 2));
    cut.close();
    EXPECT_FALSE(fx.dlg->loadPictureFile(cut.fileName()));
    EXPECT_TRUE(fx.prompter.told.contains(unreadablePictureMessage(QStringLiteral("cut.jpg"))));
    EXPECT_TRUE(fx.dlg->workingPicture().isNull());
    // "เก็บรูป" waits for a picture; storing anyway keeps the stored photo.
    EXPECT_FALSE(fx.c(photoids::StoreButton)->isEnabled());
    // Calls the store directly, past the disabled button, so the method itself has to refuse when
    // there is no picture.
    EXPECT_FALSE(fx.dlg->storeFramed());
    EXPECT_EQ(fx.rows("00001"), 0);
    // A failed load must not block the dialog: the next good picture enables the button again.
    ASSERT_TRUE(fx.dlg->loadPictureFile(fx.file("blue.png", solid({300, 400}, Qt::blue))));
    EXPECT_TRUE(fx.c(photoids::StoreButton)->isEnabled());
}

TEST(PhotoDialog, NextStudentGetsTheNextPhotoAndRemovalAsksFirst)
{
    DialogFixture fx;
    ASSERT_TRUE(fx.dlg->loadPictureFile(fx.file("blue.png", solid({300, 400}, Qt::blue))));
    // The loaded picture stays while the student changes, so the store below must go to 00002 and
    // leave 00001 without a row.
    QTest::mouseClick(fx.c(photoids::StudentNavigator + QStringLiteral("Next")), Qt::LeftButton);
    EXPECT_EQ(fx.cw->currentSclink(), QStringLiteral("00002"));
    ASSERT_TRUE(fx.dlg->storeFramed());
    EXPECT_EQ(fx.rows("00001"), 0);
    EXPECT_FALSE(fx.stored("00002").isNull());

    // This prompter answers no. Replacing the whole object also starts a new list of questions, so
    // entry 0 below is the one about removal.
    fx.prompter = core::FixedPrompter(false);
    QTest::mouseClick(fx.c(photoids::RemoveButton), Qt::LeftButton);
    // value(0) gives an empty text if nothing was asked, so the check then fails instead of
    // reading past the list.
    EXPECT_EQ(fx.prompter.asked.value(0), RemovePhotoQuestion);
    EXPECT_FALSE(fx.stored("00002").isNull());
    fx.prompter = core::FixedPrompter(true);
    QTest::mouseClick(fx.c(photoids::RemoveButton), Qt::LeftButton);
    EXPECT_TRUE(fx.stored("00002").isNull());
    // Once the field is empty the old photo must also disappear from the dialog.
    EXPECT_TRUE(fx.c(photoids::StoredPhoto)->isHidden());
}

TEST(PhotoDialog, FrameButtonsStopAtTheLimitsAndKeepTheCentre)
{
    DialogFixture fx;
    // Taken before any resizing, as the point that the frame has to keep.
    const QPoint centre = fx.dlg->frameRect().center();
    auto *grow = fx.c<QToolButton>(photoids::GrowFrameButton);
    auto *shrink = fx.c<QToolButton>(photoids::ShrinkFrameButton);
    for (int i = 0; i < 15; ++i)
        QTest::mouseClick(grow, Qt::LeftButton);
    EXPECT_EQ(fx.dlg->frame().unit, 150);
    // At unit 150 the button is still enabled. Only the next click, which can no longer grow the
    // frame, disables it.
    EXPECT_TRUE(grow->isEnabled());
    QTest::mouseClick(grow, Qt::LeftButton);
    EXPECT_FALSE(grow->isEnabled());
    // The two coordinates together may be off by 2 pixels, because whole-pixel positions cannot
    // keep the centre exactly at each step.
    EXPECT_LE((fx.dlg->frameRect().center() - centre).manhattanLength(), 2);
    QTest::mouseClick(shrink, Qt::LeftButton);
    EXPECT_TRUE(grow->isEnabled());
    // One step down from 150 is 148. The outer size is the crop plus 16 for the border, and 26
    // more in height for the bottom bar: 460 x 634.
    EXPECT_EQ(fx.dlg->frameRect().size(), QSize(3 * 148 + 16, 4 * 148 + 16 + 26));
}

TEST(PhotoDialog, FolderShownWithSeparatorListsItsPictures)
{
    DialogFixture fx;
    fx.file("one.jpg", solid({30, 40}, Qt::green));
    fx.file("two.png", solid({30, 40}, Qt::green));
    fx.dlg->setFolder(fx.dir.path());
    EXPECT_EQ(fx.c<QLineEdit>(photoids::FolderBox)->text(), QDir::toNativeSeparators(fx.dir.path()) + QDir::separator());
    // The png in the same folder is not listed, although loadPictureFile reads such a file when
    // given its path.
    EXPECT_EQ(fx.dlg->listedFiles(), QStringList{QStringLiteral("one.jpg")});
}

TEST(PhotoDialog, VideoPageWithoutACameraTellsAndStaysUsable)
{
    if (!platform::Camera::devices().isEmpty())
        GTEST_SKIP() << "this machine has a camera";
    DialogFixture fx;
    fx.dlg->showPage(1);
    // The error may arrive later, so the status is polled for about two seconds at most. qWait
    // keeps events running, without which the message could not come in.
    for (int i = 0; i < 100 && fx.dlg->statusText() != QLatin1String("Video Error."); ++i)
        QTest::qWait(20);
    // The loop also ends when the time is up, so the text has to be checked once more.
    EXPECT_EQ(fx.dlg->statusText(), QStringLiteral("Video Error."));
    EXPECT_EQ(fx.c<QLabel>(photoids::VideoMessage)->text(), platform::NoCameraMessage);
    for (const QLatin1String b : {photoids::CameraSourceButton, photoids::CameraSizeButton, photoids::LiveButton})
        EXPECT_FALSE(fx.c(b)->isEnabled()) << b.data();
    EXPECT_FALSE(fx.c(photoids::CameraPreview)->isVisible());
    // Back on the picture page, loading and storing must work as if the camera page had never been
    // opened.
    fx.dlg->showPage(0);
    EXPECT_TRUE(fx.c(photoids::Picture)->isVisible());
    ASSERT_TRUE(fx.dlg->loadPictureFile(fx.file("blue.png", solid({300, 400}, Qt::blue))));
    EXPECT_TRUE(fx.dlg->storeFramed());
}

TEST(PhotoDialog, DoubleClickOnTheRecordWindowsPhotoOpensIt)
{
    recordtest::Fixture fx;
    fx.cw->locateStudent(QStringLiteral("00001"));
    RecordWindow win(*fx.cw);
    win.prepare();
    win.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&win));
    QString field;
    // Set up before the double click, because the dialog is answered while the click is still
    // being handled. If no dialog or one of another class opens, field stays empty and the check
    // below fails.
    testsupport::answerNextDialog(QDialog::Rejected, [&](QDialog *d) {
        if (auto *p = qobject_cast<PhotoDialog *>(d))
            field = p->photoField();
    });
    QTest::mouseDClick(win.control(recordwindow::Photo), Qt::LeftButton);
    EXPECT_EQ(field, QStringLiteral("Pic6"));
    win.reject();
}
