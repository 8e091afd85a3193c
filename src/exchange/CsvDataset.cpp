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
    // A text kept in a column from before the column's reader existed ("๐๕", "๓.๕๐") is written
    // as the reader reads it; a value the reader refuses, and every other value, as it is stored.
    const db::Field field = m_ds.field(column);
    const QVariant value = field.value();
    const db::ColumnReader reader(m_ds.updateTable(), field.name());
    if (value.typeId() != QMetaType::QString || reader.keepsAsGiven(value))
        return field.asString();
    const db::ColumnValue read = reader.read(value);
    return read.refused() ? field.asString() : read.value().toString();
}

formats::CsvWritten writeCsvFile(db::Dataset &dataSet, const QString &fileName)
{
    // Grids bound to the dataset do not follow the rows; they come back on also after a failure.
    struct ControlsOff {
        db::Dataset &ds;
        explicit ControlsOff(db::Dataset &d) : ds(d) { ds.disableControls(); }
        ~ControlsOff() { ds.enableControls(); }
    } off(dataSet);
    DatasetRowSource source(dataSet);
    return formats::writeCsvFile(source, fileName);
}

} // namespace exchange
