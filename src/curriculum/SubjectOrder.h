#pragma once
// Bringing the students' subject rows back in line with an edited template: sort numbers
// (levels A and C) and subject names (all levels).

#include "curriculum/Cohort.h"
#include "curriculum/MakerScript.h"
#include "curriculum/SubjectTemplate.h"
#include <QString>
#include <QStringList>

namespace db { class Database; }
namespace core { class Progress; }

namespace curriculum {

inline const QString kOrderCaption = QStringLiteral("เปลี่ยน การเรียงรายวิชา จากค่าเริ่มต้นให้นักเรียนทุกคน");
inline const QString kNamesCaption = QStringLiteral("เปลี่ยน ชื่อรายวิชาให้เหมือนโครงสร้าง ");

// The UPDATE that renumbers one student table (suffix) from the template: level A by the plan
// stored on the row, level C by the student's current plan. A row whose code has no template
// row gets no sort number.
QString renumberSubjectRowsSql(const Cohort &cohort, const QString &table);
void renumberSubjectRows(db::Database &db, const Cohort &cohort, const QString &table);

struct OrderOutcome : BulkOutcome {
    QStringList failedTables; // level C: tables that could not be renumbered (the others were)
};

// The order command for the ticked rows (classes at level A, class-terms at level C): subject
// tables first, then activity tables. Level A runs in one transaction and rolls back whole on
// error. Level C renumbers each table in its own savepoint: a failing table is left as it was,
// its statement is written to errorFolder + "Err_EduSortSubTable_" + template + ".txt" (when a
// folder is given) and the others go on. Progress: 12 steps.
OrderOutcome subjectOrderFromTemplate(db::Database &db, const Cohort &cohort, const bool (&ticked)[6],
                                      const QString &errorFolder = {}, core::Progress *progress = nullptr);

// The statements of the name command, per subject table in table order.
QStringList subjectNamesSql(const Cohort &cohort);
// The name command: every subject row takes the name of its code's template row in the
// student's plan (level B: only rows without a name, falling back to the name of the learning
// area). A row whose code has no template row keeps its name. One transaction; on error nothing
// has changed and the outcome says why. The script is kept for the maker's group.
BulkOutcome subjectNamesFromTemplate(db::Database &db, const Cohort &cohort, const MakerScript &script = {});

} // namespace curriculum
