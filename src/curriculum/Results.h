#pragma once
// What a teacher entered into a subject row: its scores and its grade. Commands that remove or
// rebuild subject rows count the rows that hold such a result, so that the user is told what
// would be lost before it is.

#include "curriculum/Cohort.h"
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace db { class Database; }

namespace curriculum {

// The entered columns: the score parts, the totals and the grade (the full marks are not
// results).
const QStringList &resultColumns();

// A row (column names upper-cased) holds a result when its grade is not blank ("0" is a grade)
// or one of its scores is not 0.
bool holdsResult(const QVariantMap &row);

// The same as an SQL condition over one subject row of `table`; columns the table lacks count
// as empty.
QString holdsResultSql(db::Database &db, const QString &table);

// The cohort's subject and activity tables (every grade and term) that exist.
QStringList resultTables(db::Database &db, const Cohort &cohort);

// The number of rows holding a result per student key, over resultTables; keys without such a
// row are left out.
QHash<QString, int> resultRowCounts(db::Database &db, const Cohort &cohort, const QStringList &sclinks);

} // namespace curriculum
