#pragma once
// A class window's students: making a new student of the open cohort and level, and deleting
// one with every row of his key.

#include "curriculum/Cohort.h"
#include <QList>
#include <QPair>
#include <QVariant>
#include <QString>
#include <functional>
#include <optional>

namespace db { class Database; }

namespace classwin {

// The keys a new student row is given.
struct StudentKeys {
    QString sclink; // "00000" pattern
    QString nobill; // "000000" pattern
    QString nobook; // book of the row with the numerically greatest NOBILL; empty when none
};

// Largest + 1 by numeric value over the digit-only values of the cohort's Student table (all
// rows, whatever a list filter shows): "000120" and "99" give NOBILL "000121" and the book of
// "000120". Throws school::KeyOverflow beyond "99999" / "999999".
StudentKeys nextStudentKeys(db::Database &db, const curriculum::Cohort &cohort);

struct StudyPlan {
    QString code; // PLLINK
    QString name; // DEST
};

// The cohort's plans in their stored order; an empty plan table first gets the regular plan
// "0001" "สามัญ".
QList<StudyPlan> studyPlans(db::Database &db, const curriculum::Cohort &cohort);

// Asks the user to pick one of several plans; nullopt when he leaves without choosing.
using PlanChooser = std::function<std::optional<StudyPlan>(const QList<StudyPlan> &)>;

// The plan of a new student: the only plan without asking; else the chosen one; else "0001"
// "สามัญ" whether or not that plan exists.
StudyPlan choosePlan(const QList<StudyPlan> &plans, const PlanChooser &chooser);

// Adds a new student of `plan` and returns his key: the keys above, status "นักเรียน",
// placeholders (FNAME "ใหม่", FSNAME "นาย", MSNAME "นาง"), the cohort defaults of
// Student_Default's first row, no grade left out or unprinted, and his subject and
// learning-area rows from the plan's templates; rows that other tables of the cohort still held
// under the key (left by an earlier student of that key) are removed first. One transaction: on error nothing is written
// and the error reaches the caller.
QString addStudent(db::Database &db, const curriculum::Cohort &cohort, const StudyPlan &plan);

// `count` new students of `plan` as addStudent adds them one after another (the keys of each
// following from the one before), their rows written many a statement. One transaction. Returns
// their row ids and keys in order.
struct NewStudent {
    qint64 id = 0; // STD_ID
    QString sclink;
};
QList<NewStudent> addStudents(db::Database &db, const curriculum::Cohort &cohort, const StudyPlan &plan, int count);

// The columns of a new student's row as addStudent writes them (SCLINK first).
QList<QPair<QString, QVariant>> newStudentValues(db::Database &db, const curriculum::Cohort &cohort, const StudyPlan &plan);
// The cohort defaults every new student starts with (date of entry, previous school, class
// years, decisions, memos …) from Student_Default's first row; nothing when there is no row.
QList<QPair<QString, QVariant>> cohortDefaultValues(db::Database &db, const curriculum::Cohort &cohort);
// A new student's subject and learning-area rows from his plan's templates, after removing what
// other tables still held under the key. One savepoint.
void giveNewStudentRows(db::Database &db, const curriculum::Cohort &cohort, const QString &sclink, const QString &plan);
// Said, followed by the database's reason, when a new row of the student list cannot be saved
// because his subject rows could not be made with it (neither is written).
inline const QString NewStudentRowsFailed = QStringLiteral("สร้างรายวิชาของนักเรียนใหม่ไม่สำเร็จ จึงไม่ได้บันทึกนักเรียนคนนี้\n");

// Deletes the student of `sclink` with his rows of every table of the cohort and level
// (subjects, learning areas, national tests, photo, English particulars, and any other table of
// the cohort that carries SCLINK); the cohort defaults, plans and templates are left alone.
// One transaction: on error nothing is deleted. Returns the number of student rows deleted.
// No file is touched: the student's rich texts live in his rows.
int deleteStudent(db::Database &db, const curriculum::Cohort &cohort, const QString &sclink);

// Deletes one row of the student list (by STD_ID) and, unless another row of the list holds
// the same key, his rows of every table of the cohort as deleteStudent does. One transaction.
// Returns whether the row was there.
bool deleteStudentRow(db::Database &db, const curriculum::Cohort &cohort, qint64 stdId);

// Another student of the cohort who holds the student number (compared as core::studentNumberKey
// reads both: "๐๐๑๒", "0012" and "12" pasted with blanks are one number; a blank one is
// nobody's): his name and key, for the warning given when a number is typed. `sclink` is the
// student being edited, whose own rows do not count.
struct NumberHolder {
    QString sclink, name;
};
std::optional<NumberHolder> studentNumberHolder(db::Database &db, const curriculum::Cohort &cohort, const QString &license,
                                                const QString &sclink);
// The question before a student is deleted, naming him by number and name:
// "ต้องการลบข้อมูล เลขประจำตัว 6002 เด็กหญิงสมศรี รักเรียน …".
QString deleteStudentQuestion(const QString &license, const QString &name);

// The warning: "เลขประจำตัวนักเรียน … ซ้ำกับ …".
QString duplicateNumberMessage(const QString &license, const NumberHolder &holder);

// Every table of the cohort and level, other than the student list, that holds rows per
// student key: the cohort tables the program makes and any further table of the cohort's name
// prefix with a SCLINK column (the cohort's own defaults, plans and templates excluded).
QStringList studentRowTables(db::Database &db, const curriculum::Cohort &cohort);

// The one-per-student detail rows a student has once the list passes over him: exactly one
// national-test row, and on level B exactly one English-particulars row (the first kept; a new
// one carries the student's SCLINK, IDCODE and LICENSE). One savepoint. Returns whether a row was
// added or removed.
bool keepDetailRows(db::Database &db, const curriculum::Cohort &cohort, const QString &sclink);
// The same for many students at once (a class an import adds), without reading the tables once
// per student. One savepoint.
void keepDetailRows(db::Database &db, const curriculum::Cohort &cohort, const QStringList &sclinks);

} // namespace classwin
