#include "printing/ui/GpaxCommands.h"
#include "printing/ui/PrintingIds.h"

#include "classwin/ui/ClassWindow.h"
#include "core/Feedback.h"
#include "db/Database.h"
#include "printing/GpaxReport.h"
#include "printing/ui/PrintJob.h"
#include "report/Report.h"
#include "school/Level.h"
#include "ui/PleaseWait.h"

#include <QAction>
#include <QMenu>

namespace printing::ui {

namespace {

void attachGpaxCommands(classwin::ClassWindow &w)
{
    if (!hasGpaxReport(w.level()))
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

// The cohort's enrolled students with their averages over five terms.
class GpaxForm : public PrintForm {
public:
    GpaxForm(const curriculum::Cohort &cohort, core::Prompter &prompter) : m_cohort(cohort), m_prompter(prompter) {}

    TemplateFamily family() const override { return *findTemplateFamily(GpaxFamily); }
    QByteArray builtInTemplate() const override { return gpaxBuiltInTemplate(); }
    void shapeRequest(PrintRequest &request) const override { request.pickAlways = false; }
    QString failure(const PrintJob &) const override { return QStringLiteral("พิมพ์รายงาน GPAX ไม่สำเร็จ"); }

    bool stage(PrintJob &job) override
    {
        ::ui::PleaseWait wait(job.parent);
        const int count = stageGpax(job.context.database(), m_cohort, &wait, &m_notes);
        wait.end();
        if (count == 0)
            m_prompter.inform(QStringLiteral("ไม่พบข้อมูลที่ต้องการ"));
        return count > 0;
    }
    report::Report &bind(PrintJob &job) override
    {
        prepareGpaxReport(job.report, job.context, m_cohort);
        for (const QString &note : m_notes)
            job.report.addNote(note);
        return job.report;
    }

private:
    const curriculum::Cohort &m_cohort;
    core::Prompter &m_prompter;
    QStringList m_notes; // the grades the averages left out, for the preview
};

} // namespace

bool printGpax(const PrintContext &ctx, const curriculum::Cohort &cohort, bool design, core::Prompter &prompter, QWidget *parent)
{
    GpaxForm form(cohort, prompter);
    return runPrintJob(form, {ctx, parent, &prompter, design ? PrintAction::Design : PrintAction::Preview});
}

void installGpaxCommands()
{
    classwin::ClassWindow::addExtension(attachGpaxCommands);
}

} // namespace printing::ui
