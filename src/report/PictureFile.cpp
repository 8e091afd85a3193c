#include "report/PictureFile.h"

#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE and size_t first
#include <cstring>

#include <jpeglib.h>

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

// Qt's readers refuse pictures larger than this; they are left to them.
constexpr qint64 kLargestPicture = 256LL * 1024 * 1024;

// Decodes into `image`; false when libjpeg fails or warns (the image is then not used).
bool decodePlainJpeg(const QByteArray &file, QImage &image)
{
    jpeg_decompress_struct info;
    JpegErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegFailed;
    errors.manager.emit_message = jpegMessage;
    errors.manager.output_message = jpegSilent;
    errors.warned = false;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(file.constData()),
                 static_cast<unsigned long>(file.size()));
    jpeg_read_header(&info, TRUE);
    if (info.num_components != 3 || info.jpeg_color_space != JCS_YCbCr ||
        qint64(info.image_width) * info.image_height * 4 > kLargestPicture) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Blue, green, red and a byte of 0xFF: a QImage::Format_RGB32 pixel as it lies in memory.
    info.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&info);
    image = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB32);
    if (image.isNull()) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image.scanLine(int(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    // The density of the file, as Qt's reader sets it.
    if (info.density_unit == 1) {
        image.setDotsPerMeterX(int(100. * info.X_density / 2.54));
        image.setDotsPerMeterY(int(100. * info.Y_density / 2.54));
    } else if (info.density_unit == 2) {
        image.setDotsPerMeterX(int(100. * info.X_density));
        image.setDotsPerMeterY(int(100. * info.Y_density));
    }
    jpeg_finish_decompress(&info);
    const bool warned = errors.warned;
    jpeg_destroy_decompress(&info);
    return !warned;
}

} // namespace

QSize jpegFileSize(const QByteArray &file) { return readJpegHeader(file).size; }

QImage decodePictureFile(const QByteArray &file, bool *straight)
{
    if (straight)
        *straight = false;
    if (readJpegHeader(file).plain) {
        QImage image;
        if (decodePlainJpeg(file, image)) {
            if (straight)
                *straight = true;
            return image;
        }
    }
    return QImage::fromData(file);
}

} // namespace report
