/*
 * Lays a report out and shows its pages in a modal preview that can zoom, search, print and
 * export. showReport() prepares the page source and hands it to a PreviewWindow, which owns it
 * from then on. Moving, zooming and finding change the window's state and end in refresh(), which
 * has PageView render the current page and brings the page box and labels into line. Pages for the
 * screen are read through pageAt(), which turns a report error into a message and a blank page,
 * while printing and exporting are given the source itself. The job name and the overflows must be
 * set before the user prints, because print() reads both.
 */
#include "report/ui/PreviewWindow.h"
#include "report/ui/Log.h"

#include "report/Paper.h"
#include "report/Render.h"
#include "report/Report.h"
#include "report/ReportPages.h"
#include "report/ui/PrintDialog.h"
#include "report/ui/QtDialogRunner.h"
#include "report/ui/ReportPrinter.h"
#include "report/ui/TableExportMenu.h"
#include "ui/MessageDialog.h"
#include "ui/NumberSpinBox.h"
#include "ui/PleaseWait.h"
#include "ui/ScreenFit.h"

#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSpinBox>
#include <QStandardPaths>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace report::ui {

// One page drawn at the window's zoom (screen dots per mm = zoom × 96 / 25.4).
class PageView : public QWidget {
public:
    explicit PageView(QWidget *parent) : QWidget(parent) {}
    // Renders the page once per call, so that painting has just an image to copy. The image is
    // made in device pixels and then marked with the screen's ratio: at zoom 1 on a ratio 2 screen
    // an A4 page is rendered at 192 dpi, about 1588 pixels wide, and takes about 794 units in the
    // layout. Without a page the widget shrinks to 10 by 10.
    void show(const report::PreparedPage *page, double zoom, const QRectF &highlight)
    {
        m_page = page;
        m_highlight = highlight;
        const double dpi = 96.0 * zoom * devicePixelRatioF();
        m_image = page ? report::renderPage(*page, dpi) : QImage();
        m_image.setDevicePixelRatio(devicePixelRatioF());
        setFixedSize(m_image.isNull() ? QSize(10, 10) : m_image.deviceIndependentSize().toSize());
        m_zoom = zoom;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.drawImage(0, 0, m_image);
        if (!m_highlight.isNull()) {
            // The highlight is kept in mm, and the painter works in device-independent units, so
            // the pixel ratio has no place here: at zoom 1, 25.4 mm become 96 units.
            const double k = 96.0 * m_zoom / 25.4;
            p.setPen(QPen(QColor(255, 140, 0), 2));
            p.setBrush(QColor(255, 200, 0, 60));
            p.drawRect(QRectF(m_highlight.x() * k, m_highlight.y() * k, m_highlight.width() * k, m_highlight.height() * k));
        }
    }

private:
    const report::PreparedPage *m_page = nullptr;
    QImage m_image;
    QRectF m_highlight;
    double m_zoom = 1;
};

QString PreviewWindow::windowTitleFor(const QString &title)
{
    return title.isEmpty() ? QStringLiteral("ตัวอย่างก่อนพิมพ์") : QStringLiteral("ตัวอย่างก่อนพิมพ์ - %1").arg(title);
}

PreviewWindow::PreviewWindow(report::PreparedReport pages, const QString &title, QWidget *parent)
    : PreviewWindow(std::make_unique<report::HeldPages>(std::move(pages)), title, parent)
{
}

