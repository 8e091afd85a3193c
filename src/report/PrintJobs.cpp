/*
 * Asks the CUPS server about print jobs over IPP and turns the answers into QueueJob states and
 * Thai texts. A question goes through jobRequest, cupsDoRequest and jobsOf; askJob and waitingJobs
 * then add what printerNow says of the queue. JobWatch::poll asks about its jobs through m_ask,
 * compares each answer with what Followed keeps, and gives the turns as JobNews worded by
 * jobNewsText. The requests share the thread-local threadLink, so a ServerLink serves the thread
 * that made it and must be made before the questions. Without libcups the answers are empty or
 * Unknown.
 */
#include "report/PrintJobs.h"
#include "report/Log.h"

#include "core/IniFile.h"

#include <QDateTime>
#include <QMap>
#include <QStringList>

#include "report/CupsLibrary.h"

#include <algorithm>
#include <iterator>

namespace report {

namespace {

// The connection of this thread's ServerLink, when one lives.
thread_local http_t *threadLink = nullptr;
// The default is libcups' own connection, used while no connected ServerLink lives on this thread.
http_t *link() { return threadLink ? threadLink : CUPS_HTTP_DEFAULT; }

// Called by libcups while a question waits on the server: 1 waits on.
int keepWaiting(http_t *, void *user) { return static_cast<const ServerLink *>(user)->givesUp() ? 0 : 1; }

// Keeps what stands before the first slash: a CUPS destination may be written "office/draft"
// (queue and instance), and jobs belong to the queue "office". A name without a slash stays whole.
QByteArray queueName(const QString &printer) { return printer.section(QLatin1Char('/'), 0, 0).toUtf8(); }

// A request about the jobs of `printer` (or of job `id`), asked as this user.
ipp_t *jobRequest(const CupsLibrary &c, ipp_op_t op, const QString &printer, int id)
{
    // ippNewRequest puts the charset and language first, as IPP demands; the target (printer-uri,
    // then job-id) has to follow them, so the order of the calls below matters.
    ipp_t *request = c.ippNewRequest(op);
    char uri[HTTP_MAX_URI];
    // The URI coding escapes characters of the queue name that a URI cannot hold. The temporary
    // QByteArray lives until the call returns, which is long enough for its constData().
    c.httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", c.ippPort(), "/printers/%s",
                       queueName(printer).constData());
    c.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    // With id 0 the request is about the queue as a whole; with an id, printer-uri and job-id
    // together name one job.
    if (id > 0)
        c.ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", id);
    // The server compares this name with the owners of the jobs when listJobs asks for "my-jobs".
    c.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, c.cupsUser());
    // These are the names jobsOf looks for. An attribute that jobsOf is to read must be added here
    // too, or the server may leave it out and the field keeps its default.
    static const char *const wanted[] = {"job-id",
                                         "job-name",
                                         "job-state",
                                         "job-state-reasons",
                                         "job-printer-state-message",
                                         "time-at-processing",
                                         "job-hold-until",
                                         "job-media-sheets-completed"};
    c.ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", int(std::size(wanted)),
                    nullptr, wanted);
    // The caller owns the request until it hands it to cupsDoRequest, which frees it.
    return request;
}

// What the printer of a queue says of itself now.
struct PrinterNow {
    QString message; // why it stopped, what it is doing
    bool silent = false; // it does not answer (offline, timed out)
};

// Reads the queue's state from the options of its CUPS destination. Without libcups, or when the
// destination is not found, the message is empty and silent is false, so a failed question never
// marks a printer as silent.
PrinterNow printerNow(const QString &printer)
{
    PrinterNow now;
    const CupsLibrary *lib = cupsLibrary();
    if (!lib)
        return now;
    const CupsLibrary &c = *lib;
    cups_dest_t *dest = c.cupsGetNamedDest(link(), queueName(printer).constData(), nullptr);
    if (!dest)
        return now;
    // cupsGetOption gives null for an option that is not set, and fromUtf8 makes an empty string
    // of null.
    now.message =
        QString::fromUtf8(c.cupsGetOption("printer-state-message", dest->num_options, dest->options)).trimmed();
    const QStringList reasons =
        QString::fromUtf8(c.cupsGetOption("printer-state-reasons", dest->num_options, dest->options))
            .split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &reason : reasons) {
        const QString r = reason.trimmed();
        // The start of the word is compared because a reason may carry a severity at its end:
        // "offline-report" and "timed-out-error" both count. One such reason among several is
        // enough.
        now.silent = now.silent || r.startsWith(QLatin1String("offline")) || r.startsWith(QLatin1String("timed-out"));
    }
    // The option strings belong to dest; both were copied into QStrings above, so it can be freed
    // now.
    c.cupsFreeDests(1, dest);
    return now;
}


