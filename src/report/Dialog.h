#pragma once
// Dialog pages (`TfrxDialogPage`) of a template are shown before the pages are built. The logic
// hands each visible dialog page to a DialogRunner: the windows library builds a Qt dialog from
// it (report::ui::QtDialogRunner); tests pass their own runner that sets values and presses
// buttons.

#include <QString>

namespace report {

class Object;

// The report's side of a shown dialog: the runner calls the script's handlers through it.
class DialogEvents {
public:
    virtual ~DialogEvents() = default;
    // Runs the handler `handler` (an `OnClick`, `OnActivate`, ... attribute value) for `sender`.
    // Controls read and write their state in the objects' attributes (`Text`, `Checked`), so a
    // runner copies its widgets' state into the objects before firing and back after.
    virtual void fire(const QString &handler, Object *sender) = 0;
};

class DialogRunner {
public:
    virtual ~DialogRunner() = default;
    // Shows the dialog page and returns true when it was closed with OK (a button whose
    // `ModalResult` is 1), false when it was cancelled.
    virtual bool run(Object *dialogPage, DialogEvents &events) = 0;
};

// ModalResult values of the platform's buttons.
constexpr int kModalOk = 1;
constexpr int kModalCancel = 2;

} // namespace report
