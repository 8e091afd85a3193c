#include "report/ui/PrintDialog.h"
#include "report/ui/Log.h"

#include "core/TextNumber.h"
#include "report/ui/ReportPrinter.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QPrinter>
#include <QRadioButton>
#include <QRegularExpression>

#include <algorithm>

namespace report::ui {

namespace {

// The widgets of Qt's dialog that choose the pages (by their object names in Qt's dialog).
struct PageWidgets {
    QRadioButton *all = nullptr;
    QRadioButton *typed = nullptr;
    QLineEdit *text = nullptr;
    bool found() const { return all && typed && text; }
};

PageWidgets pageWidgets(const QPrintDialog &dialog)
{
    return {dialog.findChild<QRadioButton *>(QStringLiteral("printAll")),
            dialog.findChild<QRadioButton *>(QStringLiteral("pagesRadioButton")),
            dialog.findChild<QLineEdit *>(QStringLiteral("pagesLineEdit"))};
}

} // namespace

TypedPages readTypedPages(const QString &text, int pageCount)
{
    TypedPages out;
    const QString plain = core::arabicDigits(text).remove(QRegularExpression(QStringLiteral("\\s")));
    static const QRegularExpression item(QStringLiteral("^(\\d{1,6})(?:-(\\d{1,6}))?$"));
    QPageRanges ranges;
    int beyond = 0;
    const QStringList items = plain.split(QLatin1Char(','));
    for (const QString &part : items) {
        const QRegularExpressionMatch m = item.match(part);
        const int from = m.hasMatch() ? m.captured(1).toInt() : 0;
        const int to = m.hasMatch() && m.hasCaptured(2) ? m.captured(2).toInt() : from;
        if (from < 1 || to < from) {
            out.error = QStringLiteral("ช่วงหน้า \"%1\" เขียนไม่ถูกรูปแบบ\n"
                                       "กรุณาใส่เลขหน้าคั่นด้วย ',' และใช้ '-' กำหนดช่วงหน้า เช่น 1,3-5")
                            .arg(text.trimmed());
            return out;
        }
        if (to > pageCount && beyond == 0)
            beyond = std::max(from, pageCount + 1);
        ranges.addRange(from, to);
    }
    if (beyond > 0) {
        out.error = QStringLiteral("รายงานนี้มี %1 หน้า ไม่มีหน้าที่ %2\nกรุณาแก้ช่วงหน้าที่จะพิมพ์").arg(pageCount).arg(beyond);
        return out;
    }
    out.ranges = ranges;
    return out;
}

PrintDialog::PrintDialog(QPrinter *printer, int pageCount, QWidget *parent)
    : QPrintDialog(printer, parent), m_pageCount(pageCount)
{
    setOption(QAbstractPrintDialog::PrintPageRange, true);
    setOption(QAbstractPrintDialog::PrintCurrentPage, true);
    setMinMax(1, std::max(1, pageCount));
    // Qt offers the box for a queue only (its range went to the print server); the program picks
    // the pages itself, so a file takes a typed range as well. Connected after Qt's own handler.
    if (auto *printers = findChild<QComboBox *>(QStringLiteral("printers")))
        connect(printers, &QComboBox::currentIndexChanged, this, &PrintDialog::offerPagesBox);
}

void PrintDialog::offerPagesBox()
{
    if (const PageWidgets w = pageWidgets(*this); w.found())
        w.typed->setEnabled(true);
}

void PrintDialog::showEvent(QShowEvent *event)
{
    QPrintDialog::showEvent(event);
    offerPagesBox();
    // Qt leaves a range kept from the last print out of its "หน้า" box (or shows one with gaps as
    // "from the first to the last page"): the range goes back into the box as it was typed, and
    // the options that hold the box are opened, so that a kept range is never out of sight.
    const PageWidgets w = pageWidgets(*this);
    const QPageRanges kept = printer()->pageRanges();
    if (w.found() && printer()->printRange() == QPrinter::PageRange && !kept.isEmpty()) {
        w.typed->setChecked(true);
        w.text->setText(kept.toString());
    }
    if (printer()->printRange() == QPrinter::AllPages)
        return;
    for (QPushButton *button : findChildren<QPushButton *>())
        if (button->text().contains(QLatin1String(">>")) && !button->isHidden()) {
            button->click();
            break;
        }
}

void PrintDialog::accept()
{
    const PageWidgets w = pageWidgets(*this);
    const bool typedChosen = w.found() && w.typed->isChecked();
    TypedPages typed;
    if (typedChosen) {
        typed = readTypedPages(w.text->text(), m_pageCount);
        if (typed.ranges.isEmpty()) {
            QMessageBox::warning(this, QStringLiteral("ช่วงหน้าไม่ถูกต้อง"), typed.error);
            w.text->setFocus();
            w.text->selectAll();
            return;
        }
        // Qt's dialog is left to take the rest of its choices as for every page; the pages are
        // the program's to choose.
        w.all->setChecked(true);
    }
    // "Odd/even pages" would go to the print server too, which counts each job's pages from 1.
    auto *pageSet = findChild<QComboBox *>(QStringLiteral("pageSetCombo"));
    const int parity = pageSet && pageSet->isEnabled() ? pageSet->currentIndex() : 0; // all, odd, even
    if (parity != 0)
        pageSet->setCurrentIndex(0);
    QPrintDialog::accept();
    if (result() != QDialog::Accepted) {
        if (typedChosen)
            w.typed->setChecked(true);
        if (parity != 0)
            pageSet->setCurrentIndex(parity);
        return;
    }
    if (typedChosen) {
        printer()->setPrintRange(QPrinter::PageRange);
        printer()->setPageRanges(typed.ranges);
        qCInfo(lcReportUi).noquote() << "pages typed in the print dialog:" << typed.ranges.toString();
    }
    // Odd or even pages are chosen for this print alone; the range stays as the user left it.
    m_parity = parity == 1 ? PageParity::Odd : parity == 2 ? PageParity::Even : PageParity::All;
    if (m_parity != PageParity::All)
        qCInfo(lcReportUi).noquote() << "print dialog:" << (m_parity == PageParity::Odd ? "odd" : "even") << "pages";
}

} // namespace report::ui
