#include "report/PageStore.h"
#include "report/Log.h"
#include "report/TempFolders.h"

#include "core/SystemReason.h"

#include <QCryptographicHash>
#include <QDir>

#include <cstring>
#include <type_traits>
#include <utility>

namespace report {

namespace {

// What an item carries besides the parts every item has.
enum Parts : quint8 {
    kOverflowText = 1,
    kImage = 2,
    kImageFile = 4,
    kHtml = 8,
    kBars = 16,
    kPoints = 32,
};
// Where a picture is: among those kept in memory, or in the file.
enum PictureKind : quint8 { kNoPicture, kKeptPicture, kStoredPicture };
// zlib's fastest level: the records are mostly texts and numbers, which it shrinks five- to
// tenfold even so.
constexpr int kCompression = 1;

class Writer {
public:
    explicit Writer(QByteArray &out) : m_out(out) {}
    template<typename T> void put(T v)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        m_out.append(reinterpret_cast<const char *>(&v), sizeof v);
    }
    void put(const QString &s)
    {
        put(qint32(s.size()));
        m_out.append(reinterpret_cast<const char *>(s.constData()), s.size() * qsizetype(sizeof(QChar)));
    }
    void put(const QRectF &r)
    {
        const double v[4] = {r.x(), r.y(), r.width(), r.height()};
        m_out.append(reinterpret_cast<const char *>(v), sizeof v);
    }
    void putImage(const QImage &img)
    {
        put(qint32(img.format()));
        put(qint32(img.width()));
        put(qint32(img.height()));
        put(qint32(img.dotsPerMeterX()));
        put(qint32(img.dotsPerMeterY()));
        const QList<QRgb> table = img.colorTable();
        put(qint32(table.size()));
        for (QRgb c : table)
            put(quint32(c));
        put(qint32(img.bytesPerLine()));
        m_out.append(reinterpret_cast<const char *>(img.constBits()), img.sizeInBytes());
    }

private:
    QByteArray &m_out;
};

class Reader {
public:
    explicit Reader(const QByteArray &in) : m_in(in) {}
    bool ok() const { return m_ok; }
    bool atEnd() const { return m_at >= m_in.size(); }
    template<typename T> T get()
    {
        static_assert(std::is_trivially_copyable_v<T>);
        T v{};
        if (!take(&v, sizeof v))
            return T{};
        return v;
    }
    QString getString()
    {
        const qint32 n = get<qint32>();
        if (n < 0 || !room(qint64(n) * qint64(sizeof(QChar))))
            return {};
        QString s(reinterpret_cast<const QChar *>(m_in.constData() + m_at), n);
        m_at += n * qsizetype(sizeof(QChar));
        return s;
    }
    QRectF getRect()
    {
        double v[4] = {};
        take(v, sizeof v);
        return QRectF(v[0], v[1], v[2], v[3]);
    }
    QImage getImage()
    {
        const auto format = QImage::Format(get<qint32>());
        const qint32 w = get<qint32>(), h = get<qint32>(), dpmX = get<qint32>(), dpmY = get<qint32>();
        const qint32 colors = get<qint32>();
        if (!m_ok || colors < 0 || colors > 256)
            return fail<QImage>();
        QList<QRgb> table;
        for (qint32 i = 0; i < colors; ++i)
            table << get<quint32>();
        const qint32 bpl = get<qint32>();
        if (!m_ok || w < 0 || h < 0 || bpl < 0)
            return fail<QImage>();
        if (w == 0 || h == 0)
            return {};
        QImage img(w, h, format);
        if (img.isNull() || img.bytesPerLine() != bpl || !room(img.sizeInBytes()))
            return fail<QImage>();
        std::memcpy(img.bits(), m_in.constData() + m_at, size_t(img.sizeInBytes()));
        m_at += img.sizeInBytes();
        if (!table.isEmpty())
            img.setColorTable(table);
        img.setDotsPerMeterX(dpmX);
        img.setDotsPerMeterY(dpmY);
        return img;
    }

private:
    template<typename T> T fail()
    {
        m_ok = false;
        return T{};
    }
    bool room(qint64 n)
    {
        if (!m_ok || n > qint64(m_in.size()) - qint64(m_at))
            m_ok = false;
        return m_ok;
    }
    bool take(void *to, size_t n)
    {
        if (!room(qint64(n)))
            return false;
        std::memcpy(to, m_in.constData() + m_at, n);
        m_at += qsizetype(n);
        return true;
    }
    const QByteArray &m_in;
    qsizetype m_at = 0;
    bool m_ok = true;
};

} // namespace

