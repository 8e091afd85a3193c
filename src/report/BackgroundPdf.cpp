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

BackgroundPdf::BackgroundPdf(PageStore &store, QString title, qint64 room, int rows)
    : m_store(store), m_title(std::move(title)), m_room(room), m_rows(rows), m_folder(makeTempFolder())
{
    if (m_folder->isValid())
        m_path = m_folder->filePath(QStringLiteral("pages.pdf"));
    m_thread = std::thread([this] { draw(); });
}

BackgroundPdf::~BackgroundPdf()
{
    {
        std::lock_guard lock(m_mutex);
        m_finished = m_dropped = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    // The folder goes next (declared before), with the file in it.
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
        if (m_handed.size() < kHanded)
            m_handed.emplace(chunk, pages); // shared with the caller's copy until either changes a page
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
    const qint64 pageFile = m_store.size(), drawn = pdf.bytesWritten();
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
    }
    m_ended.notify_all();
}

void BackgroundPdf::draw()
{
#if defined(__GLIBC__)
    pthread_setname_np(pthread_self(), "zorv-pdf-beside");
#endif
    if (m_path.isEmpty())
        return end(false, m_folder->error());
    QString why;
    try {
        PdfFile pdf(m_path, m_title);
        pdf.skipSync(); // a draft: copied out through the checked routine, which syncs the copy
        int rowsHanded = 0, pagesHanded = 0;
        for (int chunk = 0;; ++chunk) {
            std::optional<QVector<PreparedPage>> pages;
            bool dropped = false;
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [&] { return chunk < m_stored || m_finished; });
                dropped = m_dropped;
                if (!dropped && chunk >= m_stored)
                    break;
                if (const auto h = m_handed.find(chunk); !dropped && h != m_handed.end()) {
                    pages = std::move(h->second);
                    m_handed.erase(h);
                }
                rowsHanded = dropped ? 0 : m_rowsAfter[size_t(chunk)];
            }
            if (dropped) // the preview closes: the unfinished file goes with `pdf`
                return end(false, QStringLiteral("the preview was closed"));
            if (!pages)
                pages = m_store.read(chunk);
            if (!pages)
                return end(false, QStringLiteral("chunk %1 could not be read back").arg(chunk));
            for (PreparedPage &page : *pages) {
                pdf.addPage(std::move(page));
                m_pagesHanded.fetch_add(1, std::memory_order_relaxed);
            }
            pagesHanded += int(pages->size());
            if (why = pastRoom(pdf, rowsHanded, pagesHanded); !why.isEmpty())
                return end(false, why);
        }
        pdf.finish();
    } catch (const Error &e) {
        return end(false, e.message());
    }
    if (const qint64 taken = m_store.size() + QFileInfo(m_path).size(); taken > m_room) {
        QFile::remove(m_path);
        return end(false,
                   QStringLiteral("the finished PDF and the page file take %1 bytes, more than the room of %2")
                       .arg(taken)
                       .arg(m_room));
    }
    end(true);
}

} // namespace report
