#pragma once
// The particulars import of a class window: a file of student particulars, matched to the
// cohort's students by student number; students on record are updated field by field, others
// are added with the defaults every new student gets. The targets are the class window's field
// labels (the Thai captions of the particulars, the column name of every other field).

#include "classwin/Students.h"
#include "core/ValueReaders.h"
#include "curriculum/Cohort.h"
#include "formats/StringGrid.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace core {
class Progress;
}
namespace db {
class Database;
}

namespace exchange {

struct ParticularField {
    QString label;  // what a heading or a target names
    QString column; // the Student column it writes
};

// The captioned particulars of the level in the list's order, then every other column of the
// cohort's Student table under its own name.
QList<ParticularField> particularFields(db::Database &db, const curriculum::Cohort &cohort);
// The chooser's list: the labels that differ from their column's name.
QStringList particularTargets(const QList<ParticularField> &fields);
// Every label is a candidate of the proposal ("SCLINK" and "DEST" map to their columns too). A
// heading "เลขที่" alone is a class list's roll number: it is proposed as `rollNumberLabel` (the
// open class's "ป.2 เลขที่") when no heading names that field already, else as nothing; never
// as the PP1 document number.
void proposeParticulars(formats::StringGrid &grid, const QList<ParticularField> &fields,
                        const QString &rollNumberLabel = {});

// The heading of a class list's roll-number column.
inline const QString kRollNumberHeading = QStringLiteral("เลขที่");

// A birth date in one cell, mapped to the birth day: the day, the Thai month name and the
// Buddhist year it writes.
using BirthDate = core::ThaiDateParts;
// A whole date: "19/04/2558" or "19/4/2015" (day/month/year, Buddhist or Christian era, as a
// date cell of a workbook is read), "2015-04-19", or "19 เมษายน 2558", "19 เม.ย. 58"; Thai digits
// count as the digits they are. Nothing for any other text, and for a day that is no date.
std::optional<BirthDate> readBirthDate(const QString &text);

// What an import of the grid would do: the students on record it updates and those it adds (each
// different student number once; rows without a number, or with zeros only, name nobody).
struct ParticularsCount {
    int updated = 0;
    int added = 0;
};
ParticularsCount countParticulars(db::Database &db, const curriculum::Cohort &cohort, const formats::StringGrid &grid);
// The question before the import: "ต้องการนำเข้าข้อมูล" and what it will do.
QString particularsQuestion(const ParticularsCount &count);

struct ParticularsOutcome {
    bool studentNumberFound = false;
    int updated = 0;
    int added = 0;
    int refusedValues = 0; // cells a field could not take (no number for a number field)
    QStringList refusedCells; // "แถว 5: …" each of them with its row and why, in file order
    QString lastSclink;    // the student written last
    QStringList updatedNumbers; // student numbers of the students on record changed, in file order
    int unchanged = 0;          // students on record the file gives as they are
    QStringList keptBirthDates; // "แถว 5": rows whose birth date lacks a part, not written
    QStringList addedNumbers;   // student numbers of the students added
    QStringList unreadableDates; // "แถว 5: 31/02/2558": birth dates not written
    // "แถว 5: …": rows not written, their student number refused or shared, or the student they
    // would add given a name with a letter a Windows-874 file lost (his "?" is never written)
    QStringList refusedRows;
    bool textMayBeUtf8 = false; // the file's text looks like UTF-8 read as CP874
    // "แถว 5 ชื่อ": cells that give the stored text with "?" for the letters CP874 cannot hold
    // (a Windows-874 file of a name in Lao, Khmer or accented Latin); the stored text is kept.
    QStringList keptUnwritable;
    // The Thai summary shown when the import ends.
    QString summary() const;
};

// Writes every data row: the student of that number (compared whole, without regard to case;
// then with the zeros a spreadsheet drops, as the score import does) is updated, or a new student
// is added (classwin::addStudents with the plan `chooser` picks, asked once), updated, and given
// the detail rows the class window's list gives a new student (classwin::keepDetailRows).
// A student a Windows-874 file would add (formats::StringGrid::windows874) with a "?" in a line
// of text of his (a name, an address's line: the letter the file lost) is not added: each of his
// rows is listed in refusedRows, saying to save the file as .xlsx or UTF-8 and import it again.
// Every mapped column is written, an empty cell empties the field; a key (SCLINK, STD_ID) is
// never changed, nor a stored text that the cell gives without its leading zeros ("812345678"
// for "0812345678") or with "?" for the letters a CP874 file cannot hold ("Jos?" for "José";
// listed), nor an empty field by a blank cell (NULL, "" and blanks are no value
// alike), nor a memo or a picture by a blank cell (the export's placeholder " "). The birth
// date's day, month and year are one value: a whole date mapped to the birth day fills all
// three (one that cannot be read is listed and not written); a row that leaves one of the mapped
// parts empty writes none of them and is listed when it says something else of the date.
// Level A trims the targets and the values (and compares the stored text trimmed); levels B
// and C take them as they are, but for what every field write does: a line of text (a name,
// a religion) is stored as its column reads it (core::lineText). Only the students the file changes are written and counted as
// updated. One transaction: on error nothing is written and the error reaches the caller.
ParticularsOutcome importParticulars(db::Database &db, const curriculum::Cohort &cohort, const formats::StringGrid &grid,
                                     const classwin::PlanChooser &chooser, core::Progress *progress = nullptr);

} // namespace exchange
