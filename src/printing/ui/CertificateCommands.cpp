#include "printing/ui/CertificateCommands.h"
#include "printing/ui/PrintingIds.h"

#include "classwin/ui/ClassWindow.h"
#include "db/Database.h"
#include "printing/PrintFailures.h"
#include "printing/Pp3Print.h"
#include "printing/UngradedStudents.h"
#include "printing/ui/PrintCall.h"
#include "printing/ui/PrintJob.h"
#include "report/Report.h"
#include "ui/MessageDialog.h"
#include "ui/PleaseWait.h"


namespace printing::ui {

namespace {

// The page of the view the window shows (classwin::ids::Pp3Page, …).
QString shownPage(const classwin::ClassWindow &w)
{
    const QString view = w.currentView();
    for (const classwin::ListView &v : w.views())
        if (v.name == view)
            return v.page;
    return {};
}

struct CertificateItem {
    ids::ClassMenu menu; // print settings (the designer), print, the print button
    const ids::ByLevel &name;
    CertificateForm form;
};

const CertificateItem Items[] = {
    {ids::ClassMenu::PrintSettings, ids::certificates::Pp7Settings, CertificateForm::Pp7},
    {ids::ClassMenu::Print, ids::certificates::Pp7Print, CertificateForm::Pp7},
    {ids::ClassMenu::PrintDropDown, ids::certificates::Pp7Drop, CertificateForm::Pp7},
    {ids::ClassMenu::PrintSettings, ids::certificates::Pp2Settings, CertificateForm::Pp2},
    {ids::ClassMenu::Print, ids::certificates::Pp2Print, CertificateForm::Pp2},
    {ids::ClassMenu::PrintDropDown, ids::certificates::Pp2Drop, CertificateForm::Pp2},
};

void attachCertificateCommands(classwin::ClassWindow &w)
{
    for (const CertificateItem &it : Items) {
        const QString name = it.name.of(w.level());
        if (name.isEmpty() || !w.addItem(ids::menuName(it.menu), name, certificateFamily(w.level(), it.form).code))
            continue;
        const CertificateForm form = it.form;
        const bool design = it.menu == ids::ClassMenu::PrintSettings;
        w.setCommand(name, [&w, form, design] { printCertificate(w, form, design); });
    }
}

// A certificate of the window's level for each student selected in the view showing.
class CertificatePrintForm : public PrintForm {
public:
    CertificatePrintForm(classwin::ClassWindow &w, CertificateForm form) : m_w(w), m_form(form) {}

    TemplateFamily family() const override { return certificateFamily(m_w.level(), m_form); }
    QByteArray builtInTemplate() const override { return certificateBuiltInTemplate(m_w.level(), m_form); }
    QString failure(const PrintJob &job) const override { return certificateFailure(m_w.level(), job.loaded.name); }

    bool prepare(PrintJob &job) override
    {
        fillCertificateMemos(job.report, job.context, m_w.level(), job.loaded.name, m_w.titleText());
        return true;
    }
    bool stage(PrintJob &job) override
    {
        db::Database &db = job.context.database();
        // A certificate number or date just typed in the list prints too.
        savePendingEdits(m_w);
        stageCertificate(db, m_w.level(), m_w.cohortYear(), shownPage(m_w), m_w.selectedIds());
        return job.toDesigner() ||
               goOnWithUngraded(m_w.prompter(), family().code, ungradedStaged(db, m_w.level(), m_w.cohortYear()));
    }
    report::Report &bind(PrintJob &job) override
    {
        ::ui::PleaseWait wait(&m_w);
        bindCertificate(job.report, job.context, m_w.level(), m_form, m_w.cohortYear(),
                        schoolHeader(job.context, m_w.classText(), m_w.academicYear()), &wait);
        wait.end();
        // The template's own "บันทึก" keeps its sizes in the row it was loaded from.
        job.report.setSaveHandler([&db = job.context.database(), parent = job.parent, code = family().code,
                                   name = job.loaded.name](const report::Report &rep) {
            ::ui::MessagePrompter prompter(parent);
            return tellFailures(
                prompter, [] { return QStringLiteral("บันทึกแบบพิมพ์ไม่สำเร็จ"); },
                [&] { storeTemplate(db, code, name, rep); });
        });
        return job.report;
    }

private:
    classwin::ClassWindow &m_w;
    CertificateForm m_form;
};

} // namespace

void printCertificate(classwin::ClassWindow &w, CertificateForm form, bool design)
{
    CertificatePrintForm job(w, form);
    runPrintJob(job, w, design);
}

void installCertificateCommands()
{
    classwin::ClassWindow::addExtension(attachCertificateCommands);
}

} // namespace printing::ui
