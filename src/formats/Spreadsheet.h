#pragma once
// Reading the first sheet of a workbook (.xls through freexl, .xlsx through libzip + pugixml) and
// comma-separated text files into a string grid, the way every import of an outside file starts.
//
// Cells become the text later steps parse: numbers in general form with up to 15 significant
// digits and "." as separator, dates "d/M/yyyy" (with " H:mm:ss" when they carry a time), booleans
// "1" / "0", text unchanged, empty cells empty. Every reader throws ReadError (a Thai message that
// names the file) when the file is missing, locked, truncated or not what its kind promises.

#include "formats/ReadError.h"
#include "formats/StringGrid.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace core { class Progress; }

namespace formats {

// The used range of a sheet (from A1 to the last used row and column), row by row; every row has
// `cols` cells.
struct SheetCells {
    int rows = 0;
    int cols = 0;
    QList<QStringList> cells;
    QString at(int col, int row) const { return row < cells.size() && col < cells[row].size() ? cells[row][col] : QString(); }
};

// What one sheet may hold, far above a school's largest real list (a few thousand students of a
// hundred columns). A file beyond it is refused ("แผ่นงานมีขนาดใหญ่เกินไป: …") as soon as reading
// finds it out, before its cells or strings are held; tests lower the bounds.
struct SheetLimits {
    static constexpr qint64 kCells = 1'000'000;               // cells of the used range, or CSV fields
    static constexpr qint64 kTextBytes = 200LL * 1024 * 1024; // text of all cells and shared strings
    static constexpr qint64 kSharedStrings = 1'000'000;       // entries of the shared-string table
    qint64 cells = kCells;
    qint64 textBytes = kTextBytes;
    qint64 sharedStrings = kSharedStrings;
};

// The first sheet of a workbook. The format is told by the file's content (a zip package is read
// as Office Open XML, a compound file as a BIFF workbook), so a misnamed file still reads; an
// empty file is refused as "แฟ้มไม่มีข้อมูล", any other as no Excel file.
// `progress` shows the reading from its start: a busy bar while the file is opened and unpacked,
// then the sheet's rows. A package part declared too large, or packed so tightly that no sheet
// could be (a zip bomb), is refused before it is inflated.
SheetCells readWorkbook(const QString &fileName, core::Progress *progress = nullptr);
SheetCells readXlsx(const QString &fileName, core::Progress *progress = nullptr);
SheetCells readXls(const QString &fileName, core::Progress *progress = nullptr, const SheetLimits &limits = {});
// The same from bytes in memory; fileName only names the file in error messages.
SheetCells readXlsxData(const QByteArray &data, const QString &fileName, const SheetLimits &limits = {});

// Grid layout of a loaded workbook: row count = used rows + 1, column count = used columns + 1,
// sheet cell (c, r) in grid cell (c + 1, r + 1), row numbers "1" … in column 0, column letters in
// row 0 ("A" for column 1; the character of code 64 + j beyond "Z"); cell (0, 0) is not written.
// Default row height 21, the grid fills its parent. Throws before the grid is touched.
bool loadWorkbookIntoGrid(StringGrid &grid, const QString &fileName);

// Lines of a comma-separated file (RFC 4180 quoting: a quoted comma or line break stays in its
// cell, doubled quotes become one; a trailing comma adds no field). The text is decoded by its
// byte-order mark (UTF-8, UTF-16 LE or BE), otherwise as CP874. A quote left open at the end of
// the file is an error; so is a file cut short: bytes its mark's encoding cannot read, or a last
// line without its line end that has fewer fields than the line before it.
QList<QStringList> readCsvRecords(const QString &fileName);
QList<QStringList> parseCsvData(const QByteArray &data, const QString &fileName, const SheetLimits &limits = {});
// Decodes a text file's bytes by its byte-order mark, CP874 without one.
QString decodeTextFile(const QByteArray &data);

// Grid layout of a loaded CSV file: row count = lines taken + 1, column count = the widest line's
// fields + 1, fixed columns 0, line firstLine + i in grid row i + 1 with its number in column 0;
// windows874 set when the file has no byte-order mark. A header-only file gives no data rows; an
// empty file gives one row. Throws before the grid is touched.
bool loadCsvIntoGrid(StringGrid &grid, const QString &fileName, int firstLine = 0);

// The text of a number cell as the program writes numbers (core::numberText); empty for a cell
// that is no number (NaN, infinite).
QString numberText(double value);
// The text of a date/time serial (days since 30/12/1899; date1904 for workbooks of that system).
QString dateSerialText(double serial, bool date1904 = false);

} // namespace formats
