#pragma once
// The one CSV format of every export: a header line of column titles, one line per row, fields
// joined by "," and enclosed in double quotes (inner quotes doubled) when they hold a comma, a
// double quote or a line break; empty values and large objects written as one blank " "; every
// line ends with CR LF; the file is CP874 without a byte-order mark (characters CP874 cannot hold
// become "?"); an existing file is replaced.

#include "formats/ReadError.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace formats {

// What the writer needs of a dataset: column titles, which columns are large objects, and the
// rows in order through a cursor.
class CsvRowSource {
public:
    virtual ~CsvRowSource() = default;
    virtual int columnCount() const = 0;
    // The column's title: the title the caller gave it, otherwise its name.
    virtual QString label(int column) const = 0;
    // Large objects (memo, bytes, pictures) are written as " ".
    virtual bool isBlob(int column) const { return false; }
    virtual void first() = 0;
    virtual bool atEnd() const = 0;
    virtual void next() = 0;
    // The current row's value as text; empty for null. May throw.
    virtual QString text(int column) const = 0;
};

// Rows held in memory: labels plus rows of values. Values turn into text as cells do (numbers in
// general form with "." as separator, dates "d/M/yyyy", booleans "True"/"False", null as empty).
class MemoryRowSource : public CsvRowSource {
public:
    MemoryRowSource(QStringList labels, QList<QVariantList> rows, QList<bool> blobColumns = {})
        : m_labels(std::move(labels)), m_rows(std::move(rows)), m_blob(std::move(blobColumns)) {}
    int columnCount() const override { return int(m_labels.size()); }
    QString label(int column) const override { return m_labels.value(column); }
    bool isBlob(int column) const override { return m_blob.value(column, false); }
    void first() override { m_pos = 0; }
    bool atEnd() const override { return m_pos >= m_rows.size(); }
    void next() override { ++m_pos; }
    QString text(int column) const override;
    static QString valueText(const QVariant &value);

private:
    QStringList m_labels;
    QList<QVariantList> m_rows;
    QList<bool> m_blob;
    qsizetype m_pos = 0;
};

// Escapes one field: inner quotes doubled; enclosed when the text holds ",", '"', CR or LF.
QString escapeCsvField(const QString &text);

// The lines of the file (without line ends) for every row of source, from its first row. The
// source is left on its first row.
QStringList csvLines(CsvRowSource &source);

// Writes every row of source into fileName. A failure while reading rows still writes the header
// and the rows read so far, then passes the failure on; a file that cannot be written throws
// WriteError. The source is left on its first row.
void writeCsvFile(CsvRowSource &source, const QString &fileName);

} // namespace formats
