#pragma once
// The pages of a report for the preview, made a chunk of main-dataset rows (students) at a time.
// open() lays the report out once through, noting where each chunk's pages start and how many
// pages there are; afterwards a page that is asked for is taken from the chunks held (the last
// few asked for) or its chunk is laid out again. A report of thousands of students so holds a
// few dozen pages, not thousands; printing and exporting read the pages in order, a chunk at a
// time.
//
//   report::ReportPages pages(report);
//   if (pages.open(&dialogs)) { show pages.page(0) ... }      // throws report::Error
//
// A chunk is made again by the same running script (its variables stay as the dialog pages and
// the rows before left them) with the page numbers and page total of the first pass.

#include "report/Prepared.h"

#include <deque>
#include <functional>
#include <memory>

namespace report {

class DialogRunner;
class Layout;
class Report;

class ReportPages : public PageSource {
public:
    static constexpr int kRowsPerChunk = 20;
    static constexpr int kChunksHeld = 2;

    explicit ReportPages(Report &report, int rowsPerChunk = kRowsPerChunk);
    ~ReportPages() override;

    // Runs the start event and the dialog pages (through `dialogs`; without one as if accepted),
    // then lays out every row once. `progress` is told the rows done of all rows after each chunk.
    // False when a dialog was cancelled; throws report::Error for a failing script.
    bool open(DialogRunner *dialogs = nullptr, const std::function<void(int done, int rows)> &progress = {});

    int pageCount() override { return m_pageCount; }
    // Throws report::Error when the chunk's script fails when made again.
    const PreparedPage &page(int index) override;
    QStringList messages() const override { return m_messages; }

    // Pages held in memory now, and chunks laid out again since open().
    int pagesHeld() const;
    int chunksRemade() const { return m_remade; }

private:
    struct Chunk {
        int index;
        QVector<PreparedPage> pages;
    };
    const Chunk &chunk(int index);

    Report &m_report;
    std::unique_ptr<Layout> m_layout;
    int m_rowsPerChunk;
    int m_rows = 0;
    int m_pageCount = 0;
    QVector<int> m_chunkFirstPage; // the first page of each chunk
    std::deque<Chunk> m_held;      // most recently asked for first
    QStringList m_messages;
    int m_remade = 0;
    PreparedPage m_blank;
};

} // namespace report
