#pragma once
// The print dialog of a report: Qt's dialog whose "หน้า" box takes what the registrar types
// ("2", "1,3", "1,3-5", Thai digits too), for a queue and for a file alike, and hands it to the
// program's own page selection.
//
//   report::ui::PrintDialog dialog(&printer, pageCount, parent);
//   if (dialog.exec() != QDialog::Accepted) return;
//   // printer.printRange() == QPrinter::PageRange, printer.pageRanges() == "1,3-5"
//
// Qt's own check of the box refuses every entry, and an entry it took would go to the print
// server as a range of each job's pages, out of reach of report::ui::pagesToPrint (and of a
// file). Here the typed range is checked against the report's pages and put on the printer as
// its print range; the server gets no range. The "odd/even pages" choice, which Qt also leaves
// to the server, is the dialog's parity(): the odd or even page numbers of the report, chosen for
// this print alone and never put on the printer as a range (which the form would then keep).
// A range other than every page, kept from the last print, shows with the options open.

#include "report/ui/ReportPrinter.h"

#include <QPageRanges>
#include <QPrintDialog>
#include <QString>

namespace report::ui {

// A page range as typed in the print dialog, read against a report of `pageCount` pages.
struct TypedPages {
    QPageRanges ranges; // empty when the text is not a range of the report's pages
    QString error;      // Thai, for the user, when ranges is empty
};
TypedPages readTypedPages(const QString &text, int pageCount);

class PrintDialog : public QPrintDialog {
    Q_OBJECT
public:
    PrintDialog(QPrinter *printer, int pageCount, QWidget *parent = nullptr);

    void accept() override;
    // Odd or even pages only, as chosen in the options (for the accepted dialog).
    PageParity parity() const { return m_parity; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void offerPagesBox();

    int m_pageCount;
    PageParity m_parity = PageParity::All;
};

} // namespace report::ui
