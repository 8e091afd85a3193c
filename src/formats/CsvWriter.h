#pragma once
// The one CSV format of every export: a header line of column titles, one line per row, fields
// joined by "," and enclosed in double quotes (inner quotes doubled) when they hold a comma, a
// double quote or a line break; empty values and large objects written as one blank " "; every
// line ends with CR LF; an existing file is replaced. The file is CP874 without a byte-order mark
// (what Thai spreadsheet programs and outside systems read) when every title and value fits that
// code page; a title or value with a character CP874 cannot hold (accented Latin, Lao, Khmer)
// makes the whole file UTF-8 with a byte-order mark, so that it holds what the rows hold, never
// a "?" in place of a letter.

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

// How a file was written: CP874, or UTF-8 with a byte-order mark because of the cells listed.
struct CsvWritten {
    bool utf8 = false;
    // "แถว 3 ชื่อ": the file's row (the titles are row 1) and the column's title of every
    // title or value CP874 cannot hold, in file order.
    QStringList unfitCells;
    // The words added to the export's message when the file is UTF-8; empty otherwise.
    QString note() const;
};

// Escapes one field: inner quotes doubled; enclosed when the text holds ",", '"', CR or LF.
QString escapeCsvField(const QString &text);

// The lines of the file (without line ends) for every row of source, from its first row. The
// source is left on its first row.
QStringList csvLines(CsvRowSource &source);

// Writes every row of source into fileName and says in which encoding. A failure while reading
// rows writes nothing and passes the failure on; a file that cannot be written throws WriteError.
// Either way nothing is left under the name, and an older file of the name stays as it was. The
// source is left on its first row.
CsvWritten writeCsvFile(CsvRowSource &source, const QString &fileName);

} // namespace formats