// Members are initialised in the order of their declaration, and m_count reads from m_pages, so
// m_pages must stay declared before it. The count is taken once and serves for the life of the
// window.
PreviewWindow::PreviewWindow(std::unique_ptr<report::PageSource> pages, const QString &title, QWidget *parent)
    : QDialog(parent), m_pages(std::move(pages)), m_count(m_pages->pageCount()), m_title(title)
{
    setWindowTitle(windowTitleFor(title));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    ::ui::resizeToScreen(this, QSize(900, 1000));

    auto *bar = new QToolBar(this);
    bar->addAction(QStringLiteral("พิมพ์"), this, &PreviewWindow::print);
    auto *exportButton = new QToolButton(bar);
    exportButton->setText(QStringLiteral("ส่งออก"));
    exportButton->setPopupMode(QToolButton::InstantPopup);
    auto *exportMenu = new QMenu(exportButton);
    exportMenu->addAction(QStringLiteral("ไฟล์ PDF..."), this, &PreviewWindow::exportPdfAsk);
    exportMenu->addAction(QStringLiteral("ภาพ JPEG..."), this, &PreviewWindow::exportJpegAsk);
    addTableExports(exportMenu, this, *m_pages, title);
    exportButton->setMenu(exportMenu);
    bar->addWidget(exportButton);
    bar->addSeparator();
    bar->addAction(QStringLiteral("ทั้งหน้า"), this, &PreviewWindow::zoomWholePage);
    bar->addAction(QStringLiteral("เต็มความกว้าง"), this, &PreviewWindow::zoomPageWidth);
    // The two steps undo each other, 100 % to 125 % and back, except where setZoom() stops at its
    // limits.
    bar->addAction(QStringLiteral("ขยาย"), this, [this] { setZoom(m_zoom * 1.25); });
    bar->addAction(QStringLiteral("ย่อ"), this, [this] { setZoom(m_zoom / 1.25); });
    m_zoomLabel = new QLabel(bar);
    bar->addWidget(m_zoomLabel);
    bar->addSeparator();
    // The navigation buttons may ask for a page out of range; setPage() clamps it, so "<" on the
    // first page asks for -1 and gets 0.
    bar->addAction(QStringLiteral("|<"), this, [this] { setPage(0); });
    bar->addAction(QStringLiteral("<"), this, [this] { setPage(m_page - 1); });
    m_pageBox = new ::ui::WholeNumberSpinBox(bar);
    // The box counts from 1 and m_page from 0. An empty report still gets the valid range 1 to 1.
    m_pageBox->setRange(1, std::max(1, pageCount()));
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int v) { setPage(v - 1); });
    bar->addWidget(m_pageBox);
    m_pageOf = new QLabel(bar);
    bar->addWidget(m_pageOf);
    bar->addAction(QStringLiteral(">"), this, [this] { setPage(m_page + 1); });
    bar->addAction(QStringLiteral(">|"), this, [this] { setPage(pageCount() - 1); });
    bar->addSeparator();
    m_find = new QLineEdit(bar);
    m_find->setPlaceholderText(QStringLiteral("ค้นหาข้อความ"));
    m_find->setMaximumWidth(180);
    bar->addWidget(m_find);
    auto findAction = [this] {
        if (!findNext(m_find->text()))
            QMessageBox::information(this, windowTitle(), QStringLiteral("ไม่พบข้อความ \"%1\"").arg(m_find->text()));
    };
    connect(m_find, &QLineEdit::returnPressed, this, findAction);
    bar->addAction(QStringLiteral("ค้นหา"), this, findAction);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    if (const QStringList notes = m_pages->messages(); !notes.isEmpty()) {
        auto *note = new QLabel(notes.join(QLatin1Char('\n')), this);
        note->setWordWrap(true);
        note->setStyleSheet(QStringLiteral("background:#fff4c2; color:#5a4500; padding:6px;"));
        layout->addWidget(note);
    }
    // Made hidden in any case, because setOverflows() is called after the constructor and needs
    // the label to exist.
    m_overflowNote = new QLabel(this);
    m_overflowNote->setObjectName(QStringLiteral("overflowNote"));
    m_overflowNote->setWordWrap(true);
    m_overflowNote->setStyleSheet(QStringLiteral("background:#ffd9d0; color:#6b1400; padding:6px;"));
    m_overflowNote->hide();
    layout->addWidget(m_overflowNote);
    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new PageView(m_scroll);
    m_scroll->setWidget(m_view);
    // The filter sits on the viewport, since its size is what whole-page zoom fits to. The first
    // resize after the window is shown also corrects the zoom worked out here before the layout
    // was final.
    m_scroll->viewport()->installEventFilter(this);
    layout->addWidget(m_scroll, 1);
    if (m_count == 0) {
        auto *empty = new QLabel(QStringLiteral("ไม่มีหน้าที่จะพิมพ์"), this);
        empty->setAlignment(Qt::AlignCenter);
        layout->addWidget(empty);
    }
    // The status line: how the pages are kept when that is not as usual (a full temporary disk).
    if (const QString status = m_pages->status(); !status.isEmpty()) {
        auto *line = new QLabel(status, this);
        line->setObjectName(QStringLiteral("statusLine"));
        line->setWordWrap(true);
        line->setStyleSheet(QStringLiteral("background:#fff4c2; color:#5a4500; padding:4px;"));
        layout->addWidget(line);
    }
    refresh();
}

