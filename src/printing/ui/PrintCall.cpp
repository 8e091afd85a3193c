/*
 * Carries a print request from its template to the screen. printRequest gathers the settings,
 * loadTemplate decides which template the report holds, and showOrDesign opens the designer or the
 * preview; printReport chains the last two. The designer is reached through one process-wide
 * function that setDesignerOpener stores, and until it is set even design requests end in the
 * preview.
 */
#include "printing/ui/PrintCall.h"

#include "classwin/ui/ClassWindow.h"
#include "db/Database.h"
#include "db/Dataset.h"
#include "platform/OnlineState.h"
#include "platform/RemoteServer.h"
#include "printing/PrintFailures.h"
#include "printing/TemplateLibrary.h"
#include "printing/ui/TemplateLibraryDialog.h"
#include "report/Report.h"
#include "report/ui/PreviewWindow.h"
#include "ui/DataGrid.h"
#include "ui/MessageDialog.h"


namespace printing::ui {

namespace {
// A function-local static is created at first use, so the opener can be set or asked for at any
// point of start-up. It begins empty, which hasDesigner reports as false.
DesignerOpener &designerOpener()
{
    static DesignerOpener opener;
    return opener;
}
} // namespace

bool PrintRequest::designerGroup() const
{
    return userGroup.compare(QStringLiteral("VuzeDE3"), Qt::CaseInsensitive) == 0;
}

bool PrintRequest::makerGroup() const
{
    return userGroup.compare(QStringLiteral("^^^^^^"), Qt::CaseInsensitive) == 0;
}

PrintRequest printRequest(const PrintContext &ctx, const TemplateFamily &family, PrintAction action)
{
    PrintRequest r;
    r.templates = templateRequest(ctx.appPath(), family);
    r.userGroup = ctx.userGroup();
    r.schoolName = ctx.particulars().name;
    r.className = ctx.className();
    r.action = action;
    return r;
}

// A family not in the known list still gets a request: "X" becomes family X with the folder
// "Report/X/".
PrintRequest printRequest(const PrintContext &ctx, const QString &family)
{
    const TemplateFamily *known = findTemplateFamily(family);
    return printRequest(ctx, known ? *known : TemplateFamily{family, QStringLiteral("Report/%1/").arg(family)}, PrintAction::Preview);
}

void guardedPrint(QWidget *parent, const std::function<void()> &run)
{
    ::ui::MessagePrompter prompter(parent);
    tellFailures(prompter, [] { return QStringLiteral("พิมพ์ไม่สำเร็จ"); }, run);
}

void savePendingEdits(classwin::ClassWindow &w)
{
    // The order matters: the cell being typed in is committed first, so that the post below
    // includes it.
    if (::ui::DataGrid *grid = w.currentGrid())
        grid->commitPendingEdit();
    if (w.students().isEditing())
        w.students().post();
}

LoadOutcome loadTemplate(db::Database &db, const PrintRequest &request, report::Report &report, QWidget *parent)
{
    // Ordinary users of a built-in form keep the template already in the report and never see the
    // library.
    if (request.source == TemplateSource::BuiltIn && !request.designerGroup())
        return {true, 0, {}};
    // The program's own template the report holds, to tell a stored copy of it from the school's own.
    const QByteArray builtIn = report.root() ? report.toXml() : QByteArray();
    TemplateLibraryDialog::Options options;
    options.makerGroup = request.makerGroup();
    options.online = platform::isConnectedToInternet();
    options.schoolName = request.schoolName;
    const QString appPath = request.templates.appPath;
    // The path is captured by value, so the server can be made later without relying on the
    // request.
    options.server = [appPath] { return platform::makeRemoteServer(templateServerConfig(appPath)); };
    ::ui::MessagePrompter prompter(parent);
    LoadOutcome outcome = loadFromStore(
        db, request.templates, report, prompter,
        [&](const TemplateRequest &req) { return TemplateLibraryDialog::pick(db, req, options, parent); },
        request.pickAlways);
    // The transcript prints what its report holds, whether a stored template was chosen or not.
    if (request.source == TemplateSource::BuiltIn)
        outcome.loaded = true;
    // A stored template counts only if its XML differs from what the report held on entry;
    // choosing an identical copy leaves the mark off.
    report.setStoredTemplate(!outcome.name.isEmpty() && report.root() && report.toXml() != builtIn);
    return outcome;
}

bool showOrDesign(db::Database &db, const PrintRequest &request, report::Report &report, QWidget *parent,
                  const LoadOutcome &loaded)
{
    // The designer group gets the designer even when the request asks for a preview.
    const bool design = request.action == PrintAction::Design || request.designerGroup();
    if (design && designerOpener()) {
        designerOpener()(db, request, report, loaded, parent);
        return true;
    }
    const QString title = request.title.isEmpty() ? request.templates.family : request.title;
    // The job in the printer's queue names the form and its class.
    const QString job = request.className.isEmpty() || title.contains(request.className) ? title : title + QLatin1Char(' ') + request.className;
    return report::ui::showReport(report, parent, title, job, [&] { logOverflows(report, title); });
}

// Returns false without showing anything when no template was loaded.
bool printReport(db::Database &db, const PrintRequest &request, report::Report &report, QWidget *parent)
{
    const LoadOutcome loaded = loadTemplate(db, request, report, parent);
    if (!loaded.loaded)
        return false;
    return showOrDesign(db, request, report, parent, loaded);
}

void setDesignerOpener(DesignerOpener opener)
{
    designerOpener() = std::move(opener);
}

bool hasDesigner()
{
    return bool(designerOpener());
}

} // namespace printing::ui
