#pragma once
// What one layout keeps while it runs (internal to the engine): fonts with their measured texts,
// the template's decoded pictures and the picture files its script loads. Each layout has its
// own, and every store is bounded; a font still held by a caller outlives its eviction.

#include "report/BoundedCache.h"
#include "report/Model.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>

#include <memory>

namespace report {

// Text is measured at a high resolution so that widths do not depend on a screen's hinting.
constexpr double kRefDpi = 1200.0;
constexpr double kRefScale = kRefDpi / 96.0;
// The device texts are measured and wrapped on (kRefDpi both ways).
QImage &measuringDevice();

// A font as the engine draws it, with what was measured in it (report units).
struct FontEntry {
    QFont font;
    QFontMetricsF fm;
    double lineHeight; // ascent + descent of the drawn font, without its leading
    double maxAdvance; // the widest glyph
    QHash<QString, double> widths;
    QHash<std::pair<QString, double>, QStringList> wraps; // paragraph and width -> lines

    explicit FontEntry(const QFont &f);
    // Whether the text surely fits `width` without measuring it: no glyph is wider than the
    // widest, and a character makes one glyph (sara am two).
    bool surelyFits(const QString &text, double width) const
    {
        return (text.size() + text.count(QChar(0x0E33))) * maxAdvance <= width;
    }
    double width(const QString &text);
};

class LayoutCache {
public:
    static constexpr int kMaxFonts = 32;
    static constexpr int kMaxPictures = 32;
    static constexpr qint64 kMaxPictureBytes = 64 << 20;

    LayoutCache();
    // The template font `spec` (its name, size and style; colour apart).
    std::shared_ptr<FontEntry> font(const FontSpec &spec);
    // A picture stored in the template (the hex of its `Picture.PropData`), decoded once.
    QImage templatePicture(const QString &propData);
    // A picture file a script loads, read again when the file changed; false when unreadable.
    bool pictureFile(const QString &path, QImage *out);

    qsizetype fontCount() const { return m_fonts.size(); }
    qsizetype templatePictureCount() const { return m_pictures.size(); }
    qsizetype pictureFileCount() const { return m_files.size(); }

    struct FontKey {
        QString name;
        int size = 0;
        int style = 0;
        bool operator==(const FontKey &o) const { return size == o.size && style == o.style && name == o.name; }
    };
    struct PictureKey {
        size_t hash = 0;
        qsizetype size = 0;
        bool operator==(const PictureKey &o) const { return hash == o.hash && size == o.size; }
    };
    struct PictureFile {
        qint64 modified = 0; // ns since the epoch
        qint64 size = 0;
        QImage image;
    };

private:
    BoundedCache<FontKey, std::shared_ptr<FontEntry>> m_fonts{kMaxFonts};
    std::shared_ptr<FontEntry> m_lastFont; // views in a row mostly share one font
    FontKey m_lastKey;
    BoundedCache<PictureKey, QImage> m_pictures{kMaxPictures, kMaxPictureBytes};
    BoundedCache<QString, PictureFile> m_files{kMaxPictures * 8, kMaxPictureBytes};
};

inline size_t qHash(const LayoutCache::FontKey &k, size_t seed = 0) { return qHashMulti(seed, k.name, k.size, k.style); }
inline size_t qHash(const LayoutCache::PictureKey &k, size_t seed = 0) { return qHashMulti(seed, k.hash, k.size); }

} // namespace report
