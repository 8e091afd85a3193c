#pragma once
// The School MIS grade write-back (levels A and B): the web service hands out one CSV file per
// class and subject group, a line per student and a column per subject from the sixth field on;
// the program fills each subject column with the students' grades from the open cohort and
// writes the file beside itself as "<name>_Out.csv" (UTF-8 with a byte-order mark, CR LF).

#include "curriculum/Cohort.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace core { class Progress; }
namespace db { class Database; }

namespace exchange {

// One file as a grid: row r is line r (row 0 the header), every row as wide as the widest line.
struct MisGrid {
    QList<QStringList> rows;
    int columns = 0;
    QString cell(int col, int row) const { return rows.value(row).value(col); }
    void setCell(int col, int row, const QString &text);
};

// The class boxes of the dialog: level A "ป.1" … "ป.6" (term 0), level B "ม.1-1" … "ม.3-2".
struct MisClassBox {
    QString caption;
    int grade = 0; // within the level
    int term = 0;  // 0 on level A
};
QList<MisClassBox> misClassBoxes(const curriculum::Cohort &cohort);
// The boxes ticked when the dialog opens for the open class ("ป.3" ticks "ป.3"; level B's "ม.2"
// ticks both terms of ม.2).
QList<bool> misInitialTicks(const curriculum::Cohort &cohort, const QString &openClass);

// Reads a School MIS file: a byte-order mark decides the encoding, otherwise CP874; fields are
// split with the usual quoting rules (a quoted comma stays in its field). Throws ReadError.
MisGrid readMisFile(const QString &fileName);

// The student number a line carries: characters 2 to 6 of its third field, blanks trimmed.
QString misStudentNumber(const MisGrid &grid, int row);

struct MisFillOutcome {
    int columnsFilled = 0;  // subject columns whose code was found for a ticked class
    int cellsFilled = 0;
    int codesLookedUp = 0;       // subject codes of the header looked up in the catalogue
    QStringList unknownCodes;    // header codes the catalogue does not have
    int studentsLookedUp = 0;    // different numbers of the student lines of filled columns
    QStringList unknownStudents; // numbers matched by nobody, each once, sorted
    QStringList missingGrades;   // "<number> (<code>, <code>)": known students without a grade in those subjects
    bool textMayBeUtf8 = false;  // the file's text looks like UTF-8 read as CP874
    // What the fill could not do, in Thai; empty when every student line was filled.
    QString report() const;
};

// Fills the subject columns (sixth field on) from the cohort's grades for the ticked boxes.
// A header code beginning with "ก" (an activity) gives every student "ผ"; a code not in the
// catalogue, of an unticked class, or (level B) of a status other than A/B/C leaves its column
// as it was; so do students not found and empty grades. Values are bound. The grid is filled
// whole or not at all: on a database error it stays as it was and the error reaches the caller.
MisFillOutcome fillMisGrades(db::Database &db, const curriculum::Cohort &cohort, const QList<MisClassBox> &boxes,
                             const QList<bool> &ticked, MisGrid &grid, core::Progress *progress = nullptr);

// "<name>_Out.csv" beside the input: the name up to its first ".csv" (any case).
QString misOutputName(const QString &inputFile);
// Writes the grid: every row with all columns, fields joined by ",", a field holding a blank,
// a control character, a comma or a quote enclosed in quotes with inner quotes doubled, CR LF
// line ends, UTF-8 with a byte-order mark; replaces an existing file in one step. Throws
// WriteError.
void writeMisFile(const MisGrid &grid, const QString &outputFile);

// The header after "subject codes from the catalogue": every code of the cohort's plans once, by
// class, status and subject order, from the sixth column on (the grid's first five kept).
void fillMisHeaderFromCatalogue(db::Database &db, const curriculum::Cohort &cohort, MisGrid &grid);

} // namespace exchange
