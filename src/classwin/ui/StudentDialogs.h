#pragma once
// Level A's common-problems fixer dialog.

#include "classwin/ProblemFixer.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QRadioButton;

namespace classwin {

// "แก้ไขปัญหาที่พบบ่อย" (TOKProblemPP1A): three repairs with their tick boxes.
class ProblemFixerDialog : public QDialog {
    Q_OBJECT
public:
    explicit ProblemFixerDialog(QWidget *owner = nullptr);
    FixerChoice choice() const;
    QCheckBox *box(int n) const { return m_boxes[n - 1]; } // CheckBox1 … CheckBox9
    QRadioButton *oneToSix() const { return m_oneToSix; }
    // Shows the dialog modally; the ticked repairs, or nothing on Cancel.
    static std::optional<FixerChoice> ask(QWidget *owner);

private:
    QCheckBox *m_boxes[9];
    QRadioButton *m_oneToSix;
    QRadioButton *m_fourToSix;
};

} // namespace classwin
