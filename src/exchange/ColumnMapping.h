#pragma once
// What every column-mapping import of a class window shares: the file loaded into a string grid
// (row 0 the target of each column, row 1 the file's headings, data from row 2, column 0 row
// numbers), targets proposed from the headings, the student-number column and the look-up of a
// student by his student number.

#include "formats/StringGrid.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace db {
class Database;
}

namespace exchange {

// The student-number target; score imports put it first in their target list.
inline const QString kStudentNumberTarget = QStringLiteral("เลขประจำตัวนักเรียน");
// Cell (0, 0) of the mapping grid in the score and school-MIS imports.
inline const QString kChooseTargetCaption = QStringLiteral("เลือกตัวแปรที่ต้องการ");
inline const QString kImportQuestion = QStringLiteral("ต้องการนำเข้าข้อมูล");
inline const QString kImportProgressCaption = QStringLiteral("กำลังย้ายข้อมูล");
inline const QString kNoStudentNumberMessage = QStringLiteral("ไม่พบ เลขประจำตัวนักเรียน");
// The heading of the student-number column in a School MIS file.
inline const QString kMisStudentNumberHeading = QStringLiteral("รหัสนักเรียน");

// First grid row of data.
constexpr int kFirstDataRow = 2;

// A file whose extension is ".csv" (any letter case) is comma-separated text; anything else is a
// workbook.
bool isCsvFile(const QString &fileName);
// Loads an import file into the grid: loadCsvIntoGrid for CSV files, loadWorkbookIntoGrid otherwise.
// Throws ReadError (the grid is then unchanged).
void loadImportFile(formats::StringGrid &grid, const QString &fileName);

// A heading or a target as the code reader reads it (core::readCode): trimmed, Thai digits as
// Arabic ones, an invisible character inside dropped and another blank a plain space; letter
// case kept. A sheet's heading names a target when their keys are equal.
QString headingKey(const QString &text);
// The plain proposal: every column whose heading's key equals a candidate's gets that candidate
// in the target row. Other columns keep what row 0 held.
void proposeTargets(formats::StringGrid &grid, const QStringList &candidates);
// The School MIS headings: "รหัสนักเรียน" becomes the student-number column (its data cells lose
// everything up to their last apostrophe); "code name" (code and name parted by any blank) maps
// to the target whose key equals the code's.
void proposeMisTargets(formats::StringGrid &grid, const QStringList &targets);

// The first column, from column 0, whose trimmed target is the student number; -1 when none.
int studentNumberColumn(const formats::StringGrid &grid);
// The status line of a selected cell: column + "/" + row + "/" + the column's target.
QString cellStatusText(const formats::StringGrid &grid, int col, int row);
// The chooser's label for a column: its heading + " ->>".
QString chooserLabel(const formats::StringGrid &grid, int col);

// The students of one Student table by student number: the one key of core::studentNumberKey
// (blanks and invisible characters, digits of other scripts, a spreadsheet's "3009.0" and the
// leading zeros of a number of digits make no difference; letters compared without regard to
// case). Two students on record under one key ("5002" and "05002") are not told apart by a guess:
// their number finds nobody and is shared().
class StudentIndex {
public:
    struct Student {
        qint64 id = 0;   // STD_ID
        QString sclink;  // trimmed
    };
    StudentIndex(db::Database &db, const QString &studentTable);
    // The one student on record (or added) under the number's key; nothing for a blank or
    // refused number, one not on record, and one that shared() names.
    std::optional<Student> find(const QString &number) const;
    // Whether two or more students on record share the number's key: a row of that number is
    // refused (sharedNumberNote) instead of being given to one of them or adding a third.
    bool shared(const QString &number) const;
    // Records a student added during an import.
    void add(const QString &number, const Student &student);

private:
    QHash<QString, Student> m_byNumber;
    QSet<QString> m_shared;
};

// The note refusing a row whose number two students on record share: "แถว 5: เลขประจำตัว
// นักเรียน 05002 ตรงกับนักเรียนมากกว่าหนึ่งคน".
QString sharedNumberNote(int row, const QString &number);

} // namespace exchange
