#include "printing/ui/CertificateCommands.h"

#include "classwin/ui/ClassWindow.h"
#include "db/Database.h"
#include "printing/PrintFailures.h"
#include "printing/Pp3Print.h"
#include "printing/ui/PrintCall.h"
#include "report/Report.h"
#include "school/AppContext.h"
#include "ui/MessageDialog.h"
#include "ui/PleaseWait.h"


namespace printing::ui {

namespace {

// The page of the view the window shows ("TabSheet1", …).
QString shownPage(const classwin::ClassWindow &w)
{
    const QString view = w.currentView();
    for (const classwin::ListView &v : w.views())
        if (v.name == view)
            return v.page;
    return {};
}

struct Item {
    const char *menu;    // "N55" settings (designer), "N11" print, "PopupMenu3" the print button
    const char *name[3]; // object name at levels A, B, C (empty: no item at that level)
    CertificateForm form;
};

const Item Items[] = {
    {"N55", {"N710", "N104", "N103"}, CertificateForm::Pp7},
    {"N11", {"N99", "N101", "N100"}, CertificateForm::Pp7},
    {"PopupMenu3", {"N713", "N713", "N713"}, CertificateForm::Pp7},
    {"N55", {"", "N217", "N217"}, CertificateForm::Pp2},
    {"N11", {"", "N218", "N218"}, CertificateForm::Pp2},
    {"PopupMenu3", {"", "N228", "N228"}, CertificateForm::Pp2},
};

void attach(classwin::ClassWindow &w)
{
    const int level = w.level().code().toInt() - 1;
    if (level < 0 || level > 2)
        return;
    for (const Item &it : Items) {
        const QString name = QLatin1String(it.name[level]);
        if (name.isEmpty() || !w.addItem(QLatin1String(it.menu), name, certificateFamily(w.level(), it.form).code))
            continue;
        const CertificateForm form = it.form;
        const bool design = QLatin1String(it.menu) == QLatin1String("N55");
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
    classwin::ClassWindow::addExtension(attach);
}

} // namespace printing::ui