// Maps the IPP job state to a Status. A pending or processing job whose reasons hold exactly
// "printer-stopped" becomes Waiting, since it cannot go on until the queue is started;
// "printer-stopped-partly" alone leaves it Queued. A state of 0, as when the server sent none,
// gives Unknown.
QueueJob::Status statusOf(int state, const QStringList &reasons)
{
    switch (state) {
    case IPP_JSTATE_PENDING:
    case IPP_JSTATE_PROCESSING:
        return reasons.contains(QLatin1String("printer-stopped")) ? QueueJob::Waiting : QueueJob::Queued;
    case IPP_JSTATE_HELD:
        return QueueJob::Held;
    case IPP_JSTATE_STOPPED:
        return QueueJob::Stopped;
    case IPP_JSTATE_CANCELED:
        return QueueJob::Cancelled;
    case IPP_JSTATE_ABORTED:
        return QueueJob::Dropped;
    case IPP_JSTATE_COMPLETED:
        return QueueJob::Done;
    default:
        return QueueJob::Unknown;
    }
}

// The jobs of a Get-Jobs or Get-Job-Attributes answer (taken over; null gives none).
QList<QueueJob> jobsOf(const CupsLibrary &c, ipp_t *response)
{
    QList<QueueJob> jobs;
    if (!response)
        return jobs;
    // The answer is one flat run of attributes, so a job is gathered in these four variables until
    // its group ends; status and heldOnPurpose need several of them together and are worked out in
    // flush.
    QueueJob job;
    int state = 0;
    QStringList reasons;
    QString holdUntil;
    auto flush = [&] {
        // No id means nothing was gathered, so flush may be called at every attribute outside a
        // job without adding empty jobs.
        if (job.id > 0) {
            job.status = statusOf(state, reasons);
            // Taken from the raw state, because Queued also covers pending jobs. A processing job
            // with "printer-stopped" has become Waiting and is not counted as printing.
            job.processing = state == IPP_JSTATE_PROCESSING && job.status == QueueJob::Queued;
            // Held until a time or until released (asked for, or by the printer's driver), not
            // held for a retry after a fault (that hold says "no-hold": the server retries).
            job.heldOnPurpose = job.status == QueueJob::Held &&
                reasons.contains(QLatin1String("job-hold-until-specified")) && !holdUntil.isEmpty() &&
                holdUntil != QLatin1String("no-hold");
            // Must come before the reason is filled from the keywords below, or the server's own
            // reasons would pass for a fault the printer reported; JobWatch::poll takes a job as
            // retried only when this is set.
            job.printerSaid = !job.reason.isEmpty();
            if (job.reason.isEmpty())
                job.reason = jobReasonsText(reasons);
            jobs << job;
        }
        // Everything is cleared so that an attribute the next job lacks does not keep the value of
        // this one.
        job = {};
        state = 0;
        reasons.clear();
        holdUntil.clear();
    };
    for (ipp_attribute_t *a = c.ippFirstAttribute(response); a; a = c.ippNextAttribute(response)) {
        const char *name = c.ippGetName(a);
        // libcups gives a nameless attribute between two groups, which is what parts one job from
        // the next; the operation attributes at the head of the answer also land here.
        if (c.ippGetGroupTag(a) != IPP_TAG_JOB || !name) {
            flush();
            continue;
        }
        const QByteArray key(name);
        // The two checks for an integer value matter because the server can send "no value"
        // instead, as for a job not begun yet. startedAt then stays 0, which poll reads as not
        // begun.
        if (key == "job-id")
            job.id = c.ippGetInteger(a, 0);
        else if (key == "job-name")
            job.title = QString::fromUtf8(c.ippGetString(a, 0, nullptr));
        else if (key == "job-state")
            state = c.ippGetInteger(a, 0);
        else if (key == "job-state-reasons")
            for (int i = 0; i < c.ippGetCount(a); ++i)
                reasons << QString::fromUtf8(c.ippGetString(a, i, nullptr));
        else if (key == "job-printer-state-message")
            job.reason = QString::fromUtf8(c.ippGetString(a, 0, nullptr)).trimmed();
        else if (key == "time-at-processing" && c.ippGetValueTag(a) == IPP_TAG_INTEGER)
            job.startedAt = c.ippGetInteger(a, 0);
        else if (key == "job-hold-until")
            holdUntil = QString::fromUtf8(c.ippGetString(a, 0, nullptr));
        else if (key == "job-media-sheets-completed" && c.ippGetValueTag(a) == IPP_TAG_INTEGER)
            job.sheets = c.ippGetInteger(a, 0);
    }
    // No separator follows the last job, so it is added here.
    flush();
    // The answer belongs to this function from the call on; the jobs hold copies of its strings.
    c.ippDelete(response);
    return jobs;
}

