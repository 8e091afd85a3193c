#include "printing/ui/DesignerOpener.h"

#include "printing/FamilyDesignStore.h"
#include "printing/ui/PrintCall.h"
#include "report/ui/ReportDesigner.h"

#include <QEvent>
#include <QEventLoop>
#include <QPointer>

namespace printing::ui {

namespace {

// Ends the designer's own event loop when its window is hidden (closed).
class HideWatcher : public QObject {
public:
    explicit HideWatcher(QEventLoop &loop) : m_loop(loop) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            m_loop.quit();
        return QObject::eventFilter(watched, event);
    }

private:
    QEventLoop &m_loop;
};

void openDesigner(db::Database &db, const PrintRequest &request, report::Report &report, const LoadOutcome &loaded,
                  QWidget *parent)
{
    FamilyDesignStore store(db, request.templates.family);
    report::ui::ReportDesigner designer(report, &store, loaded.name, {}, parent);
    designer.setWindowFlag(Qt::Window);
    designer.setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    HideWatcher watcher(loop);
    designer.installEventFilter(&watcher);
    designer.show();
    loop.exec();
}

} // namespace

void installReportDesigner()
{
    setDesignerOpener(&openDesigner);
}

} // namespace printing::ui
