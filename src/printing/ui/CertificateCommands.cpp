#include "printing/ui/CertificateCommands.h"
#include "printing/ui/PrintingIds.h"

#include "classwin/ui/ClassWindow.h"
#include "db/Database.h"
#include "printing/PrintFailures.h"
#include "printing/Pp3Print.h"
#include "printing/UngradedStudents.h"
#include "printing/ui/PrintCall.h"
#include "report/Report.h"
#include "school/AppContext.h"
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
    const int level = w.level().code().toInt() - 1;
    if (level < 0 || level > 2)
        return;
    for (const CertificateItem &it : Items) {
        const QString name = it.name.of(w.level());
        if (name.isEmpty() || !w.addItem(ids::menuName(it.menu), name, certificateFamily(w.level(), it.form).code))
            continue;
        const CertificateForm form = it.form;
        const bool design = it.menu == ids::ClassMenu::PrintSettings;
        w.setCommand(name, [&w, form, design] { printCertificate(w, form, design); });
    }
}

} // namespace

void printCertificate(classwin::ClassWindow &w, CertificateForm form, bool design)
{
    school::AppContext &app = w.app();
    const school::Level &level = w.level();
    db::Database &db = app.database();
    const TemplateFamily family = certificateFamily(level, form);
    const PrintRequest request = familyRequest(app, family, design);
    ::ui::MessagePrompter prompter(&w);
    report::Report r;
    LoadOutcome loaded;
    tellFailures(prompter, [&] { return certificateFailure(level, loaded.name); }, [&] {
        r.loadXml(certificateBuiltInTemplate(level, form));
        loaded = loadTemplate(db, request, r, &w);
        if (!loaded.loaded)
            return;
        fillCertificateMemos(r, app, level, loaded.name, w.titleText());
        // A certificate number or date just typed in the list prints too.
        savePendingEdits(w);
        stageCertificate(db, level, w.cohortYear(), shownPage(w), w.selectedIds());
        const bool toDesigner = request.action == PrintAction::Design || request.designerGroup();
        if (!toDesigner && !goOnWithUngraded(w.prompter(), family.code, ungradedStaged(db, level, w.cohortYear())))
            return;
        ::ui::PleaseWait wait(&w);
        bindCertificate(r, app, level, w.cohortYear(), schoolHeader(app, w.classText(), w.academicYear()), &wait);
        wait.end();
        // The template's own "บันทึก" keeps its sizes in the row it was loaded from.
        r.setSaveHandler([&db, &prompter, code = family.code, name = loaded.name](const report::Report &rep) {
            return tellFailures(prompter, [] { return QStringLiteral("บันทึกแบบพิมพ์ไม่สำเร็จ"); },
                                [&] { saveReportAsBase(db, code, name, rep); });
        });
        showOrDesign(db, request, r, &w, loaded);
    });
}

void installCertificateCommands()
{
    classwin::ClassWindow::addExtension(attachCertificateCommands);
}

} // namespace printing::ui
