#include "school/ClassYear.h"

#include "core/Trim.h"

namespace school {

bool classYearEntered(const QString &year) { return !core::isBlankText(year); }

QString classYearEnteredSql(const QString &column)
{
    // Blanks, tabs and line breaks trimmed, as the text test trims them.
    return QStringLiteral("trim(ifnull(%1, ''), ' ' || char(9, 10, 13)) <> ''").arg(column);
}

} // namespace school
