#pragma once
// The print call every form uses. A print command names its template family and the family's
// seed folder with each request (nothing is left in shared fields, so one window never prints
// with another window's family), hands over the report component that holds its built-in
// template, binds its datasets, and lets this call choose the template and show it:
//
//   printing::ui::PrintRequest req = printing::ui::printRequest(ctx, QStringLiteral("ปพ.3 : ป"));
//   report::Report rep;                       // may hold the form's built-in template
//   rep.bindDataset(...);                     // datasets survive loading another template
//   printing::ui::printReport(ctx.database(), req, rep, parentWidget);
//
// Or in two steps, when the binding depends on the template that was chosen:
//
//   if (!printing::ui::loadTemplate(db, req, rep, parent).loaded) return;   // nothing to print
//   ...bind datasets, set memos...
//   printing::ui::showOrDesign(db, req, rep, parent);
//
// Sources (PrintRequest::source):
// - Store: the family's stored template. An empty family is seeded first (after the question
//   "ต้องการ Reset แบบพิพม์ " + family) from the ".fr3" files of its folder or, when the folder is
//   missing, from the built-in template the report holds. The library dialog "แบบพิมพ์" then lets
//   the user choose (always, or only when the family has several rows: pickAlways). Nothing is
//   printed when the user chooses none.
// - BuiltIn (the PP1 transcript): prints the template the report holds; only the designer user
//   group ("VuzeDE3", any case) first offers the store's templates, and then prints whatever the
//   report holds, chosen or not.
// Action (PrintRequest::action): Preview shows the preview window; Design opens the report
// designer (the "แบบพิมพ์" buttons and "กำหนดค่าการพิมพ์" menus). The designer user group always
// gets the designer instead of the preview. Until a designer is registered with
// setDesignerOpener(), the preview is shown in its place.

#include "printing/PrintContext.h"
#include "printing/TemplateStore.h"

#include <QString>
#include <functional>

class QWidget;

namespace classwin { class ClassWindow; }
namespace db { class Database; }
namespace report { class Report; }

namespace printing::ui {

enum class TemplateSource { Store, BuiltIn };
enum class PrintAction { Preview, Design };

struct PrintRequest {
    TemplateRequest templates;  // data folder, family (`FormCODE`) and its seed folder
    QString userGroup;          // the running user group
    QString schoolName;         // the school's name, written with templates pushed to the maker's server
    QString title;              // the preview's title; the family when empty
    QString className;          // the open class ("ป.6"), named in the print job with the title
    TemplateSource source = TemplateSource::Store;
    PrintAction action = PrintAction::Preview;
    bool pickAlways = true;     // show the library even when the family has one template

    bool designerGroup() const;  // userGroup is "VuzeDE3" (any case)
    bool makerGroup() const;     // userGroup is "^^^^^^" (any case)
};

// A request for a family of the store's table (found by its exact text) with the context's data
// folder, user group and school name. An unknown family gets the folder "Report/" + family + "/".
// (The forms of the class windows go through runPrintJob, PrintJob.h.)
PrintRequest printRequest(const PrintContext &ctx, const QString &family);
// The request of a family of the system (its code and seed folder) for the preview or the
// designer, with the context's data folder, user group, school name and open class.
PrintRequest printRequest(const PrintContext &ctx, const TemplateFamily &family, PrintAction action);

// Runs a print command. A database, report, user or other error it throws is told over `parent`
// as "พิมพ์ไม่สำเร็จ" with the error's message (printing::tellFailures); nothing is printed then.
void guardedPrint(QWidget *parent, const std::function<void()> &run);

// A change typed into the class window's list (a cell being edited, a row not yet posted) is
// saved, so a print made now shows it.
void savePendingEdits(classwin::ClassWindow &window);

// Step one: chooses the template (see Sources above) and loads it into `report`. For the BuiltIn
// source outside the designer group nothing is loaded and the result is "loaded" with an empty
// name: the report prints its own template. Messages go to message boxes over `parent`.
LoadOutcome loadTemplate(db::Database &db, const PrintRequest &request, report::Report &report, QWidget *parent);

// Step two: the preview, or the designer (Design action, designer group). `loaded` is what step
// one gave (the designer saves under that name). Returns false when a template or its script
// failed (already told to the user) or its own dialog was cancelled.
bool showOrDesign(db::Database &db, const PrintRequest &request, report::Report &report, QWidget *parent,
                  const LoadOutcome &loaded = {});

// Both steps. False when nothing was shown.
bool printReport(db::Database &db, const PrintRequest &request, report::Report &report, QWidget *parent);

// The report designer, registered by the designer's module at start: opens `report` for editing;
// saves go to the store under request.templates.family with the name `loaded.name`, through
// printing::ui::saveDesignedTemplate (SaveReportDialog.h: save, and save-as "บันทึกเป็น"); its open
// command loads through loadTemplate() with the same request.
using DesignerOpener = std::function<void(db::Database &db, const PrintRequest &request, report::Report &report,
                                          const LoadOutcome &loaded, QWidget *parent)>;
void setDesignerOpener(DesignerOpener opener);
bool hasDesigner();

} // namespace printing::ui