// Lists this user's jobs on the queue; `which` is the IPP which-jobs keyword, here "all" or
// "not-completed". An empty list means either no jobs or no answer, and callers cannot tell the
// two apart.
QList<QueueJob> listJobs(const QString &printer, const char *which)
{
    const CupsLibrary *lib = cupsLibrary();
    if (!lib)
        return {};
    const CupsLibrary &c = *lib;
    ipp_t *request = jobRequest(c, IPP_OP_GET_JOBS, printer, 0);
    c.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, which);
    c.ippAddBoolean(request, IPP_TAG_OPERATION, "my-jobs", 1);
    // cupsDoRequest frees the request and jobsOf the answer, so nothing is left to free here.
    return jobsOf(c, c.cupsDoRequest(link(), request, "/"));
}

} // namespace

// The deadline is set before connecting, so the time spent on the connection counts against
// limitMs. The link found in threadLink is kept in m_before, so links may be nested if they are
// destroyed in reverse order, on the thread that made them.
ServerLink::ServerLink(int limitMs, std::function<bool()> giveUp)
    : m_before(threadLink), m_deadline(QDateTime::currentMSecsSinceEpoch() + limitMs), m_abort(std::move(giveUp))
{
    const CupsLibrary *lib = cupsLibrary();
    if (!lib)
        return;
    const CupsLibrary &c = *lib;
    // giveUp is asked once here: httpConnect2 watches this variable, and nothing changes it while
    // connecting. The connection therefore gets a limit of its own, at most one second: limitMs
    // 5000 waits up to 1000 ms, limitMs 300 up to 300 ms.
    int cancel = m_abort && m_abort() ? 1 : 0;
    http_t *http = c.httpConnect2(c.cupsServer(), c.ippPort(), nullptr, AF_UNSPEC, c.cupsEncryption(), 1,
                                  std::min(limitMs, 1000), &cancel);
    if (!http) {
        qCWarning(lcReport).noquote() << "print server" << c.cupsServer()
                                      << "does not answer:" << c.cupsLastErrorString();
        return;
    }
    // Each wait on the server is cut into short ones, so that a question gives up in time.
    c.httpSetTimeout(http, 0.2, keepWaiting, this);
    // libcups now holds `this` as the data of keepWaiting, so the object must stay at its address
    // while the connection is open; that is one reason why it cannot be copied.
    m_http = http;
    threadLink = http;
}

ServerLink::~ServerLink()
{
    // Only a link that connected replaced threadLink, so only such a link has something to put
    // back.
    if (m_http) {
        // Put back before closing, so that link() cannot hand out a closed connection.
        threadLink = static_cast<http_t *>(m_before);
        cupsLibrary()->httpClose(static_cast<http_t *>(m_http)); // connected: libcups is loaded
    }
}

// Asked by keepWaiting each time a wait of 0.2 s runs out, so a question ends shortly after the
// deadline or after giveUp turns true. An empty giveUp leaves only the deadline.
bool ServerLink::givesUp() const { return QDateTime::currentMSecsSinceEpoch() >= m_deadline || (m_abort && m_abort()); }

