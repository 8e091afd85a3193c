/*
 * Works out the next free text key of a column by number rather than by text order. nextKeyInTable
 * reads the column's values and leaves the decision to nextKey, which skips values of another
 * shape, takes the largest number and pads its successor to the width of the format.
 */
#include "school/Keys.h"

#include "core/TextNumber.h"
#include "core/Trim.h"

namespace school {

namespace {

bool allDigits(QStringView s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

QString nextKey(const QStringList &values, const QString &format, const QString &prefix)
{
    const int width = int(format.size());
    // Starting from 0 makes the first key 1 when no value qualifies.
    qulonglong largest = 0;
    bool tooWide = false;
    for (const QString &raw : values) {
        // A key stored in Thai digits or pasted with an invisible blank is the same number: it
        // counts, or the next key would be one already held.
        const QString v = core::arabicDigits(core::trimControl(raw));
        if (!v.startsWith(prefix))
            continue;
        const QStringView digits = QStringView(v).mid(prefix.size());
        if (!allDigits(digits))
            continue;
        // Leading zeros do not count towards the width.
        qsizetype first = 0;
        // Stops before the last digit, so "0000" still leaves "0" to convert, while "00100"
        // shrinks to "100".
        while (first < digits.size() - 1 && digits[first] == QLatin1Char('0'))
            ++first;
        const QStringView significant = digits.mid(first);
        // Eighteen digits always fit a qulonglong, so the conversion below and the later + 1
        // cannot overflow. Zeros were dropped first: under "0000", "00000123" still counts as 123.
        if (significant.size() > 18 || significant.size() > width) {
            tooWide = true;
            continue;
        }
        largest = std::max(largest, significant.toULongLong());
    }
    const QString next = QString::number(largest + 1);
    // One value too wide for the format is enough to refuse, even if the others would leave room.
    // Under "0000", "0009" and "12" give "0013", whereas "9999" leads to 10000, five digits, and
    // throws.
    if (tooWide || next.size() > width)
        throw KeyOverflow(QStringLiteral("ไม่สามารถสร้างรหัสใหม่ได้ เนื่องจากรหัสเกิน %1 แล้ว")
                              .arg(prefix + QString(width, QLatin1Char('9'))));
    return prefix + next.rightJustified(width, QLatin1Char('0'));
}

QString nextKeyInTable(db::Database &db, const QString &table, const QString &format, const QString &prefix,
                   const QString &field)
{
    const QString f = db::quoteIdent(field.trimmed());
    QStringList values;
    for (const QVariantList &r : db.rows(QStringLiteral("SELECT ") + f + QStringLiteral(" FROM ")
                                         + db::quoteIdent(table.trimmed()) + QStringLiteral(" WHERE ") + f
                                         + QStringLiteral(" IS NOT NULL")))
        values << r.first().toString();
    return nextKey(values, format, prefix);
}

} // namespace school