PageStore::PageStore() = default;
PageStore::~PageStore() = default;

int PageStore::fontIndex(const QFont &font)
{
    if (const auto it = m_fontIndex.constFind(font); it != m_fontIndex.cend())
        return *it;
    m_fonts << font;
    m_fontIndex.insert(font, int(m_fonts.size()) - 1);
    return int(m_fonts.size()) - 1;
}

int PageStore::colorIndex(const QColor &color)
{
    // A report draws in a handful of colours.
    for (qsizetype i = m_colors.size() - 1; i >= 0; --i)
        if (m_colors[i] == color)
            return int(i);
    m_colors << color;
    return int(m_colors.size()) - 1;
}

int PageStore::nameIndex(const QString &name)
{
    if (const auto it = m_nameIndex.constFind(name); it != m_nameIndex.cend())
        return *it;
    m_names << name;
    m_nameIndex.insert(name, int(m_names.size()) - 1);
    return int(m_names.size()) - 1;
}

int PageStore::storePicture(const QByteArray &record)
{
    m_pictures.append({m_end + m_newPictures.size(), record.size()});
    m_newPictures += record;
    return int(m_pictures.size()) - 1;
}

PageStore::PictureRef PageStore::pictureRef(const QImage &image)
{
    if (const auto it = m_imageByKey.constFind(image.cacheKey()); it != m_imageByKey.cend())
        return *it;
    // Another picture of the same pixels (a photo read again for the student's next page) is
    // the same picture.
    QByteArray form;
    Writer(form).putImage(image);
    const QByteArray hash = QCryptographicHash::hash(form, QCryptographicHash::Sha256);
    PictureRef ref;
    if (const auto it = m_imageByHash.constFind(hash); it != m_imageByHash.cend()) {
        ref = *it;
    } else if (m_images.size() < kMaxKeptPictures) {
        m_images << image;
        ref = {true, int(m_images.size()) - 1};
    } else {
        ref = {false, storePicture(qCompress(form, kCompression))};
    }
    m_imageByHash.insert(hash, ref);
    m_imageByKey.insert(image.cacheKey(), ref);
    return ref;
}

int PageStore::fileBytesNumber(const QByteArray &bytes)
{
    const QByteArray hash = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    if (const auto it = m_fileBytesByHash.constFind(hash); it != m_fileBytesByHash.cend())
        return *it;
    // A photo's file (a JPEG) is compressed already: written as it is.
    const int number = storePicture(bytes);
    m_fileBytesByHash.insert(hash, number);
    return number;
}

std::optional<QByteArray> PageStore::readSpan(const Span &span)
{
    if (!m_file || !m_file->seek(span.offset))
        return std::nullopt;
    QByteArray bytes = m_file->read(span.length);
    if (bytes.size() != span.length)
        return std::nullopt;
    return bytes;
}

