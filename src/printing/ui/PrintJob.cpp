/*
 * Carries a printed form through one fixed sequence in which a step that declines ends the job.
 * One job record is built at the start and passed to the steps by reference, so staging and
 * binding see the template that the choice loaded. The window overload only fills in a site and
 * calls the general one.
 */
#include "printing/ui/PrintJob.h"

#include "classwin/ui/ClassWindow.h"
#include "printing/PrintFailures.h"
#include "ui/MessageDialog.h"

#include <QMessageBox>

namespace printing::ui {

namespace {

// The failures of a form that names its message box itself.
class TitledWarnings : public ::ui::MessagePrompter {
public:
    TitledWarnings(QWidget *parent, QString title) : MessagePrompter(parent), m_title(std::move(title)) {}
    void warn(const QString &message) override
    {
        if (m_title.isEmpty())
            MessagePrompter::warn(message);
        else
            QMessageBox::warning(parentWidget(), m_title, message);
    }

private:
    QString m_title;
};

} // namespace

bool PrintJob::toDesigner() const
{
    return request.action == PrintAction::Design || request.designerGroup();
}

QString PrintForm::failure(const PrintJob &job) const
{
    (void)job;
    return QStringLiteral("พิมพ์ไม่สำเร็จ");
}

bool runPrintJob(PrintForm &form, const PrintSite &site)
{
    // Built outside the guarded steps because the failure callback reads it after one of them has
    // thrown.
    PrintJob job{site.context, printRequest(site.context, form.family(), site.action), {}, {}, site.parent};
    form.shapeRequest(job.request);
    TitledWarnings boxes(site.parent, form.failureTitle());
    // A prompter given by the site wins; the form's failureTitle() then has no effect.
    core::Prompter &failures = site.failures ? *site.failures : boxes;
    bool shown = false;
    tellFailures(failures, [&] { return form.failure(job); }, [&] {
        job.report.loadXml(form.builtInTemplate());
        job.loaded = loadTemplate(job.context.database(), job.request, job.report, job.parent);
        if (!job.loaded.loaded || !form.prepare(job) || !form.stage(job))
            return;
        // The form may return a report of its own, so this reference is shown rather than
        // job.report.
        report::Report &shownReport = form.bind(job);
        shown = showOrDesign(job.context.database(), job.request, shownReport, job.parent, job.loaded);
    });
    return shown;
}

bool runPrintJob(PrintForm &form, classwin::ClassWindow &window, bool design)
{
    return runPrintJob(form, {window.app(), &window, nullptr, design ? PrintAction::Design : PrintAction::Preview});
}

} // namespace printing::ui
