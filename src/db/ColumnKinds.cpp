#include "db/ColumnKinds.h"

#include "core/SharedRegex.h"
#include "core/TextNumber.h"
#include "core/Trim.h"

#include <QRegularExpression>

#include <utility>

namespace db {

namespace {

ColumnKindResolver &installed()
{
    static ColumnKindResolver resolver;
    return resolver;
}

// The text a reader judges a value by; nothing for a value that is no text, number or flag.
std::optional<QString> textOfValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString: return value.toString();
    case QMetaType::QByteArray: return QString::fromUtf8(value.toByteArray());
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return QString::number(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        return core::numberText(value.toDouble());
    }
    default: return std::nullopt;
    }
}

} // namespace

QString refusalMessage(core::ValueKind kind, const QString &field, const QString &text, const QString &why)
{
    // A column's bare name ("IDCODE") is told with what the registrar calls its values.
    static const QRegularExpression bareName = core::sharedRegex(QStringLiteral("^[A-Za-z0-9_ ]*$"));
    const QString name =
        bareName.match(field).hasMatch() ? (core::valueKindThaiName(kind) + u' ' + field).trimmed() : field;
    return QStringLiteral("%1 \"%2\" ไม่ถูกต้อง: %3").arg(name, core::trimControl(text), why);
}

void setColumnKindResolver(ColumnKindResolver resolver) { installed() = std::move(resolver); }

std::optional<core::ValueKind> columnKindOf(const QString &table, const QString &column)
{
    const ColumnKindResolver &resolver = installed();
    if (!resolver || table.isEmpty() || column.isEmpty())
        return std::nullopt;
    return resolver(table, column);
}

ColumnValue ColumnReader::read(const QVariant &value) const
{
    if (keepsAsGiven(value))
        return {value, {}, m_kind};
    const std::optional<QString> text = textOfValue(value);
    if (!text)
        return {value, {}, m_kind};
    const core::ReadValue read = core::readValueOfKind(*m_kind, *text);
    if (!read.ok())
        return {value, refusalMessage(*m_kind, m_field, *text, read.refusal), m_kind};
    if (read.blank)
        return {QString(), {}, m_kind};
    // A number or check value given as such stays one; a text is stored as its reader reads it.
    return {value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray ? QVariant(read.text)
                                                                                            : value,
            {},
            m_kind};
}

QVariant readColumnValue(std::optional<core::ValueKind> kind, const QString &field, const QVariant &value)
{
    const ColumnValue read = ColumnReader(kind, field).read(value);
    if (read.refused())
        throw RefusedValue(read.refusal());
    return read.value();
}

void readStoredRows(QList<QVariantList> &rows, const QString &table, const QStringList &columns)
{
    QList<ColumnReader> readers;
    for (const QString &column : columns)
        readers.append(ColumnReader(table, column));
    for (QVariantList &row : rows)
        for (qsizetype i = 0; i < row.size() && i < readers.size(); ++i)
            if (!readers[i].keepsAsGiven(row[i]))
                row[i] = readers[i].read(row[i]).value();
}

} // namespace db