// Translates the keywords in their order and drops repeated words: "aborted-by-system" and
// "job-aborted-by-system" share one text and are told once. An empty list, or "none" alone, gives
// an empty string, which callers take as having no reason.
QString jobReasonsText(const QStringList &keywords)
{
    static const QMap<QString, QString> thai = {
        {QStringLiteral("job-printing"), QStringLiteral("กำลังพิมพ์")},
        {QStringLiteral("job-queued"), QStringLiteral("รอคิวพิมพ์")},
        {QStringLiteral("job-incoming"), QStringLiteral("กำลังรับงานพิมพ์")},
        {QStringLiteral("job-hold-until-specified"), QStringLiteral("ตั้งให้พักงานไว้จนกว่าจะสั่งปล่อยงาน")},
        {QStringLiteral("printer-stopped"), QStringLiteral("เครื่องพิมพ์หยุดทำงาน")},
        {QStringLiteral("printer-stopped-partly"), QStringLiteral("เครื่องพิมพ์หยุดทำงานบางส่วน")},
        {QStringLiteral("resources-are-not-ready"), QStringLiteral("เครื่องพิมพ์ยังไม่พร้อม")},
        {QStringLiteral("processing-to-stop-point"), QStringLiteral("กำลังหยุดงาน")},
        {QStringLiteral("job-restartable"), QStringLiteral("พิมพ์ใหม่ได้")},
        {QStringLiteral("job-canceled-by-user"), QStringLiteral("ผู้สั่งพิมพ์ยกเลิกงาน")},
        {QStringLiteral("job-canceled-by-operator"), QStringLiteral("ผู้ดูแลเครื่องพิมพ์ยกเลิกงาน")},
        {QStringLiteral("job-canceled-at-device"), QStringLiteral("ยกเลิกที่ตัวเครื่องพิมพ์")},
        {QStringLiteral("aborted-by-system"), QStringLiteral("ระบบการพิมพ์ยกเลิกงาน")},
        {QStringLiteral("job-aborted-by-system"), QStringLiteral("ระบบการพิมพ์ยกเลิกงาน")},
        {QStringLiteral("job-completed-with-errors"), QStringLiteral("พิมพ์เสร็จแต่มีข้อผิดพลาด")},
        {QStringLiteral("job-completed-with-warnings"), QStringLiteral("พิมพ์เสร็จแต่มีคำเตือน")},
        {QStringLiteral("job-completed-successfully"), QStringLiteral("พิมพ์เสร็จแล้ว")},
        {QStringLiteral("document-format-error"), QStringLiteral("รูปแบบเอกสารไม่ถูกต้อง")},
        {QStringLiteral("document-unprintable-error"), QStringLiteral("เอกสารพิมพ์ไม่ได้")},
        {QStringLiteral("job-data-insufficient"), QStringLiteral("ข้อมูลงานพิมพ์ไม่ครบ")},
        {QStringLiteral("compression-error"), QStringLiteral("ข้อมูลงานพิมพ์เสียหาย")},
        {QStringLiteral("job-fetchable"), QStringLiteral("รอให้เครื่องพิมพ์มารับงาน")},
        {QStringLiteral("job-transforming"), QStringLiteral("กำลังแปลงเอกสารเพื่อพิมพ์")},
        {QStringLiteral("job-stopped"), QStringLiteral("งานหยุดอยู่")},
    };
    QStringList said;
    bool unknown = false;
    for (const QString &keyword : keywords) {
        if (keyword == QLatin1String("none") || keyword.isEmpty())
            continue;
        const auto it = thai.constFind(keyword);
        if (it == thai.constEnd()) {
            qCInfo(lcReport).noquote() << "job state reason without Thai words:" << keyword;
            // An unknown keyword is logged and shows in the text only when no known one is there:
            // "printer-stopped" with an unknown word gives just the words for the stopped printer,
            // the unknown word alone gives "ไม่ทราบสาเหตุ".
            unknown = true;
        } else if (!said.contains(*it)) {
            said << *it;
        }
    }
    if (unknown && said.isEmpty())
        said << QStringLiteral("ไม่ทราบสาเหตุ");
    return said.join(QStringLiteral(", "));
}

QString jobStateText(const QueueJob &job)
{
    switch (job.status) {
    case QueueJob::Queued:
        // Tested before `processing`, because a job stuck on a silent printer can still count as
        // being printed.
        if (job.printerSilent)
            return QStringLiteral("เครื่องพิมพ์ไม่ตอบ งานค้างอยู่");
        return job.processing ? QStringLiteral("กำลังพิมพ์") : QStringLiteral("รอคิวพิมพ์");
    case QueueJob::Done:
        return QStringLiteral("พิมพ์เสร็จแล้ว");
    case QueueJob::Waiting:
        return QStringLiteral("ค้างในคิว เครื่องพิมพ์หยุดทำงาน");
    case QueueJob::Held:
        return job.heldOnPurpose ? QStringLiteral("พักงานไว้ รอผู้สั่งปล่อยงาน") : QStringLiteral("พิมพ์ไม่สำเร็จ พักไว้พิมพ์ใหม่");
    case QueueJob::Stopped:
        return QStringLiteral("หยุดอยู่");
    case QueueJob::Dropped:
        return QStringLiteral("พิมพ์ไม่สำเร็จ ยกเลิกแล้ว");
    case QueueJob::Cancelled:
        return QStringLiteral("ถูกยกเลิก");
    // Named instead of a default, so that a compiler that checks switches over enums can point out
    // a Status added later.
    case QueueJob::Unknown:
        break;
    }
    return QStringLiteral("ไม่ทราบสถานะ");
}

