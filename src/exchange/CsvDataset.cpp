/*
 * Feeds an open dataset to the CSV writer through the row-source interface, with grid updates off
 * while the rows move. Apart from text, the source's methods pass straight to the dataset, so the
 * dataset's current row is the writer's position.
 */
#include "exchange/CsvDataset.h"

#include "db/ColumnKinds.h"
#include "db/Dataset.h"

namespace exchange {

int DatasetRowSource::columnCount() const { return m_ds.fieldCount(); }
QString DatasetRowSource::label(int column) const { return m_ds.field(column).displayLabel(); }
bool writtenAsPlaceholder(db::FieldType type) { return type == db::FieldType::Memo || type == db::FieldType::Blob; }

bool DatasetRowSource::isBlob(int column) const { return writtenAsPlaceholder(m_ds.field(column).type()); }
void DatasetRowSource::first() { m_ds.first(); }
bool DatasetRowSource::atEnd() const { return m_ds.eof(); }
void DatasetRowSource::next() { m_ds.next(); }
QString DatasetRowSource::text(int column) const
{
    const db::Field field = m_ds.field(column);
    const QVariant value = field.value();
    // A column past the end of m_kinds yields nullopt here, just like an entry left empty, and the
    // reader is then chosen by the update table and field name.
    const std::optional<core::ValueKind> given = m_kinds.value(column);
    const db::ColumnReader reader =
        given ? db::ColumnReader(given, field.name()) : db::ColumnReader(m_ds.updateTable(), field.name());
    // Only texts are put through the reader. One it refuses is exported as stored below, so an
    // unreadable value is not lost from the file.
    if (value.typeId() != QMetaType::QString || reader.keepsAsGiven(value))
        return field.asString();
    const db::ColumnValue read = reader.read(value);
    return read.refused() ? field.asString() : read.value().toString();
}

formats::CsvWritten writeCsvFile(db::Dataset &dataSet, const QString &fileName,
                                 const QList<std::optional<core::ValueKind>> &kinds)
{
    // Grids bound to the dataset do not follow the rows; they come back on also after a failure.
    struct ControlsOff {
        db::Dataset &ds;
        explicit ControlsOff(db::Dataset &d) : ds(d) { ds.disableControls(); }
        ~ControlsOff() { ds.enableControls(); }
    } off(dataSet);
    DatasetRowSource source(dataSet, kinds);
    return formats::writeCsvFile(source, fileName);
}

} // namespace exchange