QByteArray PageStore::encode(const QVector<PreparedPage> &pages)
{
    QByteArray out;
    Writer w(out);
    w.put(qint32(pages.size()));
    for (const PreparedPage &page : pages) {
        w.put(page.size.width());
        w.put(page.size.height());
        w.put(qint32(page.items.size()));
        for (const DisplayItem &it : page.items) {
            quint8 parts = 0;
            if (!it.overflowText.isEmpty())
                parts |= kOverflowText;
            if (!it.image.isNull())
                parts |= kImage;
            if (!it.imageFile.isEmpty())
                parts |= kImageFile;
            if (!it.html.isEmpty())
                parts |= kHtml;
            if (!it.bars.isEmpty())
                parts |= kBars;
            if (!it.points.isEmpty())
                parts |= kPoints;
            w.put(quint8(it.type));
            w.put(parts);
            w.put(qint32(nameIndex(it.name)));
            w.put(it.rect);
            w.put(qint32(colorIndex(it.fill)));
            w.put(qint32(it.frameSides));
            w.put(qint32(colorIndex(it.penColor)));
            w.put(it.penWidth);
            w.put(qint32(it.penStyle));
            w.put(qint32(fontIndex(it.font)));
            w.put(qint32(colorIndex(it.textColor)));
            w.put(qint32(it.hAlign));
            w.put(qint32(it.rotation));
            w.put(quint8((it.clip ? 1 : 0) | (it.overflows ? 2 : 0)));
            w.put(it.radius);
            w.put(qint32(it.lines.size()));
            for (const TextLine &l : it.lines) {
                w.put(l.text);
                w.put(l.box);
            }
            if (parts & kOverflowText)
                w.put(it.overflowText);
            if (parts & kImage) {
                const PictureRef ref = pictureRef(it.image);
                w.put(quint8(ref.kept ? kKeptPicture : kStoredPicture));
                w.put(qint32(ref.number));
            }
            if (parts & kImageFile)
                w.put(qint32(fileBytesNumber(it.imageFile)));
            if (parts & kHtml)
                w.put(it.html);
            if (parts & kBars) {
                w.put(qint32(it.bars.size()));
                for (const QRectF &b : it.bars)
                    w.put(b);
            }
            if (parts & kPoints) {
                w.put(qint32(it.points.size()));
                for (const QPointF &p : it.points) {
                    w.put(p.x());
                    w.put(p.y());
                }
            }
        }
    }
    return out;
}

std::optional<QVector<PreparedPage>> PageStore::decode(const QByteArray &compressed)
{
    const QByteArray bytes = qUncompress(compressed);
    if (bytes.isEmpty())
        return std::nullopt;
    // The pictures of the file this chunk shows, each read once.
    QHash<int, QImage> images;
    QHash<int, QByteArray> fileBytes;
    auto stored = [this](qint32 number) -> std::optional<QByteArray> {
        if (number < 0 || number >= m_pictures.size())
            return std::nullopt;
        return readSpan(m_pictures[number]);
    };
    Reader r(bytes);
    const qint32 count = r.get<qint32>();
    QVector<PreparedPage> pages;
    if (count < 0 || count > bytes.size())
        return std::nullopt;
    pages.reserve(count);
    auto color = [this](qint32 i) { return i >= 0 && i < m_colors.size() ? m_colors[i] : QColor(); };
    for (qint32 p = 0; p < count && r.ok(); ++p) {
        PreparedPage page;
        const double w = r.get<double>(), h = r.get<double>();
        page.size = QSizeF(w, h);
        const qint32 items = r.get<qint32>();
        if (items < 0 || items > bytes.size())
            return std::nullopt;
        page.items.resize(items);
        for (DisplayItem &it : page.items) {
            it.type = DisplayItem::Type(r.get<quint8>());
            const quint8 parts = r.get<quint8>();
            it.name = m_names.value(r.get<qint32>());
            it.rect = r.getRect();
            it.fill = color(r.get<qint32>());
            it.frameSides = r.get<qint32>();
            it.penColor = color(r.get<qint32>());
            it.penWidth = r.get<double>();
            it.penStyle = Qt::PenStyle(r.get<qint32>());
            const qint32 font = r.get<qint32>();
            if (font >= 0 && font < m_fonts.size())
                it.font = m_fonts[font];
            it.textColor = color(r.get<qint32>());
            it.hAlign = r.get<qint32>();
            it.rotation = r.get<qint32>();
            const quint8 switches = r.get<quint8>();
            it.clip = switches & 1;
            it.overflows = switches & 2;
            it.radius = r.get<double>();
            const qint32 lines = r.get<qint32>();
            if (lines < 0 || lines > bytes.size())
                return std::nullopt;
            it.lines.resize(lines);
            for (TextLine &l : it.lines) {
                l.text = r.getString();
                l.box = r.getRect();
            }
            if (parts & kOverflowText)
                it.overflowText = r.getString();
            if (parts & kImage) {
                const quint8 kind = r.get<quint8>();
                const qint32 number = r.get<qint32>();
                if (kind == kKeptPicture) {
                    it.image = m_images.value(number);
                } else if (const auto known = images.constFind(number); known != images.cend()) {
                    it.image = *known;
                } else {
                    const std::optional<QByteArray> record = stored(number);
                    if (!record)
                        return std::nullopt;
                    const QByteArray picture = qUncompress(*record);
                    Reader pr(picture);
                    it.image = pr.getImage();
                    if (!pr.ok() || !pr.atEnd())
                        return std::nullopt;
                    images.insert(number, it.image);
                }
            }
            if (parts & kImageFile) {
                const qint32 number = r.get<qint32>();
                if (const auto known = fileBytes.constFind(number); known != fileBytes.cend()) {
                    it.imageFile = *known;
                } else {
                    const std::optional<QByteArray> record = stored(number);
                    if (!record)
                        return std::nullopt;
                    it.imageFile = *record;
                    fileBytes.insert(number, it.imageFile);
                }
            }
            if (parts & kHtml)
                it.html = r.getString();
            if (parts & kBars) {
                const qint32 n = r.get<qint32>();
                for (qint32 i = 0; i < n && r.ok(); ++i)
                    it.bars << r.getRect();
            }
            if (parts & kPoints) {
                const qint32 n = r.get<qint32>();
                for (qint32 i = 0; i < n && r.ok(); ++i) {
                    const double x = r.get<double>(), y = r.get<double>();
                    it.points << QPointF(x, y);
                }
            }
            if (!r.ok())
                return std::nullopt;
        }
        pages.append(std::move(page));
    }
    if (!r.ok() || !r.atEnd())
        return std::nullopt;
    return pages;
}