// Asks for the job, then for the printer when its state can explain the job's. Whatever fails, the
// result carries `id`, and Unknown means the watch should ask again later.
QueueJob askJob(const QString &printer, int id)
{
    QueueJob unknown;
    unknown.id = id;
    const CupsLibrary *lib = cupsLibrary();
    if (!lib)
        return unknown;
    const CupsLibrary &c = *lib;
    // cupsLastError below tells of the last request of this thread, so no other request may come
    // between this one and that test.
    const QList<QueueJob> jobs =
        jobsOf(c, c.cupsDoRequest(link(), jobRequest(c, IPP_OP_GET_JOB_ATTRIBUTES, printer, id), "/"));
    QueueJob job = jobs.value(0, unknown);
    job.id = id;
    // The server no longer knows the job (its queue was removed with its jobs): it will not print.
    if (jobs.isEmpty() && c.cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND) {
        qCInfo(lcReport).noquote() << "print job" << id << "on" << printer << "not found:" << c.cupsLastErrorString();
        // Cancelled makes ended() true, so the watch tells of it and stops following; with Unknown
        // it would ask for this job for ever.
        job.status = QueueJob::Cancelled;
        job.reason = QStringLiteral("ระบบการพิมพ์ไม่มีงานนี้แล้ว");
        return job;
    }
    // The second question to the server is spared for jobs that are done, stopped or unknown.
    if (job.failed() || job.status == QueueJob::Queued) {
        const PrinterNow now = printerNow(printer);
        // The job's own reason goes before the queue's message. printerSaid stays false for a
        // message taken from the queue, so this alone never makes poll report a retry.
        if (job.reason.isEmpty())
            job.reason = now.message;
        job.printerSilent = job.status == QueueJob::Queued && now.silent;
    }
    return job;
}

// Finished jobs are searched as well, since a short job may already be printed when this is asked.
// Several jobs can share a title; the highest id is taken, so 41 and 57 give 57.
int newestJob(const QString &printer, const QString &title)
{
    int newest = 0;
    for (const QueueJob &job : listJobs(printer, "all"))
        if (job.title == title)
            newest = std::max(newest, job.id);
    return newest;
}

QList<QueueJob> waitingJobs(const QString &printer)
{
    QList<QueueJob> waiting;
    const QList<QueueJob> jobs = listJobs(printer, "not-completed");
    if (jobs.isEmpty())
        return waiting;
    // Asked once for the whole list, as the answer is about the queue and not about a single job.
    const PrinterNow now = printerNow(printer);
    for (QueueJob job : jobs) {
        job.printerSilent = job.status == QueueJob::Queued && now.silent;
        // A job queued on a printer that answers is simply on its way and is left out.
        if (!job.failed() && !job.printerSilent)
            continue;
        if (job.reason.isEmpty())
            job.reason = now.message;
        waiting << job;
    }
    return waiting;
}