// Keeps just the number of overflows for print(); the texts themselves go into the note, which is
// hidden again when the list is empty.
void PreviewWindow::setOverflows(const QVector<report::Overflow> &overflows, bool storedTemplate)
{
    m_overflows = int(overflows.size());
    m_overflowNote->setText(report::overflowNote(overflows, storedTemplate));
    m_overflowNote->setVisible(m_overflows > 0);
}

void PreviewWindow::setPage(int page)
{
    // The inner max keeps the upper bound at 0 for an empty report; std::clamp needs a lower bound
    // that is not above the upper one.
    page = std::clamp(page, 0, std::max(0, pageCount() - 1));
    // Skips a new rendering when the page is already drawn and the box agrees. If the box shows
    // another number, refresh() puts it right.
    if (page == m_page && !m_view->size().isEmpty() && m_pageBox->value() == page + 1)
        return;
    m_page = page;
    refresh();
}

// A zoom set by hand ends whole-page mode; otherwise the next resize would overwrite it. The
// limits are 10 % and 800 %, so a step up from 700 % stops at 800 %.
void PreviewWindow::setZoom(double zoom)
{
    m_wholePage = false;
    m_zoom = std::clamp(zoom, 0.1, 8.0);
    refresh();
}

void PreviewWindow::zoomWholePage()
{
    m_wholePage = true;
    refresh();
}

void PreviewWindow::zoomPageWidth()
{
    if (m_count == 0)
        return;
    const QSizeF mm = pageAt(m_page).size;
    // The 20 units taken off leave a margin around the page. A 210 mm page is about 794 units wide
    // at zoom 1, so a viewport 814 wide gives about 100 %. Going through setZoom() makes this a
    // single fit that does not follow later resizing.
    setZoom((m_scroll->viewport()->width() - 20) / (mm.width() * 96.0 / 25.4));
}

bool PreviewWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Whole-page zoom follows the page area's size.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize && m_wholePage)
        refresh();
    // The event is passed on in any case, so the scroll area still handles its own resize.
    return QDialog::eventFilter(watched, event);
}

void PreviewWindow::refresh()
{
    // Without pages there is nothing to read, so the view and the zoom label are left alone.
    if (m_count == 0) {
        m_pageOf->setText(QStringLiteral(" / 0"));
        return;
    }
    const report::PreparedPage &shown = pageAt(m_page);
    const QSizeF mm = shown.size;
    if (m_wholePage) {
        const QSize area = m_scroll->viewport()->size() - QSize(20, 20);
        // The tighter direction decides. With a viewport of 800 by 1000 the area is 780 by 980,
        // and A4 gives 0.98 across and 0.87 down, so the zoom is 87 %. The lower limit also covers
        // a viewport smaller than the margin, where the quotient would be zero or negative.
        m_zoom = std::max(0.1, std::min(area.width() / (mm.width() * 96.0 / 25.4), area.height() / (mm.height() * 96.0 / 25.4)));
    }
    // The mark is drawn on the page of the last hit alone; it stays stored, so it shows again when
    // the user comes back to that page.
    m_view->show(&shown, m_zoom, m_findPage == m_page ? m_highlight : QRectF());
    // Without the blocker, setValue() would call setPage() from inside this refresh.
    const QSignalBlocker block(m_pageBox);
    m_pageBox->setValue(m_page + 1);
    m_pageOf->setText(QStringLiteral(" / %1 ").arg(pageCount()));
    m_zoomLabel->setText(QStringLiteral(" %1% ").arg(qRound(m_zoom * 100)));
}

// Goes on from the last hit, not from the page on screen, even when the text has changed. A new
// window starts at page 0, item -1, so the first item is looked at too. Each item is compared by
// itself, so a text split over two items is not found.
bool PreviewWindow::findNext(const QString &text)
{
    if (text.isEmpty())
        return false;
    const int pages = pageCount();
    // Search from just after the last hit, round the whole report once.
    int page = m_findPage, item = m_findItem + 1;
    // The count runs one step past the number of pages, so the starting page is visited again from
    // its first item. With 3 pages and the last hit on page 1, item 4, the search goes through
    // page 1 from item 5, pages 2 and 0, then page 1 from item 0; a single match is thus found
    // again.
    for (int steps = 0; steps <= pages; ++steps) {
        const auto &items = pageAt(page).items;
        for (; item < items.size(); ++item) {
            if (items[item].plainText().contains(text, Qt::CaseInsensitive)) {
                m_findPage = page;
                m_findItem = item;
                m_highlight = items[item].rect;
                m_page = page;
                refresh();
                return true;
            }
        }
        page = (page + 1) % pages;
        item = 0;
    }
    return false;
}

