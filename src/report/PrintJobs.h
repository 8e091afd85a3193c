#pragma once
// The jobs a print queue holds, as far as the program follows what it handed over: the print
// server takes a job and prints it later, and a printer that fails then (a backend that exits
// with an error) leaves the job held for a retry, waiting on a queue the server stopped, tried
// again and again, or dropped; a printer that does not answer keeps it "printing" for ever. The
// program watches each job it handed over until the job ends (report::JobWatch, in the
// background through report::JobWatcher) and tells each such turn; the next print to that queue
// hears of the earlier jobs still waiting. A job held on purpose (held until someone releases it)
// is told as held, not as failed; a job the printer makes no progress with for a while is told as
// a printer that does not answer; a job begun again after the print server restarted is no news.
// The jobs not yet ended are remembered in a file of the data folder, so that one that ended
// badly while the program was closed is told at the next start, once.
//
//   const int id = report::newestJob(printer, title);        // just after the hand-over
//   report::JobWatch watch;
//   watch.add({printer, id, title, "1-2"});
//   for (const report::JobNews &news : watch.poll()) tell(news.text);   // now and then
//   const QList<report::QueueJob> waiting = report::waitingJobs(printer);

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

namespace report {

struct QueueJob {
    enum Status {
        Unknown,   // the server tells nothing of it
        Queued,    // waiting its turn or printing
        Done,      // printed
        Waiting,   // taken, but the queue is stopped: prints once the queue is started again
        Held,      // held on the server (a failed job kept for a retry, or held until released)
        Stopped,   // stopped by the server (for a moment, as when the server shuts down)
        Dropped,   // aborted by the server: nothing more of it prints
        Cancelled, // cancelled (by hand, at the queue): nothing more of it prints
    };
    int id = 0;
    QString title;
    Status status = Unknown;
    QString reason; // Thai: the printer's own words on what went wrong, else the server's reasons told in Thai
    bool printerSaid = false;   // `reason` holds the printer's own words (it reported a fault)
    bool processing = false;    // Queued and being printed now (not waiting its turn)
    bool heldOnPurpose = false; // Held until someone releases it (a hold asked for, not a fault)
    int sheets = 0;             // sheets the printer reported done
    qint64 startedAt = 0; // when the printer last began it (the server's clock); a new value: tried again
    bool printerSilent = false; // on its way while the printer does not answer (offline, timed out, stalled)

    // The job will not print now as the user expects (Waiting, Held, Dropped, Cancelled). A job
    // stopped for a moment is not failed (the watch tells it only when it stays stopped).
    bool failed() const { return status >= Waiting && status != Stopped; }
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

// The print server's job-state-reasons keywords told in Thai ("job-printing" → "กำลังพิมพ์"),
// joined with ", "; keywords that say nothing to the registrar ("none") are left out, unknown ones
// are told as "ไม่ทราบสาเหตุ" once.
QString jobReasonsText(const QStringList &keywords);

// A job's state in a few Thai words, for a list ("พิมพ์เสร็จแล้ว", "พักงานไว้ รอผู้สั่งปล่อยงาน").
QString jobStateText(const QueueJob &job);

// The Thai text that tells what became of a failed job `job` on `printer`.
QString jobProblemText(const QueueJob &job, const QString &printer);
// The Thai text that tells of earlier jobs still waiting on `printer` (empty for none).
QString waitingJobsText(const QList<QueueJob> &jobs, const QString &printer);

// While it lives, the job questions this thread asks (askJob) go to the print server over a
// connection of their own that gives up after `limitMs`, or as soon as `giveUp` says so: the
// watcher's thread, which must never hold up the end of the program. Without one they go through
// libcups' default connection, whose waits are long.
class ServerLink {
public:
    ServerLink(int limitMs, std::function<bool()> giveUp);
    ~ServerLink();
    ServerLink(const ServerLink &) = delete;
    ServerLink &operator=(const ServerLink &) = delete;
    // The server took the connection (else every question on this thread answers Unknown).
    bool connected() const { return m_http != nullptr; }
    // The time is up or `giveUp` said so: a question waiting on the server gives up.
    bool givesUp() const;

private:
    void *m_http = nullptr;
    void *m_before = nullptr;
    qint64 m_deadline = 0;
    std::function<bool()> m_abort;
};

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

// How long a job may be printing without any progress (no sheet done, no word from the printer)
// before its printer is told as not answering: a network printer that is switched off or
// unplugged keeps the job "printing" without a reason for as long as it is off.
inline constexpr int NoProgressSeconds = 90;

// Follows jobs handed to print queues until each ends. poll() asks the server about every job
// once and gives what is new: a job held for a retry or held until released, waiting on a stopped
// queue, tried again by the printer after a fault, stuck on a printer that does not answer or
// that makes no progress for noProgressMs (each told once, when it begins), stopped for longer
// than that, dropped or cancelled (told), printed (nothing told). Ended jobs are no longer
// watched. A server that does not answer leaves the jobs watched.
// With a memory file (remember()), the jobs not ended are kept there (one line each, written
// whole through core::writeTextLines) and read back by the next session's watch, which tells once
// what became of those that ended badly or turned while the program was closed, then forgets them.
class JobWatch {
public:
    // Asks the server about one job; askJob unless a test sets another.
    using Asker = std::function<QueueJob(const QString &printer, int id)>;
    JobWatch();

    void add(const WatchedJob &job);
    QList<JobNews> poll();
    bool isEmpty() const { return m_jobs.isEmpty(); }

    void setAsker(Asker asker) { m_ask = std::move(asker); }
    void setNoProgressTime(qint64 ms) { m_noProgressMs = ms; }
    // Keeps the jobs in `path` from now on; the jobs an earlier session kept there are watched
    // again (what they came to told as of the time the program was closed). False when the file
    // could not be written (the jobs are then watched for this session only).
    bool remember(const QString &path);
    // The jobs now told as stuck on a printer that does not answer, by printer (titled with the
    // job's name).
    QMap<QString, QList<QueueJob>> silentJobs() const;

private:
    struct Followed {
        WatchedJob job;
        unsigned told = 0; // the failed states told, one bit each (a job held again is not told again)
        qint64 startedAt = 0;
        bool silentTold = false;
        bool retryTold = false;
        bool earlier = false;  // handed over in an earlier session (read from the memory file)
        QString progress;      // what the printer last showed of the job
        qint64 progressAt = 0; // when that changed (this machine's clock, ms)
        QueueJob last;
    };
    bool save();

    QList<Followed> m_jobs;
    Asker m_ask;
    qint64 m_noProgressMs = NoProgressSeconds * 1000LL;
    QString m_memory;
};

// The Thai text that tells the registrar what became of `job` (`state`): the form, its class,
// its pages, the printer and the printer's reason; empty when there is nothing to tell.
// `retried`: the printer failed and the job is tried again; `earlier`: the job was handed over
// in an earlier session and this happened while the program was closed.
QString jobNewsText(const WatchedJob &job, const QueueJob &state, bool retried = false, bool earlier = false);

} // namespace report