bool PageStore::failed() const
{
    std::lock_guard lock(m_mutex);
    return m_failed;
}

QString PageStore::failure() const
{
    std::lock_guard lock(m_mutex);
    return m_failure;
}

int PageStore::chunkCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_chunks.size());
}

qint64 PageStore::size() const
{
    std::lock_guard lock(m_mutex);
    return m_end;
}

int PageStore::append(const QVector<PreparedPage> &pages)
{
    std::lock_guard lock(m_mutex);
    if (m_failed)
        return -1;
    if (!m_file) {
        // In a folder of this copy of the program, which the next start removes if it is killed.
        m_folder = makeTempFolder();
        if (!m_folder->isValid()) {
            m_failure = m_folder->reason();
            qCWarning(lcReport).noquote() << "cannot make the folder of laid-out pages:" << m_folder->error();
            m_failed = true;
            return -1;
        }
        m_file = std::make_unique<QFile>(m_folder->filePath(QStringLiteral("pages")));
        if (!m_file->open(QIODevice::ReadWrite | QIODevice::Truncate)) {
            m_failure = core::systemReason(m_file->errorString());
            qCWarning(lcReport).noquote() << "cannot make the file of laid-out pages:" << m_failure;
            m_failed = true;
            return -1;
        }
    }
    // The pictures first met on these pages, then the pages' records.
    m_newPictures.clear();
    const QByteArray bytes = qCompress(encode(pages), kCompression);
    const QByteArray pictures = std::exchange(m_newPictures, QByteArray());
    if (!m_file->seek(m_end) || !core::writeAll(*m_file, pictures.constData(), pictures.size()) ||
        !core::writeAll(*m_file, bytes.constData(), bytes.size()) || !m_file->flush()) {
        m_failure = core::writeFailureReason(*m_file);
        qCWarning(lcReport).noquote() << "cannot write the file of laid-out pages:" << m_failure;
        m_failed = true;
        return -1;
    }
    m_end += pictures.size();
    m_chunks.append({m_end, bytes.size()});
    m_end += bytes.size();
    return int(m_chunks.size()) - 1;
}

std::optional<QVector<PreparedPage>> PageStore::read(int chunk)
{
    std::lock_guard lock(m_mutex);
    if (chunk < 0 || chunk >= m_chunks.size() || !m_file)
        return std::nullopt;
    const std::optional<QByteArray> bytes = readSpan(m_chunks[chunk]);
    if (!bytes)
        return std::nullopt;
    return decode(*bytes);
}

} // namespace report
