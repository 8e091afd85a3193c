/*
 * Compares two readings cell by cell in order, with type and nullness checked apart from the value
 * because QVariant's equality converts between numeric types (1 equals 1.0).
 */
#include "db/StoredRows.h"

namespace db {

bool sameStoredRows(const QList<QVariantList> &a, const QList<QVariantList> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].size() != b[i].size())
            return false;
        for (qsizetype j = 0; j < a[i].size(); ++j)
            if (a[i][j].metaType() != b[i][j].metaType() || a[i][j].isNull() != b[i][j].isNull() || a[i][j] != b[i][j])
                return false;
    }
    return true;
}

} // namespace db
