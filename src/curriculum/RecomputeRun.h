#pragma once
// A recompute of the derived grade values (GradePoints) run on the file: the subject rows read
// once and summed per student and learning area, the results written where they changed.

#include "curriculum/RecomputeSql.h"

namespace curriculum::recompute {

// One run in one transaction; on error nothing is changed and the outcome carries the message.
GpaOutcome runComputation(db::Database &db, const Cohort &cohort, Scope scope, const GpaSettings &settings,
                          const QString &scLink, const QStringList &listed = {});

} // namespace curriculum::recompute
