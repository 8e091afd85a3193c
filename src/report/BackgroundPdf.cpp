#include "report/BackgroundPdf.h"

#include "core/Feedback.h"
#include "report/Log.h"
#include "report/PageStore.h"
#include "report/Render.h"
#include "report/Report.h"
#include "report/TempFolders.h"

#include <QFile>
#include <QFileInfo>

#include <chrono>
#if defined(__GLIBC__)
#include <pthread.h>
#endif

namespace report {

BackgroundPdf::BackgroundPdf(PageStore *store, QString title, qint64 room, int rows,
                             std::future<std::unique_ptr<core::OwnedFolder>> folder)
    : m_store(store), m_title(std::move(title)), m_room(room), m_rows(rows), m_folderAhead(std::move(folder))
{
    m_streams.store(!store, std::memory_order_relaxed);
    m_thread = std::thread([this] { draw(); });
}

BackgroundPdf::~BackgroundPdf()
{
    {
        std::lock_guard lock(m_mutex);
        m_finished = m_dropped = true;
    }
    m_changed.notify_all();
    m_taken.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    // The folder goes next (declared before), with the file in it.
}

void BackgroundPdf::laidOut(int chunk, const QVector<PreparedPage> &pages)
{
    if (!m_streams.load(std::memory_order_relaxed) && m_waitsFor.load(std::memory_order_relaxed) != chunk)
        return; // the drawing has pages to draw: these come with their chunk
    {
        std::unique_lock lock(m_mutex);
        if (m_done || chunk != m_stored)
            return;
        if (!m_streams.load(std::memory_order_relaxed) && m_waitsFor.load(std::memory_order_relaxed) != chunk)
            return;
        m_streams.store(true, std::memory_order_relaxed);
        if (inMemory()) // nothing to read back from: the layout waits for the drawing
            m_taken.wait(lock, [this] { return m_early.size() < kWaiting || m_done; });
        if (m_done)
            return;
        for (qsizetype i = m_earlyTaken; i < pages.size(); ++i)
            m_early.emplace_back(chunk, pages[i]);
        m_takenAsLaidOut.fetch_add(int(std::max<qsizetype>(0, pages.size() - m_earlyTaken)), std::memory_order_relaxed);
        m_earlyTaken = std::max(m_earlyTaken, pages.size());
    }
    m_changed.notify_all();
}

void BackgroundPdf::more(int chunk, int rowsStored, QVector<PreparedPage> &pages)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_done)
            return;
        m_stored = chunk + 1;
        m_rowsAfter.resize(m_stored, rowsStored);
        m_rowsAfter[chunk] = rowsStored;
        m_chunkPages.resize(m_stored, 0);
        m_chunkPages[chunk] = pages.size();
        // A chunk whose first pages were taken as they came is handed whatever waits: the
        // drawing has caught up with the layout, and it has the rest to draw.
        if (m_earlyTaken < pages.size() && (m_handed.size() < kHanded || m_earlyTaken > 0))
            m_handed.emplace(chunk, pages); // shared with the caller's copy until either changes a page
        m_streams.store(inMemory(), std::memory_order_relaxed); // else the next chunk's pages come with it
        m_earlyTaken = 0;
    }
    m_changed.notify_all();
}

void BackgroundPdf::finishLater()
{
    {
        std::lock_guard lock(m_mutex);
        m_finished = true;
    }
    m_changed.notify_all();
}

QString BackgroundPdf::file(core::Progress *progress, int pageCount)
{
    std::unique_lock lock(m_mutex);
    bool told = false;
    while (!m_done) {
        if (progress) {
            const int drawn = m_pagesHanded.load(std::memory_order_relaxed);
            lock.unlock();
            if (!told)
                progress->begin(QStringLiteral("กำลังเขียนไฟล์ PDF"), pageCount);
            told = true;
            progress->setValue(std::min(drawn, pageCount));
            lock.lock();
        }
        m_ended.wait_for(lock, std::chrono::milliseconds(100), [this] { return m_done; });
    }
    const bool written = m_written;
    lock.unlock();
    if (told)
        progress->end();
    return written ? m_path : QString();
}

QString BackgroundPdf::givenUp() const
{
    std::lock_guard lock(m_mutex);
    return m_givenUp;
}

QString BackgroundPdf::pastRoom(const PdfFile &pdf, int rowsHanded, int pagesHanded) const
{
    const qint64 pageFile = m_store ? m_store->size() : 0, drawn = pdf.bytesWritten();
    if (pageFile + drawn > m_room)
        return QStringLiteral("the page file and the PDF take %1 bytes, more than the room of %2")
            .arg(pageFile + drawn)
            .arg(m_room);
    // Foreseen from the rows so far: the page file's bytes a row, and the PDF's bytes a page
    // (the last page drawn is not in the file yet) times the pages a row. Fonts and the file's
    // tables come at its end: a tenth is kept for them.
    const int pages = pdf.pagesDrawn() - 1;
    int rowsStored = 0;
    {
        std::lock_guard lock(m_mutex);
        rowsStored = m_rowsAfter.empty() ? 0 : m_rowsAfter.back();
    }
    if (pages < 1 || rowsStored < 1 || rowsHanded < 1)
        return {};
    const double rows = std::max(m_rows, 1);
    const double foreseen =
        double(pageFile) / rowsStored * rows + double(drawn) / pages * pagesHanded / rowsHanded * rows;
    if (foreseen * 1.1 > double(m_room))
        return QStringLiteral("foreseen at %1 bytes for %2 rows, more than the room of %3")
            .arg(qint64(foreseen))
            .arg(m_rows)
            .arg(m_room);
    return {};
}

