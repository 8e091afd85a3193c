#pragma once
// The jobs a print queue holds, as far as the program follows what it handed over: the print
// server takes a job and prints it later, and a printer that fails then (a backend that exits
// with an error) leaves the job held for a retry, waiting on a queue the server stopped, or
// dropped. The program watches its job for a short while after the hand-over and tells such a
// fault; the next print to that queue hears of the earlier jobs still waiting.
//
//   const int id = report::newestJob(printer, title);        // just after the hand-over
//   const report::QueueJob job = report::watchJobs(printer, {id}, report::JobWatchMs);
//   if (job.failed()) tell(report::jobProblemText(job, printer));
//   const QList<report::QueueJob> waiting = report::waitingJobs(printer);

#include <QList>
#include <QString>

namespace report {

// How long a job is watched after the hand-over.
inline constexpr int JobWatchMs = 6000;

struct QueueJob {
    enum Status {
        Unknown, // the server tells nothing of it
        Queued,  // waiting its turn or printing
        Done,    // printed
        Waiting, // taken, but the queue is stopped: prints once the queue is started again
        Held,    // held on the server (a failed job kept for a retry, or held by hand)
        Stopped, // stopped by the server
        Dropped, // aborted or cancelled: nothing more of it prints
    };
    int id = 0;
    QString title;
    Status status = Unknown;
    QString reason; // the queue's own words on what went wrong

    // The job will not print now as the user expects (Waiting, Held, Stopped, Dropped).
    bool failed() const { return status >= Waiting; }
};

// The newest job of this user named `title` on the queue `printer` (the one just handed over);
// 0 when the server lists none.
int newestJob(const QString &printer, const QString &title);

// Asks about `ids` on `printer` until all are printed, one of them failed, or `waitMs` passed:
// the first failed job, else the state of the last one asked about (Queued while still on its way).
QueueJob watchJobs(const QString &printer, const QList<int> &ids, int waitMs);

// This user's jobs on `printer` that stay without printing: held, stopped, or on a stopped queue.
QList<QueueJob> waitingJobs(const QString &printer);

// The Thai text that tells what became of a failed job `job` on `printer`.
QString jobProblemText(const QueueJob &job, const QString &printer);
// The Thai text that tells of earlier jobs still waiting on `printer` (empty for none).
QString waitingJobsText(const QList<QueueJob> &jobs, const QString &printer);

} // namespace report
