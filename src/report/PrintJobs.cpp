#include "report/PrintJobs.h"
#include "report/Log.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QThread>

#include <cups/cups.h>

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
                                         "job-printer-state-message"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", int(std::size(wanted)), nullptr,
                  wanted);
    return request;
}

// The printer's own message (why it stopped), for a job that carries none.
QString printerMessage(const QString &printer)
{
    cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queueName(printer).constData(), nullptr);
    if (!dest)
        return {};
    const QString message = QString::fromUtf8(cupsGetOption("printer-state-message", dest->num_options, dest->options));
    cupsFreeDests(1, dest);
    return message;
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

QueueJob askJob(const QString &printer, int id)
{
    const QList<QueueJob> jobs =
        jobsOf(cupsDoRequest(CUPS_HTTP_DEFAULT, jobRequest(IPP_OP_GET_JOB_ATTRIBUTES, printer, id), "/"));
    QueueJob job = jobs.value(0);
    job.id = id;
    return job;
}

} // namespace

int newestJob(const QString &printer, const QString &title)
{
    int newest = 0;
    for (const QueueJob &job : listJobs(printer, "all"))
        if (job.title == title)
            newest = std::max(newest, job.id);
    return newest;
}

QueueJob watchJobs(const QString &printer, const QList<int> &ids, int waitMs)
{
    QueueJob last;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        bool allDone = true;
        for (int id : ids) {
            last = askJob(printer, id);
            if (last.failed()) {
                if (last.reason.isEmpty())
                    last.reason = printerMessage(printer);
                qCWarning(lcReport).noquote()
                    << "print job" << id << "on" << printer << "did not print:" << int(last.status) << last.reason;
                return last;
            }
            allDone = allDone && last.status == QueueJob::Done;
        }
        if (allDone || ids.isEmpty() || clock.elapsed() >= waitMs)
            return last;
        QThread::msleep(200);
    }
}

QList<QueueJob> waitingJobs(const QString &printer)
{
    QList<QueueJob> waiting;
    for (QueueJob &job : listJobs(printer, "not-completed")) {
        if (!job.failed())
            continue;
        if (job.reason.isEmpty())
            job.reason = printerMessage(printer);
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
    lines << QStringLiteral("งานเหล่านี้จะพิมพ์ออกมาเมื่อเครื่องพิมพ์กลับมาทำงาน หากสั่งพิมพ์อีกอาจได้เอกสารซ้ำ "
                            "(ยกเลิกงานที่ไม่ต้องการได้ที่คิวพิมพ์ของเครื่อง)");
    return lines.join(QLatin1Char('\n'));
}

} // namespace report
