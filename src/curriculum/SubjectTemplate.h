#pragma once
// Applying the cohort's subject template (Edu_00) to one student's rows of one target table, and
// the commands that apply it to every student.

#include "curriculum/BulkRun.h"
#include "curriculum/Cohort.h"
#include <QList>
#include <QString>
#include <functional>

namespace db { class Database; }
namespace core { class Progress; }

namespace curriculum {

// One application: the template rows of a plan, class (and term) and kind go to one student.
struct Application {
    QString target;    // target table suffix: "Edu_3A", "Edu_2C1", "Edu_AB"
    QString classText; // level A "ป.3"; levels B, C class and term "ม.2-1"; empty for "AV"
    QString kind;      // "A", "B" (level A), "C" or "AV"
    QString sclink;    // the student
    bool deleteOld = false; // delete mode ("ลบ"): the student's rows of that kind are made afresh
    QString grade;          // grade text for the rows the call creates ("ผ"); empty for none
    QString plan;           // the plan whose template rows are applied
};

// The merging application of the cohort's level. Rows of subjects still in the template keep
// their scores and grade (matched by code, else by name, letter case ignored); activities are
// made afresh. Level A follows the record window's rules (only rows of the kind, ordered by
// sort number, "ผ" only on rows with hours); level B takes the template's full marks; level C
// keeps graded rows the template no longer has. Runs in one savepoint: on error nothing has
// changed and the db::Error reaches the caller.
// In delete mode the rows that held a result (curriculum/Results.h) and whose result is not
// carried into a row of the new set are added to `lost`, and so is a row whose own result a
// carried one is written over (level A's row of the other kind of the same name, a row two old
// rows of one code or name both go into).
struct LostResult {
    QString sclink, table; // the student and the target table suffix
    QString code, name, grade;
};
void mergeTemplateRows(db::Database &db, const Cohort &cohort, const Application &app,
                       QList<LostResult> *lost = nullptr);

// Level A's replacing application (new students, learning areas): the student's rows of the
// kind (all his Edu_AB rows for "AV") are deleted and inserted afresh from the template;
// scores are not kept. Delete and insert run in one savepoint; on error nothing has changed
// and the db::Error reaches the caller.
void replaceTemplateRows(db::Database &db, const Cohort &cohort, const Application &app);

// A new student's rows: every class (and term) and kind of the level from the plan's template,
// and his learning areas (level A through the replacing application, levels B and C through the
// merging one). One savepoint: on error nothing has changed and the db::Error reaches the caller.
void applyTemplateToNewStudent(db::Database &db, const Cohort &cohort, const QString &sclink, const QString &plan);

// What the re-apply command (เปลี่ยน ... จากค่าเริ่มต้นให้นักเรียนทุกคน) was asked to do.
enum class ReapplyItem { Basic, Additional, Activities }; // Additional: level A only
struct ReapplyRow {
    bool apply = false;    // the class (and term) is re-applied
    bool passGrade = false; // activities: put "ผ" into the new rows
};

// Re-applies the template to every student (level C: enrolled students only) in delete mode for
// the ticked rows: six classes (level A ป.1-ป.6) or class-terms (B, C). For subjects the
// averages of every student touched are computed again afterwards. One transaction for the
// whole command: on error everything is rolled back and the outcome names the student. The
// results that went are added to `lost`.
BulkOutcome reapplyTemplates(db::Database &db, const Cohort &cohort, ReapplyItem item, const ReapplyRow (&rows)[6],
                             core::Progress *progress = nullptr, QList<LostResult> *lost = nullptr);

// The results the same re-apply would remove, found by running it and rolling it back; nothing
// changes. A db::Error reaches the caller.
QList<LostResult> reapplyLosses(db::Database &db, const Cohort &cohort, ReapplyItem item, const ReapplyRow (&rows)[6],
                                core::Progress *progress = nullptr);

// What an application of the template that may remove results came to.
struct CheckedApplication {
    BulkOutcome outcome;    // of the run, or of the trial when that failed
    bool declined = false;  // results would have gone and the answer was no: nothing changed
    QList<LostResult> lost; // the results the run removed
};
// The one way the template is applied where results may go, for every student (the class
// window's re-apply) or for one (the record window's rows made afresh): `apply` (which adds the
// results it removes to the list it is given) runs first on trial and is rolled back; when
// results would go, `accept` is given them, and on no nothing has changed. Then, in one
// transaction committed only when `apply` succeeds: `first` (when given; a change the trial does
// not need, such as the student's new plan), then `apply`. A db::Error reaches the caller with
// everything rolled back.
CheckedApplication applyCheckingLosses(db::Database &db,
                                       const std::function<BulkOutcome(QList<LostResult> &lost)> &apply,
                                       const std::function<bool(const QList<LostResult> &losing)> &accept,
                                       const std::function<void()> &first = {});
// The number of students among the lost results.
int lostStudentCount(const QList<LostResult> &lost);
// The question asked before such an application, counting and naming what would go:
// "…จะลบผลการเรียน N รายการ ของนักเรียน M คน", a line per student (lostResultsReport), and
// "ต้องการดำเนินการต่อหรือไม่" as its last paragraph.
QString reapplyLossQuestion(db::Database &db, const Cohort &cohort, const QList<LostResult> &lost);
// One line per student (student number and name: subjects with their grades).
QString lostResultsReport(db::Database &db, const Cohort &cohort, const QList<LostResult> &lost);

// Gives every student of the cohort his plan's learning areas afresh (kind "AV" into Edu_AB,
// delete mode; level A through the replacing application) and computes his averages again. One
// transaction, as above.
BulkOutcome learningAreasToAll(db::Database &db, const Cohort &cohort, core::Progress *progress = nullptr);

// Level A: replaces the learning-area rows of every plan in Edu_00 by the nine standard areas.
// One transaction; a db::Error reaches the caller with nothing changed.
void stdEduGroupNew(db::Database &db, const Cohort &cohort);

// A subject row of the template as the editor is about to save it.
struct TemplateRowEntry {
    qint64 id = 0; // STD_ID; 0 for a new row
    QString plan, cls, term, edcode, status;
};
// The type ("ประเภท") a row of the basic or additional subjects may take, trimmed and in capitals:
// the codes the editor's footnote lists, "A" (รายวิชาพื้นฐาน) and "B" (รายวิชาเพิ่มเติม); empty
// when the text is neither.
QString subjectTypeCode(const QString &typed);
// Why the row cannot be saved, empty when it can: with `typeChecked` a type other than "A" or
// "B" ("ประเภท "AB" ไม่ถูกต้อง ..."); a code that another row of the same plan, class and
// term already holds (letter case and blanks ignored) is told with that row's name, when the row
// is new or one of these four changed. A
// db::Error reaches the caller.
QString templateRowFault(db::Database &db, const Cohort &cohort, const TemplateRowEntry &row, bool typeChecked);

// Class text of row k (1-6) of the re-apply dialog: "ป.k"; "ม.g-t" (B), "ม.(g+3)-t" (C).
QString reapplyClass(const Cohort &cohort, int k);
// Target table of row k for subjects or activities.
QString reapplyTable(const Cohort &cohort, int k, bool activities);

} // namespace curriculum
