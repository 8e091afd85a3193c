/*
 * Draws the digits 0 to 9 in two styles, A and B, as small grey pictures and stores them as BMP
 * files in a folder under the application path. writeDigitPictures renders through digitPicture
 * only the pictures whose file does not exist yet and returns the paths it wrote. A failure throws
 * and leaves the files already written, so a repeated call carries on with the rest.
 */
#include "classwin/DigitPictures.h"

#include "core/CheckedFile.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QPainter>

#include <stdexcept>

namespace classwin {

namespace {

// Heights of the "A" digits: the narrow 1 and the round digits differ a little, as the printed
// numbers of the form do.
int heightOf(char style, int digit)
{
    if (style == 'B')
        return 69;
    // The digit is the index, so it must lie in 0 to 9.
    static const int a[10] = {66, 62, 65, 66, 63, 64, 67, 63, 66, 67};
    return a[digit];
}

} // namespace

QImage digitPicture(char style, int digit)
{
    const int w = 47;
    const int h = heightOf(style, digit);
    QImage rgb(w, h, QImage::Format_RGB32);
    rgb.fill(Qt::white);
    {
        // The block ends the painter before the picture is converted.
        QPainter p(&rgb);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        QFont font(QStringLiteral("DejaVu Sans"));
        // Style A's text follows the picture height: digit 1 is 62 high, which gives 48 pixels.
        font.setPixelSize(style == 'B' ? 52 : h - 14);
        font.setBold(style == 'A');
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(QRect(0, 0, w, h), Qt::AlignCenter, QString::number(digit));
    }
    // 8-bit with a grey palette.
    QImage grey = rgb.convertToFormat(QImage::Format_Grayscale8);
    QImage indexed(w, h, QImage::Format_Indexed8);
    QList<QRgb> palette;
    palette.reserve(256);
    for (int i = 0; i < 256; ++i)
        palette << qRgb(i, i, i);
    indexed.setColorTable(palette);
    // Palette entry i is grey i, so the grey bytes serve as indexes unchanged.
    for (int y = 0; y < h; ++y)
        memcpy(indexed.scanLine(y), grey.constScanLine(y), size_t(w));
    return indexed;
}

QString digitPictureFolder(const QString &appPath)
{
    // Joined as it stands, so appPath must end with a separator.
    return appPath + QStringLiteral("REPPP1/Picture/");
}

QStringList writeDigitPictures(const QString &appPath)
{
    const QString folder = digitPictureFolder(appPath);
    if (!QDir().mkpath(folder))
        throw std::runtime_error(QStringLiteral("สร้างโฟลเดอร์ %1 ไม่ได้").arg(folder).toStdString());
    QStringList written;
    for (char style : {'A', 'B'}) {
        for (int d = 0; d < 10; ++d) {
            const QString file = folder + QLatin1Char(style) + QString::number(d) + QStringLiteral(".bmp");
            if (QFileInfo::exists(file))
                continue;
            core::CheckedFile out(file);
            if (out.open() && !digitPicture(style, d).save(&out, "BMP"))
                out.setFailure({});
            if (!out.commit())
                throw std::runtime_error(QStringLiteral("บันทึกแฟ้ม %1 ไม่ได้: %2").arg(file, out.failure()).toStdString());
            written << file;
        }
    }
    return written;
}

} // namespace classwin
