/*
 * Turns a picture file into the JPEG stored for a student. A picture is read whole or refused,
 * drawn on white at the work area's height, placed under the crop frame, cut at the frame's
 * position and encoded. The bytes then go into one field of the photo dataset inside a
 * transaction. The geometry functions work from their arguments and the frame's own numbers alone,
 * so a layout can be worked out again at any time.
 */
#include "record/Photo.h"
#include "record/Log.h"

#include "core/UserError.h"
#include "db/Database.h"
#include "db/Dataset.h"
#include "report/PictureFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPolygon>

#include <cmath>

namespace record {

// The initial frame of 376 × 522 gives h = 502 and the centre (188, 251 − 31) = (188, 220).
QPoint PhotoFrame::guideCentre(QSize outer)
{
    const int h = outer.height() - 20;
    return {outer.width() / 2, h / 2 - h / 16};
}

// The polygon runs round the outer rectangle and then round an inner contour, which the odd-even
// fill turns into a hole. The inner contour steps inward at four places, leaving arms one pixel
// wide that stop about 10 pixels short of the centre.
QRegion PhotoFrame::region(QSize outer) const
{
    const int w = outer.width();
    const int h = outer.height();
    const int q = border / 4;
    const int yb = bottomBar + 2 * q;
    const QPoint c = guideCentre(outer);
    const int cx = c.x();
    const int cy = c.y();
    const QPolygon outline({{q, q},           {w - q, q},         {w - q, h - q},     {q, h - q},         {q, q},
                            {2 * q, 2 * q},   {cx, 2 * q},        {cx, cy - 10},      {cx + 1, cy - 10},  {cx + 1, 2 * q},
                            {w - 2 * q, 2 * q}, {w - 2 * q, cy},  {cx + 10, cy},      {cx + 10, cy + 1},  {w - 2 * q, cy + 1},
                            {w - 2 * q, h - yb}, {cx + 1, h - yb}, {cx + 1, cy + 10}, {cx, cy + 10},      {cx, h - yb},
                            {2 * q, h - yb},  {2 * q, cy + 1},    {cx - 10, cy + 1},  {cx - 10, cy},      {2 * q, cy},
                            {2 * q, 2 * q}});
    QRegion r(outline, Qt::OddEvenFill);

    // Face guide: the one-pixel outline of (x1, y1)-(x2, y2) without the middle of each side.
    const int x1 = cx - cx / 2, x2 = cx + cx / 2, y1 = cy - cy / 2, y2 = cy + cy / 2;
    // For the centre (188, 220) the box runs from (94, 110) to (282, 330), and the subtractions
    // open rows 165 to 275 and columns 141 to 235. A QRect made from two points includes both, so
    // each line is one pixel thick.
    QRegion guide;
    guide += QRect(QPoint(x1, y1), QPoint(x2, y1));
    guide += QRect(QPoint(x1, y2), QPoint(x2, y2));
    guide += QRect(QPoint(x1, y1), QPoint(x1, y2));
    guide += QRect(QPoint(x2, y1), QPoint(x2, y2));
    guide -= QRect(QPoint(x1, cy - cy / 4), QPoint(x1, cy + cy / 4));
    guide -= QRect(QPoint(x2, cy - cy / 4), QPoint(x2, cy + cy / 4));
    guide -= QRect(QPoint(cx - cx / 4, y1), QPoint(cx + cx / 4, y1));
    guide -= QRect(QPoint(cx - cx / 4, y2), QPoint(cx + cx / 4, y2));
    return r + guide;
}

bool PhotoFrame::grow()
{
    if (unit >= MaxUnit)
        return false;
    unit += Step;
    return true;
}

bool PhotoFrame::shrink()
{
    if (unit <= MinUnit)
        return false;
    unit -= Step;
    return true;
}

// A frame step changes the width by 6 and the height by 8, both even, so the halved difference is
// exact and the centre does not drift over repeated steps.
QRect recentred(const QRect &old, QSize size)
{
    return {old.left() + (old.width() - size.width()) / 2, old.top() + (old.height() - size.height()) / 2, size.width(),
            size.height()};
}

// 2.5 gives 2 and 3.5 gives 4, where qRound would give 3 and 4.
int roundHalfEven(double value)
{
    return int(std::nearbyint(value)); // the default rounding mode rounds halves to even
}

// A 600 × 800 picture in an area 640 high becomes 450 × 600. A very narrow picture can round to
// width 0, which fitPicture then treats as empty.
QSize fittedSize(QSize picture, int areaHeight)
{
    if (picture.isEmpty())
        return {};
    const int h = areaHeight - 40;
    if (h <= 0)
        return {};
    return {roundHalfEven(double(picture.width()) / picture.height() * h), h};
}

QImage fitPicture(const QImage &picture, int areaHeight)
{
    const QSize size = fittedSize(picture.size(), areaHeight);
    if (size.isEmpty())
        return {};
    QImage white(picture.size(), QImage::Format_RGB888);
    white.fill(Qt::white);
    {
        // The painter must end before the image is scaled, hence the inner block.
        QPainter p(&white);
        p.drawImage(0, 0, picture);
    }
    return white.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB888);
}

