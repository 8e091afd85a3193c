#pragma once
// The print jobs of the session watched in the background: every job the program hands to a
// print queue is followed until it is printed, dropped or cancelled (report::JobWatch, asked
// every second on a thread of its own, so that a slow print server never holds a window), and
// each turn the registrar must hear of is handed to the program's thread through news().
//
//   QObject::connect(&report::JobWatcher::session(), &report::JobWatcher::news, window, tell);
//   report::JobWatcher::session().watch({printer, id, name, pages});

#include "report/PrintJobs.h"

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

signals:
    // What became of a watched job, for the registrar (JobNews::text); emitted in the thread
    // the watcher lives in.
    void news(const QString &text);

private:
    JobWatcher();
    void stop();

    QThread m_thread;
    JobPoller *m_poller = nullptr;
};

// Asks the print server about the watched jobs now and then (lives on the watcher's thread).
class JobPoller : public QObject {
    Q_OBJECT
public:
    void add(const WatchedJob &job);

signals:
    void found(const QString &text);

private:
    void poll();

    JobWatch m_watch;
    QTimer *m_timer = nullptr;
};

} // namespace report
