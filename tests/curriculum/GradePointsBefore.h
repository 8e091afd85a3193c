#pragma once
// The grade computation as it was before the one-pass rewrite, run as the reference of the
// comparison tests.

#include "curriculum/Cohort.h"
#include "curriculum/GradePoints.h"

namespace db { class Database; }

namespace curriculumtest {

// Whom a run computes: every enrolled student, the one named, or the listed ones.
enum class Scope { All, One, Listed };

// The condition on a student key column of a run for one or for the listed students (":sclink",
// temp.Tmp_Table_Keys).
QString whoSql(Scope scope, const QString &column);

// A subject table the computation counts: its suffix, its grade (1-based) and the number of its
// leave-out flag CGPA0n (level A: ป.4-ป.6, or ป.1-ป.6 with CalGPA16 "16"; B and C: all six terms).
struct CountedTable {
    QString suffix;
    int grade;
    int flag;
};
QList<CountedTable> countedTables(const curriculum::Cohort &c, const curriculum::GpaSettings &s);

// Runs the former statements in one transaction; throws db::Error.
void recomputeResultsBefore(db::Database &db, const curriculum::Cohort &cohort, Scope scope,
                            const curriculum::GpaSettings &settings, const QString &scLink = {},
                            const QStringList &listed = {});

} // namespace curriculumtest
