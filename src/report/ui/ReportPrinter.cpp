#include "report/ui/ReportPrinter.h"
#include "report/ui/JobNewsWindow.h"
#include "report/ui/Log.h"

#include "core/CheckedFile.h"
#include "core/IniFile.h"
#include "report/JobWatcher.h"
#include "report/Paper.h"
#include "report/PrintJobs.h"
#include "report/PrintQueue.h"
#include "report/Render.h"
#include "report/Report.h"

#include <QApplication>
#include <QFileInfo>
#include <QPainter>
#include <QPrinterInfo>
#include <QScopeGuard>

#include <algorithm>
#include <optional>

namespace report::ui {

namespace {

const QString SettingsSection = QStringLiteral("Print");
const QString SettingsPrinterKey = QStringLiteral("PrinterName");

// Jobs go through the print server unless the printer writes a file itself.
bool printsToQueue(const QPrinter &printer)
{
    return printer.outputFormat() == QPrinter::NativeFormat && !printer.printerName().isEmpty();
}

// Where the job goes, as the user knows it: the printer's name or the file's.
QString destination(const QPrinter &printer)
{
    return printsToQueue(printer) ? printer.printerName() : printer.outputFileName();
}

// A paper as the user knows it: "A4 แนวตั้ง", "Legal แนวนอน".
QString paperText(const QPageLayout &layout)
{
    return layout.pageSize().name() + (layout.orientation() == QPageLayout::Landscape ? QStringLiteral(" แนวนอน") : QStringLiteral(" แนวตั้ง"));
}

bool hasPaper(const QPrinter &printer, const QPageLayout &want)
{
    const QPageLayout now = printer.pageLayout();
    return now.orientation() == want.orientation() && now.pageSize().isEquivalentTo(want.pageSize());
}

// Puts `want` on the printer. A printer with edges it cannot print on refuses a layout without
// margins: it then gets the paper and orientation alone and keeps its own margins (the page is
// drawn from the paper's corner all the same). False when the printer has no such paper.
bool setPaper(QPrinter &printer, const QPageLayout &want)
{
    if (hasPaper(printer, want))
        return true;
    if (!printer.setPageLayout(want)) {
        printer.setPageSize(want.pageSize());
        printer.setPageOrientation(want.orientation());
    }
    return hasPaper(printer, want);
}

// Hands the job the queue just took (named as the printer's document, holding `pages`) to the
// session's watcher; its news are shown once the job turns.
void watchJob(const QPrinter &printer, const QList<int> &pages)
{
    const int id = newestJob(printer.printerName(), printer.docName());
    if (id <= 0) {
        qCWarning(lcReportUi).noquote() << "print job" << printer.docName() << "not found on" << printer.printerName() << "to watch";
        return;
    }
    QPageRanges ranges;
    for (int page : pages)
        ranges.addPage(page + 1);
    showPrintJobNews();
    JobWatcher::session().watch({printer.printerName(), id, printer.docName(), ranges.toString()});
}

} // namespace

void showPrintJobNews()
{
    static bool connected = false;
    if (connected)
        return;
    connected = true;
    QObject::connect(&JobWatcher::session(), &JobWatcher::news, qApp,
                     [](const report::JobNews &news) { JobNewsWindow::session().tell(news); });
}

QList<int> pagesToPrint(const QPrinter &printer, int pageCount, int currentPage, PageParity parity)
{
    QList<int> pages;
    if (pageCount <= 0)
        return pages;
    switch (printer.printRange()) {
    case QPrinter::CurrentPage:
        pages << std::clamp(currentPage, 0, pageCount - 1);
        break;
    case QPrinter::PageRange: {
        const QPageRanges ranges = printer.pageRanges();
        for (int i = 0; i < pageCount; ++i)
            if (ranges.isEmpty() ? (i + 1 >= printer.fromPage() && (printer.toPage() == 0 || i + 1 <= printer.toPage()))
                                 : ranges.contains(i + 1))
                pages << i;
        break;
    }
    case QPrinter::AllPages:
    case QPrinter::Selection:
        for (int i = 0; i < pageCount; ++i)
            pages << i;
        break;
    }
    if (parity != PageParity::All && printer.printRange() != QPrinter::CurrentPage) {
        const int remainder = parity == PageParity::Odd ? 1 : 0;
        pages.removeIf([remainder](int page) { return (page + 1) % 2 != remainder; });
    }
    if (printer.pageOrder() == QPrinter::LastPageFirst)
        std::reverse(pages.begin(), pages.end());
    return pages;
}

// NOLINTNEXTLINE(readability-function-size): the print loop's pages, copies and cancel points in one place
PrintOutcome printPages(QPrinter &printer, report::PageSource &pages, int currentPage, PageParity parity)
{
    PrintOutcome out;
    const QString where = destination(printer);
    auto fail = [&](const QString &message, const QString &detail) {
        out.printed = false;
        out.message = message;
        qCWarning(lcReportUi).noquote() << "print" << printer.docName() << "to" << where << "failed:" << message.section(QLatin1Char('\n'), 0, 0)
                                        << (detail.isEmpty() ? QString() : QStringLiteral("(%1)").arg(detail));
        return out;
    };

    QList<int> chosen = pagesToPrint(printer, pages.pageCount(), currentPage, parity);
    if (chosen.isEmpty())
        return fail(QStringLiteral("ไม่มีหน้าที่จะพิมพ์ในช่วงหน้าที่เลือก"), {});
    // A printer that cannot make copies itself (a file) gets each page as many times as asked.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    if (copies > 1) {
        QList<int> repeated;
        if (printer.collateCopies())
            for (int c = 0; c < copies; ++c)
                repeated += chosen;
        else
            for (int p : chosen)
                repeated += QList<int>(copies, p);
        chosen = repeated;
    }