QString jobProblemText(const QueueJob &job, const QString &printer)
{
    const QString reason = job.reason.isEmpty() ? QStringLiteral("ไม่ทราบสาเหตุ") : job.reason;
    QString text;
    switch (job.status) {
    case QueueJob::Waiting:
        text = QStringLiteral("เครื่องพิมพ์ \"%1\" รับงานพิมพ์ไว้แล้ว แต่พิมพ์ไม่สำเร็จและหยุดทำงาน (%2)\n"
                              "งานนี้ค้างอยู่ในคิวพิมพ์ และจะพิมพ์ออกมาเมื่อเครื่องพิมพ์กลับมาทำงาน จึงไม่ต้องสั่งพิมพ์ซ้ำ "
                              "หากไม่ต้องการแล้ว ให้ยกเลิกงานนี้ที่คิวพิมพ์ของเครื่อง");
        break;
    case QueueJob::Held:
        // A job held on purpose needs someone to release it, while one held after a fault is tried
        // again by the server; the latter falls through to the text of a stopped job.
        if (job.heldOnPurpose) {
            text = QStringLiteral("งานพิมพ์นี้ถูกพักไว้ในคิวของเครื่องพิมพ์ \"%1\" (%2) และจะไม่พิมพ์ออกมาจนกว่าจะมีผู้สั่งปล่อยงาน\n"
                                  "ผู้ดูแลเครื่องพิมพ์ (หรือผู้ที่ตั้งให้คิวนี้พักงาน) ต้องสั่งปล่อยงานนี้ที่คิวพิมพ์ของเครื่องก่อน "
                                  "หากไม่ต้องการแล้ว ให้ยกเลิกงานนี้ที่คิวพิมพ์ของเครื่อง");
            break;
        }
        [[fallthrough]];
    case QueueJob::Stopped:
        text = QStringLiteral("เครื่องพิมพ์ \"%1\" รับงานพิมพ์ไว้แล้ว แต่พิมพ์ไม่สำเร็จ (%2)\n"
                              "ระบบการพิมพ์พักงานนี้ไว้ในคิวพิมพ์ และจะพิมพ์ใหม่ภายหลัง จึงไม่ต้องสั่งพิมพ์ซ้ำ "
                              "หากไม่ต้องการแล้ว ให้ยกเลิกงานนี้ที่คิวพิมพ์ของเครื่อง");
        break;
    case QueueJob::Dropped:
        text = QStringLiteral("เครื่องพิมพ์ \"%1\" รับงานพิมพ์ไว้แล้ว แต่พิมพ์ไม่สำเร็จ และระบบการพิมพ์ยกเลิกงานนี้ (%2)\n"
                              "กรุณาตรวจสอบเครื่องพิมพ์ แล้วพิมพ์อีกครั้ง");
        break;
    case QueueJob::Cancelled:
        text = QStringLiteral("งานพิมพ์นี้ถูกยกเลิกที่คิวของเครื่องพิมพ์ \"%1\" ก่อนพิมพ์เสร็จ (%2)\n"
                              "หากยังต้องการเอกสารนี้ กรุณาพิมพ์อีกครั้ง");
        break;
    // Unknown, Queued and Done are no problem to tell; jobNewsText relies on the empty string.
    default:
        return {};
    }
    // Both values go in with one call, so a "%2" inside a printer's name is not taken for a place
    // to fill.
    return text.arg(printer, reason);
}

QString waitingJobsText(const QList<QueueJob> &jobs, const QString &printer)
{
    if (jobs.isEmpty())
        return {};
    QStringList lines;
    // The number goes in first: it holds no percent sign that the second arg() could mistake for a
    // place.
    lines << QStringLiteral("งานพิมพ์ก่อนหน้านี้ %1 งานยังค้างอยู่ในคิวของเครื่องพิมพ์ \"%2\" และยังไม่ได้พิมพ์:")
                 .arg(jobs.size())
                 .arg(printer);
    for (const QueueJob &job : jobs)
        lines << QStringLiteral("- %1 (%2)")
                     .arg(job.title, job.reason.isEmpty() ? QStringLiteral("ไม่ทราบสาเหตุ") : job.reason);
    if (std::any_of(jobs.begin(), jobs.end(), [](const QueueJob &job) { return job.printerSilent; }))
        lines << QStringLiteral("เครื่องพิมพ์ไม่ตอบสนอง งานที่สั่งพิมพ์ใหม่จะต่อคิวอยู่หลังงานเหล่านี้และยังไม่ได้พิมพ์ "
                                "กรุณาตรวจสอบเครื่องพิมพ์ (เปิดเครื่อง ต่อสาย) หรือเลือกเครื่องพิมพ์อื่น");
    lines << QStringLiteral("งานเหล่านี้จะพิมพ์ออกมาเมื่อเครื่องพิมพ์กลับมาทำงาน หากสั่งพิมพ์อีกอาจได้เอกสารซ้ำ "
                            "(ยกเลิกงานที่ไม่ต้องการได้ที่คิวพิมพ์ของเครื่อง)");
    return lines.join(QLatin1Char('\n'));
}

QString jobNewsText(const WatchedJob &job, const QueueJob &state, bool retried, bool earlier)
{
    const QString reason = state.reason.isEmpty() ? QStringLiteral("ไม่ทราบสาเหตุ") : state.reason;
    QString what;
    // The order decides which text wins: a failure goes before a silent printer, and that before a
    // retry. A printed job matches none of them and gives an empty text. Stopped is named here
    // because failed() leaves it out.
    if (state.failed() || state.status == QueueJob::Stopped)
        what = jobProblemText(state, job.printer);
    else if (state.printerSilent)
        what = QStringLiteral("เครื่องพิมพ์ \"%1\" ไม่ตอบ (%2) งานนี้ค้างอยู่ในคิวพิมพ์และยังไม่ได้พิมพ์\n"
                              "กรุณาตรวจสอบเครื่องพิมพ์ (เปิดเครื่อง ต่อสาย) งานจะพิมพ์ต่อเมื่อเครื่องตอบสนอง "
                              "หากไม่ต้องการแล้ว ให้ยกเลิกงานนี้ที่คิวพิมพ์ของเครื่อง")
                   .arg(job.printer, reason);
    else if (retried)
        what = QStringLiteral("เครื่องพิมพ์ \"%1\" พิมพ์งานนี้ไม่สำเร็จ และระบบการพิมพ์กำลังส่งงานนี้ให้เครื่องพิมพ์ซ้ำ (%2)\n"
                              "กรุณาตรวจสอบเครื่องพิมพ์ หากไม่ต้องการแล้ว ให้ยกเลิกงานนี้ที่คิวพิมพ์ของเครื่อง")
                   .arg(job.printer, reason);
    if (what.isEmpty())
        return {};
    if (earlier)
        return QStringLiteral("งานพิมพ์ \"%1\" หน้า %2 ที่สั่งพิมพ์ไว้ก่อนปิดโปรแกรมครั้งก่อน\n%3").arg(job.name, job.pages, what);
    return QStringLiteral("งานพิมพ์ \"%1\" หน้า %2\n%3").arg(job.name, job.pages, what);
}

