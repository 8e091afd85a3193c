#include "report/JobWatcher.h"
#include "report/Log.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

namespace report {

namespace {
constexpr int PollMs = 1000;
// The longest one round of questions may wait on the print server.
constexpr int PollLimitMs = 5000;
// The longest the end of the program waits for the watcher's thread (a question gives up within
// a fifth of a second once asked to).
constexpr int StopWaitMs = 1000;
JobWatcher *sessionWatcher = nullptr;
} // namespace

JobWatcher &JobWatcher::session()
{
    if (!sessionWatcher) {
        // Kept to the end of the process; its thread stops with the application.
        sessionWatcher = new JobWatcher; // NOLINT(cppcoreguidelines-owning-memory): lives as long as the process
        qAddPostRoutine([] {
            if (sessionWatcher)
                sessionWatcher->stop();
        });
    }
    return *sessionWatcher;
}

JobWatcher::JobWatcher()
{
    qRegisterMetaType<report::JobNews>();
    m_thread.setObjectName(QStringLiteral("print job watch"));
    m_poller = new JobPoller; // NOLINT(cppcoreguidelines-owning-memory): deleted on its thread when it ends
    m_poller->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_poller, &QObject::deleteLater);
    connect(m_poller, &JobPoller::found, this, &JobWatcher::news, Qt::QueuedConnection);
    m_thread.start();
}

void JobWatcher::watch(const WatchedJob &job)
{
    qCInfo(lcReport).noquote() << "watching print job" << job.id << job.name << "on" << job.printer;
    QMetaObject::invokeMethod(m_poller, [poller = m_poller, job] { poller->add(job); }, Qt::QueuedConnection);
}

void JobWatcher::remember(const QString &path)
{
    QMetaObject::invokeMethod(
        m_poller, [poller = m_poller, path] { poller->remember(path); }, Qt::QueuedConnection);
}

void JobWatcher::setNoProgressTime(qint64 ms)
{
    QMetaObject::invokeMethod(
        m_poller, [poller = m_poller, ms] { poller->setNoProgressTime(ms); }, Qt::QueuedConnection);
}

QList<QueueJob> JobWatcher::silentJobs(const QString &printer) const
{
    return m_thread.isRunning() ? m_poller->silentJobs(printer) : QList<QueueJob>();
}

void JobWatcher::stop()
{
    if (!m_thread.isRunning())
        return;
    m_thread.requestInterruption();
    m_thread.quit();
    if (!m_thread.wait(QDeadlineTimer(StopWaitMs)))
        // The thread ends with the process; nothing of it is used any more.
        qCWarning(lcReport) << "print job watch still waiting on the print server at the end";
}

void JobPoller::startPolling()
{
    if (!m_timer) {
        m_timer = new QTimer(this);
        m_timer->setInterval(PollMs);
        connect(m_timer, &QTimer::timeout, this, &JobPoller::poll);
    }
    if (!m_timer->isActive())
        m_timer->start();
}

void JobPoller::add(const WatchedJob &job)
{
    m_watch.add(job);
    startPolling();
}

void JobPoller::remember(const QString &path)
{
    if (!m_watch.remember(path))
        qCWarning(lcReport).noquote() << "print jobs cannot be kept in" << path;
    if (!m_watch.isEmpty())
        startPolling();
}

QList<QueueJob> JobPoller::silentJobs(const QString &printer) const
{
    const QMutexLocker lock(&m_silentLock);
    return m_silent.value(printer);
}

void JobPoller::poll()
{
    QThread *thread = QThread::currentThread();
    QList<JobNews> found;
    {
        const ServerLink link(PollLimitMs, [thread] { return thread->isInterruptionRequested(); });
        if (!link.connected())
            return;
        found = m_watch.poll();
    }
    {
        const QMutexLocker lock(&m_silentLock);
        m_silent = m_watch.silentJobs();
    }
    for (const JobNews &news : std::as_const(found))
        emit this->found(news);
    if (m_watch.isEmpty())
        m_timer->stop();
}

} // namespace report