// Static so that showReport() can name the background PDF before a window exists. The job name
// comes first, then the title, then a general word for a report.
QString PreviewWindow::jobNameFor(const QString &title, const QString &jobName)
{
    if (!jobName.isEmpty())
        return jobName;
    return title.isEmpty() ? QStringLiteral("รายงาน") : title;
}

QString PreviewWindow::jobName() const { return jobNameFor(m_title, m_jobName); }

// Each question can end the printing, and nothing is sent before all are answered. The printer
// gets its kept choices and the paper before the dialog opens, because the dialog shows what the
// printer holds.
void PreviewWindow::print()
{
    if (m_count == 0) {
        QMessageBox::information(this, windowTitle(), QStringLiteral("รายงานนี้ไม่มีหน้าที่จะพิมพ์ (0 หน้า) จึงไม่ได้พิมพ์"));
        return;
    }
    if (m_overflows > 0) {
        const QString question =
            QStringLiteral("ข้อความ %1 รายการยาวเกินช่องของแบบฟอร์ม จะพิมพ์ถูกตัดหรือทับกัน\nพิมพ์ต่อหรือไม่").arg(m_overflows);
        if (::ui::showMessageDialog(question, ::ui::DialogType::Warning, ::ui::BtnYes | ::ui::BtnNo,
                                    {QStringLiteral("ใช่"), QStringLiteral("ไม่ใช่")}, this, ::ui::BtnNo) != ::ui::mrYes)
            return;
    }
    const QString form = jobName();
    QPrinter printer(QPrinter::HighResolution);
    PrintChoices &choices = PrintChoices::session();
    choices.prepare(printer, form, pageCount());
    // The dialog shows the form's own paper; it is set again page by page when printing.
    printer.setPageLayout(report::paperLayout(pageAt(m_page).size));
    PrintDialog dialog(&printer, pageCount(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The range is kept as soon as the dialog is accepted, even if the user then declines because
    // of waiting jobs. The printer is kept later, and only when printPages() reports the job as
    // taken.
    choices.keepRange(printer, form);
    // Jobs still waiting on the queue print later beside this one.
    if (const QString waiting = earlierJobsWaiting(printer); !waiting.isEmpty() &&
        QMessageBox::question(this, windowTitle(), waiting + QStringLiteral("\n\nต้องการพิมพ์งานนี้ต่อหรือไม่"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    // The name carries the number of pages really chosen, so it can be built only after the dialog
    // has settled the range and the odd or even choice. printPages() gets the same current page
    // and parity, which keeps name and output in step.
    printer.setDocName(printJobName(form, int(pagesToPrint(printer, pageCount(), m_page, dialog.parity()).size())));
    const PrintOutcome outcome = printPages(printer, *m_pages, m_page, dialog.parity());
    if (outcome.taken)
        choices.keepPrinter(printer);
    if (!outcome.printed)
        QMessageBox::warning(this, windowTitle(), outcome.message);
    // Printing has read through the same page source, so the current page is fetched and drawn
    // anew.
    refresh();
}

const report::PreparedPage &PreviewWindow::pageAt(int index)
{
    // Static, because a reference to it is returned. Its A4 size keeps the zoom divisions in
    // refresh() and zoomPageWidth() away from zero.
    static const report::PreparedPage blank{QSizeF(210, 297), {}};
    try {
        // The reference belongs to the source, which may hold only a few pages at a time. Finish
        // reading one page before asking for another. Errors other than report::Error pass through
        // to the caller.
        return m_pages->page(index);
    } catch (const report::Error &e) {
        core::logCaught(lcReportUi, QStringLiteral("PreviewWindow::pageAt"), e);
        QMessageBox::warning(this, windowTitle(), e.message());
        return blank;
    }
}

bool PreviewWindow::exportPdfTo(const QString &path)
{
    try {
        // The file is titled with the form and its class or student, not the window's caption.
        ::ui::PleaseWait wait(this);
        // The wait window lives inside the try block, so it is gone before the message box of a
        // failure opens.
        report::exportPdf(*m_pages, path, jobName(), &wait);
        return true;
    } catch (const report::Error &e) {
        core::logCaught(lcReportUi, QStringLiteral("PreviewWindow::exportPdfTo"), e);
        QMessageBox::warning(this, windowTitle(), e.message());
        return false;
    }
}

bool PreviewWindow::exportJpegTo(const QString &path)
{
    try {
        report::exportJpeg(*m_pages, path);
        return true;
    } catch (const report::Error &e) {
        core::logCaught(lcReportUi, QStringLiteral("PreviewWindow::exportJpegTo"), e);
        QMessageBox::warning(this, windowTitle(), e.message());
        return false;
    }
}

QString PreviewWindow::proposedFileName(const QString &suffix) const
{
    // Runs of white space become one space and each character of the set below becomes "_", so
    // "a/b:c" gives "a_b_c". With the slashes gone, the title cannot lead to another folder. A
    // title that is empty or all spaces falls back to the preview's own name.
    QString name = m_title.simplified();
    static const QRegularExpression unfit(QStringLiteral("[\\\\/:*?\"<>|]"));
    name.replace(unfit, QStringLiteral("_"));
    if (name.isEmpty())
        name = QStringLiteral("ตัวอย่างก่อนพิมพ์");
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(name + suffix);
}

void PreviewWindow::exportPdfAsk()
{
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("ส่งออกเป็น PDF"), proposedFileName(QStringLiteral(".pdf")), QStringLiteral("PDF (*.pdf)"));
    // An empty path means the dialog was cancelled. The ending is compared without regard to case:
    // "x.PDF" stays as it is, and "x" becomes "x.pdf".
    if (!path.isEmpty())
        exportPdfTo(path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) ? path : path + QStringLiteral(".pdf"));
}

void PreviewWindow::exportJpegAsk()
{
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("ส่งออกเป็นภาพ JPEG"), proposedFileName(QStringLiteral(".jpg")), QStringLiteral("JPEG (*.jpg)"));
    if (!path.isEmpty())
        exportJpegTo(path.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive) ? path : path + QStringLiteral(".jpg"));
}

bool showReport(report::Report &report, QWidget *parent, const QString &title, const QString &jobName,
                const std::function<void()> &laidOut)
{
    auto pages = std::make_unique<report::ReportPages>(report);
    // While the preview is looked at, its pages are drawn to PDF in the background (when the
    // room in the temporary folder allows it): "ไฟล์ PDF..." copies that file.
    pages->drawPdfAlongside(PreviewWindow::jobNameFor(title, jobName));
    try {
        QtDialogRunner dialogs(parent);
        // Shown from the end of the first chunk on, after the template's own dialogs.
        std::unique_ptr<::ui::PleaseWait> wait;
        // A first call that already reports every row, such as 40 of 40, opens no progress window;
        // 200 of 1000 does. The window is held outside the callback so that it lasts from call to
        // call, and it goes with the try block, before the preview or an error message shows.
        const bool opened = pages->open(&dialogs, [&wait, parent](int done, int rows) {
            if (done >= rows && !wait)
                return;
            if (!wait) {
                wait = std::make_unique<::ui::PleaseWait>(parent);
                wait->begin(::ui::PleaseWait::defaultCaption(), rows);
            }
            wait->setValue(done);
        });
        if (!opened)
            return false;
    } catch (const report::Error &e) {
        core::logCaught(lcReportUi, QStringLiteral("showReport"), e);
        QMessageBox::warning(parent, title.isEmpty() ? QStringLiteral("รายงาน") : title, e.message());
        return false;
    }
    // Reached only after a successful layout. The default is an empty function, which must not be
    // called.
    if (laidOut)
        laidOut();
    PreviewWindow preview(std::move(pages), title, parent);
    preview.setJobName(jobName);
    // Read after the layout, which is what finds the texts that do not fit, and before exec(), so
    // the note is there when the window appears.
    preview.setOverflows(report.overflows(), report.storedTemplate());
    // Blocks until the preview is closed. The result then is true whether or not anything was
    // printed.
    preview.exec();
    return true;
}

} // namespace report::ui
