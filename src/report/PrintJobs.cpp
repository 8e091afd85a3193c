#include "report/PrintJobs.h"
#include "report/Log.h"

#include <QStringList>

#include <cups/cups.h>

#include <algorithm>
#include <iterator>

namespace report {

namespace {

QByteArray queueName(const QString &printer) { return printer.section(QLatin1Char('/'), 0, 0).toUtf8(); }

// A request about the jobs of `printer` (or of job `id`), asked as this user.
ipp_t *jobRequest(ipp_op_t op, const QString &printer, int id)
{
    ipp_t *request = ippNewRequest(op);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                     queueName(printer).constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    if (id > 0)
        ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", id);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    static const char *const wanted[] = {"job-id", "job-name", "job-state", "job-state-reasons",
                                         "job-printer-state-message", "time-at-processing"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", int(std::size(wanted)), nullptr,
                  wanted);
    return request;
}

// What the printer of a queue says of itself now.
struct PrinterNow {
    QString message; // why it stopped, what it is doing
    bool silent = false; // it does not answer (offline, timed out)
};

PrinterNow printerNow(const QString &printer)
{
    PrinterNow now;
    cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queueName(printer).constData(), nullptr);
    if (!dest)
        return now;
    now.message = QString::fromUtf8(cupsGetOption("printer-state-message", dest->num_options, dest->options)).trimmed();
    const QStringList reasons = QString::fromUtf8(cupsGetOption("printer-state-reasons", dest->num_options, dest->options))
                                    .split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &reason : reasons) {
        const QString r = reason.trimmed();
        now.silent = now.silent || r.startsWith(QLatin1String("offline")) || r.startsWith(QLatin1String("timed-out"));
    }
    cupsFreeDests(1, dest);
    return now;
}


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
QList<QueueJob> jobsOf(ipp_t *response)
{
    QList<QueueJob> jobs;
    if (!response)
        return jobs;
    QueueJob job;
    int state = 0;
    QStringList reasons;
    auto flush = [&] {
        if (job.id > 0) {
            job.status = statusOf(state, reasons);
            reasons.removeAll(QStringLiteral("none"));
            if (job.reason.isEmpty())
                job.reason = reasons.join(QStringLiteral(", "));
            jobs << job;
        }
        job = {};
        state = 0;
        reasons.clear();
    };
    for (ipp_attribute_t *a = ippFirstAttribute(response); a; a = ippNextAttribute(response)) {
        const char *name = ippGetName(a);
        if (ippGetGroupTag(a) != IPP_TAG_JOB || !name) {
            flush();
            continue;
        }
        const QByteArray key(name);
        if (key == "job-id")
            job.id = ippGetInteger(a, 0);
        else if (key == "job-name")
            job.title = QString::fromUtf8(ippGetString(a, 0, nullptr));
        else if (key == "job-state")
            state = ippGetInteger(a, 0);
        else if (key == "job-state-reasons")
            for (int i = 0; i < ippGetCount(a); ++i)
                reasons << QString::fromUtf8(ippGetString(a, i, nullptr));
        else if (key == "job-printer-state-message")
            job.reason = QString::fromUtf8(ippGetString(a, 0, nullptr)).trimmed();
        else if (key == "time-at-processing" && ippGetValueTag(a) == IPP_TAG_INTEGER)
            job.startedAt = ippGetInteger(a, 0);
    }
    flush();
    ippDelete(response);
    return jobs;
}

QList<QueueJob> listJobs(const QString &printer, const char *which)
{
    ipp_t *request = jobRequest(IPP_OP_GET_JOBS, printer, 0);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, which);
    ippAddBoolean(request, IPP_TAG_OPERATION, "my-jobs", 1);
    return jobsOf(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"));
}

} // namespace

QueueJob askJob(const QString &printer, int id)
{
    const QList<QueueJob> jobs =
        jobsOf(cupsDoRequest(CUPS_HTTP_DEFAULT, jobRequest(IPP_OP_GET_JOB_ATTRIBUTES, printer, id), "/"));
    QueueJob job = jobs.value(0);
    job.id = id;
    // The server no longer knows the job (its queue was removed with its jobs): it will not print.
    if (jobs.isEmpty() && cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND) {
        job.status = QueueJob::Cancelled;
        job.reason = QString::fromUtf8(cupsLastErrorString());
        return job;
    }
    if (job.failed() || job.status == QueueJob::Queued) {
        const PrinterNow now = printerNow(printer);
        if (job.reason.isEmpty())
            job.reason = now.message;
        job.printerSilent = job.status == QueueJob::Queued && now.silent;
    }
    return job;
}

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
    const PrinterNow now = printerNow(printer);
    for (QueueJob job : jobs) {
        job.printerSilent = job.status == QueueJob::Queued && now.silent;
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
    default:
        return {};
    }
    return text.arg(printer, reason);
}

