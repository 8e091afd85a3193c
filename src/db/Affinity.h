#pragma once
// Column affinity (how SQLite converts a value written into a column) and the test, in SQL,
// that writing a value would leave a stored value exactly as it is: what lets bulk work skip
// the rows whose results did not change.

#include "db/Database.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace db {

enum class Affinity { Text, Numeric, Integer, Real, Blob };

// The affinity of a declared column type, by SQLite's rules ("INT" anywhere: Integer; "CHAR",
// "CLOB" or "TEXT": Text; "BLOB" or no type: Blob; "REAL", "FLOA" or "DOUB": Real; else Numeric).
Affinity affinityOf(const QString &declaredType);

// The affinities of the named columns of a table (`table` as SQL: quoted, with its schema if
// any), from their declared types.
QList<Affinity> columnAffinities(Database &db, const QString &table, const QStringList &columns);

// An SQL condition that holds only when writing the value of `value` (an SQL expression) into
// `column` would store exactly what the column holds now: the same storage class, the same
// number to the last bit, the same bytes of a text (whatever the column's collation). It may
// fail to hold where the stored value would stay the same (the row is then written as before),
// never the other way round: a Blob-affinity column never holds it.
QString storesSameSql(const QString &column, const QString &value, Affinity affinity);

// The same test in C++, for a value the caller holds: `written` (as bound: NULL, an integer, a
// real or a text) would leave `stored` as it is. It holds for fewer pairs than the SQL form
// (only Text, Numeric and Integer columns, a real only to the bit), never for more.
bool storesSame(const Statement::Cell &stored, const Statement::Cell &written, Affinity affinity);

} // namespace db
