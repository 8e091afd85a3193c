#pragma once
// The one shape of a print job. Each printed form is a small class (PrintForm) that names its
// template family and built-in template, stages its work tables and binds them into the
// template; runPrintJob() does the rest the same way for every form:
//
//   1. the request: the family and its seed folder, the user group, preview or designer;
//   2. the template choice (the library "แบบพิมพ์"), before the form asks or writes anything: a
//      cancelled choice or a stored template the engine cannot read ends the job with nothing
//      written;
//   3. the form's own questions (the sort order, a date): PrintForm::prepare;
//   4. staging: the work tables (PrintForm::stage), false when there is nothing to print;
//   5. binding (PrintForm::bind), then the preview with its export, or the designer.
// An error any step throws is told as the form's failure() with the error's text on the next
// line; nothing is shown then.
//
//   Pp6Form form(window, classTerm);              // a form of a class window
//   printing::ui::runPrintJob(form, window, design);
//   printing::ui::runPrintJob(form, {ctx, parent, &prompter, PrintAction::Preview});

#include "printing/PrintContext.h"
#include "printing/TemplateStore.h"
#include "printing/ui/PrintCall.h"
#include "report/Report.h"

#include <QByteArray>
#include <QString>

class QWidget;

namespace classwin { class ClassWindow; }
namespace core { class Prompter; }

namespace printing::ui {

// What one run of a form is working with; handed to each of the form's steps.
struct PrintJob {
    PrintContext context;
    PrintRequest request;
    report::Report report; // the built-in template, replaced by the one chosen from the store
    LoadOutcome loaded;    // what the choice came to
    QWidget *parent = nullptr;

    // The job opens the designer rather than the preview (the Design action or the designer group).
    bool toDesigner() const;
};

class PrintForm {
public:
    virtual ~PrintForm() = default;

    // The family of the store the form's templates are kept in (`FormCODE` and seed folder).
    virtual TemplateFamily family() const = 0;
    // The template the program carries for the form: what prints when the store gives nothing
    // else, and what seeds an empty family whose folder is missing.
    virtual QByteArray builtInTemplate() const = 0;
    // The form's changes to the request: the template's source, the title, whether the library
    // shows for a family of one template.
    virtual void shapeRequest(PrintRequest &request) const { (void)request; }
    // What a failure is told as, and the title of its message box (empty: the program's name).
    virtual QString failure(const PrintJob &job) const;
    virtual QString failureTitle() const { return {}; }

    // After the template is chosen and before anything is written: the form's own questions.
    // False ends the job with nothing done.
    virtual bool prepare(PrintJob &job)
    {
        (void)job;
        return true;
    }
    // Writes the form's work tables. False when there is nothing to print (the form has told the
    // user why) or the user stopped.
    virtual bool stage(PrintJob &job) = 0;
    // Binds what was staged; returns the report to show: job.report, or a copy the form keeps.
    virtual report::Report &bind(PrintJob &job) = 0;
};

// Where a job runs.
struct PrintSite {
    PrintContext context;
    QWidget *parent = nullptr;             // over which the job's dialogs show
    core::Prompter *failures = nullptr;    // told the failures; null: message boxes over parent
    PrintAction action = PrintAction::Preview;
};

// Runs the form's job (see above). True when the preview or the designer was shown.
bool runPrintJob(PrintForm &form, const PrintSite &site);
// The same from a class window: its context, over the window, failures in message boxes.
bool runPrintJob(PrintForm &form, classwin::ClassWindow &window, bool design);

} // namespace printing::ui
