#pragma once
// The pages of a report for the preview, printing and the exports, laid out once a chunk of
// main-dataset rows (students) at a time. open() lays the report out once through, noting where
// each chunk's pages start, and keeps every chunk's pages in a file of laid-out pages
// (report::PageStore); afterwards a page that is asked for is taken from the chunks held (the
// last few asked for) or read back from that file. A report of thousands of students so holds a
// few dozen pages in memory, not thousands; printing and exporting read the pages in order, a
// chunk at a time, and never lay them out again.
//
//   report::ReportPages pages(report);
//   if (pages.open(&dialogs)) { show pages.page(0) ... }      // throws report::Error
//
// Asked before open() (drawPdfAlongside), the pages also go to a PDF file as they are laid out,
// drawn in the background into the temporary folder while the preview is looked at
// (report::BackgroundPdf); "ไฟล์ PDF..." then copies that file (report::exportPdf). The file of
// laid-out pages and that PDF stay within `room` together: a report foreseen to need more (a
// school's thousands of students) gives the drawing up, and its export draws the pages read back
// from the file of laid-out pages straight into the file chosen. When the temporary folder has
// no room for the file of laid-out pages, a drawing within kMemoryRoom is kept in memory instead:
// open() then goes at the drawing's pace, and the export copies it.
//
// A template that prints the page total is laid out twice in open(), the first time only to
// count, as Report::prepareTo does. Should the file not take the pages (a full disk), a chunk is
// made again when it is asked for, by the same running script (its variables as the dialog
// pages and the rows before left them) with the page numbers and page total of the first pass.

#include "report/Prepared.h"

#include "report/PageStore.h"

#include <deque>
#include <functional>
#include <memory>

namespace report {

class BackgroundPdf;
class DialogRunner;
class Layout;
class Report;

class ReportPages : public PageSource {
public:
    static constexpr int kRowsPerChunk = 20;
    static constexpr int kChunksHeld = 2;

    // The bytes the preview may take in the temporary folder (its file of laid-out pages and
    // the PDF drawn beside it).
    static constexpr qint64 kTempRoom = 150'000'000;
    // The bytes the PDF drawn beside the preview may take in memory when the temporary folder
    // has no room for the file of laid-out pages (a class or a few hundred students).
    static constexpr qint64 kMemoryRoom = 48'000'000;

    explicit ReportPages(Report &report, int rowsPerChunk = kRowsPerChunk);
    ~ReportPages() override;

    // Before open(): the pages are also drawn, as they are laid out, to a PDF file titled `title`
    // by threads of their own, while the file of laid-out pages and the PDF stay within `room`
    // (in memory, with no room in the temporary folder: the PDF within `memoryRoom`).
    void drawPdfAlongside(const QString &title, qint64 room = kTempRoom, qint64 memoryRoom = kMemoryRoom);
    QString drawnPdf(const QString &title, core::Progress *progress) override;

    // Runs the start event and the dialog pages (through `dialogs`; without one as if accepted),
    // then lays out every row once. `progress` is told the rows done of all rows after each chunk.
    // False when a dialog was cancelled; throws report::Error for a failing script.
    bool open(DialogRunner *dialogs = nullptr, const std::function<void(int done, int rows)> &progress = {});

    int pageCount() override { return m_pageCount; }
    // Throws report::Error when the chunk's script fails when made again.
    const PreparedPage &page(int index) override;
    QStringList messages() const override { return m_messages; }
    // When the file of laid-out pages could not be written: that pages are made again as they are
    // asked for (slower), with the system's reason.
    QString status() const override;

    // Pages held in memory now, chunks laid out again since open() and chunks read back from
    // the file of laid-out pages.
    int pagesHeld() const;
    int chunksRemade() const { return m_remade; }
    int chunksRead() const { return m_read; }
    // Main rows laid out since open() began (each row once when nothing was made again).
    int rowsLaidOut() const { return m_rowsLaidOut; }
    // Pages the PDF drawn alongside took as they were laid out (before their chunk was stored).
    int pagesDrawnAsLaidOut() const;
    // Bytes of the file of laid-out pages (a temporary file without a name).
    qint64 fileBytes() const { return m_store ? m_store->size() : 0; }

private:
    struct Chunk {
        int index;
        QVector<PreparedPage> pages;
    };
    const Chunk &chunk(int index);
    void layChunk(int index, bool keep);

    Report &m_report;
    std::unique_ptr<Layout> m_layout;
    int m_rowsPerChunk;
    int m_rows = 0;
    int m_pageCount = 0;
    QVector<int> m_chunkFirstPage; // the first page of each chunk
    std::deque<Chunk> m_held;      // most recently asked for first
    QStringList m_messages;
    int m_remade = 0;
    int m_read = 0;
    int m_rowsLaidOut = 0;
    std::unique_ptr<PageStore> m_store;
    QVector<int> m_stored; // each chunk's number in m_store (-1: not stored)
    PreparedPage m_blank;
    QString m_pdfTitle; // of the PDF drawn alongside; null when none is asked for
    qint64 m_pdfRoom = kTempRoom;
    qint64 m_memoryRoom = kMemoryRoom;
    bool m_complete = false; // open() laid every page out
    // Last: dropped (its drawing stopped, its file removed) before the store it reads.
    std::unique_ptr<BackgroundPdf> m_alongside;
};

} // namespace report
