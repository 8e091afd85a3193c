#pragma once
// A student's class years (Year01 … Year06, YearB1 …): the academic year he spent in each grade
// of the level. Whether one is entered decides which grades count, print and export; every place
// that asks goes through here, so that a year of blanks (what a spreadsheet's blank cell or an
// export's placeholder leaves) is no year anywhere.

#include <QString>

namespace school {

// Whether a class year is entered: NULL, "" and blanks are no year.
bool classYearEntered(const QString &year);
// The same as an SQL condition on a column (a name built from known parts, or quoted).
QString classYearEnteredSql(const QString &column);

} // namespace school
