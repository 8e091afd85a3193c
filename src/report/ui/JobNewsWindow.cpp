/*
 * Keeps one window per session that gathers the news of print jobs, a line for each job. tell()
 * finds or adds the job's line and stores the whole text in the line's item data; showChosen()
 * copies that text into the box below when another line is chosen. News with text also brings the
 * window up through showWhenFree(), which puts this off while a modal dialog is open. The window
 * and its owner are held in two file-level pointers, so setOwner() can come before or after the
 * window is made.
 */
#include "report/ui/JobNewsWindow.h"
#include "report/ui/Log.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace report::ui {

namespace {
// Guarded pointers: they turn null when Qt destroys the widget, for example along with its owner,
// and session() then makes a new window.
QPointer<JobNewsWindow> sessionWindow;
QPointer<QWidget> windowOwner;
// How often news waiting behind a modal question looks again.
constexpr int ModalLookMs = 300;
} // namespace

JobNewsWindow &JobNewsWindow::session()
{
    if (!sessionWindow)
        sessionWindow = new JobNewsWindow(
            windowOwner); // NOLINT(cppcoreguidelines-owning-memory): owned by the owner (or deleted on close without one)
    return *sessionWindow;
}

JobNewsWindow *JobNewsWindow::existing() { return sessionWindow.data(); }

void JobNewsWindow::setOwner(QWidget *owner)
{
    windowOwner = owner;
    if (sessionWindow && sessionWindow->parentWidget() != owner) {
        const bool shown = sessionWindow->isVisible();
        // Passing the old flags keeps it a window of its own; setParent() without flags would
        // embed it in the owner. Reparenting also hides it, so one that was visible is shown
        // again.
        sessionWindow->setParent(owner, sessionWindow->windowFlags());
        if (shown)
            sessionWindow->show();
    }
}

JobNewsWindow::JobNewsWindow(QWidget *owner) : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("printJobNews"));
    setWindowTitle(QStringLiteral("งานพิมพ์"));
    // It never takes the keys from the window the registrar types in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Without an owner (a window of a test) it goes when closed; with one, it goes with the owner.
    if (!owner)
        setAttribute(Qt::WA_QuitOnClose, false);
    auto *layout = new QVBoxLayout(this);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("printJobNewsList"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setHeaderLabels({QStringLiteral("งานพิมพ์"), QStringLiteral("หน้า"), QStringLiteral("เครื่องพิมพ์"),
                             QStringLiteral("สถานะ"), QStringLiteral("สาเหตุ")});
    m_list->header()->setStretchLastSection(true);
    layout->addWidget(m_list, 3);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("printJobNewsText"));
    m_text->setReadOnly(true);
    layout->addWidget(m_text, 2);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *close = buttons->addButton(QStringLiteral("ปิด"), QDialogButtonBox::RejectRole);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    layout->addWidget(buttons);
    connect(m_list, &QTreeWidget::currentItemChanged, this, &JobNewsWindow::showChosen);
    resize(900, 360);
}

void JobNewsWindow::tell(const report::JobNews &news)
{
    // Printer and job number together name a line, so job 12 on printers A and B gives "A#12" and
    // "B#12". The key sits under TextRole of the printer column, apart from the news text under
    // TextRole of the job column.
    const QString key = QStringLiteral("%1#%2").arg(news.job.printer).arg(news.job.id);
    QTreeWidgetItem *line = nullptr;
    for (int i = 0; i < m_list->topLevelItemCount() && !line; ++i)
        if (m_list->topLevelItem(i)->data(PrinterColumn, TextRole).toString() == key)
            line = m_list->topLevelItem(i);
    if (!line && news.text.isEmpty())
        return;
    if (!line) {
        line = new QTreeWidgetItem(m_list); // NOLINT(cppcoreguidelines-owning-memory): owned by the list
        line->setData(PrinterColumn, TextRole, key);
        line->setText(JobColumn, news.job.name);
        line->setText(PagesColumn, news.job.pages);
        line->setText(PrinterColumn, news.job.printer);
    }
    line->setText(StateColumn, jobStateText(news.state));
    line->setText(ReasonColumn, news.state.reason.isEmpty() ? QStringLiteral("-") : news.state.reason);
    if (!news.text.isEmpty()) {
        line->setData(JobColumn, TextRole, news.text);
        // An unset role reads as 0, so the first telling stores 1.
        line->setData(JobColumn, TurnRole, line->data(JobColumn, TurnRole).toInt() + 1);
        line->setToolTip(JobColumn, news.text);
        m_list->setCurrentItem(line);
        for (int c = JobColumn; c < ReasonColumn; ++c)
            m_list->resizeColumnToContents(c);
        // Called directly because a line that was already current sends no currentItemChanged, and
        // its new text would not appear below.
        showChosen();
        showWhenFree();
    } else if (line == m_list->currentItem()) {
        showChosen();
    }
}

void JobNewsWindow::showChosen()
{
    const QTreeWidgetItem *line = m_list->currentItem();
    if (!line) {
        m_text->clear();
        return;
    }
    m_text->setPlainText(line->data(JobColumn, TextRole).toString());
}

void JobNewsWindow::showWhenFree()
{
    // A modal question is answered first; the news waits behind it.
    if (QApplication::activeModalWidget()) {
        // One timer serves all news that comes during a question. The flag is cleared before the
        // next look, so that showWhenFree() can start another timer if a question is still up.
        if (!m_waiting) {
            m_waiting = true;
            QTimer::singleShot(ModalLookMs, this, [this] {
                m_waiting = false;
                showWhenFree();
            });
        }
        return;
    }
    if (!isVisible())
        show();
    raise();
}

} // namespace report::ui
