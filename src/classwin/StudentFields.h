#pragma once
// The student list's calculated fields (names joined for the forms, birth day and month, the
// graduation date split in three, the age) and the Thai captions the list gives its columns.
// Shared by the class window's list, its print copy and the CSV export of the particulars.

#include "core/ValueReaders.h"
#include "db/Dataset.h"
#include "school/Level.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace classwin {

// The calculated fields of a level's student list, in declared order: CalName, CalSname,
// CalFname, CalMname, CalBDATE, CalLETPERCENT (a number), CalD, CalM, CalY, CalLETUNIT,
// CalEXTUNIT, and on level B CalOld.
QList<QPair<QString, db::FieldType>> studentCalculatedFields(const school::Level &level);
// Adds them to a dataset (before it opens).
void addStudentCalculatedFields(db::Dataset &ds, const school::Level &level);
// Display formats of the list's numbers, set on an open dataset (kept by later openings):
// CalLETPERCENT ",0.##;-,0.##; " (zero shows blank), LeTGP with two decimals.
void setStudentFieldFormats(db::Dataset &ds);
// Sets them on the row under examination (the dataset's onCalcFields); fields the dataset does
// not have are passed over.
void calcStudentFields(db::Dataset &ds, const school::Level &level, const QDate &today);

// "CalOld": the age from the birth day, Thai month name and Buddhist year to `today`, or
// "ข้อมูลไม่ครบ" when any part is missing, not a number or makes no date.
QString studentAge(const QString &bdate, const QString &bmonth, const QString &byear, const QDate &today);
inline const QString IncompleteData = QStringLiteral("ข้อมูลไม่ครบ");

// CalD, CalM, CalY from the graduation date text: the day, month name and Buddhist year of a
// date as core::readWrittenDate reads it ("15 มีนาคม พ.ศ. 2567", "31/03/2568", "31 มี.ค. 68"),
// else the text cut at its blanks ("2567" gives the year alone); the year is cut to yearSize
// characters (40 on level B, 4 on levels A and C).
struct FinishParts {
    QString day, month, year;
};
FinishParts splitFinish(const QString &finish, int yearSize);

// The captions of the list's particulars in position order (45 on level B, 43 on C, 65 on A).
// The PP1's book and number say they are the PP1's ("ปพ.1 เลขที่"): a class list's "เลขที่" is
// a roll number.
QList<QPair<QString, QString>> studentFieldCaptions(const school::Level &level);
// Gives a dataset's fields those captions and puts them first, in that order, after the first
// declared field; the other fields follow in declared order. Returns the field names in their
// new order (what the particulars export writes).
QStringList applyStudentFieldCaptions(db::Dataset &ds, const school::Level &level);

// The reader of a student column that reads its values: the reader of the kind the catalogue
// declares for the column (school::declaredColumnKind over the cohort's student table, then the
// class's subject list EDU, which holds the bare Room), so a text typed or imported ends as the
// field's write (db/ColumnKinds.h) ends it. A refusal names the field as the registrar knows it
// ("วันเกิด "45" ไม่ถูกต้อง: วันที่ต้องเป็นตัวเลข 1 ถึง 31"; LICENSE, BDATE, BMONTH, BYEAR and the
// rooms by their Thai names), another column as the field's write words it
// ("เลขประจำตัวประชาชน IDCODE "123" ไม่ถูกต้อง: …"). Nothing for a column of free text or one the
// catalogue does not know (its text is taken as it is). Every window and import that writes
// student fields asks here.
std::optional<core::ReadValue> readStudentValue(const QString &column, const QString &text);

} // namespace classwin
