/*
 * Laid-out pages are kept here in one temporary file instead of in memory, as compressed chunks
 * that can be read back singly. `append` turns pages into records that name fonts, colours, object
 * names, repeated texts and pictures by their number in lists the store holds, writes newly met
 * pictures and then the chunk, and returns the chunk's number. `read` fetches that span and
 * `decode` rebuilds the pages from the same lists, so the file means nothing without the store
 * that wrote it. Both hold the mutex for the whole call, and the helpers below them take no lock
 * themselves. After a failed `append` later ones return -1.
 */
#include "report/PageStore.h"
#include "report/Log.h"
#include "report/TempFolders.h"

#include "core/SystemReason.h"

#include <QCryptographicHash>
#include <QDir>

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <utility>

namespace report {

namespace {

// An item is written as what differs from the item before it of the same template object in its
// chunk (or from an item as it starts, for the first): most items of a form repeat their object's
// place, font, frame and colours on page after page, and many their texts. These are the parts
// that differ.
enum Changed : quint32 {
    // The bits follow the order in which `encode` writes the parts, and the reading side must take
    // them in that same order. The set is written by `putCount`, so low bits are the cheap ones:
    // an item that only moved down has the set 4 and spends one byte on it.
    kType = 1u << 0,
    kLeft = 1u << 1,
    kTop = 1u << 2,
    kWidth = 1u << 3,
    kHeight = 1u << 4,
    kFill = 1u << 5,
    kFrame = 1u << 6,
    kPenColor = 1u << 7,
    kPenWidth = 1u << 8,
    kPenStyle = 1u << 9,
    kFont = 1u << 10,
    kTextColor = 1u << 11,
    kAlign = 1u << 12,
    kRotation = 1u << 13,
    kSwitches = 1u << 14,
    kRadius = 1u << 15,
    kLines = 1u << 16,
    kOverflowText = 1u << 17,
    kImage = 1u << 18,
    kImageFile = 1u << 19,
    kHtml = 1u << 20,
    kBars = 1u << 21,
    kPoints = 1u << 22,
};
// A line's text: the same as the line's of the item before, written out, or a text of the store's
// list (its number + kListedText).
enum LineText : quint32 { kSameText = 0, kOwnText = 1, kListedText = 2 };
// Where a picture is: among those kept in memory, or in the file.
enum PictureKind : quint8 { kNoPicture, kKeptPicture, kStoredPicture };
// zlib's fastest level: the records are mostly texts and numbers, which it shrinks five- to
// tenfold even so.
constexpr int kCompression = 1;

// Writes records into a buffer of its own, handed over by take(). A chunk's records are some
// hundred thousand small writes: each is a copy into room made ahead, where QByteArray::append
// goes through its general insert (about 120 instructions a call).
class Writer {
public:
    // The bytes go out as they lie in memory, with neither type nor length beside them, so the
    // type passed here must be the one the reader names in `get<T>()`.
    template<typename T> void put(T v)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        write(&v, sizeof v);
    }
    // A number that is mostly small (an index, a count, a set of switches) in 1-5 bytes.
    void putCount(quint32 v)
    {
        // Five bytes of seven bits each hold 35 bits, enough for any quint32.
        char bytes[5];
        int n = 0;
        // Seven bits go out at a time, lowest first, with the top bit set while more follow. 300
        // (0x12C) becomes 0xAC, which is 0x2C with the top bit, and then 0x02.
        for (; v >= 0x80; v >>= 7)
            bytes[n++] = char(v | 0x80);
        bytes[n++] = char(v);
        write(bytes, n);
    }
    void put(const QString &s)
    {
        // The length counts QChars, not bytes; `getString` multiplies it again.
        putCount(quint32(s.size()));
        write(s.constData(), s.size() * qsizetype(sizeof(QChar)));
    }
    void put(const QRectF &r)
    {
        const double v[4] = {r.x(), r.y(), r.width(), r.height()};
        write(v, sizeof v);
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
        // The row length goes along so that the reader can tell whether an image it makes lays out
        // its rows the same way; the pixels are copied as one block, padding included.
        put(qint32(img.bytesPerLine()));
        write(img.constBits(), img.sizeInBytes());
    }
    // The bytes written; the writer is empty again.
    QByteArray take()
    {
        // The buffer is longer than what was written, so the spare room is cut off before it is
        // handed over. `m_data` points into that buffer and has to be forgotten with it.
        m_out.resize(m_used);
        m_data = nullptr;
        m_used = 0;
        return std::exchange(m_out, QByteArray());
    }

private:
    void write(const void *bytes, qsizetype n)
    {
        // An empty string or image comes here with nothing to copy, possibly before there is a
        // buffer at all.
        if (n <= 0)
            return;
        if (n > m_out.size() - m_used) {
            // Room more than doubles each time, which keeps the number of moves small: a first
            // write of 8 bytes makes 256, the next growth 768. `resize` may move the bytes, so
            // `m_data` is fetched again.
            m_out.resize(std::max(m_used + n, 2 * m_out.size() + 256));
            m_data = m_out.data();
        }
        std::memcpy(m_data + m_used, bytes, size_t(n));
        m_used += n;
    }

