#pragma once
// Settings a class window makes sure of when it opens: blocks of defaults in the settings store,
// each written whole only while its guard key is absent, so later changes by the print settings,
// the repair tools or the user survive every further opening.

namespace db {
class Database;
}
namespace school {
class Level;
}

namespace classwin {

// Written early in the opening, before the digit pictures: on levels B and C `CalGPA` = "True"
// in "SetFrom_L_A" when it was never stored. Nothing on level A.
void writeEarlyDefaults(db::Database &db, const school::Level &level);

// Written after the subject templates: the level's computation switches and PP1 page layouts
// (zones "SetFrom_L_A" and "SetFrom_L_B") and the cohort's national-test subject count
// (zone "SetFrom_L_A" + cohort year).
void writeCohortDefaults(db::Database &db, const school::Level &level, int cohortYear);

} // namespace classwin
