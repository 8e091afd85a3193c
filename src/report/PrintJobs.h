#pragma once
// The jobs a print queue holds, as far as the program follows what it handed over: the print
// server takes a job and prints it later, and a printer that fails then (a backend that exits
// with an error) leaves the job held for a retry, waiting on a queue the server stopped, tried
// again and again, or dropped; a printer that does not answer keeps it "printing" for ever. The
// program watches each job it handed over until the job ends (report::JobWatch, in the
// background through report::JobWatcher) and tells each such turn; the next print to that queue
// hears of the earlier jobs still waiting.
//
//   const int id = report::newestJob(printer, title);        // just after the hand-over
//   report::JobWatch watch;
//   watch.add({printer, id, title, "1-2"});
//   for (const report::JobNews &news : watch.poll()) tell(news.text);   // now and then
//   const QList<report::QueueJob> waiting = report::waitingJobs(printer);

#include <QList>
#include <QString>

namespace report {

struct QueueJob {
    enum Status {
        Unknown, // the server tells nothing of it
        Queued,  // waiting its turn or printing
        Done,    // printed
        Waiting, // taken, but the queue is stopped: prints once the queue is started again
        Held,    // held on the server (a failed job kept for a retry, or held by hand)
        Stopped, // stopped by the server
        Dropped,   // aborted by the server: nothing more of it prints
        Cancelled, // cancelled (by hand, at the queue): nothing more of it prints
    };
    int id = 0;
    QString title;
    Status status = Unknown;
    QString reason;    // the queue's own words on what went wrong
    qint64 startedAt = 0; // when the printer last began it (the server's clock); a new value: tried again
    bool printerSilent = false; // on its way while the printer does not answer (offline, timed out)

    // The job will not print now as the user expects (Waiting, Held, Stopped, Dropped, Cancelled).
    bool failed() const { return status >= Waiting; }
    // Nothing more comes of it (printed, dropped or cancelled).
    bool ended() const { return status == Done || status == Dropped || status == Cancelled; }
};

// The newest job of this user named `title` on the queue `printer` (the one just handed over);
// 0 when the server lists none.
int newestJob(const QString &printer, const QString &title);

// The state of job `id` on `printer` now; Unknown when the server does not answer.
QueueJob askJob(const QString &printer, int id);

// This user's jobs on `printer` that stay without printing: held, stopped, on a stopped queue,
// or on their way to a printer that does not answer (a new job would queue behind them).
QList<QueueJob> waitingJobs(const QString &printer);

// The Thai text that tells what became of a failed job `job` on `printer`.
QString jobProblemText(const QueueJob &job, const QString &printer);
// The Thai text that tells of earlier jobs still waiting on `printer` (empty for none).
QString waitingJobsText(const QList<QueueJob> &jobs, const QString &printer);

// A job the program handed to a queue, as the registrar knows it.
struct WatchedJob {
    QString printer;
    int id = 0;
    QString name;  // the job's name: the form, its class and its number of pages
    QString pages; // the report's pages it holds ("1,3,5", "2-4")
};

// A turn a watched job took that the registrar hears of, or its end.
struct JobNews {
    WatchedJob job;
    QueueJob state;
    QString text; // Thai, for the registrar; empty when there is nothing to tell (printed)
};

// Follows jobs handed to print queues until each ends. poll() asks the server about every job
// once and gives what is new: a job held for a retry, waiting on a stopped queue, tried again by
// the printer, stuck on a printer that does not answer (each told once, when it begins), dropped
// or cancelled (told), printed (nothing told). Ended jobs are no longer watched. A server that
// does not answer leaves the jobs watched.
class JobWatch {
public:
    void add(const WatchedJob &job);
    QList<JobNews> poll();
    bool isEmpty() const { return m_jobs.isEmpty(); }

private:
    struct Followed {
        WatchedJob job;
        unsigned told = 0; // the failed states told, one bit each (a job held again is not told again)
        qint64 startedAt = 0;
        bool silentTold = false;
        bool retryTold = false;
    };
    QList<Followed> m_jobs;
};

// The Thai text that tells the registrar what became of `job` (`state`): the form, its class,
// its pages, the printer and the printer's reason; empty when there is nothing to tell.
QString jobNewsText(const WatchedJob &job, const QueueJob &state, bool retried = false);

} // namespace report
