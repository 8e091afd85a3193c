#pragma once
// The CSV writer over an open dataset: every row from the first, the fields' display labels as
// the header, memo and BLOB fields as " ". The dataset's controls are off during the export and
// it is left on its first row.

#include "formats/CsvWriter.h"

namespace db {
class Dataset;
enum class FieldType;
}

namespace exchange {

// Whether the export writes a field of this type as the placeholder " " whatever it holds:
// memos (rich texts) and large objects (pictures). An import never reads that placeholder back
// as the field's value.
bool writtenAsPlaceholder(db::FieldType type);

class DatasetRowSource : public formats::CsvRowSource {
public:
    explicit DatasetRowSource(db::Dataset &ds) : m_ds(ds) {}
    int columnCount() const override;
    QString label(int column) const override;
    bool isBlob(int column) const override;
    void first() override;
    bool atEnd() const override;
    void next() override;
    QString text(int column) const override;

private:
    db::Dataset &m_ds;
};

formats::CsvWritten writeCsvFile(db::Dataset &dataSet, const QString &fileName);

} // namespace exchange
