/*
 * Fonts and pictures are looked up before they are made, so a layout pays for each once while it
 * stays in its store. font() hands out entries that gather measured widths as texts pass through
 * them, all measured on one shared image at kRefDpi. Template pictures are found by the hash and
 * length of their hex, and picture files by path, with their time and size checked on each
 * request.
 */
#include "report/LayoutCache.h"

#include "report/FontResolver.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

#include <cmath>

namespace report {

namespace {

// Tries three readings in turn: after a length byte and that many bytes, four bytes further on,
// then the data from its start. With a first byte of 7 the picture is sought at byte 8, then 12,
// then 0. If none loads, the image is null.
QImage decodePropData(const QString &hex)
{
    const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
    if (bytes.isEmpty())
        return {};
    const int n = quint8(bytes[0]);
    const QByteArray rest = bytes.mid(1 + n);
    QImage img;
    if (img.loadFromData(rest))
        return img;
    if (rest.size() > 4 && img.loadFromData(rest.mid(4)))
        return img;
    img.loadFromData(bytes);
    return img;
}

} // namespace

QImage &measuringDevice()
{
    // Only read (fonts measure on it), so one is shared by every layout.
    static QImage img = [] {
        QImage i(1, 1, QImage::Format_ARGB32);
        i.setDotsPerMeterX(int(std::lround(kRefDpi / 0.0254)));
        i.setDotsPerMeterY(int(std::lround(kRefDpi / 0.0254)));
        return i;
    }();
    return img;
}

// Members are initialised in the order the header declares them, and fm must come before the two
// values read from it. Dividing by kRefScale (1200 / 96 = 12.5) turns device dots into units.
FontEntry::FontEntry(const QFont &f)
    : font(f), fm(f, &measuringDevice()), lineHeight((fm.ascent() + fm.descent()) / kRefScale),
      maxAdvance(fm.maxWidth() / kRefScale)
{
}

double FontEntry::width(const QString &text)
{
    auto it = widths.constFind(text);
    if (it != widths.constEnd())
        return *it;
    const double w = fm.horizontalAdvance(text) / kRefScale;
    if (widths.size() > 20000)
        widths.clear();
    widths.insert(text, w);
    return w;
}

LayoutCache::LayoutCache() = default;

std::shared_ptr<FontEntry> LayoutCache::font(const FontSpec &spec)
{
    const int style = spec.style & 15;
    if (m_lastFont && spec.size == m_lastKey.size && style == m_lastKey.style && spec.name == m_lastKey.name)
        return m_lastFont;
    FontKey key{spec.name, spec.size, style};
    std::shared_ptr<FontEntry> *found = m_fonts.find(key);
    if (!found)
        found = &m_fonts.insert(key, std::make_shared<FontEntry>(FontResolver::font(spec.name, spec.size, spec.style)));
    m_lastKey = std::move(key);
    m_lastFont = *found;
    return m_lastFont;
}

QImage LayoutCache::templatePicture(const QString &propData)
{
    const PictureKey key{qHash(propData), propData.size()};
    if (const QImage *img = m_pictures.find(key))
        return *img;
    // Data that does not decode goes into the store as a null image, so it is not tried again
    // while it stays there.
    const QImage img = decodePropData(propData);
    return m_pictures.insert(key, img, img.sizeInBytes());
}

namespace {

// When a file was last written (ns since the epoch) and its size; {-1, -1} when it cannot be read.
// One system call: the file times QFileInfo gives are local times, and making them asks the
// system's time zone again each time.
std::pair<qint64, qint64> fileStamp(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {-1, -1};
    return {qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, qint64(st.st_size)};
#else
    const QFileInfo info(path);
    if (!info.exists())
        return {-1, -1};
    return {info.lastModified().toMSecsSinceEpoch() * 1000000, info.size()};
#endif
}

} // namespace

bool LayoutCache::pictureFile(const QString &path, QImage *out)
{
    // The stamp is taken before the file is read: a file rewritten in between is kept under its
    // old stamp and read again next time.
    const auto [modified, size] = fileStamp(path);
    if (const PictureFile *f = m_files.find(path); f && modified >= 0 && f->modified == modified && f->size == size) {
        *out = f->image;
        return true;
    }
    QImage img;
    if (!img.load(path))
        return false;
    *out = m_files.insert(path, PictureFile{modified, size, img}, img.sizeInBytes()).image;
    return true;
}

} // namespace report
