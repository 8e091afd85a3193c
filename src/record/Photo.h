#pragma once
// A student's photo for the transcript: the crop frame of the photo dialog (size unit, outline
// and visible region), the picture fitted into the work area, the framed part cut out as a JPEG
// and written into the photo field of the class's picture table. The dialog (ui/PhotoDialog)
// only shows these and moves widgets.

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>
#include <QStringList>

namespace db {
class Dataset;
}

namespace record {

// The crop frame: a window of portrait shape around a crop area of 3 × 4 units of `unit` pixels.
// `border` is the frame's outer width minus the crop width, `bottomBar` the height of its bottom bar.
struct PhotoFrame {
    static constexpr int InitialUnit = 120;
    static constexpr int MinUnit = 10;
    static constexpr int MaxUnit = 150;
    static constexpr int Step = 2;

    int unit = InitialUnit;
    int border = 16;
    int bottomBar = 26;

    QSize outerSize() const { return {3 * unit + border, 4 * unit + border + bottomBar}; }
    QSize cropSize() const { return {3 * unit, 4 * unit}; }
    // The crop area's top-left corner inside the frame.
    QPoint cropOffset() const { return {border / 2, border / 2}; }
    // The centre of the guides for a frame of the given outer size (above the crop area's middle).
    static QPoint guideCentre(QSize outer);
    // The visible part of a frame of that outer size: the border ring with the bottom bar, the
    // four cross arms toward the guide centre and the four corner brackets of the face guide.
    QRegion region(QSize outer) const;

    // "ขยายกรอบ": unit + 2 while below the largest size; false (nothing changed) at the largest.
    bool grow();
    // "ลดกรอบ": unit − 2 while above the smallest size; false (nothing changed) at the smallest.
    bool shrink();
};

// The frame's new rectangle for a new outer size, keeping its centre as the dialog does
// (left + (old width − new width) div 2, the same for the top).
QRect recentred(const QRect &old, QSize size);

// Rounds to the nearest integer, halves to the even neighbour.
int roundHalfEven(double value);

// The size a picture is shown at in a work area of the given height: 40 pixels less than the
// area, the width in the picture's proportion (rounded halves to even). Empty for an empty picture.
QSize fittedSize(QSize picture, int areaHeight);
// The picture drawn on white (transparent parts become white) and stretched to fittedSize, as a
// 24-bit picture. An empty picture gives an empty one.
QImage fitPicture(const QImage &picture, int areaHeight);

// Where the picture and the frame stand in a work area of the given client size, and the size
// of the scrolled canvas.
struct PhotoLayout {
    QPoint picture;
    QPoint frame;
    QSize canvas;
};
PhotoLayout layOut(QSize picture, QSize client, QSize frame);

// The framed part: a white 24-bit picture of `size` with `picture` drawn at −origin, so the
// framed pixels are copied 1:1 and whatever lies outside the picture stays white. An empty
// picture gives a white one.
QImage cropPicture(const QImage &picture, QPoint origin, QSize size);
// A baseline JPEG of 24-bit colour at quality 90.
QByteArray encodePhoto(const QImage &photo);

// The file list's mask and the picture files of a folder (sorted by name).
inline const QStringList PictureFileMask = {QStringLiteral("*.bmp"), QStringLiteral("*.ico"), QStringLiteral("*.wmf"),
                                            QStringLiteral("*.emf"), QStringLiteral("*.jpg")};
QStringList pictureFiles(const QString &folder);
// The folder as the folder edit shows it: ending with a path separator.
QString withSeparator(const QString &folder);

// Reads a picture file; throws core::UserError with a Thai message when the file is missing, is
// no picture this program can read, or is cut short or damaged (report::pictureFileWhole).
QImage readPictureFile(const QString &path);
QString unreadablePictureMessage(const QString &fileName);

// Writes `jpeg` into `field` of the current student's picture row (a student without one gets
// a new row, linked by the picture dataset's master link) and posts it, in one transaction; an
// empty `jpeg` empties the field. On any failure the edit is cancelled, nothing is written and
// the error reaches the caller. Throws core::UserError when the class has no current student.
void storePhoto(db::Dataset &photo, const QString &field, const QByteArray &jpeg);
// Empties the photo field of the current student's row; a student without a row is left alone.
void removePhoto(db::Dataset &photo, const QString &field);

inline const QString NoStudentForPhotoMessage = QStringLiteral("ยังไม่ได้เลือกนักเรียนที่จะเก็บรูป");
inline const QString RemovePhotoQuestion = QStringLiteral("ต้องการ ลบรูปออก");

} // namespace record
