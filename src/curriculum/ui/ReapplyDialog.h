#pragma once
// The options dialog of the re-apply commands (one per level): a warning
// and six rows of classes (level A) or class-terms (levels B and C), each with its box, the
// activities' "ใส่ "ผ" ให้ด้วย" box and the two "ทั้งหมด" boxes. The subject-order command uses
// it too (setOrderMode).

#include "curriculum/Cohort.h"
#include "curriculum/SubjectTemplate.h"

#include <QDialog>

class QCheckBox;
class QLabel;

namespace curriculum::ui {

// The menu captions of the re-apply items of the level.
QString reapplyCaption(const Cohort &cohort, ReapplyItem item);
// The warning of an item (lines joined by "\n").
QString reapplyWarning(const Cohort &cohort, ReapplyItem item);

class ReapplyDialog : public QDialog {
    Q_OBJECT
public:
    explicit ReapplyDialog(const Cohort &cohort, QWidget *owner = nullptr);
    // The re-apply item: caption, warning, box captions; the "ผ" column only for activities.
    void setItem(ReapplyItem item);
    // The order command: caption "ต้องการ " + caption, "รายวิชา" boxes, no "ผ" column.
    void setOrderMode(const QString &caption);
    QCheckBox *box(int number) const; // numbered as ids::reapply::box
    QLabel *warning() const { return m_warning; }
    // What the ticks ask for.
    void rows(ReapplyRow (&out)[6]) const;
    void ticked(bool (&out)[6]) const;

private:
    Cohort m_cohort;
    QLabel *m_warning;
    QCheckBox *m_boxes[21] = {};
};

} // namespace curriculum::ui