    // The size of `m_out` is the room made so far; `m_used` is how much of it is written.
    QByteArray m_out;
    char *m_data = nullptr;
    qsizetype m_used = 0;
};

// Takes back what Writer wrote, in the same order and types. The first read beyond the end makes
// the reader fail for good, and reads after that give zeros or empty values, so a caller may do
// several reads and ask `ok()` once. It keeps a reference to the bytes, which must outlive it.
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
    quint32 getCount()
    {
        quint32 v = 0;
        // Shifts 0, 7, 14, 21 and 28 are the five bytes `putCount` can write. A fifth byte that
        // still announces another is a fault.
        for (int shift = 0; shift < 35; shift += 7) {
            if (!room(1))
                return 0;
            const auto byte = quint8(m_in[m_at++]);
            v |= quint32(byte & 0x7f) << shift;
            if (!(byte & 0x80))
                return v;
        }
        return fail<quint32>();
    }
    QString getString()
    {
        const quint32 n = getCount();
        // The size is worked out in 64 bits, as a damaged count near the top of quint32 would
        // overflow when doubled.
        if (!room(qint64(n) * qint64(sizeof(QChar))))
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
        // The count is checked before the loop, so a damaged one cannot make it run on; 256
        // entries are what an 8-bit index can reach.
        if (!m_ok || colors < 0 || colors > 256)
            return fail<QImage>();
        QList<QRgb> table;
        for (qint32 i = 0; i < colors; ++i)
            table << get<quint32>();
        const qint32 bpl = get<qint32>();
        if (!m_ok || w < 0 || h < 0 || bpl < 0)
            return fail<QImage>();
        // An image without pixels was written with no pixel bytes, so the record ends here. Going
        // on would make a null QImage, which the check below takes for a fault.
        if (w == 0 || h == 0)
            return {};
        QImage img(w, h, format);
        // QImage picks its own row length. Only when it equals the written one can the pixels be
        // copied in one block, and the bytes must be there before they are.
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

    // Whether `n` more bytes are there to read (the reader fails when not).
    bool room(qint64 n)
    {
        // The comparison subtracts what is already read instead of adding to `n`, so a huge `n`
        // cannot overflow. It does not move the position, and it stays false once the reader has
        // failed, even for zero bytes.
        if (!m_ok || n > qint64(m_in.size()) - qint64(m_at))
            m_ok = false;
        return m_ok;
    }

private:
    template<typename T> T fail()
    {
        m_ok = false;
        return T{};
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
    // Written chunks hold the numbers given out here, so the list may only grow at its end:
    // removing or reordering entries would change the fonts of pages already in the file. The same
    // holds for the colours, names, texts and pictures.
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
    // The place is where the record will lie once `append` has written `m_newPictures` at `m_end`,
    // and must be worked out before the record is added. With `m_end` 1000 and 300 bytes waiting,
    // it is 1300. Nothing else may be written to the file in between.
    m_pictures.append({m_end + m_newPictures.size(), record.size()});
    m_newPictures += record;
    return int(m_pictures.size()) - 1;
}

PageStore::PictureRef PageStore::pictureRef(const QImage &image)
{
    // Copies that share their pixels share a cache key, so a picture shown again is found without
    // looking at its pixels.
    if (const auto it = m_imageByKey.constFind(image.cacheKey()); it != m_imageByKey.cend())
        return *it;
    // Another picture of the same pixels (a photo read again for the student's next page) is
    // the same picture.
    Writer writer;
    // The hashed form includes format, resolution and colour table as well as pixels, so images
    // that differ in any of these count as different pictures.
    writer.putImage(image);
    const QByteArray form = writer.take();
    const QByteArray hash = QCryptographicHash::hash(form, QCryptographicHash::Sha256);
    PictureRef ref;
    if (const auto it = m_imageByHash.constFind(hash); it != m_imageByHash.cend()) {
        ref = *it;
    } else if (m_images.size() < kMaxKeptPictures) {
        m_images << image;
        ref = {true, int(m_images.size()) - 1};
    } else {
        // Compressed on its own, because picture records are written beside the chunk and not
        // within its compressed bytes.
        ref = {false, storePicture(qCompress(form, kCompression))};
    }
    m_imageByHash.insert(hash, ref);
    // The next use of this image is then answered by its key alone, also when its pixels were
    // first met under another key.
    m_imageByKey.insert(image.cacheKey(), ref);
    return ref;
}

int PageStore::fileBytesNumber(const QByteArray &bytes)
{
    // A quick hash finds the file met before; its bytes, read back, confirm it (a photo is new on
    // nearly every page that shows one, and a cryptographic hash of it cost more than writing
    // the page's records).
    const size_t hash = qHashBits(bytes.constData(), size_t(bytes.size()), size_t(bytes.size()));
    const auto [first, last] = m_fileBytesByHash.equal_range(hash);
    for (auto it = first; it != last; ++it) {
        const Span &span = m_pictures[*it];
        if (span.length != bytes.size())
            continue;
        // Written with the chunk being encoded (not in the file yet), or earlier.
        const qint64 atNew = span.offset - m_end;
        // A span that cannot be read back compares unequal, so the bytes are stored again rather
        // than matched by their hash alone.
        if (atNew >= 0 ? QByteArrayView(m_newPictures).sliced(atNew, span.length) == bytes : readSpan(span) == bytes)
            return *it;
    }
    // A photo's file (a JPEG) is compressed already: written as it is.
    const int number = storePicture(bytes);
    m_fileBytesByHash.insert(hash, number);
    return number;
}

std::optional<QByteArray> PageStore::readSpan(const Span &span)
{
    // This moves the file's position, which is why `append` seeks to the end again before it
    // writes.
    if (!m_file || !m_file->seek(span.offset))
        return std::nullopt;
    // Fewer bytes than the span holds count as a failure, so a caller gets the whole record or
    // nothing.
    QByteArray bytes = m_file->read(span.length);
    if (bytes.size() != span.length)
        return std::nullopt;
    return bytes;
}

namespace {

// The item every object's first item of a chunk is written against.
const DisplayItem &freshItem()
{
    // `encode` and `decode` must both start from this same item: a part equal to its default is
    // not written, and the reader takes it from here.
    static const DisplayItem *item = new DisplayItem; // kept to the end, as startFont()
    return *item;
}

bool sameLines(const QVector<TextLine> &a, const QVector<TextLine> &b)
{
    if (a.size() != b.size())
        return false;
    // Box and text are the two parts of a line that get written. QRectF compares with a small
    // tolerance, so a box that differs only by rounding counts as the same and comes back as the
    // earlier one.
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].box != b[i].box || a[i].text != b[i].text)
            return false;
    return true;
}

// The parts of `it` that differ from `before`, besides its lines and pictures.
quint32 changedParts(const DisplayItem &it, const DisplayItem &before)
{
    // `decode` starts each item as a copy of the one before, so a part that is not marked keeps
    // the earlier value. A new field of DisplayItem therefore needs a bit, a comparison here, and
    // its place in both the writing and the reading; without them it would come back with another
    // item's value.
    quint32 changed = 0;
    auto mark = [&changed](bool differs, Changed part) {
        if (differs)
            changed |= part;
    };
    mark(it.type != before.type, kType);
    // The four numbers are marked apart because a row repeated down the page usually changes only
    // its top, which then costs 8 bytes instead of 32.
    mark(it.rect.x() != before.rect.x(), kLeft);
    mark(it.rect.y() != before.rect.y(), kTop);
    mark(it.rect.width() != before.rect.width(), kWidth);
    mark(it.rect.height() != before.rect.height(), kHeight);
    mark(it.fill != before.fill, kFill);
    mark(it.frameSides != before.frameSides, kFrame);
    mark(it.penColor != before.penColor, kPenColor);
    mark(it.penWidth != before.penWidth, kPenWidth);
    mark(it.penStyle != before.penStyle, kPenStyle);
    mark(!(it.font == before.font), kFont);
    mark(it.textColor != before.textColor, kTextColor);
    mark(it.hAlign != before.hAlign, kAlign);
    mark(it.rotation != before.rotation, kRotation);
    // Both switches share one byte, so a change of either writes both.
    mark(it.clip != before.clip || it.overflows != before.overflows, kSwitches);
    mark(it.radius != before.radius, kRadius);
    mark(!sameLines(it.lines, before.lines), kLines);
    mark(it.overflowText != before.overflowText, kOverflowText);
    mark(it.html != before.html, kHtml);
    mark(it.bars != before.bars, kBars);
    mark(it.points != before.points, kPoints);
    return changed;
}

// Reads the parts `changed` names of an item besides its lines and pictures; false on a fault.
bool readParts(Reader &r, quint32 changed, const QList<QColor> &colors, const QList<QFont> &fonts, DisplayItem &it)
{
    // A number outside the list gives an invalid colour, whereas a font outside its list fails the
    // read.
    auto color = [&colors](quint32 i) { return i < quint32(colors.size()) ? colors[qsizetype(i)] : QColor(); };
    if (changed & kType)
        it.type = DisplayItem::Type(r.getCount());
    if (changed & (kLeft | kTop | kWidth | kHeight)) {
        // Each number is read in a statement of its own, which fixes the order; as arguments of
        // the QRectF constructor in parentheses they could be read in any order.
        const double x = changed & kLeft ? r.get<double>() : it.rect.x();
        const double y = changed & kTop ? r.get<double>() : it.rect.y();
        const double width = changed & kWidth ? r.get<double>() : it.rect.width();
        const double height = changed & kHeight ? r.get<double>() : it.rect.height();
        it.rect = QRectF(x, y, width, height);
    }
    if (changed & kFill)
        it.fill = color(r.getCount());
    if (changed & kFrame)
        it.frameSides = int(r.getCount());
    if (changed & kPenColor)
        it.penColor = color(r.getCount());
    if (changed & kPenWidth)
        it.penWidth = r.get<double>();
    if (changed & kPenStyle)
        it.penStyle = Qt::PenStyle(r.getCount());
    if (changed & kFont) {
        const quint32 font = r.getCount();
        if (font >= quint32(fonts.size()))
            return false;
        it.font = fonts[qsizetype(font)];
    }
    if (changed & kTextColor)
        it.textColor = color(r.getCount());
    if (changed & kAlign)
        it.hAlign = int(r.getCount());
    if (changed & kRotation)
        it.rotation = int(r.getCount());
    if (changed & kSwitches) {
        const quint8 switches = r.get<quint8>();
        it.clip = switches & 1;
        it.overflows = switches & 2;
    }
    if (changed & kRadius)
        it.radius = r.get<double>();
    // One check is enough for all the reads above, since a failed reader stays failed.
    return r.ok();
}

// Reads an item's lines, written against the lines of `was` and the texts listed; false on a fault.
bool readLines(Reader &r, const DisplayItem &was, const QList<QString> &texts, DisplayItem &it)
{
    const quint32 lines = r.getCount();
    // Each line takes at least one byte, so a count larger than the bytes left is refused before
    // room is made for that many lines.
    if (!r.ok() || !r.room(qint64(lines)))
        return false;
    QVector<TextLine> made(qsizetype(lines), TextLine{});
    for (qsizetype i = 0; i < made.size(); ++i) {
        TextLine &l = made[i];
        // Lines are matched by their position in the item, as in `encode`; a line beyond the
        // earlier item's count has nothing to repeat.
        const TextLine *old = i < was.lines.size() ? &was.lines[i] : nullptr;
        const quint32 code = r.getCount();
        const quint32 text = code >> 1;
        // A code that repeats a text where there is no earlier line matches none of the branches
        // and ends as a fault.
        if (text == kSameText && old)
            l.text = old->text;
        else if (text == kOwnText)
            l.text = r.getString();
        else if (text >= kListedText && text - kListedText < quint32(texts.size()))
            l.text = texts[qsizetype(text - kListedText)];
        else
            return false;
        if (code & 1) {
            if (!old)
                return false;
            l.box = old->box;
        } else {
            l.box = r.getRect();
        }
    }
    it.lines = std::move(made);
    return r.ok();
}

} // namespace

