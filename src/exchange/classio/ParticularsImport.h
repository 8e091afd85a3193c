#pragma once
// The particulars import of a class window: a file of student particulars, matched to the
// cohort's students by student number; students on record are updated field by field, others
// are added with the defaults every new student gets. The targets are the class window's field
// labels (the Thai captions of the particulars, the column name of every other field).

#include "classwin/Students.h"
#include "curriculum/Cohort.h"
#include "formats/StringGrid.h"

#include <QList>
#include <QString>
#include <QStringList>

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
// Every label is a candidate of the proposal ("SCLINK" and "DEST" map to their columns too).
void proposeParticulars(formats::StringGrid &grid, const QList<ParticularField> &fields);

struct ParticularsOutcome {
    bool studentNumberFound = false;
    int updated = 0;
    int added = 0;
    int refusedValues = 0; // cells a field could not take (no number for a number field)
    QString lastSclink;    // the student written last
    QStringList updatedNumbers; // student numbers of the students on record written, in file order
    QStringList addedNumbers;   // student numbers of the students added
    bool textMayBeUtf8 = false; // the file's text looks like UTF-8 read as CP874
    // The Thai summary shown when the import ends.
    QString summary() const;
};

// How many different student numbers of the data rows are not on record (students the import
// would add); 0 without a student-number column.
int newStudentCount(db::Database &db, const curriculum::Cohort &cohort, const formats::StringGrid &grid);

// Writes every data row: the student of that number (compared whole, without regard to case)
// is updated, or a new student is added (classwin::addStudent with the plan `chooser` picks,
// asked once) and then updated. Every mapped column is written, an empty cell empties the field;
// a key (SCLINK, STD_ID) is never changed. Level A trims the targets and the values; levels B and
// C take them as they are. One transaction: on error nothing is written and the error reaches
// the caller.
ParticularsOutcome importParticulars(db::Database &db, const curriculum::Cohort &cohort, const formats::StringGrid &grid,
                                     const classwin::PlanChooser &chooser, core::Progress *progress = nullptr);

} // namespace exchange
