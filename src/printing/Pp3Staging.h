#pragma once
// Staging of the graduates list (and of the certificate issuance report): the cohort's enrolled
// students are copied into the print work table `FrxStudent` in the chosen order and counted by
// sex; the list is then filled up with blank rows to whole sheets of 24 rows.
//
//   printing::clearWorkTables(db);
//   const printing::Pp3Counts n = printing::stagePp3Students(db, level, cohortYear, printing::pp3OrderText(200, {}));
//   printing::appendBlankStudents(db, printing::pp3Padding(n.all));

#include "school/Level.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace core { class Progress; }
namespace db { class Database; }

namespace printing {

// Rows of one printed sheet of the graduates list (front and back page).
constexpr int Pp3RowsPerSheet = 24;

// Modal results of the sort dialog "ปพ : 3 เรียนแบบ".
enum Pp3Sort { Pp3ByStudentNumber = 100, Pp3ByPp1Number = 200, Pp3ByIdCode = 300, Pp3AsListed = 400 };

// The order text (what follows "Order by") of a sort-dialog result: 200 the PP1 book and number,
// 300 the national identity number, 400 `listOrder` (the class list's current order, which may be
// empty), anything else the student number. Each number held as text is ordered by its length
// first, so "9" comes before "10".
QString pp3OrderText(int modalResult, const QString &listOrder);

struct Pp3Counts {
    int boys = 0;  // SEX "ชาย" (pasted blanks around it, core::isBlankChar, dropped)
    int girls = 0; // SEX "หญิง" (the same)
    int all = 0;   // every staged student, whatever SEX holds
};

// Appends the cohort's students whose STATUS is exactly "นักเรียน" (every room; with
// `finish` other than "All", only those whose Finish equals it, trimmed) to FrxStudent in the
// order `sortBy` (empty: the student number), and counts them. The order is over the values as
// their columns' readers read them (db::ReadCopies: a number kept as "๙" comes before "10"); the
// rows are staged as stored. One transaction; db::Error when the student table cannot be read;
// made outside any transaction.
Pp3Counts stagePp3Students(db::Database &db, const school::Level &level, const QString &cohortYear, const QString &sortBy,
                     const QString &finish = QStringLiteral("All"), core::Progress *progress = nullptr);

// A student of the cohort that the list leaves out, and why: his STATUS is not "นักเรียน".
struct LeftOutStudent {
    QString name;   // title, first and last name, then the student number in parentheses
    QString status; // as stored (blanks and all); "(ว่าง)" when blank
};
// The cohort's students whose STATUS is not exactly "นักเรียน", in student-number order.
QList<LeftOutStudent> pp3LeftOut(db::Database &db, const school::Level &level, const QString &cohortYear);

// The approval date of the list, from the approval dates ("วันอนุมัติการจบช่วงชั้น", FINISH) the
// staged students hold, each read as core::readWrittenDate reads a date ("31 มีนาคม 2567",
// "31 มี.ค. 69", "31/03/2567", "2024-03-31", "วันที่" and "พ.ศ." allowed): the date most of them
// hold (the latest of equals). A FINISH that holds something the reader refuses is noted (who,
// what it holds); when nobody holds a date and somebody holds such a text, the list has no date
// (its line prints blank: a guess would print a wrong approval). Nobody holding anything: `today`.
struct Pp3Approval {
    // A date alone is an approval without notes.
    // NOLINTNEXTLINE(google-explicit-constructor)
    Pp3Approval(const QDate &d = {}, const QStringList &n = {}) : date(d), notes(n) {}
    QDate date;        // invalid: the approval line prints blank
    QStringList notes; // one per refused FINISH, for the preview
};
Pp3Approval pp3Approval(db::Database &db, const QDate &today);
// One FINISH text read as a date; nothing for text that is no date (or blank).
std::optional<QDate> approvalDateOfText(const QString &text);

// Blank rows that fill `count` students up to whole sheets: 0 → 0, 23 → 1, 24 → 0, 25 → 23.
int pp3Padding(int count);
// Appends that many rows with every field empty to FrxStudent.
void appendBlankStudents(db::Database &db, int rows);

} // namespace printing
