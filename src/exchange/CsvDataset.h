#pragma once
// The CSV writer over an open dataset: every row from the first, the fields' display labels as
// the header, memo and BLOB fields as " ". The dataset's controls are off during the export and
// it is left on its first row.

#include "core/ValueKind.h"
#include "formats/CsvWriter.h"

#include <QList>

#include <optional>

namespace db {
class Dataset;
enum class FieldType;
}

namespace exchange {

// Whether the export writes a field of this type as the placeholder " " whatever it holds:
// memos (rich texts) and large objects (pictures). An import never reads that placeholder back
// as the field's value.
bool writtenAsPlaceholder(db::FieldType type);

// A text a column kept from before its reader existed ("๐๕", "๓.๕๐") is written as the reader
// of the column's kind reads it: the kind of the dataset's update table's column of the field's
// name, or the kind given for the field (a statement's computed columns); a value the reader
// refuses, and every number or other value, as it is stored.
class DatasetRowSource : public formats::CsvRowSource {
public:
    explicit DatasetRowSource(db::Dataset &ds, QList<std::optional<core::ValueKind>> kinds = {})
        : m_ds(ds), m_kinds(std::move(kinds))
    {
    }
    int columnCount() const override;
    QString label(int column) const override;
    bool isBlob(int column) const override;
    void first() override;
    bool atEnd() const override;
    void next() override;
    QString text(int column) const override;

private:
    db::Dataset &m_ds;
    QList<std::optional<core::ValueKind>> m_kinds;
};

// kinds: the kind of each field's values by its index, for fields of no column of the update table.
formats::CsvWritten writeCsvFile(db::Dataset &dataSet, const QString &fileName,
                                 const QList<std::optional<core::ValueKind>> &kinds = {});

} // namespace exchange
