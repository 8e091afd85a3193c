/*
 * Reads stored QVariant values for a dataset. The conversions settle null first through
 * isNullValue, then look at the stored type, and fall back to the value's text last. No function
 * keeps state. Equality and ordering follow separate rules: sameValue is strict about types where
 * compareValues falls back to text.
 */
#include "db/FieldValues.h"

#include "core/TextNumber.h"
#include "core/ValueReaders.h"

#include <cmath>

namespace db::detail {

bool isNullValue(const QVariant &v) { return !v.isValid() || v.isNull(); }

bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    const bool an = isNullValue(a), bn = isNullValue(b);
    if (an || bn)
        return an == bn;
    // Numbers compare across types, so integer 1 equals double 1.0 and true.
    if (isNumber(a) && isNumber(b))
        return a.toDouble() == b.toDouble();
    // Past the numeric case the types must match: the text "5" and the integer 5 differ here,
    // though compareValues with textNumber false gives 0 for them.
    if (a.typeId() != b.typeId())
        return false;
    return a == b;
}

bool isTrueText(const QString &text)
{
    const QString s = text.trimmed().toLower();
    return s == QLatin1String("true") || s == QLatin1String("t") || s == QLatin1String("1") ||
           s == QLatin1String("y") || s == QLatin1String("yes");
}


// Text of a stored value as the field type reads it.
QString textOf(FieldType type, const QVariant &v)
{
    if (isNullValue(v))
        return QString();
    switch (type) {
    case FieldType::Boolean:
        if (isNumber(v))
            return v.toDouble() != 0 ? QStringLiteral("True") : QStringLiteral("False");
        return v.toString();
    case FieldType::Blob:
        return v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString();
    default:
        if (v.typeId() == QMetaType::Double)
            return core::numberText(v.toDouble());
        if (v.typeId() == QMetaType::QByteArray)
            return QString::fromUtf8(v.toByteArray());
        return v.toString();
    }
}

double doubleOf(const QVariant &v, bool *ok)
{
    if (ok)
        *ok = true;
    // Null counts as a good 0 and leaves ok true, while a text read as blank also gives 0 but sets
    // ok false.
    if (isNullValue(v))
        return 0;
    if (isNumber(v))
        return v.toDouble();
    // A text is a number as the imports read it (Thai digits as Arabic ones); "1e2", "1,000",
    // "nan" and "inf" are none.
    const core::ReadValue read = core::readNumber(v.toString());
    const bool good = read.ok() && !read.blank;
    if (ok)
        *ok = good;
    return good ? read.number : 0;
}

QDate dateOf(const QVariant &v)
{
    if (isNullValue(v))
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    const QString s = v.toString().trimmed();
    // Cutting to ten characters drops a time part, so "2024-05-06 10:20" gives 6 May 2024; text
    // that is no ISO date gives an invalid QDate.
    return QDate::fromString(s.left(10), Qt::ISODate);
}

int compareValues(const QVariant &a, const QVariant &b, bool textNumber)
{
    const bool an = isNullValue(a), bn = isNullValue(b);
    // Null sorts before any value, and two nulls tie.
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    if (textNumber) {
        const QString sa = a.toString(), sb = b.toString();
        return core::textNumberLess(sa, sb) ? -1 : (core::textNumberLess(sb, sa) ? 1 : 0);
    }
    if (isNumber(a) && isNumber(b)) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // A number beside a text is compared as text, so 10 comes before "9".
    return a.toString().compare(b.toString());
}

} // namespace db::detail
