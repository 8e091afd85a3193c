#pragma once
// The statements of a recompute of the derived grade values (GradePoints): which subject tables
// count, how the students, their subject rows and learning-area rows are read, and how the
// results are written.

#include "curriculum/Cohort.h"
#include "curriculum/GradePoints.h"
#include "db/Affinity.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace db {
class Database;
}

namespace curriculum::recompute {

// Whom a run computes: every enrolled student, one student (":sclink"), or the listed ones.
enum class Scope { All, One, Listed };

// A subject table the run counts: its grade (1-based) and the number of its leave-out flag CGPA0n.
struct Source {
    QString table;
    int grade;
    int flag;
};

// The statements of a run. Each subject row is read once, in the order it was stored, with
// plain SELECTs (no GROUP BY, no sort); the run works out what a row gives (its learning area,
// weight and units, as the SQL computation did: rowArea, rowUnits) and sums per student and
// area in C++ (db::SqlSum: the sums SQL's sum() gave, to the bit), then writes each area row and
// student row by its rowid. The writing statements still round the averages and the share, so
// every stored value is the one the SQL computation stored; they leave alone a row that holds
// those values already (changedRowUpdate).
struct RunSql {
    QList<Source> sources;
    // rowid, SCLINK, whether the row takes the totals, then one flag a source: it counts for him.
    QString students;
    // A source's rows: SCLINK, DESCODE, EDCODE, Status, GP, EDUNIT, rowid.
    QStringList subjects;
    // The weight W and hundredths of units H of a source's row (?1 its rowid) as SQLite works them
    // out, for units that are no plain number (a text, a value beyond 2^43).
    QStringList subjectUnits;
    QStringList subjectNames;           // EDCODE, DEST of a source's row (?1 its rowid), for the notes
    QString areas;                      // rowid, SCLINK, EDCODE, then GP, EDUNIT, SYT1, SYT2 of the learning-area rows
    QString names;                      // SNAME, FNAME, LNAME, LICENSE of the student rows of a key (?1)
    QString writeArea;                  // ?1 U, ?2 P, ?3 W, ?4 UA, ?5 UB, ?6 rowid, ?7 GP
    QString writeAreaWorked;            // the same, GP worked out from P and W
    QList<db::Affinity> areaAffinities; // of GP, EDUNIT, SYT1, SYT2
    QString writeTotals;                // ?1 P, ?2 W, ?3 U (levels B and C: ?4 UA, ?5 UB, ?6 PA, ?7 PB), last rowid
    // The totals a student row holds, then those writeTotals would store there (its parameters).
    QString readTotals;
    QList<db::Affinity> totalsAffinities; // of the totals, in that order
};

// The statements of a run over `scope` with these settings, for the result columns as the file
// declares them.
RunSql runStatements(db::Database &db, const Cohort &cohort, Scope scope, const GpaSettings &settings);

} // namespace curriculum::recompute