    const bool queue = printsToQueue(printer);
    if (queue) {
        const QueueState state = queueState(printer.printerName());
        if (state.status != QueueState::Ready) {
            QString message = queueProblemText(state, printer.printerName());
            // A stopped queue holds the jobs sent before: they print when it starts again.
            if (state.status == QueueState::Stopped)
                if (const QString waiting = waitingJobsText(waitingJobs(printer.printerName()), where);
                    !waiting.isEmpty())
                    message += QLatin1Char('\n') + waiting;
            return fail(message, state.detail);
        }
    }

    // A file is written beside its name and takes the name only when whole: Qt's printer does
    // not see the writes the disk refused.
    std::optional<core::CheckedFile> file;
    if (!queue) {
        file.emplace(where);
        if (!file->open())
            return fail(QStringLiteral("เขียนไฟล์ \"%1\" ไม่ได้ กรุณาเลือกโฟลเดอร์หรือชื่อไฟล์อื่น").arg(where), file->failure());
        printer.setOutputFileName(file->temporaryPath());
    }
    const auto nameBack = qScopeGuard([&] {
        if (file)
            printer.setOutputFileName(where);
    });

    printer.setFullPage(true);
    QPainter painter;
    PaintCache fonts;
    int handedOver = 0; // pages in jobs the queue has taken (or in the file)
    // The printer lacks the paper of page `pageNumber` (the dialog offered none such).
    auto noPaper = [&](const QPageLayout &paper, int pageNumber) {
        return (out.pages == 0 ? QStringLiteral("เครื่องพิมพ์ \"%1\" ไม่มีกระดาษ %2 ที่แบบพิมพ์นี้ใช้ จึงไม่ได้พิมพ์\nกรุณาเลือกเครื่องพิมพ์อื่น")
                               : QStringLiteral("เครื่องพิมพ์ \"%1\" ไม่มีกระดาษ %2 ที่หน้า %3 ใช้ จึงพิมพ์ได้ไม่ครบ"))
            .arg(where, paperText(paper))
            .arg(pageNumber);
    };
    // Puts the next paper on the printer and starts a job (a file) on it.
    auto start = [&](const QPageLayout &paper, int pageNumber) -> QString {
        if (!setPaper(printer, paper))
            return noPaper(paper, pageNumber);
        if (!painter.begin(&printer))
            return queue ? QStringLiteral("เริ่มพิมพ์บนเครื่องพิมพ์ \"%1\" ไม่ได้ กรุณาตรวจสอบเครื่องพิมพ์").arg(where)
                         : QStringLiteral("เขียนไฟล์ \"%1\" ไม่ได้ กรุณาเลือกโฟลเดอร์หรือชื่อไฟล์อื่น").arg(where);
        return {};
    };
    // Ends the job: here it is handed to the print server (or the file is closed). Empty when
    // it was taken; `detail` gets the server's or the printer's words.
    QString detail;
    QList<int> jobPages; // the pages (from 0) of the job being made
    auto handOver = [&]() -> QString {
        const bool ended = painter.end();
        if (!ended || printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted) {
            detail = QStringLiteral("printer state %1").arg(int(printer.printerState()));
            return queue ? QStringLiteral("ส่งงานพิมพ์ไปยังเครื่องพิมพ์ \"%1\" ไม่สำเร็จ").arg(where) : QStringLiteral("เขียนไฟล์ \"%1\" ไม่สำเร็จ").arg(where);
        }
        if (queue) {
            const ServerAnswer answer = lastServerAnswer();
            if (!answer.ok) {
                detail = answer.text;
                // Why the server did not take it: the queue's state now, else the server's words.
                const QueueState state = queueState(printer.printerName());
                if (state.status != QueueState::Ready)
                    return queueProblemText(state, printer.printerName());
                return QStringLiteral("ส่งงานพิมพ์ไปยังเครื่องพิมพ์ \"%1\" ไม่สำเร็จ (%2) จึงไม่ได้พิมพ์").arg(where, answer.text);
            }
        } else if (!report::commitWrittenPdf(*file)) {
            return file->failureMessage();
        }
        out.taken = true;
        if (queue)
            watchJob(printer, jobPages);
        jobPages.clear();
        return {};
    };
    // What is told when a later job fails: the earlier ones are on their way to the printer.
    auto partly = [&](const QString &message) {
        return handedOver == 0 ? message
                               : QStringLiteral("%1\nส่งไปพิมพ์แล้ว %2 หน้าแรก").arg(message, QString::number(handedOver));
    };
    int jobs = 1;
    try {
        const report::PreparedPage *page = &pages.page(chosen.first());
        QPageLayout paper = report::paperLayout(page->size);
        if (const QString failed = start(paper, chosen.first() + 1); !failed.isEmpty())
            return fail(failed, {});
        for (qsizetype i = 0; i < chosen.size(); ++i) {
            if (i > 0) {
                page = &pages.page(chosen[i]);
                const QPageLayout next = report::paperLayout(page->size);
                const bool samePaper = next.pageSize().isEquivalentTo(paper.pageSize()) && next.orientation() == paper.orientation();
                if (!samePaper && queue) {
                    // A print server gives a whole job one paper (the pages of another size
                    // are shrunk onto it): each run of pages on one paper is a job of its own.
                    if (const QString failed = handOver(); !failed.isEmpty())
                        return fail(partly(failed), detail);
                    handedOver = out.pages;
                    paper = next;
                    if (const QString failed = start(paper, chosen[i] + 1); !failed.isEmpty())
                        return fail(partly(failed), {});
                    ++jobs;
                } else {
                    if (!samePaper) {
                        paper = next;
                        if (!setPaper(printer, paper)) {
                            painter.end();
                            return fail(noPaper(paper, chosen[i] + 1), {});
                        }
                    }
                    if (!printer.newPage()) {
                        painter.end();
                        return fail(QStringLiteral("พิมพ์หน้าที่ %1 บนเครื่องพิมพ์ \"%2\" ไม่ได้").arg(chosen[i] + 1).arg(where), {});
                    }
                }
            }
            report::paintPage(painter, *page, printer.resolution(), fonts);
            jobPages << chosen[i];
            ++out.pages;
        }
    } catch (const report::Error &e) {
        core::logCaught(lcReportUi, QStringLiteral("printPages"), e);
        // Qt's engines cannot take back what was drawn: the pages before the fault still go out.
        if (painter.isActive())
            painter.end();
        if (file && !report::commitWrittenPdf(*file))
            return fail(file->failureMessage(), {});
        return fail(QStringLiteral("พิมพ์ได้เพียง %1 หน้า เพราะสร้างหน้าถัดไปไม่ได้:\n%2").arg(out.pages).arg(e.message()), {});
    }
    if (const QString failed = handOver(); !failed.isEmpty())
        return fail(partly(failed), detail);
    out.printed = true;
    // A printer may take the job and fail afterwards, late or never: each job is watched in the
    // background until it ends (report::JobWatcher), and what becomes of it is told then.
    qCInfo(lcReportUi).noquote() << (queue ? "handed over" : "printed") << printer.docName() << ":" << out.pages << "pages in"
                                 << jobs << "job(s) to" << where;
    return out;
}

