#pragma once
// The school-wide summaries of the main window's report menu:
//   - grade distribution of one class (and term): per subject and room, how many current
//     students got each grade, with a total row per subject ("ทั้งหมด", last);
//   - GPA bands: per class (and term) of one academic year, students by their average in
//     0.00-1.50, 1.51-2.50, 2.51-3.50, 3.51-4.00;
//   - desirable characteristics: per class, the share of the students with a decision whose
//     decision is a pass (curriculum::decisionOf; a student never assessed is left out, not
//     counted as failed), and how many of the class's students were assessed.

#include "school/Level.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace db { class Database; }
namespace core { class Progress; }

namespace printing {

// ---- grade distribution

struct DistributionRequest {
    QString academicYear; // four digits, the year the user chose
    QString classText;    // "ป.1" … "ป.6", "ม.1" … "ม.6"
    int term = 1;         // 1 or 2; not used for ป.1 … ป.6
    QString filter;       // "ทั้งหมด", "ปรกติ", "LD" (the last two only where RankMemo exists)
};

// Template family and seed folder: level A / levels B and C.
QString distributionFamily(bool primary);
QString distributionFolder(bool primary); // relative to the data folder, ending with "/"

// The class's tables: cohort year from the academic year and the class's offset.
struct DistributionTables {
    QString cohortYear, subject, student, roomColumn, classCaption; // classCaption: "มัธยมศึกษาปีที่ 5"
};
DistributionTables distributionTables(const DistributionRequest &request);

// Whether the cohort's student table has the RankMemo column the "ปรกติ"/"LD" filter needs.
bool hasRankMemo(db::Database &db, const DistributionTables &tables);

// The one script that fills the temporary table TmpTableEDU (room rows, then the subject totals,
// then the percentage of grades 3 and above) and selects its rows: rooms by length then text,
// subjects by sort number; "ทั้งหมด" rows last.
QString distributionScript(const DistributionRequest &request, const DistributionTables &tables, bool withRankMemo);

// The columns of the result, in order.
QStringList distributionColumns();

struct DistributionResult {
    bool found = false;         // false: the subject table does not exist ("ไม่พบแฟ้มข้อมูล")
    QList<QVariantList> rows;   // distributionColumns()
};
// Runs the script (db::Error on failure). The header values stay with the caller.
DistributionResult runDistribution(db::Database &db, const DistributionRequest &request);

// The rows in the order of one result column (an index into distributionColumns()), rising or
// falling: counts and percentages as numbers, rooms as text numbers (by length, then text), other
// texts as text. Rows that compare equal keep their order.
QList<QVariantList> sortedDistributionRows(QList<QVariantList> rows, int column, bool descending);

// What the printout's dataset holds: the result's columns, then per row the eight grade counts
// as printed ("A0T" … "H4T", a blank for 0), their total "TotalT", the grades of 3 and above
// "S3T" and its percentage "PctT", and the same eleven summed over the row's room ("A0G" …
// "H4G", "TotalG", "S3G", "PctG") for the room's footer "รวม".
struct DistributionPrintRows {
    QStringList fields;
    QList<QVariantList> rows;
};
DistributionPrintRows distributionPrintRows(const DistributionResult &result);

// The result as the window's grid shows it: the titles (a line break between the two header
// lines) and, per row, the texts of the cells (counts blank for 0, the percentage with two
// decimals), then the totals row "รวม" of the subjects' totals over all rooms.
struct DistributionTable {
    QStringList titles;
    QList<int> columns; // per grid column, its index into distributionColumns()
    QList<QStringList> rows;
};
DistributionTable distributionTable(const QList<QVariantList> &rows);

// The grid as a workbook, one sheet; or one sheet per room ("ห้อง 1", …, "ทั้งหมด"), each with its
// own totals row. Throws core::UserError (Thai) when the file cannot be written; an existing file
// is replaced only by a complete workbook.
void writeDistributionWorkbook(const QString &path, const QList<QVariantList> &rows, bool sheetPerRoom);
// The grid as a CSV file (the program's one CSV format). Throws core::UserError (Thai).
void writeDistributionCsv(const QString &path, const QList<QVariantList> &rows);

// ---- the class walk of the GPA-band and characteristics summaries

struct ClassSlot {
    QString label;     // "ประถมศึกษาปีที่ 1", "มัธยมศึกษาปีที่ 1 เทอม 1 ", …
    QString classText; // "ป.1", "ม.1", …
    const school::Level *level = nullptr; // the class's level
    int offset = 0;    // cohort year = academic year + offset
    QString subject;   // subject-table suffix ("Edu_1A", "Edu_2A1", …)
};
// The eighteen classList in order, those of the ticked levels only.
QList<ClassSlot> classSlots(bool primary, bool lowerSecondary, bool upperSecondary);

// The band of an average (0-3), after rounding it to two decimals: 0.00-1.50, 1.51-2.50,
// 2.51-3.50, 3.51-4.00; -1 below 0 or above 4.
int gpaBand(double average);
// A count as the summaries show it: 0 is a single blank.
QString countText(int count);

struct SlotRow {
    QString label;
    QStringList values; // band counts (4), or the percentage and how many were assessed (2)
};
// Per slot whose student table exists: every student of the table (whatever his status) in the
// band of his units-weighted average of the slot's subject table (grades that are no number
// count as 0; no units: 0).
QList<SlotRow> gpaBands(db::Database &db, int academicYear, const QList<ClassSlot> &classList, core::Progress *progress = nullptr);
// Per slot whose student table exists: the share of passes (curriculum::decisionOf of QUDECIDE)
// among the students with a decision, formatted ",0.00" (0 a single blank), and "ประเมินแล้ว a จาก
// n คน" (with the decisions that say neither pass nor fail, when there are some); both empty for a
// class without students.
QList<SlotRow> characteristics(db::Database &db, int academicYear, const QList<ClassSlot> &classList,
                               core::Progress *progress = nullptr);

// The criteria note shown when the saved one is missing.
QString characteristicsNoteText();

} // namespace printing
