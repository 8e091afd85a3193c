#include "db/OpenAhead.h"
#include "db/Log.h"

#include "core/Log.h"

#include <QFileInfo>

#if defined(__linux__) && defined(__GLIBC__)
#include <cstdint>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace db {

namespace {

// The schema SQLite builds takes some 10 MB in many small blocks, which the thread's allocator
// hands out as it goes; on a virtual machine each new 4 kB page it touches costs a fault of some
// ten microseconds, a good part of the read. glibc gives a new thread an arena of its own, a heap
// reserved at an address aligned to its reserved size (64 MB on 64-bit systems): asking for
// transparent huge pages there (where the system leaves them to the program) lets the kernel
// back it 2 MB at a time. Only a hint: the memory and what is read are the same either way.
void adviseHugePagesForThisThread()
{
#if defined(__linux__) && defined(__GLIBC__) && UINTPTR_MAX > 0xffffffffu
    constexpr std::uintptr_t heapSize = std::uintptr_t(64) << 20;
    void *probe = std::malloc(1);
    if (!probe)
        return;
    // The main arena (its heap below the program break) is not the thread's own: left alone.
    if (probe > sbrk(0)) {
        const std::uintptr_t heap = reinterpret_cast<std::uintptr_t>(probe) & ~(heapSize - 1);
        madvise(reinterpret_cast<void *>(heap), heapSize, MADV_HUGEPAGE);
    }
    std::free(probe);
#endif
}

} // namespace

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
