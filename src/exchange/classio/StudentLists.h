#pragma once
// New students from outside lists: the registration system's student workbook ("Regis") and the
// education office's Data Center list are first copied into a staging table of the academic year
// (Y_<year>_Regis, Y_<year>_DMC), then the students of each chosen class are moved into their
// cohort's student table; and the leavers of the previous level (ป.6, ม.3) are carried into the
// entry class of levels B and C.

#include "exchange/Spreadsheet.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace core { class Progress; }
namespace db { class Database; }

namespace exchange {

enum class StudentList { Regis, DataCenter };

// The fifteen classes in the chooser's order: อ.1-อ.3, ป.1-ป.6, ม.1-ม.6.
const QStringList &listClasses();
// "Y_" + academic year + "_Regis" / "_DMC".
QString stagingTableName(StudentList kind, int academicYear);
// The captions the chooser shows over the workbook's columns (index 0 = sheet column 1).
QStringList stagingCaptions(StudentList kind);

struct StagingResult {
    int rows = 0;             // staged rows
    QList<int> classCounts;   // per class of listClasses()
    int total() const;
};

// Drops and makes the staging table anew and stages every student line of the sheet, in one
// transaction; a staged row holds only what the list supplies (every other column NULL).
StagingResult stageStudentList(db::Database &db, StudentList kind, int academicYear, const SheetCells &sheet);

// The number of rooms of every class (the largest room number staged for it, 0 when none) into
// Std_StRoom's one row.
void writeRoomCounts(db::Database &db, const QString &stagingTable);

struct MoveOutcome {
    bool found = false;   // the class had staged rows ("ไม่พบข้อมูล" otherwise)
    QString cohortYear;   // the cohort the class belongs to in the academic year
    int added = 0;
    int updated = 0;      // found students whose particulars were written
    int kept = 0;         // found students left as they were (no-overwrite)
    int skipped = 0;      // rows without a student number
};

// Moves the staged students of one class into its cohort's student table in one transaction:
// matched by LICENSE (also as a five-digit zero-padded number), new students get the next key,
// "นักเรียน", plan "0001" and "สามัญ"; non-empty particulars are copied (for found students only
// without noOverwrite), with roomAndNumber also the class's room and number. The user's academic
// year is not changed.
MoveOutcome moveStagedClass(db::Database &db, const QString &stagingTable, const QString &classText, int academicYear,
                            bool noOverwrite, bool roomAndNumber, core::Progress *progress = nullptr);

struct CopyOutcome {
    bool sourceFound = false; // "ไม่พบแฟ้มข้อมูลเดิม" otherwise
    int added = 0;
    int updated = 0;
    int skipped = 0; // students who left before the end of the previous level
};
inline const QString NoFormerDataMessage = QStringLiteral("ไม่พบแฟ้มข้อมูลเดิม");

// Copies the previous level's leavers (ป.6 for level "2", ม.3 for level "3", of the academic year
// before) into the entry cohort's student table, matched by LICENSE, then sets the cohort's
// defaults (`defaults`: the one row of Student_Default), "นักเรียน" and an empty LeTGP. Level "2"
// takes only students whose status is "นักเรียน", level "3" also those who graduated; the
// previous level's per-class columns (rooms, numbers, years, per-term assessments) are not taken.
// One transaction.
CopyOutcome copyFromPreviousLevel(db::Database &db, const QString &levelCode, const QString &cohortYear, int academicYear,
                                  const QVariantMap &defaults, core::Progress *progress = nullptr);

// The date parts a list writes: "5 ม.ค. 55" → day "5", "มกราคม", year "2555" (a four-digit year
// kept as it is).
struct ThaiDateParts {
    QString day, month, year;
};
ThaiDateParts splitThaiDate(const QString &text);
// A Data Center date "d/M/yyyy" (Christian or Buddhist era); nothing when it is no date.
std::optional<ThaiDateParts> parseListDate(const QString &text);

} // namespace exchange
