#pragma once
// The curriculum commands of the class window: the grade-entry menus under "บันทึกผลการเรียน"
// (one sub-menu per class or class-term, one item per subject), the editors of the Tools menu
// (plans, learning areas, subjects, activities) and the commands of "เปลี่ยน" that bring the
// students' rows in line with the template (re-apply, learning areas, order, names).

#include <QString>

#include <functional>

namespace core { class Prompter; }

namespace classwin { class ClassWindow; }

namespace curriculum::ui {

// Registers attachCurriculumCommands with every class window (ClassWindow::addExtension).
void installCurriculumCommands();

// Adds the items to one opened window and builds its grade-entry menus.
void attachCurriculumCommands(classwin::ClassWindow &window);

// The recompute-all command ("คำนวณผลการเรียนใหม่ทั้งหมด": level A under "เครื่องมือ", levels
// B and C under "เครื่องมือ" > "คำนวณ"; ids::RecomputeItem): asks its question, recomputes every enrolled student
// in one transaction and refreshes the list. Keeping the script for the maker's group never
// stops the run. Returns whether the averages were recomputed.
bool recomputeAll(classwin::ClassWindow &window);

// The O-NET set command of "4", "5" or "8" subjects (see ClassRecord::switchONetSet), behind
// the please-wait window.
bool switchONetSet(classwin::ClassWindow &window, const QString &set);

// Rebuilds the window's grade-entry sub-menus from the cohort's template (the
// record window calls it again after storing a student's rows as the template). A database
// error is shown and leaves the menus empty.
void rebuildGradeMenus(classwin::ClassWindow &window);

} // namespace curriculum::ui
