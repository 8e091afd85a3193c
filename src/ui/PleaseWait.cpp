/*
 * Shows a progress window while long work runs, and takes it off the screen while a modal dialog
 * waits for an answer. begin() shows it and starts watching the application's events, setValue()
 * and setCaption() update it and now and then let events run, and end() hides it and stops the
 * watching. In between, the event filter lists the modal dialogs that open in m_questions, and the
 * window returns when the last of them closes while m_working is still set.
 */
#include "ui/PleaseWait.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace ui {

PleaseWait::PleaseWait(QWidget *owner)
    : QWidget(owner, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(defaultCaption());
    setWindowModality(Qt::ApplicationModal); // no clicks into the program while work runs
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xD2, 0xD2, 0xD2));
    setPalette(pal);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    m_bar = new QProgressBar(this);
    m_bar->setFixedSize(590, 23);
    m_bar->setTextVisible(false);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    layout->addWidget(m_bar);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_sinceEvents.start();
}

PleaseWait::~PleaseWait() { watchQuestions(false); }

void PleaseWait::begin(const QString &caption, int maximum)
{
    setWindowTitle(caption.isEmpty() ? defaultCaption() : caption);
    // A maximum of 0 or less gives the range 0 to 0, which QProgressBar shows as a busy bar
    // without a percentage.
    m_bar->setRange(0, std::max(0, maximum));
    m_bar->setValue(0);
    m_working = true;
    watchQuestions(true);
    if (!isVisible() && !isSteppedAside()) {
        adjustSize();
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
        show();
        raise();
    }
    // Forced, so the window gets a chance to paint before the work starts.
    keepResponsive(true);
}

void PleaseWait::setValue(int value)
{
    // QProgressBar ignores a value above its maximum, so 120 of 100 is cut to 100 and shows a full
    // bar.
    m_bar->setValue(std::min(value, m_bar->maximum()));
    keepResponsive(false);
}

void PleaseWait::setCaption(const QString &caption)
{
    setWindowTitle(caption);
    keepResponsive(false);
}

void PleaseWait::end()
{
    // Cleared first, so that a dialog closing from here on cannot bring the window back.
    m_working = false;
    watchQuestions(false);
    m_questions.clear();
    hide();
}

void PleaseWait::setMaximum(int maximum) { m_bar->setMaximum(std::max(0, maximum)); }
int PleaseWait::maximum() const { return m_bar->maximum(); }
int PleaseWait::value() const { return m_bar->value(); }

// The user cannot close the window while work runs; end() takes it away.
void PleaseWait::closeEvent(QCloseEvent *event) { event->ignore(); }

void PleaseWait::watchQuestions(bool on)
{
    if (!qApp)
        return;
    qApp->removeEventFilter(this); // never twice
    if (on)
        qApp->installEventFilter(this);
}

bool PleaseWait::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::Hide)
        return false;
    auto *dialog = qobject_cast<QDialog *>(watched);
    if (!dialog || !dialog->isWindow())
        return false;
    if (type == QEvent::Show) {
        // exec() marks the dialog modal before showing it; open() makes it window modal.
        const bool modal = dialog->testAttribute(Qt::WA_ShowModal) || dialog->windowModality() != Qt::NonModal;
        // A dialog shown again while still listed is not added twice.
        if (m_working && modal && !m_questions.contains(dialog)) {
            m_questions.append(dialog);
            hide();
        }
    } else {
        questionClosed(dialog);
    }
    // The filter only watches; returning false lets the dialog handle its event as usual.
    return false;
}

void PleaseWait::questionClosed(QWidget *question)
{
    m_questions.removeAll(question);
    m_questions.removeAll(nullptr);
    // With one question opened over another, closing the upper one leaves the list non-empty and
    // the window stays hidden.
    if (m_working && m_questions.isEmpty() && !isVisible()) {
        show();
        raise();
    }
}

void PleaseWait::keepResponsive(bool now)
{
    // Painting a few times a second is enough; doing it for every row would slow the work.
    if (!now && m_sinceEvents.elapsed() < 50)
        return;
    // Restarted before the events run, so a setValue() called from one of their handlers within 50
    // ms returns without processing events again.
    m_sinceEvents.restart();
    // The window is application modal, so input meant for other windows is refused here
    // rather than queued up and run after the work.
    QCoreApplication::processEvents();
}

} // namespace ui
