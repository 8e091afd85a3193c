#pragma once
// A small writer of Excel 97 workbooks (.xls): BIFF8 records in the "Workbook" stream of an OLE2
// compound file. It writes what the table exports need and nothing more: sheets of text and
// number cells, fonts, cell formats (alignment, wrap, thin borders), column widths, row heights
// and merged ranges. Texts go through the shared string table, so every reader (freexl, spreadsheet
// programs) reads them as Unicode.
//
//   report::xls::Workbook book;
//   const int bold = book.addFormat({book.addFont({"Tahoma", 10, true})});
//   report::xls::Sheet &sheet = book.addSheet("Sheet1");
//   sheet.setText(0, 0, "ชื่อ", bold);
//   sheet.setNumber(1, 0, 3.5);
//   book.save("out.xls");     // throws report::Error

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QVector>

namespace report::xls {

// Limits of the format: rows 0 … 65535, columns 0 … 255.
inline constexpr int MaxRows = 65536;
inline constexpr int MaxColumns = 256;

struct Font {
    QString name = QStringLiteral("Tahoma");
    double points = 10;
    bool bold = false;
    bool italic = false;
};

struct Format {
    int font = 0; // index from Workbook::addFont (0 is the default font)
    enum HAlign { General = 0, Left = 1, Center = 2, Right = 3 } hAlign = General;
    enum VAlign { Top = 0, Middle = 1, Bottom = 2 } vAlign = Bottom;
    bool wrap = false;
    // Thin borders: 1 left, 2 right, 4 top, 8 bottom (the prepared pages' frame sides).
    int borders = 0;
};

struct Cell {
    int row = 0;
    int col = 0;
    bool isNumber = false;
    QString text;
    double number = 0;
    int format = -1; // index from Workbook::addFormat; -1 the default
};

struct Merge {
    int firstRow, lastRow, firstCol, lastCol;
};

class Sheet {
public:
    explicit Sheet(QString name) : m_name(std::move(name)) {}
    const QString &name() const { return m_name; }

    void setText(int row, int col, const QString &text, int format = -1);
    void setNumber(int row, int col, double value, int format = -1);
    // Width in characters of the default font; height in points.
    void setColumnWidth(int col, double characters) { m_colWidths[col] = characters; }
    void setRowHeight(int row, double points) { m_rowHeights[row] = points; }
    void merge(int firstRow, int lastRow, int firstCol, int lastCol) { m_merges.append({firstRow, lastRow, firstCol, lastCol}); }

    const QVector<Cell> &cells() const { return m_cells; }
    const QMap<int, double> &columnWidths() const { return m_colWidths; }
    const QMap<int, double> &rowHeights() const { return m_rowHeights; }
    const QVector<Merge> &merges() const { return m_merges; }

private:
    QString m_name;
    QVector<Cell> m_cells;
    QMap<int, double> m_colWidths;
    QMap<int, double> m_rowHeights;
    QVector<Merge> m_merges;
};

class Workbook {
public:
    Workbook();
    int addFont(const Font &font);
    int addFormat(const Format &format);
    // The sheet stays valid until the next addSheet.
    Sheet &addSheet(const QString &name);

    // The BIFF8 "Workbook" stream and the whole .xls file. Throws report::Error when a cell lies
    // outside the format's limits.
    QByteArray workbookStream() const;
    QByteArray toBytes() const;
    void save(const QString &path) const;

private:
    QList<Font> m_fonts;
    QList<Format> m_formats;
    QList<Sheet> m_sheets;
};

// An OLE2 compound file (version 3, 512-byte sectors) holding one stream of that name in its root.
// A stream shorter than 4096 bytes is padded with zeros to that size, so it never needs the
// mini stream.
QByteArray compoundFile(const QString &streamName, QByteArray stream);

} // namespace report::xls