int PageStore::textNumber(const QString &text)
{
    // The lookup comes before the limit, so texts already listed go on being found when the list
    // is full.
    if (const auto it = m_textIndex.constFind(text); it != m_textIndex.cend())
        return *it;
    if (m_texts.size() >= kMaxListedTexts)
        return -1;
    // -1 above tells `encode` to write the text out in the chunk; the limit bounds what the list
    // holds in memory.
    m_texts << text;
    m_textIndex.insert(text, int(m_texts.size()) - 1);
    return int(m_texts.size()) - 1;
}

QByteArray PageStore::encode(const QVector<PreparedPage> &pages)
{
    // Besides returning the records, this fills the store's lists and leaves newly met pictures in
    // `m_newPictures`, which `append` must write ahead of the chunk.
    Writer w;
    // The item before of each object (by its name's number), in this chunk.
    std::vector<const DisplayItem *> before;
    w.putCount(quint32(pages.size()));
    for (const PreparedPage &page : pages) {
        w.put(page.size.width());
        w.put(page.size.height());
        w.putCount(quint32(page.items.size()));
        for (const DisplayItem &it : page.items) {
            const int name = nameIndex(it.name);
            if (size_t(name) >= before.size())
                before.resize(size_t(name) + 1, nullptr);
            // `was` refers to the earlier item itself and not to its slot, so putting the present
            // item in the slot below does not disturb it.
            const DisplayItem &was = before[size_t(name)] ? *before[size_t(name)] : freshItem();
            before[size_t(name)] = &it;
            // Pictures are named by their number whenever one is shown.
            quint32 changed = changedParts(it, was);
            // It is marked also when only the earlier item had a picture: the reader's copy would
            // otherwise go on showing it. Pixels are not compared here; `pictureRef` finds a
            // repeated picture.
            if (!it.image.isNull() || !was.image.isNull())
                changed |= kImage;
            if (!it.imageFile.isEmpty() || !was.imageFile.isEmpty())
                changed |= kImageFile;
            w.putCount(quint32(name));
            w.putCount(changed);
            if (changed & kType)
                w.putCount(quint32(it.type));
            if (changed & kLeft)
                w.put(it.rect.x());
            if (changed & kTop)
                w.put(it.rect.y());
            if (changed & kWidth)
                w.put(it.rect.width());
            if (changed & kHeight)
                w.put(it.rect.height());
            if (changed & kFill)
                w.putCount(quint32(colorIndex(it.fill)));
            if (changed & kFrame)
                w.putCount(quint32(it.frameSides));
            if (changed & kPenColor)
                w.putCount(quint32(colorIndex(it.penColor)));
            if (changed & kPenWidth)
                w.put(it.penWidth);
            if (changed & kPenStyle)
                w.putCount(quint32(it.penStyle));
            if (changed & kFont)
                w.putCount(quint32(fontIndex(it.font)));
            if (changed & kTextColor)
                w.putCount(quint32(colorIndex(it.textColor)));
            if (changed & kAlign)
                w.putCount(quint32(it.hAlign));
            if (changed & kRotation)
                w.putCount(quint32(it.rotation));
            if (changed & kSwitches)
                w.put(quint8((it.clip ? 1 : 0) | (it.overflows ? 2 : 0)));
            if (changed & kRadius)
                w.put(it.radius);
            if (changed & kLines) {
                w.putCount(quint32(it.lines.size()));
                for (qsizetype i = 0; i < it.lines.size(); ++i) {
                    const TextLine &l = it.lines[i];
                    const TextLine *old = i < was.lines.size() ? &was.lines[i] : nullptr;
                    const bool sameBox = old && old->box == l.box;
                    quint32 text = kSameText;
                    if (!old || old->text != l.text) {
                        const int listed = textNumber(l.text);
                        text = listed < 0 ? kOwnText : kListedText + quint32(listed);
                    }
                    // The lowest bit says that the box is the earlier one, and the rest is the
                    // text's code. Listed text 5 in an unchanged box is (2 + 5) * 2 + 1 = 15; the
                    // reader gets 15 >> 1 = 7, and 7 - 2 = 5.
                    w.putCount(text << 1 | (sameBox ? 1 : 0));
                    if (text == kOwnText)
                        w.put(l.text);
                    if (!sameBox)
                        w.put(l.box);
                }
            }
            if (changed & kOverflowText)
                w.put(it.overflowText);
            if (changed & kImage) {
                if (it.image.isNull()) {
                    w.put(quint8(kNoPicture));
                } else {
                    const PictureRef ref = pictureRef(it.image);
                    w.put(quint8(ref.kept ? kKeptPicture : kStoredPicture));
                    w.putCount(quint32(ref.number));
                }
            }
            // Zero stands for no file, so numbers are shifted by one: stored file 0 is written as
            // 1.
            if (changed & kImageFile)
                w.putCount(it.imageFile.isEmpty() ? 0 : quint32(fileBytesNumber(it.imageFile)) + 1);
            if (changed & kHtml)
                w.put(it.html);
            // Bars and points are written whole when one of them differs, unlike lines, which are
            // compared one by one.
            if (changed & kBars) {
                w.putCount(quint32(it.bars.size()));
                for (const QRectF &b : it.bars)
                    w.put(b);
            }
            if (changed & kPoints) {
                w.putCount(quint32(it.points.size()));
                for (const QPointF &p : it.points) {
                    w.put(p.x());
                    w.put(p.y());
                }
            }
        }
    }
    return w.take();
}

