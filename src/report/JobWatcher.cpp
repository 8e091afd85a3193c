#include "report/JobWatcher.h"
#include "report/Log.h"

#include <QCoreApplication>
#include <QTimer>

namespace report {

namespace {
constexpr int PollMs = 1000;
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

void JobWatcher::stop()
{
    m_thread.quit();
    m_thread.wait();
}

void JobPoller::add(const WatchedJob &job)
{
    m_watch.add(job);
    if (!m_timer) {
        m_timer = new QTimer(this);
        m_timer->setInterval(PollMs);
        connect(m_timer, &QTimer::timeout, this, &JobPoller::poll);
    }
    if (!m_timer->isActive())
        m_timer->start();
}

void JobPoller::poll()
{
    for (const JobNews &news : m_watch.poll())
        if (!news.text.isEmpty())
            emit found(news.text);
    if (m_watch.isEmpty())
        m_timer->stop();
}

} // namespace report
