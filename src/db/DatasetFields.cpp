// A dataset's fields: the Field handle, finding fields, and converting values written to them.
#include "db/Dataset.h"
#include "db/ValueIndex.h"

#include "db/ColumnKinds.h"
#include "db/FieldValues.h"

#include "core/TextNumber.h"

#include <cmath>

namespace db {

// ---------------------------------------------------------------------------------------------
// Field

QString Field::name() const { return m_ds->m_fields[m_index].name; }
// Metadata and value are both looked up in the dataset at the time of the call, so a handle shows
// what the dataset holds now, not what it held when the handle was made.
FieldType Field::type() const { return m_ds->m_fields[m_index].type; }
bool Field::isCalculated() const { return m_ds->m_fields[m_index].calculated; }
int Field::size() const { return m_ds->m_fields[m_index].size; }
// This tells whether writeRow can save the field: it skips columns with an empty origin.
// setFieldValue does not test it, so such a field can still be given a value in memory.
bool Field::isWritable() const { return !m_ds->m_fields[m_index].origin.isEmpty(); }

QString Field::displayLabel() const
{
    const auto &f = m_ds->m_fields[m_index];
    // Setting an empty label therefore brings the field's name back as its caption.
    return f.label.isEmpty() ? f.name : f.label;
}

void Field::setDisplayLabel(const QString &label) const { m_ds->m_fields[m_index].label = label; }
QString Field::displayFormat() const { return m_ds->m_fields[m_index].format; }
void Field::setDisplayFormat(const QString &format) const { m_ds->m_fields[m_index].format = format; }

// With no active row this returns a null QVariant, and the typed readers below turn null into
// their own empty result, such as 0, false or an empty byte array.
QVariant Field::value() const
{
    const auto *row = m_ds->activeRow();
    return row ? row->at(m_index) : QVariant();
}

bool Field::isNull() const { return detail::isNullValue(value()); }
QString Field::asString() const { return detail::textOf(type(), value()); }

qint64 Field::asInteger() const
{
    const QVariant v = value();
    if (detail::isNullValue(v))
        return 0;
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
        return v.toLongLong();
    bool ok = false;
    // Text is parsed as a 64-bit integer before any double is involved, because a double cannot
    // hold every integer above 2^53: "9007199254740993" would come back ending in 992.
    const qint64 i = v.toString().trimmed().toLongLong(&ok);
    if (ok)
        return i;
    // Fractions round half away from zero, so a stored 2.5 reads as 3 and -2.5 as -3. convert is
    // stricter and refuses a fraction written to an Integer field.
    return qint64(std::llround(detail::doubleOf(v)));
}

double Field::asFloat() const { return detail::doubleOf(value()); }

bool Field::asBoolean() const
{
    const QVariant v = value();
    if (detail::isNullValue(v))
        return false;
    if (detail::isNumber(v))
        return v.toDouble() != 0;
    return detail::isTrueText(v.toString());
}

QDate Field::asDate() const { return detail::dateOf(value()); }

QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    if (detail::isNullValue(v))
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    // Text is tried as ISO first, then in the spaced form that convert writes for a date with a
    // time. A value that holds just a date becomes midnight of that day; if nothing fits, the
    // result is an invalid QDateTime.
    const QString s = v.toString().trimmed();
    QDateTime dt = QDateTime::fromString(s, Qt::ISODate);
    if (!dt.isValid())
        dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid()) {
        const QDate d = detail::dateOf(v);
        if (d.isValid())
            dt = QDateTime(d, QTime(0, 0));
    }
    return dt;
}

QByteArray Field::asBytes() const
{
    const QVariant v = value();
    if (detail::isNullValue(v))
        return {};
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray();
    return v.toString().toUtf8();
}

QString Field::displayText() const { return m_ds->displayOf(m_index, value()); }

void Field::setValue(const QVariant &value) const { m_ds->setFieldValue(m_index, value); }
// Passing false skips readColumnValue, the per-kind reader that setValue goes through. convert
// still runs, so the value must suit the field's type or the call throws.
void Field::copyStoredValue(const QVariant &value) const { m_ds->setFieldValue(m_index, value, false); }

// ---------------------------------------------------------------------------------------------
// Fields

Field Dataset::field(int index) const
{
    if (index < 0 || index >= int(m_fields.size()))
        throw Error(QStringLiteral("ไม่พบฟิลด์ลำดับที่ %1").arg(index));
    // The handle can write, so it needs a non-const dataset even when it is asked for through a
    // const one.
    return Field(const_cast<Dataset *>(this), index);
}

Field Dataset::field(const QString &name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw Error(QStringLiteral("ไม่พบฟิลด์ %1").arg(name));
    return Field(const_cast<Dataset *>(this), i);
}

// Unlike field(), a missing name gives a default-constructed handle instead of an error, so the
// caller has to check the result before using it.
Field Dataset::findField(const QString &name) const
{
    const int i = fieldIndex(name);
    return i < 0 ? Field() : Field(const_cast<Dataset *>(this), i);
}

int Dataset::fieldIndex(const QString &name) const
{
    // Calculated fields and filters ask for the same names row after row, in the same
    // spelling: the answer for a spelling is kept, so the name is folded once per opening.
    if (const auto it = m_bySpelling.constFind(name); it != m_bySpelling.cend())
        return *it;
    const int i = m_byName.value(name.trimmed().toLower(), -1);
    // A miss is kept as -1 too. Whatever changes m_byName must also clear m_bySpelling, or a name
    // asked for too early would go on being reported as missing.
    m_bySpelling.insert(name, i);
    return i;
}

