#pragma once
// Buffers handed back for reuse (internal to the backup): a backup's threads write into memory
// they have used before instead of fresh pages, each of which costs the system a fault.

#include <QMutex>

#include <cstddef>
#include <utility>
#include <vector>

namespace shell {

template <class Buffer>
class SpareBuffers {
public:
    explicit SpareBuffers(size_t kept) : m_kept(kept) {}
    // A spare buffer into `out` (its old contents still in it); false when there is none.
    bool take(Buffer &out)
    {
        QMutexLocker lock(&m_mutex);
        if (m_free.empty())
            return false;
        out = std::move(m_free.back());
        m_free.pop_back();
        return true;
    }
    // Keeps the buffer for take(), unless `kept` are kept already.
    void give(Buffer &&buffer)
    {
        QMutexLocker lock(&m_mutex);
        if (m_free.size() < m_kept)
            m_free.push_back(std::move(buffer));
    }

private:
    size_t m_kept;
    QMutex m_mutex;
    std::vector<Buffer> m_free;
};

} // namespace shell
