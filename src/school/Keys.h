#pragma once
// New text keys: the largest value of a key column + 1, written with the column's zero pattern
// ("0000" PLLINK, "00000" SCLINK, "000000" NOBILL and NOBOOK).
//
// The largest value is taken by numeric value among the values made only of digits (after the
// prefix, blanks around ignored: also invisible ones pasted; digits of other scripts, such as
// Thai "๐๐๐๑๒", read as Arabic ones), never by text order, so "00100" follows "00099" and a stray
// wider value cannot hide a larger one. A key that would no longer fit the pattern's width is
// refused with KeyOverflow instead of handing out a wider key that sorts wrongly.

#include "db/Database.h"
#include "core/UserError.h"

namespace school {

class KeyOverflow : public core::UserError {
public:
    using core::UserError::UserError;
};

// The next key after `values`: prefix + (largest numeric value after the prefix + 1) padded to the
// width of `format`; prefix + 1 padded when no value qualifies. Throws KeyOverflow when the next
// number has more digits than the format.
QString nextKey(const QStringList &values, const QString &format, const QString &prefix = {});

// The next key of column `field` of `table`. Names are quoted; values are read, not
// reserved: the caller writes the key into its new row itself.
QString nextKeyInTable(db::Database &db, const QString &table, const QString &format, const QString &prefix,
                   const QString &field);

} // namespace school
