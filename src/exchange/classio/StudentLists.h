#pragma once
// New students from outside lists: the registration system's student workbook ("Regis") and the
// education office's Data Center list are first copied into a staging table of the academic year
// (Y_<year>_Regis, Y_<year>_DMC), then the students of each chosen class are moved into their
// cohort's student table; and the leavers of the previous level (ป.6, ม.3) are carried into the
// entry class of levels B and C.

#include "formats/Spreadsheet.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace core { class Progress; }
namespace db { class Database; }
namespace school {
class Level;
}

namespace exchange {

enum class StudentList { Regis, DataCenter };

// The fifteen classes in the chooser's order: อ.1-อ.3, ป.1-ป.6, ม.1-ม.6.
const QStringList &listClasses();
// "Y_" + academic year + "_Regis" / "_DMC".
QString stagingTableName(StudentList kind, int academicYear);
// The captions the chooser shows over the workbook's columns (index 0 = sheet column 1).
QStringList stagingCaptions(StudentList kind);

// Whether the sheet (the workbook's first) has the list's heading row: the registration system's
// captions in sheet row 2, the Data Center's in row 1, each column the import reads under its own
// caption (compared without regard to case and blanks; columns after the last are allowed).
// Throws ReadError with a Thai message naming the captions that differ otherwise.
void checkListLayout(StudentList kind, const formats::SheetCells &sheet);

// A student number that names nobody: empty, or zeros only ("00000", "๐๐๐๐๐", and "0" as a
// spreadsheet leaves it).
bool isNoStudentNumber(const QString &number);

// What the move did with one staged row.
struct RowFate {
    enum Kind {
        Added,
        Updated,
        Overwrote,
        Kept,
        Skipped,
        Shared
    } kind = Skipped; // Shared: two students on record have its number's key
    int earlier = 0; // Overwrote: the staged row (its number) that wrote the student before
};

struct StagingResult {
    int rows = 0;             // staged rows
    QList<int> classCounts;   // per class of listClasses()
    int total() const;
    int firstSheetRow = 0; // the sheet row (from 1) of staged row 1; staged row n is sheet row n - 1 + this
    // Student numbers found on more than one line: the number and its sheet rows (from 1).
    QList<QPair<QString, QList<int>>> duplicates;
    QHash<int, QString> duplicateClasses; // the class cell of each of those sheet rows
    // Date cells that could not be read: "แถว 7 (1003) วันเกิด: 31 xx 55".
    QStringList unreadableDates;
    QStringList refusedNumbers; // "แถว 5: "3009.5" …": student numbers refused, their lines staged without one
    // "แถว 8 (1007): "ม.7/1"": lines whose class cell names none of listClasses(), staged but
    // counted for no class and never moved.
    QStringList noClass;
    // Other cells their column's reader refuses ("แถว 6: เลขประจำตัวประชาชน IDCODE "12" ไม่ถูกต้อง: …"),
    // staged as not supplied, so a stored value stays.
    QStringList refusedValues;
    // The paragraphs the import's summary adds about the file, each under its own heading: the
    // numbers given twice with what the move did with each of their rows (`fates`, by staged
    // row, from every class moved; a row without one was not moved), and the unreadable dates.
    QStringList notes(const QHash<int, RowFate> &fates = {}) const;
};

// Checks the layout (checkListLayout, before anything is touched), then drops and makes the
// staging table anew and stages every student line of the sheet, in one transaction; a staged
// row holds only what the list supplies (every other column NULL). A composed particular (the
// address of the registration system's list, its date of entry) whose parts are all empty is
// not supplied.
StagingResult stageStudentList(db::Database &db, StudentList kind, int academicYear, const formats::SheetCells &sheet,
                               core::Progress *progress = nullptr);

// The number of rooms of every class (the largest room number staged for it, in Arabic or Thai
// digits; 0 when none) into Std_StRoom's one row. Returns the counts that changed.
struct RoomCountChange {
    QString classText;
    int before = 0;
    int after = 0;
};
QList<RoomCountChange> writeRoomCounts(db::Database &db, const QString &stagingTable);
// The summary's line on them: which counts changed, from what to what.
QString roomCountSummary(const QList<RoomCountChange> &changes);

struct MoveOutcome {
    bool found = false;   // the class had staged rows ("ไม่พบข้อมูล" otherwise)
    QString cohortYear;   // the cohort the class belongs to in the academic year
    int added = 0;
    int updated = 0;      // found students whose particulars were written
    int kept = 0;         // found students left as they were (no-overwrite)
    int skipped = 0;      // rows without a student number
    QStringList repeated; // numbers of rows that met a student an earlier row of the class wrote
    QStringList shared;   // numbers of rows not moved: two students on record share the number's key
    QHash<int, RowFate> fates; // what was done with each staged row of the class, by its number
    // "ชั้น ม.1: เพิ่ม … คน ปรับปรุง … คน …" and the numbers given twice.
    QString summary(const QString &classText) const;
};

// Moves the staged students of one class into its cohort's student table in one transaction:
// matched by the key of their number (core::studentNumberKey: "05002", "๐๕๐๐๒" and "5002.0"
// find a stored "5002", whose number is then kept as stored; a key two students on record share
// is given to neither, fate Shared), new students get the next key, "นักเรียน", plan "0001", "สามัญ" and the cohort's
// defaults for new students; non-empty particulars are copied (for found students only without
// noOverwrite), with roomAndNumber also the class's room and number. Rows without a number
// (isNoStudentNumber) are skipped. The user's academic year is not changed.
MoveOutcome moveStagedClass(db::Database &db, const QString &stagingTable, const QString &classText, int academicYear,
                            bool noOverwrite, bool roomAndNumber, core::Progress *progress = nullptr);

// The room counts (writeRoomCounts) and the move of each of `classes` (moveStagedClass, in the
// order given) in one transaction: a failure leaves the counts and every cohort as they were.
struct ListMove {
    QList<RoomCountChange> rooms;
    QList<QPair<QString, MoveOutcome>> classes;
};
ListMove moveStagedClasses(db::Database &db, const QString &stagingTable, const QStringList &classes, int academicYear,
                           bool noOverwrite, bool roomAndNumber, core::Progress *progress = nullptr);

struct CopyOutcome {
    bool sourceFound = false; // "ไม่พบแฟ้มข้อมูลเดิม" otherwise
    int added = 0;
    int updated = 0;      // students on record whose rows the copy changed
    int unchanged = 0;    // students on record the copy found as the previous level gives them
    QStringList repeated; // numbers of rows that wrote a student an earlier row of the level wrote
    int skipped = 0; // students who left before the end of the previous level
    QList<QPair<QString, int>> skippedByStatus; // their statuses, each with its count, in order met
    QStringList shared;                         // numbers not copied: two students of the entry class share their key
    // "นำเข้าข้อมูล N คน (เพิ่ม … ปรับปรุง … ไม่เปลี่ยน …)", the numbers given twice, and who was
    // skipped and why.
    QString summary() const;
};
inline const QString NoFormerDataMessage = QStringLiteral("ไม่พบแฟ้มข้อมูลเดิม");

// Copies the previous level's leavers (ป.6 for level B, ม.3 for level C, of the academic year
// before) into the entry cohort's student table, matched by the key of their number
// (core::studentNumberKey; a key two students of the entry class share copies nobody), then sets the cohort's
// defaults (`defaults`: the one row of Student_Default), "นักเรียน" and an empty LeTGP. Only
// students whose status is "นักเรียน" or "จบการศึกษา" come on (those who left or moved are
// skipped); the previous level's per-class columns (rooms, numbers, years, per-term assessments)
// are not taken. One transaction.
CopyOutcome copyFromPreviousLevel(db::Database &db, const school::Level &level, const QString &cohortYear,
                                  int academicYear, const QVariantMap &defaults, core::Progress *progress = nullptr);

} // namespace exchange
