/*
 * Opens a database on a worker thread and later moves the connection into the caller's Database.
 * The thread writes m_db and m_opened without a lock, so handTo() joins it through wait() before
 * reading them.
 */
#include "db/OpenAhead.h"
#include "db/HugePages.h"
#include "db/Log.h"

#include "core/Log.h"

#include <QFileInfo>

namespace db {

OpenAhead::OpenAhead(const QString &path) : m_path(path)
{
    if (!QFileInfo(path).isFile())
        return;
    m_thread = std::thread([this] {
        adviseHugePagesForThisThread();
        try {
            m_db.open(m_path); // reads the schema
            m_opened = true;
        } catch (const Error &e) {
            // The usual open after it tries again and tells the user.
            core::logCaught(lcDb, QStringLiteral("OpenAhead"), e);
        }
    });
}

OpenAhead::~OpenAhead() { wait(); }

void OpenAhead::wait()
{
    // Not joinable when no thread was started or it was joined before, so the destructor may wait
    // again after handTo().
    if (m_thread.joinable())
        m_thread.join();
}

bool OpenAhead::handTo(Database &db, const QString &path)
{
    wait();
    if (!m_opened || path != m_path)
        return false;
    m_opened = false;
    db.takeOver(m_db);
    return true;
}

} // namespace db