// A picture of 450 × 600 in a client of 800 × 700 stands at (175, 50), and a 376 × 522 frame at
// (212, 99). A side that does not fit with 10 pixels of margin starts at 10, and the canvas grows
// past the client so that it scrolls.
PhotoLayout layOut(QSize picture, QSize client, QSize frame)
{
    PhotoLayout l;
    l.picture.setX(picture.width() < client.width() - 20 ? (client.width() - picture.width()) / 2 : 10);
    l.picture.setY(picture.height() < client.height() - 20 ? (client.height() - picture.height()) / 2 : 10);
    l.frame.setX(l.picture.x() + (picture.width() - frame.width()) / 2);
    l.frame.setY(l.picture.y() + (picture.height() - frame.height() + 20) / 2);
    l.canvas = QSize(2 * l.picture.x() + picture.width(), 2 * l.picture.y() + picture.height());
    return l;
}

QImage cropPicture(const QImage &picture, QPoint origin, QSize size)
{
    QImage out(size, QImage::Format_RGB888);
    out.fill(Qt::white);
    if (!picture.isNull()) {
        QPainter p(&out);
        p.drawImage(-origin, picture);
    }
    return out;
}

// JPEG has no transparency, so the photo is reduced to 24-bit colour first. A failed write throws,
// so a caller does not receive partial bytes.
QByteArray encodePhoto(const QImage &photo)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpg");
    writer.setQuality(90);
    writer.setOptimizedWrite(false);
    writer.setProgressiveScanWrite(false);
    if (!writer.write(photo.convertToFormat(QImage::Format_RGB888)))
        throw core::UserError(QStringLiteral("บันทึกรูปเป็น JPEG ไม่ได้: ") + writer.errorString());
    return bytes;
}

QStringList pictureFiles(const QString &folder)
{
    // QDir would take an empty path as the working directory and list its pictures.
    if (folder.isEmpty())
        return {};
    return QDir(folder).entryList(PictureFileMask, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
}

QString withSeparator(const QString &folder)
{
    const QString native = QDir::toNativeSeparators(folder);
    if (native.isEmpty() || native.endsWith(QDir::separator()))
        return native;
    return native + QDir::separator();
}

QString unreadablePictureMessage(const QString &fileName)
{
    return QStringLiteral("ไม่สามารถอ่านไฟล์รูป ") + fileName + QStringLiteral(" ได้");
}

QImage readPictureFile(const QString &path)
{
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    // A file cut short or damaged is refused: Qt's readers would give its picture with the
    // missing part grey or black, to be stored as the student's photo.
    QImage image;
    if (file.error() == QFileDevice::NoError && report::pictureFileWhole(bytes)) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, QFileInfo(path).suffix().toLower().toLatin1());
        // Applies the orientation stored in the file, so a photo taken with the camera turned
        // comes out upright.
        reader.setAutoTransform(true);
        image = reader.read();
    }
    if (image.isNull())
        throw core::UserError(unreadablePictureMessage(QFileInfo(path).fileName()));
    return image;
}

namespace {

void writeField(db::Dataset &photo, const QString &field, const QVariant &value)
{
    // The transaction begins before the edit, so a row appended for the student belongs to it too.
    db::Transaction tx(photo.database());
    try {
        photo.edit(); // appends a row for a student without one
        photo.field(field).setValue(value);
        photo.post();
        tx.commit();
    } catch (...) {
        if (photo.isEditing()) {
            photo.cancel();
        } else {
            // Posted, and then the commit was refused (the disk filled) and undone: the rows are
            // read again, so that no photo is shown as stored that the table does not hold.
            try {
                photo.refresh();
            } catch (const db::Error &e) {
                core::logCaught(lcRecord, QStringLiteral("writeField"), e);
            }
        }
        // Passes on the first error; a failed refresh above is only logged and does not replace
        // it.
        throw;
    }
}

} // namespace

void storePhoto(db::Dataset &photo, const QString &field, const QByteArray &jpeg)
{
    // The check applies only to a dataset with a master; without one the photo's own current row
    // is written.
    if (db::Dataset *m = photo.master(); m && (!m->isOpen() || m->row() < 0))
        throw core::UserError(NoStudentForPhotoMessage);
    writeField(photo, field, jpeg.isEmpty() ? QVariant() : QVariant(jpeg));
}

// The guard comes first because writeField would otherwise append a row just to hold an empty
// photo.
void removePhoto(db::Dataset &photo, const QString &field)
{
    if (!photo.isOpen() || photo.row() < 0)
        return;
    writeField(photo, field, QVariant());
}

} // namespace record
