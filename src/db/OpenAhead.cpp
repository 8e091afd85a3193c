#include "db/OpenAhead.h"
#include "db/HugePages.h"
#include "db/Log.h"

#include <QFileInfo>

#include <chrono>
#include <condition_variable>
#include <mutex>

#ifdef Q_OS_LINUX
#include <pthread.h>
#include <sched.h>
#include <time.h>
#endif

namespace db {

struct OpenAhead::State {
    std::mutex mutex;
    std::condition_variable ended;
    Database db;
    bool done = false;      // the thread's work has ended
    bool opened = false;    // and `db` holds the file, opened well
    bool abandoned = false; // nobody takes the connection: the thread closes it
};

namespace {

using namespace std::chrono_literals;

// How long the main thread waits between looks at the reading thread, and the least share of
// that time the thread must have had a processor for to be waited for further.
constexpr auto kLook = 40ms;
constexpr double kLeastShare = 0.2;

void readAtIdlePriority()
{
#ifdef Q_OS_LINUX
    sched_param none{};
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &none); // as before when refused
#endif
}

// The processor time a thread has had so far; negative when it cannot be told (an ended thread).
double processorSeconds(std::thread &thread)
{
#ifdef Q_OS_LINUX
    clockid_t clock{};
    timespec ts{};
    if (pthread_getcpuclockid(thread.native_handle(), &clock) == 0 && clock_gettime(clock, &ts) == 0)
        return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
#else
    Q_UNUSED(thread);
#endif
    return -1;
}

} // namespace

OpenAhead::OpenAhead(const QString &path, std::function<void()> beforeOpen) : m_path(path)
{
    if (!QFileInfo(path).isFile())
        return;
    m_state = std::make_shared<State>();
    m_thread = std::thread([state = m_state, path, beforeOpen = std::move(beforeOpen)] {
        readAtIdlePriority();
        adviseHugePagesForThisThread();
        if (beforeOpen)
            beforeOpen();
        Database db;
        bool opened = false;
        QString failure;
        try {
            db.open(path); // reads the schema
            opened = true;
        } catch (const Error &e) {
            failure = e.message();
        }
        const std::lock_guard lock(state->mutex);
        if (!state->abandoned) {
            // The usual open after it tries again and tells the user.
            if (!opened)
                qCInfo(lcDb) << "OpenAhead:" << failure;
            state->db.takeOver(db);
            state->opened = opened;
        }
        state->done = true;
        state->ended.notify_all();
    }); // an abandoned connection is closed here, with `db`
}

OpenAhead::~OpenAhead()
{
    if (!m_thread.joinable())
        return;
    std::unique_lock lock(m_state->mutex);
    if (m_state->done) {
        lock.unlock();
        m_thread.join();
        return;
    }
    // Not waited for: the thread closes what it opens and ends on its own.
    m_state->abandoned = true;
    lock.unlock();
    m_thread.detach();
}

bool OpenAhead::waitWhileRead()
{
    std::unique_lock lock(m_state->mutex);
    double had = processorSeconds(m_thread);
    while (!m_state->ended.wait_for(lock, kLook, [this] { return m_state->done; })) {
        const double now = processorSeconds(m_thread);
        if (had >= 0 && now >= 0 && now - had < kLeastShare * std::chrono::duration<double>(kLook).count()) {
            qCInfo(lcDb) << "OpenAhead: the reading thread is given no time; the file is opened as usual";
            return false;
        }
        had = now;
    }
    return true;
}

bool OpenAhead::handTo(Database &db, const QString &path)
{
    if (!m_state || path != m_path || !waitWhileRead())
        return false;
    const std::lock_guard lock(m_state->mutex);
    if (!m_state->opened)
        return false;
    m_state->opened = false;
    db.takeOver(m_state->db);
    return true;
}

} // namespace db
