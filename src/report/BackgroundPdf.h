#pragma once
// A PDF of the preview's pages, drawn by threads of their own while the pages are laid out and
// looked at, into a folder of the report engine's in the temporary folder (report::makeTempFolder),
// so that "ไฟล์ PDF..." copies a finished drawing to the file chosen instead of drawing the pages
// then (report::exportPdf through PageSource::drawnPdf).
//
// It keeps within the room the preview may take in the temporary folder: the file of laid-out
// pages and this PDF together. A drawing foreseen to pass that room (from the bytes of the pages
// drawn so far, as the rows go on), one that passes it, and one that the disk refuses are given
// up: the drawing stops, its file goes, and the export draws the pages itself as it would
// without one. Dropped, it stops the drawing and removes its file and folder.
//
// When the temporary folder has no room (no file of laid-out pages to read chunks back from),
// a small drawing is kept in memory instead (report::makeMemoryFolder): every page is handed
// over as it is laid out, and the layout waits while a chunk's worth of pages waits to be drawn.
//
//   report::BackgroundPdf pdf(&store, title, room, rows, report::makeTempFolderAhead());
//                                                  // nullptr: in memory; no folder: its own
//   pdf.laidOut(chunk, pagesSoFar);               // after each page of a chunk is laid out
//   pdf.more(chunk, rowsStored, pages);          // each chunk as the store takes it
//   pdf.finishLater();                            // every chunk is stored
//   const QString file = pdf.file(progress, n);   // waits for it; empty when it was given up

#include "report/Prepared.h"

#include "core/OwnedFolder.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace core {
class Progress;
}

namespace report {

class PageStore;
class PdfFile;

class BackgroundPdf {
public:
    // The pages of a report of `rows` main rows, read from `store` (which must outlive this)
    // when they are not handed over; `room`: the bytes the store's file and the PDF may take
    // together. Without a store, the PDF is drawn in memory, from pages handed over as they are
    // laid out, within `room`. The folder of the file: `folder` when given (made ahead while the
    // layout starts), else one made by the drawing's thread before it draws.
    BackgroundPdf(PageStore *store, QString title, qint64 room, int rows,
                  std::future<std::unique_ptr<core::OwnedFolder>> folder = {});
    ~BackgroundPdf();
    BackgroundPdf(const BackgroundPdf &) = delete;
    BackgroundPdf &operator=(const BackgroundPdf &) = delete;

    // The pages of chunk `chunk` laid out so far, before the chunk is stored (called after each
    // page). Once the drawing has drawn every chunk before and waits, it takes them (copies that
    // share their items) and each page after them, so that it starts with the first page and
    // does not idle while a chunk is laid out; a page taken is not drawn again with its chunk.
    // In memory, every page is taken, and the call waits while kWaiting pages wait.
    void laidOut(int chunk, const QVector<PreparedPage> &pages);
    bool inMemory() const { return m_store == nullptr; }
    // Pages taken by laidOut() so far.
    int pagesTakenAsLaidOut() const { return m_takenAsLaidOut.load(std::memory_order_relaxed); }
    // Chunk `chunk` is in the store, `rowsStored` rows in all so far; its pages are taken while
    // few chunks wait (else the drawing reads them back from the store).
    void more(int chunk, int rowsStored, QVector<PreparedPage> &pages);
    // No more chunks come: the drawing finishes the file on its own time.
    void finishLater();
    const QString &title() const { return m_title; }
    // The finished file, waited for (`progress`, when given, is told the pages drawn of
    // `pageCount` while it waits); empty when the drawing was given up or failed.
    QString file(core::Progress *progress, int pageCount);
    // Why the drawing was given up (for the log); empty while it goes on or when it was finished.
    QString givenUp() const;

private:
    static constexpr size_t kHanded = 2;
    static constexpr qsizetype kWaiting = 40; // pages laid out and not taken, drawn in memory
    // What the drawing takes next: nothing (the preview closes), nothing more (every chunk is
    // drawn), pages of the chunk being laid out, or the chunk stored (its pages when handed
    // over, and the rows stored with it and the chunks before).
    struct Next {
        enum Step { Dropped, Finished, Early, Stored } step = Dropped;
        std::optional<QVector<PreparedPage>> pages;
        int rows = 0;
        qsizetype count = 0; // the chunk's pages
    };
    Next next(int chunk);
    void draw();
    QString drawPages();
    // The room would be passed, or will be as the rows go on; why, or empty.
    QString pastRoom(const PdfFile &pdf, int rowsHanded, int pagesHanded) const;
    void end(bool written, const QString &why = {});

    PageStore *const m_store; // none: in memory
    const QString m_title;
    const qint64 m_room;
    const int m_rows;
    std::future<std::unique_ptr<core::OwnedFolder>> m_folderAhead;
    // Owned by this copy of the program while it lives; removed at the next start if it is killed.
    // Taken (or made) by the drawing's thread, which alone uses it and m_path until it ends.
    std::unique_ptr<core::OwnedFolder> m_folder;
    QString m_path;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;             // more chunks, finished or dropped: the drawing's side
    std::condition_variable m_ended;               // the drawing ended: file()'s side
    std::condition_variable m_taken;               // pages taken or the drawing ended: laidOut()'s side
    int m_stored = 0;                              // chunks in the store
    std::vector<int> m_rowsAfter;                  // the rows stored with each chunk and the chunks before
    std::vector<qsizetype> m_chunkPages;           // the pages of each chunk
    std::map<int, QVector<PreparedPage>> m_handed; // chunks laid out and not taken yet
    std::deque<std::pair<int, PreparedPage>> m_early; // pages taken as laid out, with their chunks, not drawn yet
    qsizetype m_earlyTaken = 0;                       // pages of chunk m_stored taken in all
    std::atomic<int> m_waitsFor{-1};                  // the chunk the drawing waits for, with no page left
    std::atomic<int> m_takenAsLaidOut{0};
    std::atomic<bool> m_streams{false}; // the pages of chunk m_stored are taken as they come
    bool m_finished = false, m_dropped = false, m_done = false, m_written = false;
    QString m_givenUp;
    std::atomic<int> m_pagesHanded{0};
    std::thread m_thread; // last: started when everything above is ready
};

} // namespace report
