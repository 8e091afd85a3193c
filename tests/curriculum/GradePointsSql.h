#pragma once
// The grade computation as it ran in SQL (a GROUP BY over the counted subject rows) before it
// summed in C++: the reference of the comparison tests.

#include "GradePointsBefore.h"
#include "curriculum/Cohort.h"
#include "curriculum/GradePoints.h"

namespace db {
class Database;
}

namespace curriculumtest {

// Runs the SQL computation in one transaction, as recomputeResultsWith (scope All or One) or
// recomputeResultsOf (Listed) run it; the outcome carries the notes of the grades left out.
curriculum::GpaOutcome recomputeResultsSql(db::Database &db, const curriculum::Cohort &cohort, Scope scope,
                                           const curriculum::GpaSettings &settings, const QString &scLink = {},
                                           const QStringList &listed = {});

} // namespace curriculumtest