QString waitingJobsText(const QList<QueueJob> &jobs, const QString &printer)
{
    if (jobs.isEmpty())
        return {};
    QStringList lines;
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

QString jobNewsText(const WatchedJob &job, const QueueJob &state, bool retried)
{
    const QString reason = state.reason.isEmpty() ? QStringLiteral("ไม่ทราบสาเหตุ") : state.reason;
    QString what;
    if (state.failed())
        what = jobProblemText(state, job.printer);
    else if (state.printerSilent)
        what = QStringLiteral("เครื่องพิมพ์ \"%1\" ไม่ตอบสนอง (%2) งานนี้ค้างอยู่ในคิวพิมพ์และยังไม่ได้พิมพ์\n"
                              "กรุณาตรวจสอบเครื่องพิมพ์ (เปิดเครื่อง ต่อสาย) งานจะพิมพ์ต่อเมื่อเครื่องตอบสนอง "
                              "หากไม่ต้องการแล้ว ให้ยกเลิกงานนี้ที่คิวพิมพ์ของเครื่อง")
                   .arg(job.printer, reason);
    else if (retried)
        what = QStringLiteral("เครื่องพิมพ์ \"%1\" พิมพ์งานนี้ไม่สำเร็จ และระบบการพิมพ์กำลังส่งงานนี้ให้เครื่องพิมพ์ซ้ำ (%2)\n"
                              "กรุณาตรวจสอบเครื่องพิมพ์ หากไม่ต้องการแล้ว ให้ยกเลิกงานนี้ที่คิวพิมพ์ของเครื่อง")
                   .arg(job.printer, reason);
    if (what.isEmpty())
        return {};
    return QStringLiteral("งานพิมพ์ \"%1\" หน้า %2\n%3").arg(job.name, job.pages, what);
}

void JobWatch::add(const WatchedJob &job)
{
    if (job.id > 0)
        m_jobs << Followed{job};
}

QList<JobNews> JobWatch::poll()
{
    QList<JobNews> news;
    for (auto it = m_jobs.begin(); it != m_jobs.end();) {
        const QueueJob state = askJob(it->job.printer, it->job.id);
        if (state.status == QueueJob::Unknown) { // the server does not answer now: asked again later
            ++it;
            continue;
        }
        // The printer began the job again after it had begun it: it failed and is tried again.
        // (A job already told held or stopped is begun again when it is released: nothing new.)
        const bool retried = state.status == QueueJob::Queued && it->startedAt > 0 && state.startedAt > 0 &&
                             state.startedAt != it->startedAt && !it->retryTold && it->told == 0;
        if (state.startedAt > 0 && it->startedAt == 0)
            it->startedAt = state.startedAt;
        const unsigned bit = 1U << unsigned(state.status);
        const bool turned = state.failed() && (it->told & bit) == 0;
        const bool silent = state.printerSilent && !it->silentTold;
        if (turned || silent || retried || state.ended()) {
            const QString text = jobNewsText(it->job, state, retried);
            news << JobNews{it->job, state, text};
            if (state.status == QueueJob::Done)
                qCInfo(lcReport).noquote() << "print job" << it->job.id << it->job.name << "on" << it->job.printer << "printed";
            else
                qCWarning(lcReport).noquote() << "print job" << it->job.id << it->job.name << "on" << it->job.printer
                                              << (state.ended() ? "ended without printing:" : "not printing:") << int(state.status)
                                              << (retried ? "tried again;" : state.printerSilent ? "printer not answering;" : "")
                                              << state.reason;
        }
        if (state.failed())
            it->told |= bit;
        it->silentTold = it->silentTold || state.printerSilent;
        it->retryTold = it->retryTold || retried;
        if (state.ended())
            it = m_jobs.erase(it);
        else
            ++it;
    }
    return news;
}

} // namespace report
