/*
 * Turns errors thrown by print work into a log entry and a warning, and logs report texts that
 * overflowed their boxes.
 */
#include "printing/PrintFailures.h"
#include "printing/Log.h"

#include "core/Feedback.h"
#include "core/UserError.h"
#include "db/Database.h"
#include "report/Report.h"

namespace printing {

bool tellFailures(core::Prompter &prompter, const std::function<QString()> &failure, const std::function<void()> &run)
{
    QString detail;
    // An exception that is neither one of the types below nor derived from them passes on to the
    // caller.
    try {
        run();
        return true;
    } catch (const db::Error &e) {
        core::logCaught(lcPrinting, QStringLiteral("tellFailures"), e);
        detail = e.message();
    } catch (const report::Error &e) {
        core::logCaught(lcPrinting, QStringLiteral("tellFailures"), e);
        detail = e.message();
    } catch (const core::UserError &e) {
        core::logCaught(lcPrinting, QStringLiteral("tellFailures"), e);
        detail = e.message();
    } catch (const std::exception &e) {
        core::logCaught(lcPrinting, QStringLiteral("tellFailures"), e);
        detail = QString::fromUtf8(e.what());
    }
    // Asked outside the try block, so an error thrown by failure() itself reaches the caller.
    const QString text = failure();
    // Without a detail the text stands alone, with no trailing line break.
    prompter.warn(detail.isEmpty() ? text : text + QLatin1Char('\n') + detail);
    return false;
}

int logOverflows(const report::Report &report, const QString &form)
{
    // simplified() folds line breaks and runs of blanks, which keeps a logged text on one line.
    for (const report::Overflow &o : report.overflows())
        qCWarning(lcPrinting).noquote() << QStringLiteral("%1: text does not fit its box: %2, page %3: %4")
                                               .arg(form, o.object)
                                               .arg(o.page)
                                               .arg(o.text.simplified());
    return int(report.overflows().size());
}

} // namespace printing
