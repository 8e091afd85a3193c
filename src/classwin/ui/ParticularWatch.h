#pragma once
// Tells the user, when they leave a student's birth day, month or year, national ID or first
// name, what cannot be right in it (classwin/Particulars.h). The user keeps the value or goes
// back to the field to correct it. A value the field's reader refuses (a day of 45, a year that
// is no Buddhist year, a national ID with a wrong check digit) is never written
// (classwin::readStudentValue).

#include "curriculum/Cohort.h"

namespace core { class Prompter; }
namespace db { class Database; class Dataset; }
namespace ui { class DataGrid; class FieldLink; }
class QWidget;

namespace classwin {

// For every checked field of a grid over the student table.
void watchParticulars(::ui::DataGrid *grid, db::Database &db, const curriculum::Cohort &cohort, core::Prompter &prompter);
// For one control bound to a field of the student table (the record windows' edits): the
// field's reader reads what is typed; the checks follow when the field is checked. "แก้ไข" puts
// the focus back into the control.
void watchParticular(::ui::FieldLink *link, QWidget *control, db::Database &db, const curriculum::Cohort &cohort,
                     core::Prompter &prompter);

} // namespace classwin
