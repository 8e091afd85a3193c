#pragma once
// The print jobs of the session watched in the background: every job the program hands to a
// print queue is followed until it is printed, dropped or cancelled (report::JobWatch, asked
// every second on a thread of its own, so that a slow print server never holds a window), and
// each turn the registrar must hear of is handed to the program's thread through news(). The
// thread's questions to the server give up within a few seconds, and at once when the program
// ends: the end of the program never waits on the print server.
//
//   QObject::connect(&report::JobWatcher::session(), &report::JobWatcher::news, window, tell);
//   report::JobWatcher::session().remember(appPath + "PrintJobs.txt");
//   report::JobWatcher::session().watch({printer, id, name, pages});

#include "report/PrintJobs.h"

#include <QMap>
#include <QMetaType>
#include <QMutex>
#include <QObject>
#include <QThread>

class QTimer;

namespace report {

class JobPoller;

class JobWatcher : public QObject {
    Q_OBJECT
public:
    // The watcher of the session (made in the program's thread on first use, stopped when the
    // application ends).
    static JobWatcher &session();

    // Follows `job` from now on; may be called from any thread.
    void watch(const WatchedJob &job);
    // Keeps the jobs not yet ended in the file `path` (the data folder's PrintJobs.txt) and
    // follows again those an earlier session left there (JobWatch::remember).
    void remember(const QString &path);
    // How long a printing job may make no progress before its printer is told as not answering
    // (NoProgressSeconds; tests shorten it). Applies to the next poll.
    void setNoProgressTime(qint64 ms);
    // The jobs of `printer` told as stuck on a printer that does not answer (as of the last poll).
    QList<QueueJob> silentJobs(const QString &printer) const;
    // Stops the watch: a question waiting on the server gives up at once. Also called when the
    // application ends.
    void stop();

signals:
    // What became of a watched job; emitted in the thread the watcher lives in. news.text is
    // empty when there is nothing to tell (the job printed).
    void news(const report::JobNews &news);

private:
    JobWatcher();

    QThread m_thread;
    JobPoller *m_poller = nullptr;
};

// Asks the print server about the watched jobs now and then (lives on the watcher's thread).
class JobPoller : public QObject {
    Q_OBJECT
public:
    void add(const WatchedJob &job);
    void remember(const QString &path);
    void setNoProgressTime(qint64 ms) { m_watch.setNoProgressTime(ms); }
    QList<QueueJob> silentJobs(const QString &printer) const;

signals:
    void found(const report::JobNews &news);

private:
    void poll();
    void startPolling();

    JobWatch m_watch;
    QTimer *m_timer = nullptr;
    mutable QMutex m_silentLock;
    QMap<QString, QList<QueueJob>> m_silent; // by printer, for silentJobs() from other threads
};

} // namespace report

Q_DECLARE_METATYPE(report::JobNews)
