#pragma once
// The digit pictures of the PP1 form: the book number is printed with the "A" digits, the number
// within the book with the "B" digits, read from APP_PATH + "REPPP1/Picture/A0.bmp" … "B9.bmp".
// The program draws them itself: 8-bit greyscale bitmaps, "A" 47 pixels wide and 62 to 67 high,
// "B" 47 × 69.

#include <QImage>
#include <QString>
#include <QStringList>

namespace classwin {

// The picture of a digit (0-9) in style 'A' or 'B'.
QImage digitPicture(char style, int digit);
// The folder APP_PATH + "REPPP1/Picture/".
QString digitPictureFolder(const QString &appPath);
// Creates the folder when missing and writes every picture whose file does not exist; existing
// files are never overwritten. Returns the files written; throws std::runtime_error (with a
// Thai message) when a folder or file cannot be written.
QStringList writeDigitPictures(const QString &appPath);

} // namespace classwin
