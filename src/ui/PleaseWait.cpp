#include "ui/PleaseWait.h"

#include <QApplication>
#include <QCloseEvent>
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

PleaseWait::~PleaseWait() = default;

void PleaseWait::begin(const QString &caption, int maximum)
{
    setWindowTitle(caption.isEmpty() ? defaultCaption() : caption);
    m_bar->setRange(0, std::max(0, maximum));
    m_bar->setValue(0);
    if (!isVisible()) {
        adjustSize();
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
        show();
        raise();
    }
    keepResponsive(true);
}

void PleaseWait::setValue(int value)
{
    m_bar->setValue(std::min(value, m_bar->maximum()));
    keepResponsive(false);
}

void PleaseWait::setCaption(const QString &caption)
{
    setWindowTitle(caption);
    keepResponsive(false);
}

void PleaseWait::end() { hide(); }

void PleaseWait::setMaximum(int maximum) { m_bar->setMaximum(std::max(0, maximum)); }
int PleaseWait::maximum() const { return m_bar->maximum(); }
int PleaseWait::value() const { return m_bar->value(); }

void PleaseWait::closeEvent(QCloseEvent *event) { event->ignore(); }

void PleaseWait::keepResponsive(bool now)
{
    // Painting a few times a second is enough; doing it for every row would slow the work.
    if (!now && m_sinceEvents.elapsed() < 50)
        return;
    m_sinceEvents.restart();
    // The window is application modal, so input meant for other windows is refused here
    // rather than queued up and run after the work.
    QCoreApplication::processEvents();
}

} // namespace ui