QString earlierJobsWaiting(const QPrinter &printer)
{
    if (!printsToQueue(printer) || queueState(printer.printerName()).status != QueueState::Ready)
        return {};
    QList<QueueJob> waiting = waitingJobs(printer.printerName());
    // Jobs the watch found stuck on this printer, which the server tells nothing wrong of.
    for (const QueueJob &silent : JobWatcher::session().silentJobs(printer.printerName())) {
        auto same = std::find_if(waiting.begin(), waiting.end(), [&](const QueueJob &j) { return j.id == silent.id; });
        if (same == waiting.end())
            waiting << silent;
        else
            same->printerSilent = true;
    }
    return waitingJobsText(waiting, printer.printerName());
}

QString printJobName(const QString &form, int pages)
{
    return QStringLiteral("%1 (%2 หน้า)").arg(form).arg(pages);
}

PrintChoices &PrintChoices::session()
{
    static PrintChoices choices;
    return choices;
}

void PrintChoices::setSettingsFile(const QString &path)
{
    m_settingsFile = path;
    m_printerRead = false;
}

QString PrintChoices::printerName() const
{
    if (!m_printerRead && !m_settingsFile.isEmpty()) {
        m_printer = core::IniFile(m_settingsFile).readString(SettingsSection, SettingsPrinterKey);
        m_printerRead = true;
    }
    return m_printer;
}

