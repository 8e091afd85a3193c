/*
 * Times the program's start and drives it without a user. One event filter on the application sees
 * the events of its widgets: the first paint of the year dialog writes a line and leads to the
 * click on its open button, and the first paint of the main window writes a line and ends the
 * event loop. Three flags keep these steps from happening twice.
 */
#include "app/StartupProbe.h"
#include "shell/ui/MainMenu.h"
#include "shell/ui/ShellIds.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <chrono>

namespace app {

namespace {

// Owned by the application object it filters. The filter returns false on each path, so watching
// never holds an event back from its widget.
class StartupProbe : public QObject {
public:
    StartupProbe(QObject *parent, const QString &path) : QObject(parent), m_file(path)
    {
        m_file.open(QIODevice::WriteOnly | QIODevice::Append);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The button may still be disabled when the dialog first paints; this later change to
        // enabled then brings the click.
        if (event->type() == QEvent::EnabledChange && m_yearPainted && !m_openClicked)
            clickOpenWhenEnabled(qobject_cast<QAbstractButton *>(watched));
        if (event->type() != QEvent::Paint && event->type() != QEvent::Show)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget)
            return false;
        QWidget *window = widget->window();
        const QString name = window->objectName();
        if (event->type() == QEvent::Show) {
            if (widget == window && name != shell::ids::year::Dialog && name != shell::menu::Window)
                note(QStringLiteral("window %1 %2").arg(QString::fromLatin1(widget->metaObject()->className()), name));
            return false;
        }
        if (name == shell::ids::year::Dialog && !m_yearPainted) {
            m_yearPainted = true;
            note(QStringLiteral("year-dialog"));
            // "เปิด" as soon as it can be pressed (a dialog shown before the school's file was
            // read lets it be pressed once the file is read and checked).
            clickOpenWhenEnabled(window->findChild<QAbstractButton *>(shell::ids::year::Open));
        } else if (name == shell::menu::Window && window->isVisible() && !m_mainPainted) {
            m_mainPainted = true;
            note(QStringLiteral("main-window"));
            // Queued, so the paint that is being filtered is delivered before the loop ends.
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        }
        return false;
    }

private:
    void clickOpenWhenEnabled(QAbstractButton *open)
    {
        if (!open || open->objectName() != shell::ids::year::Open || !open->isEnabled())
            return;
        m_openClicked = true;
        // The click waits for the event loop, and with the button as context it is dropped if the
        // button is destroyed first.
        QTimer::singleShot(0, open, [open] { open->click(); });
    }

    void note(const QString &what)
    {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        const qint64 ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
        m_file.write(what.toUtf8() + ' ' + QByteArray::number(ns) + '\n');
        // Flushed line by line, so earlier moments are in the file even if the start breaks off.
        m_file.flush();
    }

    QFile m_file;
    bool m_yearPainted = false;
    bool m_mainPainted = false;
    bool m_openClicked = false;
};

} // namespace

void installStartupProbe(QApplication &app)
{
    const QString path = qEnvironmentVariable("ZORV_STARTUP_PROBE");
    if (path.isEmpty())
        return;
    app.installEventFilter(new StartupProbe(&app, path));
}

} // namespace app
