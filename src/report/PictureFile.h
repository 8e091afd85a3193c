#pragma once
// Pictures kept as files (a student's photo as stored): their size and their pixels.
#include <QByteArray>
#include <QImage>
#include <QSize>

namespace report {

// The size of a JPEG file, read from its frame header without decoding it; invalid for a file
// that is not a JPEG or whose header is not found whole.
QSize jpegFileSize(const QByteArray &file);

// The picture of a file, as QImage::fromData gives it. A plain colour JPEG (no orientation or
// colour profile to apply) is decoded by libjpeg straight into the image's rows, without Qt's
// reader and its conversion of each row; anything else, and any JPEG libjpeg finds fault with,
// goes through Qt's readers. `straight`, when given, is told whether libjpeg decoded it.
QImage decodePictureFile(const QByteArray &file, bool *straight = nullptr);

// Whether a picture file holds its whole picture: a JPEG that libjpeg reads to its end without a
// warning (a file cut short or damaged data gives one) and a BMP whose pixel rows all lie in the
// file. Qt's readers give such a file's picture with its missing part grey or black; a file of
// another kind is left to its reader, which refuses a cut file itself.
bool pictureFileWhole(const QByteArray &file);

} // namespace report