JobWatch::JobWatch() : m_ask(askJob) {}

void JobWatch::add(const WatchedJob &job)
{
    // newestJob gives 0 when it finds no job, and such a job cannot be asked about.
    if (job.id <= 0)
        return;
    Followed f;
    f.job = job;
    f.progressAt = QDateTime::currentMSecsSinceEpoch();
    m_jobs << f;
    save();
}

namespace {
// What the printer shows of a job's progress: any change of it is progress.
QString progressOf(const QueueJob &job)
{
    // The fields are joined into one string so that poll needs a single comparison: sheets going
    // from 2 to 3 is progress, and so is a new reason. The reason is filled in last, so percent
    // signs in it are left alone.
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(int(job.status))
        .arg(job.processing)
        .arg(job.startedAt)
        .arg(job.sheets)
        .arg(job.reason);
}

// A line of the memory file: printer, job id, failed states told, pages, name (tabs apart).
QString memoryLine(const WatchedJob &job, unsigned told)
{
    // A tab in the name would split the line into more fields than remember() expects. A line
    // holds, for example, the queue, 57, 16, "1-2" and the name, where 16 is the bit of Held (1 <<
    // 4).
    QString name = job.name;
    name.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return QStringList{job.printer, QString::number(job.id), QString::number(told), job.pages, name}.join(
        QLatin1Char('\t'));
}
} // namespace

// Adds the jobs of the file to those already watched and writes the joined list back. Lines that
// cannot be read are skipped and so vanish from the file with that save.
bool JobWatch::remember(const QString &path)
{
    m_memory = path;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (const QString &line : core::readTextLines(path)) {
        const QStringList f = line.split(QLatin1Char('\t'));
        bool ok = false;
        const int id = f.value(1).toInt(&ok);
        // value(1) above gives an empty string for a missing field, and the size is tested first
        // here, so a short or empty line cannot reach f[0].
        if (f.size() < 5 || !ok || id <= 0 || f[0].isEmpty())
            continue;
        // Queue and id together name a job. One already watched keeps its state from this session,
        // and a line that occurs twice is taken once.
        const bool known = std::any_of(m_jobs.begin(), m_jobs.end(),
                                       [&](const Followed &j) { return j.job.printer == f[0] && j.job.id == id; });
        if (known)
            continue;
        Followed earlier;
        // The name is the last field of a line but comes before the pages in WatchedJob, hence
        // f[4] before f[3].
        earlier.job = {f[0], id, f[4], f[3]};
        // The bits follow the numbers of QueueJob::Status: renumbering that enum would give the
        // files already written another meaning. Text that is no number gives 0, nothing told yet.
        earlier.told = f[2].toUInt();
        earlier.earlier = true;
        earlier.progressAt = now;
        m_jobs << earlier;
    }
    return save();
}

bool JobWatch::save()
{
    // Without a memory file there is nothing to write, which counts as success.
    if (m_memory.isEmpty())
        return true;
    QStringList lines;
    for (const Followed &f : std::as_const(m_jobs))
        lines << memoryLine(f.job, f.told);
    return core::writeTextLines(m_memory, lines);
}

// Built from the answers of the last poll, without asking the server. A job leaves the result once
// its printer answers again, although silentTold stays set.
QMap<QString, QList<QueueJob>> JobWatch::silentJobs() const
{
    QMap<QString, QList<QueueJob>> silent;
    for (const Followed &f : m_jobs)
        if (f.silentTold && f.last.printerSilent && !f.last.ended()) {
            // The title is replaced in a copy because waitingJobsText prints the title, and the
            // watch knows the job by the name it was added with.
            QueueJob job = f.last;
            job.title = f.job.name;
            silent[f.job.printer] << job;
        }
    return silent;
}

