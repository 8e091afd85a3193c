#pragma once
// Small dialogs of the student commands: the study-plan choice and level A's common-problems
// fixer.

#include "classwin/ProblemFixer.h"
#include "classwin/Students.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QListWidget;
class QRadioButton;

namespace classwin {

// "แผนการศึกษา": the cohort's plans, "เลือก" takes the plan under the cursor, "ออก" leaves.
class PlanDialog : public QDialog {
    Q_OBJECT
public:
    PlanDialog(const QList<StudyPlan> &plans, QWidget *owner = nullptr);
    std::optional<StudyPlan> chosen() const;
    QListWidget *list() const { return m_list; }
    // Shows the dialog modally; the chosen plan, or nothing when left.
    static std::optional<StudyPlan> choose(QWidget *owner, const QList<StudyPlan> &plans);

private:
    QList<StudyPlan> m_plans;
    QListWidget *m_list;
};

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
