#include "report/ReportPages.h"

#include "report/BackgroundPdf.h"
#include "report/Layout.h"
#include "report/Log.h"
#include "report/TempFolders.h"

#include <algorithm>

namespace report {

ReportPages::ReportPages(Report &report, int rowsPerChunk) : m_report(report), m_rowsPerChunk(std::max(1, rowsPerChunk)) {}

ReportPages::~ReportPages() = default; // the PDF drawn alongside goes first (declared last)

void ReportPages::drawPdfAlongside(const QString &title, qint64 room, qint64 memoryRoom)
{
    m_pdfTitle = title.isNull() ? QStringLiteral("") : title;
    m_pdfRoom = room;
    m_memoryRoom = memoryRoom;
}

QString ReportPages::drawnPdf(const QString &title, core::Progress *progress)
{
    if (!m_alongside || !m_complete || title != m_alongside->title())
        return {};
    return m_alongside->file(progress, m_pageCount);
}

QString ReportPages::status() const
{
    if (!m_store || !m_store->failed())
        return {};
    return QStringLiteral("เขียนแฟ้มหน้ารายงานชั่วคราวไม่ได้: %1 หน้าที่ดู พิมพ์ และส่งออกจะจัดใหม่ทีละช่วง จึงช้ากว่าปกติ")
        .arg(m_store->failure());
}

bool ReportPages::open(DialogRunner *dialogs, const std::function<void(int, int)> &progress)
{
    m_held.clear();
    m_chunkFirstPage.clear();
    m_stored.clear();
    m_remade = 0;
    m_read = 0;
    m_rowsLaidOut = 0;
    m_alongside.reset();
    m_complete = false;
    m_store = std::make_unique<PageStore>();
    // The folders of the page file and of the PDF drawn beside it are made while the layout
    // starts, by threads of their own: each lock is synced to the disk as it is taken.
    m_store->setFolder(makeTempFolderAhead());
    std::future<std::unique_ptr<core::OwnedFolder>> drawingFolder;
    if (!m_pdfTitle.isNull())
        drawingFolder = makeTempFolderAhead();
    m_layout = std::make_unique<Layout>(m_report, dialogs);
    const bool started = m_layout->start();
    m_messages = m_layout->notes().messages;
    if (!started)
        return false;
    m_rows = m_layout->mainRows();
    if (!m_pdfTitle.isNull())
        m_alongside =
            std::make_unique<BackgroundPdf>(m_store.get(), m_pdfTitle, m_pdfRoom, m_rows, std::move(drawingFolder));
    const int chunks = (m_rows + m_rowsPerChunk - 1) / m_rowsPerChunk;
    // Counted first when the pages print their total: every page is laid out knowing it.
    const bool counted = m_layout->printsTotal();
    const int steps = counted ? 2 * m_rows : m_rows;
    for (int pass = counted ? 0 : 1; pass < 2; ++pass) {
        if (pass == 1 && counted)
            m_layout->restartAt(0, m_layout->pagesMade());
        m_chunkFirstPage.clear();
        for (int c = 0; c < chunks; ++c) {
            m_chunkFirstPage << m_layout->pagesMade();
            layChunk(c, pass == 1);
            if (progress)
                progress(std::min(m_rows, (c + 1) * m_rowsPerChunk) + (pass == 1 && counted ? m_rows : 0), steps);
        }
    }
    m_pageCount = m_layout->pagesMade();
    m_layout->stop();
    if (!m_pageCount)
        m_held.clear();
    // Every chunk is in the file: the layout (and its script engine) is not needed again.
    if (!m_store->failed())
        m_layout.reset();
    if (m_alongside && m_store->failed() && !m_alongside->inMemory())
        m_alongside.reset();
    else if (m_alongside)
        m_alongside->finishLater();
    m_complete = true;
    return true;
}

// Lays out the rows of chunk `index`; with `keep` its pages go to the file (and the first chunk,
// which the preview shows first, stays held), else they are only counted.
void ReportPages::layChunk(int index, bool keep)
{
    const int from = index * m_rowsPerChunk, to = std::min(m_rows, from + m_rowsPerChunk);
    QVector<PreparedPage> pages;
    if (keep && m_alongside) {
        // Each row's pages as they are made: kept for the chunk, and offered to the drawing.
        struct Offered : PageSink {
            QVector<PreparedPage> &pages;
            BackgroundPdf &drawing;
            int chunk;
            Offered(QVector<PreparedPage> &p, BackgroundPdf &d, int c) : pages(p), drawing(d), chunk(c) {}
            void addPage(PreparedPage &&page) override
            {
                pages.append(std::move(page));
                drawing.laidOut(chunk, pages);
            }
        } offered(pages, *m_alongside, index);
        m_layout->layRows(from, to, &offered);
    } else {
        m_layout->layRows(from, to, nullptr);
        pages = m_layout->takePages();
    }
    m_rowsLaidOut += to - from;
    if (!keep)
        return;
    const int stored = m_store->append(pages);
    m_stored << stored;
    if (stored < 0 && index == 0 && m_alongside && !m_alongside->inMemory() && !memoryFolderRoot().isEmpty()) {
        // No room in the temporary folder: a small drawing is kept in memory, from the first page.
        m_alongside = std::make_unique<BackgroundPdf>(nullptr, m_pdfTitle, m_memoryRoom, m_rows);
        m_alongside->laidOut(index, pages);
    }
    if (m_alongside && (stored >= 0 || m_alongside->inMemory()))
        m_alongside->more(index, to, pages);
    if (index == 0)
        m_held.push_back({0, std::move(pages)});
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
    if (std::optional<QVector<PreparedPage>> stored = m_store->read(m_stored.value(index, -1))) {
        m_held.push_front({index, std::move(*stored)});
        ++m_read;
        return m_held.front();
    }
    if (!m_layout)
        throw Error(QStringLiteral("อ่านหน้ารายงานที่จัดไว้แล้วไม่ได้ กรุณาเปิดตัวอย่างก่อนพิมพ์ใหม่"),
                    QStringLiteral("the file of laid-out pages lost chunk %1").arg(index));
    const int from = index * m_rowsPerChunk;
    m_layout->restartAt(m_chunkFirstPage[index], m_pageCount);
    m_layout->layRows(from, std::min(m_rows, from + m_rowsPerChunk), nullptr);
    m_rowsLaidOut += std::min(m_rows, from + m_rowsPerChunk) - from;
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

int ReportPages::pagesDrawnAsLaidOut() const { return m_alongside ? m_alongside->pagesTakenAsLaidOut() : 0; }

int ReportPages::pagesHeld() const
{
    int n = 0;
    for (const Chunk &c : m_held)
        n += int(c.pages.size());
    return n;
}

} // namespace report
