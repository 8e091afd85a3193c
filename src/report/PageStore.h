#pragma once
// Laid-out pages kept in a file of their own, a chunk (a run of pages) at a time, so that pages
// laid out once are read back as often as the preview, the printer and the exports ask for
// them, without laying them out again and without holding a long report in memory.
//
//   report::PageStore store;
//   const int chunk = store.append(pages);     // -1 when the file cannot be written (full disk)
//   std::optional<QVector<report::PreparedPage>> again = store.read(chunk);
//
// Fonts, colours, item names and the first texts met (up to kMaxListedTexts: a form's captions,
// subjects, grades) are kept once in memory and named by number in the file; an item is written
// as what differs from the item before it of the same template object in its chunk. Each
// picture is kept once, named by the hash of its content: the first pictures met (a template's
// logo and seal, which every page repeats) in memory, every later one (each student's photo, as
// a picture or as its file's bytes) in the file, written the first time a page shows it. The
// records of each chunk are compressed. The file is a temporary one, removed with the store. One
// thread may append while another reads.

#include "core/OwnedFolder.h"
#include "report/Prepared.h"

#include <QColor>
#include <QFile>
#include <QFont>
#include <QHash>
#include <QList>
#include <QVector>
#include <future>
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

    // The folder of the file, made ahead by another thread (report::makeTempFolderAhead) while the
    // first pages are laid out; without it, the first append() makes one.
    void setFolder(std::future<std::unique_ptr<core::OwnedFolder>> folder);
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
    // A picture kept in memory (`Kept`, by its number in m_images) or in the file (by its number
    // in m_pictures).
    struct PictureRef {
        bool kept = false;
        int number = 0;
    };
    struct Span {
        qint64 offset = 0;
        qint64 length = 0;
    };
    // The bytes of pages and the pages of bytes (with m_mutex held).
    QByteArray encode(const QVector<PreparedPage> &pages);
    std::optional<QVector<PreparedPage>> decode(const QByteArray &bytes);
    int fontIndex(const QFont &font);
    int colorIndex(const QColor &color);
    int nameIndex(const QString &name);
    // The number of a text in the list kept in memory; -1 when the list is full.
    int textNumber(const QString &text);
    PictureRef pictureRef(const QImage &image);
    int fileBytesNumber(const QByteArray &bytes);
    // Adds a picture's record to those written before the chunk being encoded; its number.
    int storePicture(const QByteArray &record);
    std::optional<QByteArray> readSpan(const Span &span);

    mutable std::mutex m_mutex; // over the file and the tables
    std::future<std::unique_ptr<core::OwnedFolder>> m_folderAhead; // m_folder while it is made
    std::unique_ptr<core::OwnedFolder> m_folder; // holds m_file; removed with the store
    std::unique_ptr<QFile> m_file;
    QVector<Span> m_chunks;
    qint64 m_end = 0;
    bool m_failed = false;
    QString m_failure;

    QList<QFont> m_fonts;
    QHash<QFont, int> m_fontIndex;
    QList<QColor> m_colors;
    QList<QString> m_names;
    QHash<QString, int> m_nameIndex;
    // Texts kept in memory: the first kMaxListedTexts distinct ones met (a few hundred kB).
    static constexpr int kMaxListedTexts = 8192;
    QList<QString> m_texts;
    QHash<QString, int> m_textIndex;
    // Pictures kept in memory: the first kMaxKeptPictures distinct ones met.
    static constexpr int kMaxKeptPictures = 32;
    QList<QImage> m_images;
    // Pictures in the file: their records (a compressed picture, or a file's bytes as they are).
    QVector<Span> m_pictures;
    // Records of pictures first met by the chunk being encoded; written just before it.
    QByteArray m_newPictures;
    QHash<qint64, PictureRef> m_imageByKey;      // QImage::cacheKey() → the picture
    QHash<QByteArray, PictureRef> m_imageByHash; // hash of a picture's pixels and form → the picture
    QMultiHash<size_t, int> m_fileBytesByHash;   // quick hash of a file's bytes → its numbers in m_pictures
};

} // namespace report