std::optional<QVector<PreparedPage>> PageStore::decode(const QByteArray &compressed)
{
    const QByteArray bytes = qUncompress(compressed);
    // Even a chunk without pages holds one byte, its count, so empty bytes mean that the
    // decompression failed.
    if (bytes.isEmpty())
        return std::nullopt;
    // The pictures of the file this chunk shows, each read once.
    QHash<int, QImage> images;
    QHash<int, QByteArray> fileBytes;
    auto stored = [this](quint32 number) -> std::optional<QByteArray> {
        if (number >= quint32(m_pictures.size()))
            return std::nullopt;
        return readSpan(m_pictures[qsizetype(number)]);
    };
    Reader r(bytes);
    const quint32 count = r.getCount();
    // Each page takes more than one byte, so a count above the number of bytes is damaged;
    // refusing it bounds the memory made below. The count of items is checked the same way.
    if (!r.ok() || count > quint32(bytes.size()))
        return std::nullopt;
    QVector<PreparedPage> pages(qsizetype(count), PreparedPage{});
    // Sized by all the names known by now, which include those of this chunk and perhaps of later
    // ones.
    std::vector<const DisplayItem *> before(size_t(m_names.size()), nullptr);
    for (PreparedPage &page : pages) {
        const double w = r.get<double>(), h = r.get<double>();
        page.size = QSizeF(w, h);
        const quint32 items = r.getCount();
        if (!r.ok() || items > quint32(bytes.size()))
            return std::nullopt;
        page.items.resize(qsizetype(items)); // not moved again: the items before are pointed at
        for (DisplayItem &it : page.items) {
            const quint32 name = r.getCount();
            if (!r.ok() || name >= before.size())
                return std::nullopt;
            const DisplayItem &was = before[name] ? *before[name] : freshItem();
            // The copy supplies every part that is not marked, so the marked parts below only have
            // to be replaced.
            it = was;
            // Only the first item of an object in the chunk needs its name set: it is copied from
            // the fresh item, while later ones are copied from an item that has it.
            if (!before[name])
                it.name = m_names[qsizetype(name)];
            before[name] = &it;
            const quint32 changed = r.getCount();
            if (!readParts(r, changed, m_colors, m_fonts, it) || ((changed & kLines) && !readLines(r, was, m_texts, it)))
                return std::nullopt;
            if (changed & kOverflowText)
                it.overflowText = r.getString();
            if (changed & kImage) {
                const quint8 kind = r.get<quint8>();
                if (kind == kNoPicture) {
                    it.image = QImage();
                } else if (const quint32 number = r.getCount(); kind == kKeptPicture) {
                    it.image = m_images.value(qsizetype(number));
                } else if (const auto known = images.constFind(int(number)); known != images.cend()) {
                    it.image = *known;
                } else {
                    const std::optional<QByteArray> record = stored(number);
                    if (!record)
                        return std::nullopt;
                    const QByteArray picture = qUncompress(*record);
                    Reader pr(picture);
                    it.image = pr.getImage();
                    // The record must be used up to its last byte; bytes left over mean that it is
                    // not the picture it was taken for.
                    if (!pr.ok() || !pr.atEnd())
                        return std::nullopt;
                    images.insert(int(number), it.image);
                }
            }
            if (changed & kImageFile) {
                const quint32 number = r.getCount();
                if (number == 0) {
                    it.imageFile = QByteArray();
                } else if (const auto known = fileBytes.constFind(int(number - 1)); known != fileBytes.cend()) {
                    it.imageFile = *known;
                } else {
                    const std::optional<QByteArray> record = stored(number - 1);
                    if (!record)
                        return std::nullopt;
                    it.imageFile = *record;
                    fileBytes.insert(int(number - 1), it.imageFile);
                }
            }
            if (changed & kHtml)
                it.html = r.getString();
            if (changed & kBars) {
                const quint32 n = r.getCount();
                it.bars.clear();
                // The count is not checked beforehand; a damaged one ends the loop at the first
                // read that finds no bytes.
                for (quint32 i = 0; i < n && r.ok(); ++i)
                    it.bars << r.getRect();
            }
            if (changed & kPoints) {
                const quint32 n = r.getCount();
                it.points.clear();
                for (quint32 i = 0; i < n && r.ok(); ++i) {
                    const double x = r.get<double>(), y = r.get<double>();
                    it.points << QPointF(x, y);
                }
            }
            if (!r.ok())
                return std::nullopt;
        }
    }
    // Bytes left over mean that writing and reading disagree about the format, so the pages are
    // refused.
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
    // The pictures in the file count too, not only the chunks.
    return m_end;
}

