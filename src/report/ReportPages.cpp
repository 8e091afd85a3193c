#include "report/ReportPages.h"

#include "report/Layout.h"

#include <algorithm>

namespace report {

ReportPages::ReportPages(Report &report, int rowsPerChunk) : m_report(report), m_rowsPerChunk(std::max(1, rowsPerChunk)) {}

ReportPages::~ReportPages() = default;

bool ReportPages::open(DialogRunner *dialogs, const std::function<void(int, int)> &progress)
{
    m_held.clear();
    m_chunkFirstPage.clear();
    m_remade = 0;
    m_layout = std::make_unique<Layout>(m_report, dialogs);
    const bool started = m_layout->start();
    m_messages = m_layout->notes().messages;
    if (!started)
        return false;
    m_rows = m_layout->mainRows();
    const bool total = m_layout->printsTotal();
    for (int from = 0; from < m_rows; from += m_rowsPerChunk) {
        m_chunkFirstPage << m_layout->pagesMade();
        m_layout->layRows(from, std::min(m_rows, from + m_rowsPerChunk), nullptr);
        QVector<PreparedPage> pages = m_layout->takePages();
        // The first chunk is what the preview shows first; with a page total it is made again
        // once the total is known.
        if (from == 0 && !total)
            m_held.push_back({0, std::move(pages)});
        if (progress)
            progress(std::min(m_rows, from + m_rowsPerChunk), m_rows);
    }
    m_pageCount = m_layout->pagesMade();
    m_layout->stop();
    if (!m_pageCount)
        m_held.clear();
    return true;
}

const ReportPages::Chunk &ReportPages::chunk(int index)
{
    const auto held = std::find_if(m_held.begin(), m_held.end(), [index](const Chunk &c) { return c.index == index; });
    if (held != m_held.end()) {
        if (held != m_held.begin()) {
            Chunk c = std::move(*held);
            m_held.erase(held);
            m_held.push_front(std::move(c));
        }
        return m_held.front();
    }
    // Dropped first, so that no more than the chunks held are ever in memory.
    while (int(m_held.size()) >= kChunksHeld)
        m_held.pop_back();
    const int from = index * m_rowsPerChunk;
    m_layout->restartAt(m_chunkFirstPage[index], m_pageCount);
    m_layout->layRows(from, std::min(m_rows, from + m_rowsPerChunk), nullptr);
    m_held.push_front({index, m_layout->takePages()});
    ++m_remade;
    return m_held.front();
}

const PreparedPage &ReportPages::page(int index)
{
    if (index < 0 || index >= m_pageCount)
        return m_blank;
    const int c = int(std::upper_bound(m_chunkFirstPage.begin(), m_chunkFirstPage.end(), index) - m_chunkFirstPage.begin()) - 1;
    const Chunk &made = chunk(c);
    const int at = index - m_chunkFirstPage[c];
    // A script that lays a row out differently the second time could make fewer pages.
    if (at >= made.pages.size()) {
        m_blank.size = made.pages.isEmpty() ? QSizeF(210, 297) : made.pages.last().size;
        return m_blank;
    }
    return made.pages[at];
}

int ReportPages::pagesHeld() const
{
    int n = 0;
    for (const Chunk &c : m_held)
        n += int(c.pages.size());
    return n;
}

} // namespace report
