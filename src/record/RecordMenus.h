#pragma once
// The two right-click menus of the record window and its set-as-default command, without
// the window: what the choice dialog's results do to the student's rows, to the class's default
// record, to the other students and to the cohort's curriculum template.
//
// Every bulk change runs in one transaction: it is written whole or not at all, and a database
// error reaches the caller (the window shows it) with nothing changed. Values are always bound.

#include "curriculum/Cohort.h"
#include "curriculum/SubjectTemplate.h"
#include "record/RecordLevel.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <utility>

namespace db {
class Database;
class Dataset;
}

namespace record {

class RecordData;

// Results of the choice dialog ChoiceDialog (its buttons from the top).
enum MenuResult { ToDefault = 1, ToAll = 6, ToSamePlan = 30, ToSamePlanEmpty = 40, Other50 = 50, MenuExit = 2 };

// ---------------------------------------------------------------- field menu

// A control that carries the field menu and what it stands for.
struct WiredField {
    enum Kind {
        Number,   // NOBOOK, NOBILL: never copied to the default record, no emptiness test
        Text,     // copied as text; result 40 only where the field is empty
        Percent,  // LETPERCENT: copied as a value; an empty text is NULL for result 6, '' otherwise
        Rich,     // STUDY, MEMO: the student's value as it is; no emptiness test
        CheckBox, // CGPA0n, PGPA0n: '1' or '0' for results 6 and 30, nothing for result 40
        None,     // the back page's year boxes and the test percentage: the menu shows, nothing is set
    };
    QString field;
    Kind kind = None;
    bool recompute = false; // the class's averages are computed again after a bulk write
};
// The wired control of that name (nothing for a control without the menu).
std::optional<WiredField> wiredField(const QString &control);
// Every control name that carries the field menu.
QStringList wiredControls();
// Levels B and C: what the field menu of a control bound to `field` does; nothing for a field
// without the menu.
std::optional<WiredField> wiredTermField(const QString &field);

// Result 1: the control's field of the student into the default record (a row appended when
// it has none), posted. The book and number fields, check boxes and the controls without a
// field only post the default row. A value the field's reader refuses leaves the default record
// as the table holds it (nothing of the copy pending) and throws.
void copyFieldToDefault(const WiredField &w, db::Dataset &student, db::Dataset &defaults);

// The field's caption as the registrar reads it ("ป.2 ปีการศึกษา", "สัญชาติ", "ไม่คำนวณ ป.3").
QString fieldCaption(const RecordLevel &level, const WiredField &w);
// The question of results 6, 30 and 40 for the current student: the field's caption, the value
// `text` (what the control shows; "1"/"0" for a check box) as fieldMenuValue reads it, that is as
// the others get it ("๒๕๖๗" is named "2567"), who gets it and whose value it is:
// "ต้องการ กำหนด "ป.2 ปีการศึกษา" เป็น "2567" ใช้กับนักเรียนทุกคน\n(ค่าจากข้อมูลของ …)".
// db::RefusedValue when the reader refuses the value.
QString fieldMenuQuestion(int result, RecordData &data, const QString &caption, const WiredField &w,
                          const QString &text);
// What the bulk write did to the other students: "กำหนด "ป.2 ปีการศึกษา" ให้นักเรียนอีก 44 คนแล้ว",
// or that nobody changed.
QString fieldAppliedMessage(const QString &caption, int changed);

// The value results 6, 30 and 40 give the others: `text` (the student's own value of a remark;
// an empty percent is NULL for result 6), read by the field's column reader (db::RefusedValue
// when it refuses it).
QVariant fieldMenuValue(RecordData &data, const WiredField &w, int result, const QString &text);

// Results 6, 30 and 40: `text` (what the control shows; "1"/"0" for a check box), read by the
// field's column reader (db::RefusedValue when it refuses it), into the same field of every
// enrolled student (STATUS "นักเรียน") of the cohort, of those with the
// student's plan (30, 40), and for 40 only where the field is still empty (NULL or ''). One transaction
// with the recomputation of the class's averages where the field asks for it. Returns the
// number of students whose value changed (those who held it already are not counted); nothing
// is run when the control sets nothing.
int applyFieldToStudents(RecordData &data, const WiredField &w, int result, const QString &text);

// ---------------------------------------------------------------- grid menu

// The caption of the delete button for the grid's current row.
QString gridDeleteCaption(const QString &edcode, const QString &dest);
// The question before the student's plan is changed to the chosen one.
QString planChangeQuestion(const QString &oldName, const QString &newName);

// The grid commands take the number of the view the grid shows (RecordLevel numbering).
// Result 1 for the student: which grid, from which plan, and the plan his row takes with it.
struct GridRecreation {
    int grid = 0;
    bool deleteOld = true; // false (level B's "ไม่ลบ") merges the template into his rows
    QString plan;          // the plan whose template is applied; null: the student's own, trimmed
    // Stored in the student's row (code, name) in the same transaction, before the rows.
    std::optional<std::pair<QString, QString>> newPlan;
};
// Asked with the results that would go; true goes on.
using LossAnswer = std::function<bool(const QList<curriculum::LostResult> &losing)>;
// Result 1: the grid's rows of the student made afresh from the plan's template (subject rows
// keep the scores of subjects the plan still lists; level C keeps graded rows it no longer
// lists), through the same loss check as the class window's re-apply
// (curriculum::applyCheckingLosses): when results would go (subjects the template no longer has,
// activities made afresh) `accept` is asked with them first, and on no nothing changes. Then in
// one transaction the new plan and the rows (the learning-area grid's rows all replaced), and
// after it his averages again. Returns false when nothing was done (no student, no such grid,
// or declined). A db::Error reaches the caller with nothing changed.
bool recreateGridRows(RecordData &data, const GridRecreation &what, const LossAnswer &accept);
// What a deletion of the grid menu would remove: its rows and how many of them hold a grade.
struct GridDeletion {
    int rows = 0;
    int graded = 0;
};
// The rows result 6 deletes for the grid's current row, and result 50 for the student's view.
GridDeletion subjectEverywhereDeletion(RecordData &data, int grid);
GridDeletion studentRowsDeletion(RecordData &data, int view);
// The question asked (standing on No) before such a deletion: what goes and how many rows,
// "… จะลบ 17 รายการ ในจำนวนนี้มีผลการเรียนแล้ว 12 รายการ".
QString gridDeletionQuestion(const QString &what, const GridDeletion &d);
// Result 6: the grid's current subject (by code, else by name) deleted from the grid's table for
// every student; then the averages again. Nothing is deleted when the row has neither. Returns
// the number of rows deleted.
int deleteSubjectEverywhere(RecordData &data, int grid);
// Result 40: EduSort 1, 2, 3 … in the view's present order, each row saved with its rules. One
// transaction: on error nothing is changed and the view is read again.
void renumberGrid(RecordData &data, int grid);
// Result 50 of level C: the student's rows of the view's table deleted; then the averages again.
// Returns the number of rows deleted.
int deleteStudentRows(RecordData &data, int view);

// ---------------------------------------------------------------- set as default

// The question of the set-as-default command.
QString setAsDefaultQuestion();
// The student's particulars, years, decisions, weighting and remarks into the default record
// (a row appended when it has none), posted; all or, when a reader or the database refuses one
// of them, none: the default record stays as the table holds it and the error is thrown.
void copyStudentToDefault(const RecordLevel &level, db::Dataset &student, db::Dataset &defaults);
// The views of the student become the template of the plan in Edu_00: the plan's old
// template rows are deleted and one row per row of each view is written (sort number = its
// position in the view; class, term and kind of the view; subjects of levels B and C keep their
// own kind). One transaction: on error the old template stays and the error reaches the caller. Returns the number of rows written.
int saveViewsAsTemplate(RecordData &data, const QString &plan);

// ---------------------------------------------------------------- print menu and catalogue

// What a print item of the window prints: the pages ("หน้าแรก", "หน้าหลัง", "AB") and the copy
// ("ต้นฉบับ", "สำเนา"); nothing for another name.
struct PrintChoice {
    QString pages;
    QString copies;
};
std::optional<PrintChoice> printChoiceOf(const QString &item);

// The group of the subject catalogue a double click on a grid of `view` opens: activities,
// level A's basic or additional subjects, the subjects of levels B and C.
QString catalogueGroupOf(const RecordLevel &level, int view);

} // namespace record