void BackgroundPdf::end(bool written, const QString &why)
{
    if (!why.isEmpty())
        qCInfo(lcReport).noquote() << "the PDF drawn beside the preview is given up:" << why;
    {
        std::lock_guard lock(m_mutex);
        m_done = true;
        m_written = written;
        m_givenUp = why;
        m_handed.clear();
        m_early.clear();
    }
    m_waitsFor.store(-1, std::memory_order_relaxed);
    m_ended.notify_all();
    m_taken.notify_all();
}

// What the drawing takes next for chunk `chunk`, waited for.
BackgroundPdf::Next BackgroundPdf::next(int chunk)
{
    std::unique_lock lock(m_mutex);
    auto ready = [&] { return (!m_early.empty() && m_early.front().first == chunk) || chunk < m_stored || m_finished; };
    if (!ready()) {
        m_waitsFor.store(chunk, std::memory_order_relaxed);
        m_changed.wait(lock, ready);
        m_waitsFor.store(-1, std::memory_order_relaxed);
    }
    Next n;
    if (m_dropped)
        return n;
    if (!m_early.empty() && m_early.front().first == chunk) { // pages of this chunk, laid out before it was stored
        n.step = Next::Early;
        n.pages.emplace();
        for (; !m_early.empty() && m_early.front().first == chunk; m_early.pop_front())
            n.pages->append(std::move(m_early.front().second));
        lock.unlock();
        m_taken.notify_all();
        return n;
    }
    if (chunk >= m_stored) {
        n.step = Next::Finished;
        return n;
    }
    n.step = Next::Stored;
    n.rows = m_rowsAfter[size_t(chunk)];
    n.count = m_chunkPages[size_t(chunk)];
    if (const auto h = m_handed.find(chunk); h != m_handed.end()) {
        n.pages = std::move(h->second);
        m_handed.erase(h);
    }
    return n;
}

// Draws the pages into the file as they come, until the last or until the drawing stops; returns
// why it stopped, empty when the file is finished. An unfinished file is removed with `pdf`.
QString BackgroundPdf::drawPages()
{
    PdfFile pdf(m_path, m_title);
    pdf.skipSync(); // a draft: copied out through the checked routine, which syncs the copy
    auto draw = [&pdf, this](QVector<PreparedPage> &pages, qsizetype from) {
        for (qsizetype i = from; i < pages.size(); ++i) {
            pdf.addPage(std::move(pages[i]));
            m_pagesHanded.fetch_add(1, std::memory_order_relaxed);
        }
    };
    int pagesHanded = 0;
    for (int chunk = 0, drawnEarly = 0;;) {
        Next n = next(chunk);
        if (n.step == Next::Dropped)
            return QStringLiteral("the preview was closed");
        if (n.step == Next::Finished)
            break;
        if (n.step == Next::Early) { // pages of the chunk being laid out
            draw(*n.pages, 0);
            drawnEarly += int(n.pages->size());
            continue;
        }
        if (!n.pages && drawnEarly < n.count && m_store)
            n.pages = m_store->read(chunk);
        if (!n.pages && drawnEarly < n.count)
            return QStringLiteral("chunk %1 could not be read back").arg(chunk);
        if (n.pages)
            draw(*n.pages, drawnEarly);
        pagesHanded += int(n.count);
        if (QString why = pastRoom(pdf, n.rows, pagesHanded); !why.isEmpty())
            return why;
        ++chunk;
        drawnEarly = 0;
    }
    pdf.finish();
    return {};
}

void BackgroundPdf::draw()
{
#if defined(__GLIBC__)
    pthread_setname_np(pthread_self(), "zorv-pdf-beside");
#endif
    // Here, not on the layout's thread: the folder's lock is synced to the disk as it is taken.
    if (m_folderAhead.valid())
        m_folder = m_folderAhead.get();
    else
        m_folder = m_store ? makeTempFolder() : makeMemoryFolder();
    if (!m_folder->isValid())
        return end(false, m_folder->error());
    m_path = m_folder->filePath(QStringLiteral("pages.pdf"));
    // What stopped the drawing, empty when its file is finished. The file goes before the drawing
    // is told ended, so that whoever waits for the end finds an unfinished file already removed.
    const QString stopped = [this]() -> QString {
        try {
            return drawPages();
        } catch (const Error &e) {
            return e.message();
        }
    }();
    if (!stopped.isEmpty())
        return end(false, stopped);
    if (const qint64 taken = (m_store ? m_store->size() : 0) + QFileInfo(m_path).size(); taken > m_room) {
        QFile::remove(m_path);
        return end(false,
                   QStringLiteral("the finished PDF and the page file take %1 bytes, more than the room of %2")
                       .arg(taken)
                       .arg(m_room));
    }
    end(true);
}

} // namespace report
