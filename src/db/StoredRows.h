#pragma once
// Whether a write changed what is stored: work that counts what it wrote reads the rows it
// writes before and after (Database::rows) and counts a unit only when they differ.

#include <QList>
#include <QVariant>

namespace db {

// Whether two readings of the same rows hold the same values of the same types: a text "80" and
// the number 80 differ, since rewriting one as the other changes the file.
bool sameStoredRows(const QList<QVariantList> &a, const QList<QVariantList> &b);

} // namespace db
