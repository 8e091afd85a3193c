#pragma once
// The grade computation as it was before the one-pass rewrite, run as the reference of the
// comparison tests.

#include "curriculum/Cohort.h"
#include "curriculum/GradePoints.h"

namespace db { class Database; }

namespace curriculumtest {

// Whom a run computes: every enrolled student, the one named, or the listed ones.
enum class Scope { All, One, Listed };

// Runs the former statements in one transaction; throws db::Error.
void recomputeResultsBefore(db::Database &db, const curriculum::Cohort &cohort, Scope scope,
                            const curriculum::GpaSettings &settings, const QString &scLink = {},
                            const QStringList &listed = {});

} // namespace curriculumtest
