#pragma once
// Printing prepared pages on a printer the user has set up (the preview's print button), and what
// a session keeps of the user's choices.
//
//   QPrinter printer(QPrinter::HighResolution);
//   report::ui::PrintChoices::session().prepare(printer, form, pages.pageCount());
//   report::ui::PrintDialog dialog(&printer, pages.pageCount(), parent);
//   if (dialog.exec() != QDialog::Accepted) return;
//   report::ui::PrintChoices::session().keepRange(printer, form);
//   printer.setDocName(report::ui::printJobName(form, pageCount));
//   const report::ui::PrintOutcome out = report::ui::printPages(printer, pages, currentPage, dialog.parity());
//   if (out.taken) report::ui::PrintChoices::session().keepPrinter(printer);
//   if (!out.printed) QMessageBox::warning(parent, title, out.message);

#include <QList>
#include <QMap>
#include <QPageRanges>
#include <QPrinter>
#include <QString>

namespace report {
class PageSource;
}

namespace report::ui {

struct PrintOutcome {
    bool printed = false; // every chosen page was handed to the printer's queue (or written to the file)
    bool taken = false;   // the queue took a job (or the file was written), whatever became of it
    int pages = 0;        // pages drawn
    QString message;      // Thai, for the user, when not printed
};

// Odd or even pages only: a choice of its own in the print dialog, made for one print and never
// kept as a page range (the next print of the form starts from every page again).
enum class PageParity { All, Odd, Even };

// The pages (from 0) that `printer`'s print range names out of `pageCount`: all pages, the
// current page, or the page ranges typed in the print dialog ("1-2,5"); of those the odd or even
// page numbers of the report when `parity` asks (not for the current page); last page first
// when the printer asks for that order.
QList<int> pagesToPrint(const QPrinter &printer, int pageCount, int currentPage, PageParity parity = PageParity::All);

// Prints the pages `printer` names (pagesToPrint) on it as the user set it up (printer or file,
// copies). Each page goes on its own paper in its own orientation (report::paperLayout: A4
// portrait, legal landscape ...), whatever paper the printer or the dialog had: set before the
// first page and again before each page whose paper differs. Pages are drawn from the paper's
// corner, their margins as the template has them. A print server gives a job one paper, so on
// a queue each run of pages on one paper goes as a job of its own (same name); a file holds
// every page on its own paper.
// Nothing counts as printed that the queue did not take: before the job the queue must be there,
// take jobs and run (a stopped queue is told with the earlier jobs waiting on it); after it,
// QPainter::end(), the printer's state and the print server's answer must all be good. Each job
// taken is then watched in the background until it ends (report::JobWatcher): a job the printer
// fails (now or much later), that is held, tried again, left waiting on a queue the server
// stopped, stuck on a printer that does not answer, dropped or cancelled is told on its line of
// the session's job news window (showPrintJobNews, JobNewsWindow) with the form, its pages and the
// reason, whatever window is open then. Every failure of the hand-over is logged and told (PrintOutcome::message);
// nothing of it is shown here.
PrintOutcome printPages(QPrinter &printer, report::PageSource &pages, int currentPage = 0,
                        PageParity parity = PageParity::All);

// Shows what the session's print job watcher tells (report::JobWatcher::news) in the job news
// window, which blocks no window; connected once (at start, or on the first job handed over).
void showPrintJobNews();

// For a print to a queue that runs: the Thai text telling of this user's earlier jobs that still
// wait on it without printing (held, stopped, stuck on a printer that does not answer, as the
// server says or as the session's watch found them making no progress), which
// may come out later beside a new print or hold it up; empty for none.
QString earlierJobsWaiting(const QPrinter &printer);

// A print job's name as the registrar sees it in the printer's queue: the form (and class, as
// the caller names it) and the number of pages.
QString printJobName(const QString &form, int pages);

// What the user chose in the print dialog, kept for the session: the printer, and the page
// range of each form. The printer is kept across sessions as well, in the settings file named by
// setSettingsFile() ([Print] PrinterName).
class PrintChoices {
public:
    static PrintChoices &session();

    // The ini file (the data folder's PPWork.ini) that keeps the printer between sessions;
    // empty: the printer is kept for the session only.
    void setSettingsFile(const QString &path);
    // The printer last chosen (from the settings file before the first print); empty for none.
    QString printerName() const;

    // Sets up `printer` for the print dialog: the printer last chosen when it still exists (else
    // the system's default), the page range last chosen for `form` when it still fits `pageCount`.
    void prepare(QPrinter &printer, const QString &form, int pageCount) const;
    // Keeps the printer and page range that the dialog left in `printer`. A print to a file
    // keeps the range only.
    void keep(const QPrinter &printer, const QString &form);
    // The two halves of keep(): the range as soon as the dialog closes, the printer once its
    // queue took the job (a queue that refused it is not offered again).
    void keepRange(const QPrinter &printer, const QString &form);
    void keepPrinter(const QPrinter &printer);
    // Forgets everything (the settings file stays as it is).
    void clear();

private:
    struct Range {
        QPrinter::PrintRange range = QPrinter::AllPages;
        QPageRanges pages;
    };
    QString m_settingsFile;
    mutable QString m_printer;
    mutable bool m_printerRead = false;
    QMap<QString, Range> m_ranges;
};

} // namespace report::ui
