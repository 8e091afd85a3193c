#pragma once
// Laid-out pages kept in a file of their own, a chunk (a run of pages) at a time, so that pages
// laid out once are read back as often as the preview, the printer and the exports ask for
// them, without laying them out again and without holding a long report in memory.
//
//   report::PageStore store;
//   const int chunk = store.append(pages);     // -1 when the file cannot be written (full disk)
//   std::optional<QVector<report::PreparedPage>> again = store.read(chunk);
//
// Fonts, colours and item names are kept once in memory and named by number in the file;
// pictures a report repeats on every page (a logo, a seal) are kept once as well, others (each
// student's photo) are written out with the page. The file is a temporary one, removed with the
// store. One thread may append while another reads.

#include "report/Prepared.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QTemporaryFile>
#include <QVector>
#include <memory>
#include <mutex>
#include <optional>

namespace report {

class PageStore {
public:
    PageStore();
    ~PageStore();
    PageStore(const PageStore &) = delete;
    PageStore &operator=(const PageStore &) = delete;

    // Writes the pages as the next chunk; returns its number, or -1 when writing failed (the
    // store takes no more chunks after a failure).
    int append(const QVector<PreparedPage> &pages);
    // The pages of a chunk as they were appended; none for an unknown chunk or a failed read.
    std::optional<QVector<PreparedPage>> read(int chunk);
    bool failed() const;
    // Why the file could not be made or written (the system's reason in Thai); empty while it
    // takes every chunk.
    QString failure() const;
    int chunkCount() const;
    // Bytes written to the file.
    qint64 size() const;

private:
    // The bytes of pages and the pages of bytes (with m_mutex held).
    QByteArray encode(const QVector<PreparedPage> &pages);
    std::optional<QVector<PreparedPage>> decode(const QByteArray &bytes) const;
    int fontIndex(const QFont &font);
    int colorIndex(const QColor &color);
    int nameIndex(const QString &name);

    mutable std::mutex m_mutex; // over the file and the tables
    std::unique_ptr<QTemporaryFile> m_file;
    struct Span {
        qint64 offset = 0;
        qint64 length = 0;
    };
    QVector<Span> m_chunks;
    qint64 m_end = 0;
    bool m_failed = false;
    QString m_failure;

    QList<QFont> m_fonts;
    QHash<QFont, int> m_fontIndex;
    QList<QColor> m_colors;
    QList<QString> m_names;
    QHash<QString, int> m_nameIndex;
    // Pictures kept in memory: those met again and again (a template's own); the first
    // kMaxKeptPictures distinct ones are kept, later ones go to the file with their page.
    static constexpr int kMaxKeptPictures = 32;
    QList<QImage> m_images;
    QHash<qint64, int> m_imageIndex; // QImage::cacheKey() → index into m_images
};

} // namespace report
