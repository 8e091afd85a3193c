/*
 * Keeps one constant set of rules per level and returns a reference to the one asked for.
 */
#include "classwin/ClassLevel.h"

namespace classwin {

const ClassLevel &ClassLevel::of(const school::Level &level)
{
    // The entries stand in the order A, B, C. A rule an entry does not name keeps its default from
    // the struct: the second names no searchedRooms, so it stays 6.
    static const school::PerLevel<ClassLevel> levels{
        ClassLevel{.totalCountsEveryRow = true,
                   .listsGradeAverage = false,
                   .hasSearchBarKeys = false,
                   .writesGradeSwitchEarly = false,
                   .seedsRegularPlan = false,
                   .checksOnFirstShow = true,
                   .codesInToolsMenu = true,
                   .renumbersPp1ByBook = true,
                   .enrolsRepeatersCopy = false},
        ClassLevel{.showsAge = true, .finishYearLength = 40, .sortsByIdCode = true},
        ClassLevel{.searchedRooms = 3,
                   .captionsRemarks = false,
                   .defaultsNationalTest = false,
                   .cleansOlderSubjectTables = true},
    };
    return levels.of(level);
}

} // namespace classwin