QStringList Dataset::fieldNames() const
{
    QStringList out;
    for (const auto &f : m_fields)
        out << f.name;
    return out;
}

// Brings a value into the form in which rows store it for the field's type. It changes nothing in
// the dataset and throws on a value that does not fit, so callers can run it before they touch the
// row.
QVariant Dataset::convert(const FieldInfo &f, const QVariant &value) const
{
    if (detail::isNullValue(value))
        return QVariant();
    const bool isText = value.typeId() == QMetaType::QString;
    const QString text = isText ? value.toString() : QString();
    switch (f.type) {
    case FieldType::Text:
    case FieldType::Memo:
        if (value.typeId() == QMetaType::QDate)
            return value.toDate().toString(Qt::ISODate);
        if (value.typeId() == QMetaType::Double)
            return core::numberText(value.toDouble());
        if (value.typeId() == QMetaType::QByteArray)
            return QString::fromUtf8(value.toByteArray());
        return value.toString();
    case FieldType::Integer: {
        if (isText && text.trimmed().isEmpty())
            return QVariant();
        if (value.typeId() == QMetaType::Bool)
            return qlonglong(value.toBool() ? 1 : 0);
        bool ok = false;
        // A value that is not text leaves ok false and goes on to the double path below. There
        // 12.0 is stored as 12, while 12.5 differs from its floor and is refused.
        const qint64 i = isText ? core::arabicDigits(text.trimmed()).toLongLong(&ok) : 0;
        if (ok)
            return qlonglong(i);
        const double d = detail::doubleOf(value, &ok);
        if (!ok || d != std::floor(d))
            throw Error(QStringLiteral("'%1' ไม่ใช่จำนวนเต็ม").arg(value.toString()));
        return qlonglong(d);
    }
    case FieldType::Float: {
        if (isText && text.trimmed().isEmpty())
            return QVariant();
        bool ok = false;
        const double d = detail::doubleOf(value, &ok);
        if (!ok)
            throw Error(QStringLiteral("'%1' ไม่ใช่ตัวเลข").arg(value.toString()));
        return d;
    }
    case FieldType::Boolean:
        if (isText) {
            if (text.trimmed().isEmpty())
                return QVariant();
            return qlonglong(detail::isTrueText(text) ? 1 : 0);
        }
        // Booleans are stored as the integers 1 and 0, so any non-zero number becomes 1.
        return qlonglong(value.toDouble() != 0 || (value.typeId() == QMetaType::Bool && value.toBool()) ? 1 : 0);
    case FieldType::Date:
        if (value.typeId() == QMetaType::QDate)
            return value.toDate().toString(Qt::ISODate);
        if (value.typeId() == QMetaType::QDateTime) {
            const QDateTime dt = value.toDateTime();
            // A time of midnight is dropped: 5 March 2024 00:00 is stored as "2024-03-05", and
            // 14:30 on that day as "2024-03-05 14:30:00".
            return dt.time() == QTime(0, 0) ? dt.date().toString(Qt::ISODate)
                                            : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        }
        if (isText && text.trimmed().isEmpty())
            return QVariant();
        return value.toString();
    case FieldType::Blob:
        if (value.typeId() == QMetaType::QByteArray)
            return value;
        return value.toString().toUtf8();
    }
    return value;
}

void Dataset::setFieldValue(int index, const QVariant &value, bool read)
{
    const FieldInfo &f = m_fields[index];
    // While a row is being calculated, writes go to the row under examination, which need not be
    // the current one. They set no change flags and emit nothing, and a stored field is refused so
    // that calculating cannot alter data.
    if (m_inCalc && m_examined) {
        if (!f.calculated)
            throw Error(QStringLiteral("แก้ไขฟิลด์ %1 ระหว่างคำนวณไม่ได้").arg(f.name));
        (*m_examined)[index] = convert(f, value);
        return;
    }
    if (!isEditing() || m_cur < 0)
        throw Error(QStringLiteral("ชุดข้อมูลไม่ได้อยู่ในสถานะแก้ไข (ฟิลด์ %1)").arg(f.name));
    Row &r = *m_view[m_cur];
    // The one door: a column's value is read by its kind's reader, or refused before anything is set.
    r[index] = convert(f, f.origin.isEmpty() || !read ? value : readColumnValue(f.kind, f.label.isEmpty() ? f.name : f.label, value));
    // The value index has to follow the row at once, otherwise lookups and counts on this field
    // would still use the old value.
    if (m_index->covers(index))
        reindexRow(r);
    // m_changed picks the columns writeRow saves, m_typed lets isModified tell a blank new row
    // from a filled one, and m_modified makes checkBrowseMode post rather than cancel. Calculated
    // fields set none of them.
    if (!f.calculated) {
        m_changed[index] = true;
        m_typed[index] = true;
        m_modified = true;
        if (m_autoCalc)
            calcRow(r);
    }
    if (!quiet())
        emit rowChanged(m_cur);
    // The write may have changed the key the details follow. The call is unforced, so a detail
    // whose key is still the same returns without fetching.
    if (!m_details.isEmpty())
        notifyDetails(false);
}

} // namespace db
