/*
 * Watches the whole application's events through one filter object and writes a log line as a
 * warning or critical message box is shown, letting the event go on.
 */
#include "ui/ShownMessageLog.h"
#include "ui/Log.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMessageBox>

namespace ui {

namespace {

class ShownMessageLogger : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            auto *box = qobject_cast<QMessageBox *>(watched);
            if (box && (box->icon() == QMessageBox::Warning || box->icon() == QMessageBox::Critical)) {
                // A box opened from a nested widget is logged under the class of the top-level
                // window around it, one without a parent under "-".
                const QWidget *owner = box->parentWidget() ? box->parentWidget()->window() : nullptr;
                const QString where = owner ? QString::fromLatin1(owner->metaObject()->className()) : QStringLiteral("-");
                core::logShown(lcUi, QStringLiteral("[%1] %2").arg(where, box->text()));
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void logShownMessages(QCoreApplication &app)
{
    static const char *const name = "zorvShownMessageLogger";
    // The object name marks the logger among the application's own children; a second filter would
    // log each box twice.
    if (app.findChild<QObject *>(QLatin1String(name), Qt::FindDirectChildrenOnly))
        return;
    auto *logger = new ShownMessageLogger(&app);
    logger->setObjectName(QLatin1String(name));
    app.installEventFilter(logger);
}

} // namespace ui