void PrintChoices::prepare(QPrinter &printer, const QString &form, int pageCount) const
{
    const QString name = printerName();
    if (!name.isEmpty() && !QPrinterInfo::printerInfo(name).isNull())
        printer.setPrinterName(name);
    const auto kept = m_ranges.constFind(form);
    if (kept == m_ranges.constEnd())
        return;
    if (kept->range == QPrinter::PageRange) {
        if (kept->pages.isEmpty() || kept->pages.lastPage() > pageCount)
            return;
        printer.setPageRanges(kept->pages);
    }
    printer.setPrintRange(kept->range);
}

void PrintChoices::keep(const QPrinter &printer, const QString &form)
{
    keepRange(printer, form);
    keepPrinter(printer);
}

void PrintChoices::keepRange(const QPrinter &printer, const QString &form)
{
    m_ranges[form] = Range{printer.printRange(), printer.pageRanges()};
}

void PrintChoices::keepPrinter(const QPrinter &printer)
{
    if (!printsToQueue(printer) || printer.printerName() == printerName())
        return;
    m_printer = printer.printerName();
    m_printerRead = true;
    if (m_settingsFile.isEmpty())
        return;
    try {
        core::IniFile(m_settingsFile).writeString(SettingsSection, SettingsPrinterKey, m_printer);
    } catch (const core::IniError &e) {
        // The choice still holds for this session.
        core::logCaught(lcReportUi, QStringLiteral("PrintChoices::keep"), e);
    }
}

void PrintChoices::clear()
{
    m_printer.clear();
    m_printerRead = false;
    m_ranges.clear();
}

} // namespace report::ui
