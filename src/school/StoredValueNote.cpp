/*
 * Builds the student label and the sentence used to report a stored value that could not be read.
 */
#include "school/StoredValueNote.h"

namespace school {

QString studentLabel(const QString &title, const QString &first, const QString &last, const QString &number)
{
    // The outer trim removes the joining space when the last name is blank.
    QString name = (title.trimmed() + first.trimmed() + QLatin1Char(' ') + last.trimmed()).trimmed();
    if (!number.trimmed().isEmpty())
        name += QStringLiteral(" (") + number.trimmed() + QLatin1Char(')');
    return name;
}

QString storedValueNote(const QString &whose, const QString &what, const QString &stored, const QString &why,
                        const QString &printed)
{
    // One arg call with all five texts substitutes them in a single pass, so a "%1" inside the
    // stored value stays as it is.
    return QStringLiteral("%1ของ %2 คือ \"%3\" อ่านไม่ได้ (%4) จึง%5").arg(what, whose, stored, why, printed);
}

} // namespace school
