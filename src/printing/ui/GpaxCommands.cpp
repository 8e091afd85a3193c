#include "printing/ui/GpaxCommands.h"
#include "printing/ui/PrintingIds.h"
#include "printing/ui/Log.h"

#include "classwin/ui/ClassWindow.h"
#include "db/Database.h"
#include "printing/GpaxReport.h"
#include "printing/ui/PrintCall.h"
#include "report/Report.h"
#include "school/AppContext.h"
#include "core/Feedback.h"
#include "ui/PleaseWait.h"

#include <QAction>
#include <QMenu>

namespace printing::ui {

namespace {

void attachGpaxCommands(classwin::ClassWindow &w)
{
    if (w.cohort().level != QLatin1String("3"))
        return;
    const struct { const QString &menu, &item; bool design; } items[] = {
        {classwin::ids::PrintSettingsMenu, ids::gpax::SettingsItem, true}, {classwin::ids::PrintMenu, ids::gpax::PrintItem, false}};
    for (const auto &it : items) {
        QMenu *menu = w.menu(it.menu);
        if (!menu)
            continue;
        QAction *a = menu->addAction(GpaxFamily);
        a->setObjectName(it.item);
        const bool design = it.design;
        QObject::connect(a, &QAction::triggered, &w, [&w, design] { printGpax(w.app(), w.cohort(), design, w.prompter(), &w); });
    }
}

} // namespace

bool printGpax(school::AppContext &app, const curriculum::Cohort &cohort, bool design, core::Prompter &prompter, QWidget *parent)
{
    PrintRequest request = printRequest(app, GpaxFamily);
    request.action = design ? PrintAction::Design : PrintAction::Preview;
    request.pickAlways = false;
    try {
        report::Report report;
        report.loadXml(gpaxBuiltInTemplate());
        const LoadOutcome loaded = loadTemplate(app.database(), request, report, parent);
        if (!loaded.loaded)
            return false;
        int count = 0;
        {
            ::ui::PleaseWait wait(parent);
            count = stageGpax(app.database(), cohort, &wait);
            wait.end();
        }
        if (count == 0) {
            prompter.inform(QStringLiteral("ไม่พบข้อมูลที่ต้องการ"));
            return false;
        }
        prepareGpaxReport(report, app, cohort);
        return showOrDesign(app.database(), request, report, parent, loaded);
    } catch (const db::Error &e) {
        core::logCaught(lcPrintingUi, QStringLiteral("printGpax"), e);
        prompter.warn(QStringLiteral("พิมพ์รายงาน GPAX ไม่สำเร็จ\n") + e.message());
    } catch (const report::Error &e) {
        core::logCaught(lcPrintingUi, QStringLiteral("printGpax"), e);
        prompter.warn(QStringLiteral("พิมพ์รายงาน GPAX ไม่สำเร็จ\n") + e.message());
    }
    return false;
}

void installGpaxCommands()
{
    classwin::ClassWindow::addExtension(attachGpaxCommands);
}

} // namespace printing::ui
