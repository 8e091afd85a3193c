#include "report/PictureFile.h"

#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE and size_t first
#include <cstring>

#include <jpeglib.h>

#include <QtEndian>

namespace report {

namespace {

// What the markers before the image data say of a JPEG file (nothing when they are not found
// whole, up to the data).
struct JpegHeader {
    QSize size;
    bool plain = false; // three components, no Exif orientation and no colour profile
};

JpegHeader readJpegHeader(const QByteArray &file)
{
    JpegHeader h;
    const auto *b = reinterpret_cast<const unsigned char *>(file.constData());
    const qsizetype n = file.size();
    if (n < 4 || b[0] != 0xFF || b[1] != 0xD8)
        return h;
    bool exifOrProfile = false, plainFrame = false;
    QSize size;
    // Segment after segment up to the image data (libjpeg reads the header so far, too).
    for (qsizetype i = 2;;) {
        if (i + 3 >= n || b[i] != 0xFF)
            return h;                 // cut, or not a marker where one must be
        while (i < n && b[i] == 0xFF) // fill bytes
            ++i;
        if (i + 2 >= n || b[i] == 0xD9)
            return h;
        const unsigned char m = b[i];
        const qsizetype length = (qsizetype(b[i + 1]) << 8) | b[i + 2];
        if (length < 2 || i + 1 + length > n)
            return h;
        if (m == 0xDA) // the image data begins
            break;
        const unsigned char *seg = b + i + 3; // the segment's bytes after its length
        const qsizetype segLength = length - 2;
        if ((m == 0xE1 && segLength >= 6 && std::memcmp(seg, "Exif\0\0", 6) == 0) ||
            (m == 0xE2 && segLength >= 12 && std::memcmp(seg, "ICC_PROFILE\0", 12) == 0))
            exifOrProfile = true;
        if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) { // a frame header
            if (segLength < 6)
                return h;
            const int height = (seg[1] << 8) | seg[2], width = (seg[3] << 8) | seg[4];
            if (width == 0 || height == 0)
                return h; // the height comes after the data (DNL): left to the reader
            size = QSize(width, height);
            // Baseline, extended or progressive Huffman frames of three components.
            plainFrame = (m == 0xC0 || m == 0xC1 || m == 0xC2) && seg[0] == 8 && seg[5] == 3;
        }
        i += 1 + length;
    }
    h.size = size; // invalid when the data came before any frame header
    h.plain = size.isValid() && plainFrame && !exifOrProfile;
    return h;
}

struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    bool warned;
};

[[noreturn]] void jpegFailed(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegErrors *>(info->err)->jump, 1); }

void jpegMessage(j_common_ptr info, int level)
{
    if (level < 0) // a warning: the file is damaged somewhere
        reinterpret_cast<JpegErrors *>(info->err)->warned = true;
}

void jpegSilent(j_common_ptr) {}

// The decompressor's errors jump back to `errors.jump`, its warnings are noted and nothing is printed.
void tellErrors(jpeg_decompress_struct &info, JpegErrors &errors)
{
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegFailed;
    errors.manager.emit_message = jpegMessage;
    errors.manager.output_message = jpegSilent;
    errors.warned = false;
}

// Qt's readers refuse pictures larger than this; they are left to them.
constexpr qint64 kLargestPicture = 256LL * 1024 * 1024;

// Reads the file with libjpeg: a plain colour JPEG decoded into `image`, or, without an image,
// any JPEG read only to see that every coefficient and the end marker are there (at an eighth
// of its size: every coefficient is still decoded, little is drawn). False when libjpeg fails or
// warns (a file cut short or damaged); a decoded image is then not used.
bool readJpeg(const QByteArray &file, QImage *image)
{
    jpeg_decompress_struct info;
    JpegErrors errors;
    tellErrors(info, errors);
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(file.constData()),
                 static_cast<unsigned long>(file.size()));
    jpeg_read_header(&info, TRUE);
    if (image &&
        (info.num_components != 3 || info.jpeg_color_space != JCS_YCbCr ||
         qint64(info.image_width) * info.image_height * 4 > kLargestPicture)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    if (image) {
        // Blue, green, red and a byte of 0xFF: a QImage::Format_RGB32 pixel as it lies in memory.
        info.out_color_space = JCS_EXT_BGRX;
    } else {
        info.scale_num = 1;
        info.scale_denom = 8;
    }
    jpeg_start_decompress(&info);
    JSAMPARRAY scratch = nullptr;
    if (image) {
        *image = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB32);
        if (image->isNull()) {
            jpeg_destroy_decompress(&info);
            return false;
        }
    } else {
        scratch = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                            info.output_width * JDIMENSION(info.output_components), 1);
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image ? image->scanLine(int(info.output_scanline)) : scratch[0];
        jpeg_read_scanlines(&info, &row, 1);
    }
    // The density of the file, as Qt's reader sets it.
    if (image && info.density_unit == 1) {
        image->setDotsPerMeterX(int(100. * info.X_density / 2.54));
        image->setDotsPerMeterY(int(100. * info.Y_density / 2.54));
    } else if (image && info.density_unit == 2) {
        image->setDotsPerMeterX(int(100. * info.X_density));
        image->setDotsPerMeterY(int(100. * info.Y_density));
    }
    jpeg_finish_decompress(&info);
    const bool warned = errors.warned;
    jpeg_destroy_decompress(&info);
    return !warned;
}

// Whether the pixel rows a BMP's header announces lie in the file.
bool bmpWhole(const QByteArray &file)
{
    const auto *b = reinterpret_cast<const uchar *>(file.constData());
    const qint64 n = file.size();
    // The file header (14 bytes), then the info header: 12 bytes of an OS/2 one, 40 or more.
    if (n < 26)
        return false;
    const qint64 offset = qFromLittleEndian<quint32>(b + 10);
    const quint32 header = qFromLittleEndian<quint32>(b + 14);
    qint64 width = 0, height = 0, bits = 0, compression = 0, imageSize = 0;
    if (header == 12) {
        width = qFromLittleEndian<quint16>(b + 18);
        height = qFromLittleEndian<quint16>(b + 20);
        bits = qFromLittleEndian<quint16>(b + 24);
    } else {
        if (n < 14 + 24)
            return false;
        width = qFromLittleEndian<qint32>(b + 18);
        height = qFromLittleEndian<qint32>(b + 22);
        bits = qFromLittleEndian<quint16>(b + 28);
        compression = qFromLittleEndian<quint32>(b + 30);
        imageSize = qFromLittleEndian<quint32>(b + 34);
    }
    // Plain rows (also with bit masks) are padded to four bytes; run-length coded data is as long
    // as the header says.
    const bool plainRows = compression == 0 || compression == 3 || compression == 6;
    const qint64 data = plainRows ? (qAbs(width) * bits + 31) / 32 * 4 * qAbs(height) : imageSize;
    return offset + data <= n;
}

} // namespace

bool pictureFileWhole(const QByteArray &file)
{
    if (file.startsWith("\xFF\xD8"))
        return readJpeg(file, nullptr);
    if (file.startsWith("BM"))
        return bmpWhole(file);
    return true;
}

QSize jpegFileSize(const QByteArray &file) { return readJpegHeader(file).size; }

QImage decodePictureFile(const QByteArray &file, bool *straight)
{
    if (straight)
        *straight = false;
    if (readJpegHeader(file).plain) {
        QImage image;
        if (readJpeg(file, &image)) {
            if (straight)
                *straight = true;
            return image;
        }
    }
    return QImage::fromData(file);
}

} // namespace report
