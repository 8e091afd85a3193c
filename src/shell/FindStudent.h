#pragma once
// Finding a student across every cohort of every level by number, identity number or name.

#include <QList>
#include <QString>
#include <QVariant>

namespace db {
class Database;
}
namespace school {
class Level;
}

namespace shell {

// One line of the result table TempStudent.
struct FoundStudent {
    QString idCode;    // IDCODE
    QString license;   // LICENSE
    QString sclink;    // SCLINK
    QString calName;   // Sname || Fname || ' ' || Lname
    QString scYear;    // cohort year of the table, four digits
    QString className; // class of the cohort in the academic year ("ป.4"), or the level's last class
    QString room;      // that class's room, or "-"
    QVariant number;   // that class's number, or NULL
};

// The class a cohort is in during an academic year, with the room and number columns of that
// class ("Room04", "No_04"); when the cohort is not in its level that year: the level's last
// class with empty column names.
struct CohortClass {
    QString className;
    QString roomColumn;
    QString numberColumn;
};
CohortClass cohortClassIn(const school::Level &level, int cohortYear, int academicYear);

// Searches the student table of every cohort of every level for `text` (trimmed of blanks,
// pasted invisible ones too) in LICENSE, IDCODE, Sname, Fname or Lname and rebuilds the temporary
// table TempStudent with the matches: cohort years ascending, level 1, 2, 3 within a year, stored
// order within a table. The text is matched literally ('%', '_' and apostrophes are plain
// characters), as typed and as the readers store numbers (Thai digits as Arabic ones, an
// identity number without the blanks and dashes between its groups); an empty text does nothing
// and returns -1. Returns the number of rows found.
int searchStudents(db::Database &db, const QString &text, int academicYear);

// The rows of TempStudent in insertion order (empty when it does not exist).
QList<FoundStudent> foundStudents(db::Database &db);

} // namespace shell