void PageStore::setFolder(std::future<std::unique_ptr<core::OwnedFolder>> folder)
{
    std::lock_guard lock(m_mutex);
    // Once the file is open or the store has failed a folder is of no more use, and the one passed
    // is not taken over.
    if (!m_file && !m_failed)
        m_folderAhead = std::move(folder);
}

int PageStore::append(const QVector<PreparedPage> &pages)
{
    std::lock_guard lock(m_mutex);
    if (m_failed)
        return -1;
    if (!m_file) {
        // In a folder of this copy of the program, which the next start removes if it is killed.
        m_folder = m_folderAhead.valid() ? m_folderAhead.get() : makeTempFolder();
        // If the folder is still being made this waits for it with the mutex held, so other calls
        // that take the lock wait as well.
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
    // Encoding has to come first, as it is what fills `m_newPictures`.
    const QByteArray bytes = qCompress(encode(pages), kCompression);
    const QByteArray pictures = std::exchange(m_newPictures, QByteArray());
    // The seek is needed each time: `read`, and the comparison of picture files during encoding,
    // leave the position elsewhere. The flush brings a failure of buffered writing to light before
    // the chunk is counted as written.
    if (!m_file->seek(m_end) || !core::writeAll(*m_file, pictures.constData(), pictures.size()) ||
        !core::writeAll(*m_file, bytes.constData(), bytes.size()) || !m_file->flush()) {
        m_failure = core::writeFailureReason(*m_file);
        qCWarning(lcReport).noquote() << "cannot write the file of laid-out pages:" << m_failure;
        // There is no second try, because the lists already name pictures that may not have
        // reached the file. `m_end` and `m_chunks` are untouched, so earlier chunks can still be
        // asked for.
        m_failed = true;
        return -1;
    }
    // The pictures come first and the chunk after them, the order `storePicture` counted on. With
    // `m_end` 1000, 300 bytes of pictures and 200 of records, the chunk is at 1300 and the new end
    // is 1500.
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
    // Decoding stays under the lock because it uses the lists that `append` may be adding to, and
    // reads stored pictures through the same file.
    return decode(*bytes);
}

} // namespace report
