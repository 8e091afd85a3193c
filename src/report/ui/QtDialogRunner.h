#pragma once
// Shows a template's dialog page (`TfrxDialogPage`) as a Qt dialog: labels, edits, check boxes,
// radio buttons, group boxes, combo boxes, memos and buttons at the template's places. A button's
// `OnClick` runs the script; `ModalResult` 1 closes with OK and 2 with Cancel.

#include "report/Dialog.h"

class QWidget;

namespace report::ui {

class QtDialogRunner : public report::DialogRunner {
public:
    explicit QtDialogRunner(QWidget *parent = nullptr) : m_parent(parent) {}
    bool run(report::Object *dialogPage, report::DialogEvents &events) override;
private:
    QWidget *m_parent;
};

} // namespace report::ui
