#pragma once
// Report preview: opens at whole-page zoom; zoom, page navigator, find text, print through
// QPrinter, export to PDF and JPEG. Shows the engine's notes (such as a skipped script) above the
// page.
//
// The program usually calls showReport(), which runs the template's dialog pages as Qt dialogs,
// prepares the pages and shows the preview modally:
//
//   report::ui::showReport(report, parentWidget, QStringLiteral("ปพ.1 : ป"));

#include "report/Prepared.h"

#include <QDialog>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QScrollArea;
class QSpinBox;

namespace report {
class Report;
}

namespace report::ui {

class PageView;

class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    PreviewWindow(report::PreparedReport pages, const QString &title, QWidget *parent = nullptr);
    // Pages read from `pages` as they are shown, printed or exported (report::ReportPages holds
    // only a few of a long report and makes the rest again when asked).
    PreviewWindow(std::unique_ptr<report::PageSource> pages, const QString &title, QWidget *parent = nullptr);

    // The window's title for a report titled `title`.
    static QString windowTitleFor(const QString &title);
    // The name of the job (see jobName()) of a report titled `title` whose print job is named
    // `jobName`: the title of the PDF files it writes.
    static QString jobNameFor(const QString &title, const QString &jobName);

    int pageCount() const { return m_count; }
    int currentPage() const { return m_page; } // from 0
    double zoom() const { return m_zoom; }
    void setPage(int page);
    void setZoom(double zoom);   // 1 = 100 %
    void zoomWholePage();
    void zoomPageWidth();
    // Finds the next item holding `text` after the current find position; false when none.
    bool findNext(const QString &text);
    // The name of the print job in the printer's queue, before its page count (the form, its
    // class ...); the window's title when none is set.
    void setJobName(const QString &name) { m_jobName = name; }
    // The texts of the layout that do not fit their boxes: told above the page from the start
    // (report::overflowNote), and printing asks first whether to print them so.
    // `storedTemplate`: the template is one of the school's store, not the program's own.
    void setOverflows(const QVector<report::Overflow> &overflows, bool storedTemplate);
    int overflowCount() const { return m_overflows; }
    QString jobName() const;
    // The print dialog, then report::ui::printPages; a failure is told in a message box.
    void print();
    // Copies the PDF drawn while the preview was open (waiting for it with a please-wait
    // window), else draws the pages; a failure is told in a message box.
    bool exportPdfTo(const QString &path);
    bool exportJpegTo(const QString &path);
    // The file name the save dialogs propose: the report's title made fit for a file name
    // ("ปพ.1 : บ" gives "ปพ.1 _ บ.pdf"), in the user's documents folder.
    QString proposedFileName(const QString &suffix) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void exportPdfAsk();
    void exportJpegAsk();

    // Reads a page; a failing script shows its message and gives a blank page.
    const report::PreparedPage &pageAt(int index);

    std::unique_ptr<report::PageSource> m_pages;
    int m_count = 0;
    int m_page = 0;
    double m_zoom = 1;
    bool m_wholePage = true;
    int m_findPage = 0, m_findItem = -1;
    QRectF m_highlight; // mm, on m_findPage
    QScrollArea *m_scroll;
    PageView *m_view;
    QSpinBox *m_pageBox;
    QLabel *m_pageOf;
    QLabel *m_zoomLabel;
    QLineEdit *m_find;
    QString m_title;
    QString m_jobName;
    int m_overflows = 0;
    QLabel *m_overflowNote = nullptr;
};

// Runs the dialog pages, lays the report out (report::ReportPages, with a progress window for a
// long one) and shows the preview modally. Errors of the template or its
// script are shown to the user (Thai) and false returned; false also when the template's own
// dialog was cancelled. `jobName` names the print job in the queue (PreviewWindow::setJobName).
// `laidOut` runs once the pages are laid out, before the preview shows (the print job logs the
// texts that do not fit then).
bool showReport(report::Report &report, QWidget *parent, const QString &title = {}, const QString &jobName = {},
                const std::function<void()> &laidOut = {});

} // namespace report::ui
