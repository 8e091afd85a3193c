// Photos kept as files: decoded straight by libjpeg where that gives what Qt's reader gives,
// pixel for pixel, and left to Qt's reader otherwise; their size read from the header alone.

#include <gtest/gtest.h>

#include "report/PictureFile.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <cstring>

using namespace report;

namespace picturefiletest {

QByteArray fixture(const QString &name)
{
    QFile f(testsupport::fixturesDir() + QStringLiteral("/report/photos/") + name);
    const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    if (bytes.isEmpty())
        ADD_FAILURE() << "missing fixture " << name.toStdString();
    return bytes;
}

// A photo-like picture: smooth shades with fine detail, so that every pixel's decoding counts.
QImage sample(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb((x * 255) / std::max(1, w - 1), (y * 7 + x * 3) % 256, ((x ^ y) * 13) % 256));
    return img;
}

QByteArray writtenByQt(const QImage &img, int quality, bool progressive = false, bool optimized = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.setProgressiveScanWrite(progressive);
    writer.setOptimizedWrite(optimized);
    writer.write(img);
    return bytes;
}

// A segment put right after the start of the file (an Exif block or a colour profile).
QByteArray withSegment(const QByteArray &jpeg, unsigned char marker, const QByteArray &body)
{
    QByteArray seg("\xFF");
    seg.append(char(marker));
    const int length = int(body.size()) + 2;
    seg.append(char(length >> 8)).append(char(length & 0xFF)).append(body);
    return jpeg.left(2) + seg + jpeg.mid(2);
}

// Exif saying the picture is to be turned a quarter (orientation 6).
QByteArray exifTurned()
{
    QByteArray b("Exif\0\0", 6);
    b.append("MM\0\x2A\0\0\0\x08", 8);                  // big-endian TIFF header, first directory at 8
    b.append("\0\x01", 2);                              // one entry
    b.append("\x01\x12\0\x03\0\0\0\x01\0\x06\0\0", 12); // orientation, SHORT, 1, value 6
    b.append("\0\0\0\0", 4);                            // no next directory
    return b;
}

QByteArray iccProfile()
{
    QByteArray b("ICC_PROFILE\0\x01\x01", 14);
    return b + QColorSpace(QColorSpace::SRgb).iccProfile();
}

struct Case {
    const char *name;
    QByteArray file;
    bool straight; // decoded by libjpeg (else by Qt's reader)
};

std::vector<Case> cases()
{
    const QImage photo = sample(300, 400), odd = sample(17, 13);
    const QByteArray plain = writtenByQt(photo, 94);
    return {
        {"Qt's writer at 94", plain, true},
        {"Qt's writer at 0", writtenByQt(odd, 0), true},
        {"Qt's writer at 100", writtenByQt(odd, 100), true},
        {"progressive", writtenByQt(photo, 75, true), true},
        {"optimized", writtenByQt(photo, 50, false, true), true},
        {"one pixel", writtenByQt(sample(1, 1), 80), true},
        {"4:4:4", fixture(QStringLiteral("s444.jpg")), true},
        {"4:2:2 progressive", fixture(QStringLiteral("s422-progressive.jpg")), true},
        {"300 dots an inch", fixture(QStringLiteral("s420-300dpi.jpg")), true},
        {"40 dots a centimetre", fixture(QStringLiteral("cm.jpg")), true},
        {"grey", fixture(QStringLiteral("gray.jpg")), false},
        {"CMYK", fixture(QStringLiteral("cmyk.jpg")), false},
        {"coded as RGB, not YCbCr", fixture(QStringLiteral("rgb-coded.jpg")), false},
        {"Exif turned", withSegment(plain, 0xE1, exifTurned()), false},
        {"colour profile", withSegment(plain, 0xE2, iccProfile()), false},
        {"cut in the data", plain.left(plain.size() / 2), false},
        {"PNG",
         [] {
             QByteArray b;
             QBuffer buf(&b);
             buf.open(QIODevice::WriteOnly);
             sample(5, 5).save(&buf, "PNG");
             return b;
         }(),
         false},
        {"not a picture", QByteArray("\xFF\xD8\xFF\xE0 nothing else", 18), false},
        {"empty", QByteArray(), false},
    };
}

TEST(PictureFile, DecodesEveryFileAsQtsReaderDoes)
{
    for (const Case &c : cases()) {
        SCOPED_TRACE(c.name);
        bool straight = false;
        const QImage ours = decodePictureFile(c.file, &straight);
        const QImage qts = QImage::fromData(c.file);
        EXPECT_EQ(straight, c.straight);
        ASSERT_EQ(ours.isNull(), qts.isNull());
        if (qts.isNull())
            continue;
        EXPECT_EQ(ours.format(), qts.format());
        ASSERT_EQ(ours.size(), qts.size());
        EXPECT_EQ(ours.dotsPerMeterX(), qts.dotsPerMeterX());
        EXPECT_EQ(ours.dotsPerMeterY(), qts.dotsPerMeterY());
        EXPECT_EQ(ours.colorSpace(), qts.colorSpace());
        // Every byte of every row, the fourth byte of each pixel too.
        int rowsDiffering = 0;
        for (int y = 0; y < qts.height(); ++y)
            rowsDiffering += std::memcmp(ours.constScanLine(y), qts.constScanLine(y), size_t(qts.bytesPerLine())) != 0;
        EXPECT_EQ(rowsDiffering, 0);
    }
}

TEST(PictureFile, SizeFromTheHeaderIsTheReadersSize)
{
    for (const Case &c : cases()) {
        SCOPED_TRACE(c.name);
        QBuffer buffer;
        buffer.setData(c.file);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "jpeg");
        const QSize expected = reader.size();
        // A file cut within its image data still has a whole header.
        EXPECT_EQ(jpegFileSize(c.file), expected);
    }
    // Cut in the frame's header, and before the image data: the reader has no size either.
    const QByteArray plain = writtenByQt(sample(20, 10), 90);
    const qsizetype frame = plain.indexOf("\xFF\xC0"), data = plain.indexOf("\xFF\xDA");
    ASSERT_GT(frame, 0);
    ASSERT_GT(data, frame);
    for (const qsizetype cut : {frame + 9, data, data + 5}) {
        QBuffer buffer;
        buffer.setData(plain.left(cut));
        buffer.open(QIODevice::ReadOnly);
        EXPECT_FALSE(QImageReader(&buffer, "jpeg").size().isValid()) << cut;
        EXPECT_FALSE(jpegFileSize(plain.left(cut)).isValid()) << cut;
    }
    EXPECT_EQ(jpegFileSize(plain.left(data + 20)), QSize(20, 10));
}

} // namespace picturefiletest