// NOLINTNEXTLINE(readability-function-size): each turn of a job and how it is told, in one place
QList<JobNews> JobWatch::poll()
{
    // For each job: ask, update the progress clock, decide what is new, tell it, then record that
    // it was told. The decisions read the marks of earlier polls, so the marks may change only
    // after the news is made.
    QList<JobNews> news;
    bool changed = false;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (auto it = m_jobs.begin(); it != m_jobs.end();) {
        QueueJob state = m_ask(it->job.printer, it->job.id);
        if (state.status == QueueJob::Unknown) { // the server does not answer now: asked again later
            ++it;
            continue;
        }
        // No progress for a while: a job printing (or stopped) that the printer shows nothing
        // new of, a printer switched off that says nothing of itself.
        const QString progress = progressOf(state);
        // The progress is taken from the answer before the reason is replaced below; otherwise the
        // stall text itself would look like a change and start the clock again.
        if (progress != it->progress) {
            it->progress = progress;
            it->progressAt = now;
        }
        // With the default of 90 s, a job whose progress last changed at 10 000 ms is stuck from
        // 100 000 ms on.
        const bool stuck = now - it->progressAt >= m_noProgressMs;
        // Only a job being printed can stall this way; one waiting its turn may stay unchanged for
        // long. The printer's own words, if it gave any, are kept as the reason.
        if (state.processing && stuck && !state.printerSilent) {
            state.printerSilent = true;
            if (!state.printerSaid)
                state.reason =
                    QStringLiteral("ไม่มีความคืบหน้าเลยนาน %1 วินาที เครื่องพิมพ์อาจปิดอยู่หรือสายหลุด").arg(m_noProgressMs / 1000);
        }
        // The printer began the job again after it had begun it, after a fault it reported: it
        // failed and is tried again. A job begun again without a fault (the print server was
        // restarted) is no news; nor is a job told held or stopped that is begun again when released.
        const bool retried = state.status == QueueJob::Queued && it->startedAt > 0 && state.startedAt > 0 &&
            state.startedAt != it->startedAt && state.printerSaid && !it->retryTold && it->told == 0;
        // Keeps the first start seen. If that was 100 and the server now says 160 with a fault
        // from the printer, the job was begun again and `retried` is true.
        if (state.startedAt > 0 && it->startedAt == 0)
            it->startedAt = state.startedAt;
        // A job stopped by the server for a moment (as when it shuts down) is told only once it
        // stays stopped.
        const bool failed = state.failed() || (state.status == QueueJob::Stopped && stuck);
        const unsigned bit = 1U << unsigned(state.status);
        // Each failed state is told once per job: one held, queued again and held again has bit 16
        // set already and brings no second news.
        const bool turned = failed && (it->told & bit) == 0;
        const bool silent = state.printerSilent && !it->silentTold;
        const bool endedBadly = state.ended() && state.status != QueueJob::Done;
        // An end is given to the caller in any case, so JobNews can come with an empty text when
        // the job was printed.
        if (turned || silent || retried || state.ended()) {
            const QString text = jobNewsText(it->job, state, retried, it->earlier);
            news << JobNews{it->job, state, text};
            if (state.status == QueueJob::Done)
                qCInfo(lcReport).noquote() << "print job" << it->job.id << it->job.name << "on" << it->job.printer << "printed";
            else
                qCWarning(lcReport).noquote()
                    << "print job" << it->job.id << it->job.name << "on" << it->job.printer
                    << (endedBadly ? "ended without printing:" : "not printing:") << int(state.status)
                    << (retried                   ? "tried again;"
                            : state.printerSilent ? "printer not answering;"
                                                  : "")
                    << state.reason;
        }
        if (failed && (it->told & bit) == 0) {
            it->told |= bit;
            changed = true;
        }
        // These marks are never cleared, so a printer that answers and falls silent again is not
        // told twice for the same job.
        it->silentTold = it->silentTold || state.printerSilent;
        it->retryTold = it->retryTold || retried;
        it->last = state;
        // erase gives the iterator to the next job, so the loop must not step on by itself here.
        if (state.ended()) {
            it = m_jobs.erase(it);
            changed = true;
        } else {
            ++it;
        }
    }
    // Written once after the loop, and only when a told bit was set or a job ended; the silent and
    // retry marks are not part of a memory line.
    if (changed)
        save();
    return news;
}

} // namespace report
