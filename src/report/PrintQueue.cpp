/*
 * Turns CUPS answers into a queue status, a Thai message for the user and a verdict on the last
 * request. queueState() looks up the printer and classifies it, and queueProblemText() picks its
 * message by that status. lastServerAnswer() reads the error CUPS keeps per thread, so call it on
 * the thread that sent the request, before another CUPS call there replaces it.
 */
#include "report/PrintQueue.h"
#include "report/Log.h"

#include <QRegularExpression>
#include <QStringList>

#include "report/CupsLibrary.h"

#include <iterator>

namespace report {

namespace {

QString option(const CupsLibrary &c, const cups_dest_t *dest, const char *name)
{
    // An option the queue lacks comes back as null and becomes an empty string, which matches no
    // test in queueState() and so leaves the status Ready.
    return QString::fromUtf8(c.cupsGetOption(name, dest->num_options, dest->options));
}

} // namespace

QueueState queueState(const QString &printer)
{
    QueueState state;
    const CupsLibrary *lib = cupsLibrary();
    if (!lib) {
        state.status = QueueState::Unreachable;
        state.detail = QStringLiteral("libcups is not there");
        return state;
    }
    const CupsLibrary &c = *lib;
    const QByteArray queue = printer.section(QLatin1Char('/'), 0, 0).toUtf8();
    cups_dest_t *dest = c.cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.constData(), nullptr);
    if (!dest) {
        // Read before any other CUPS call, which could overwrite the error.
        const ipp_status_t error = c.cupsLastError();
        state.status = error == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE || error == IPP_STATUS_ERROR_INTERNAL
                           ? QueueState::Unreachable
                           : QueueState::Missing;
        state.detail = QString::fromUtf8(c.cupsLastErrorString());
        qCInfo(lcReport).noquote() << "print queue" << printer << "not found:" << state.detail;
        return state;
    }
    const QString accepting = option(c, dest, "printer-is-accepting-jobs");
    const QString printerState = option(c, dest, "printer-state");
    // Blank parts are dropped before joining: an empty message with the reasons "none" gives
    // "none", not "; none".
    state.detail = QStringList{option(c, dest, "printer-state-message"), option(c, dest, "printer-state-reasons")}
                       .filter(QRegularExpression(QStringLiteral("\\S")))
                       .join(QStringLiteral("; "));
    // Tested before the stopped state, so a queue that is both is reported as Rejecting.
    if (accepting.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || accepting == QLatin1String("0"))
        state.status = QueueState::Rejecting;
    else if (printerState == QLatin1String("5")) // IPP_PSTATE_STOPPED
        state.status = QueueState::Stopped;
    c.cupsFreeDests(1, dest);
    return state;
}

QString queueProblemText(const QueueState &state, const QString &printer)
{
    // By QueueState::Status; "%1" is the printer.
    static const char *const texts[] = {
        "",
        "ไม่พบเครื่องพิมพ์ \"%1\" ในระบบการพิมพ์ (อาจถูกถอดออกหรือเปลี่ยนชื่อ) จึงไม่ได้พิมพ์\n"
        "กรุณาเลือกเครื่องพิมพ์อื่นแล้วพิมพ์อีกครั้ง",
        "เครื่องพิมพ์ \"%1\" ไม่รับงานพิมพ์ในขณะนี้ (คิวพิมพ์ปฏิเสธงาน) จึงไม่ได้พิมพ์\n"
        "กรุณาให้ผู้ดูแลเปิดรับงานของเครื่องพิมพ์ หรือเลือกเครื่องพิมพ์อื่น",
        "เครื่องพิมพ์ \"%1\" หยุดทำงานอยู่ งานที่ส่งไปจะค้างอยู่ในคิวจนกว่าเครื่องจะกลับมาทำงาน จึงไม่ได้ส่งงานพิมพ์\n"
        "กรุณาตรวจสอบเครื่องพิมพ์ (เปิดเครื่อง ใส่กระดาษ ต่อสาย) แล้วสั่งให้เครื่องทำงานต่อ หรือเลือกเครื่องพิมพ์อื่น",
        "ติดต่อระบบการพิมพ์ของเครื่องไม่ได้ จึงไม่ได้พิมพ์บนเครื่องพิมพ์ \"%1\"\n"
        "กรุณาตรวจสอบว่าบริการการพิมพ์ (CUPS) ทำงานอยู่",
    };
    // The texts are indexed by status, so Unreachable must stay the last one: its value 4 calls
    // for five texts.
    static_assert(std::size(texts) == QueueState::Unreachable + 1);
    if (state.status == QueueState::Ready)
        return {};
    return QString::fromUtf8(texts[state.status]).arg(printer);
}

ServerAnswer lastServerAnswer()
{
    ServerAnswer answer;
    const CupsLibrary *c = cupsLibrary();
    if (!c)
        return {false, QStringLiteral("libcups is not there")};
    // IPP success codes are the lowest, so success with ignored attributes (1) still counts as
    // taken.
    answer.ok = c->cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE;
    if (!answer.ok)
        answer.text = QString::fromUtf8(c->cupsLastErrorString());
    return answer;
}

} // namespace report
