#pragma once
// Table exports of prepared pages: XLSX (formats::XlsxFile), XLS (our BIFF8 writer), CSV and HTML.
// All four read one table derived from the pages' text views: columns start at the views' left
// edges and rows at their top edges (edges closer than half a millimetre are one), so every view
// starts in a cell of its own and columns never overlap; a view spans the columns and rows its
// width and height cover, as long as that range holds no other view. Pages follow one another
// down the sheet.

#include "report/Prepared.h"

#include <QString>
#include <QVector>

#include <vector>

namespace report {

struct TableCell {
    int row = 0;
    int col = 0;
    int rowSpan = 1;
    int colSpan = 1;
    QString text;            // the view's lines joined by "\n"
    const DisplayItem *item; // the view (font, alignment, frame) in the prepared pages
};

struct TableGrid {
    int rows = 0;
    int cols = 0;
    QVector<double> colWidths;  // mm
    QVector<double> rowHeights; // mm
    QVector<int> pageFirstRow;  // the first row of each page; pageFirstRow.size() == page count
    QVector<TableCell> cells;   // in row, then column order
    // The text of the cell that starts at (row, col), or empty.
    QString text(int row, int col) const;
};

// The table of the pages' text views (texts and rich texts); the grid points into `report`.
TableGrid tableGrid(const PreparedReport &report);

// The sheets of an XLS export, which holds at most 65,536 rows a sheet: rows [firstRow, endRow)
// of the table each, whole pages on one sheet as long as it holds them. Throws report::Error
// (Thai) before anything is written when a single page has more rows or the table more columns
// than the format holds.
struct XlsSheetRange {
    int firstRow = 0;
    int endRow = 0;
};
std::vector<XlsSheetRange> xlsSheetRanges(const TableGrid &grid);

// The writers; each throws report::Error (Thai) when the file cannot be written; a file that
// cannot be written whole is not left behind (an existing file of that name stays as it was).
// The XLS export continues on further sheets ("title (2)", ...) past 65,536 rows. From a
// PageSource they read the pages twice, a page at a time: first for the columns, then for the
// cells, so a long report is never held whole.
void exportXlsx(const PreparedReport &report, const QString &path, const QString &title = {});
void exportXlsx(PageSource &pages, const QString &path, const QString &title = {});
void exportXls(const PreparedReport &report, const QString &path, const QString &title = {});
void exportXls(PageSource &pages, const QString &path, const QString &title = {});
// UTF-8 with a byte-order mark, comma-separated, quoted where a field needs it; one line per row.
void exportCsv(const PreparedReport &report, const QString &path);
void exportCsv(PageSource &pages, const QString &path);
// One HTML table per page with the views' fonts, alignment and frames.
void exportHtml(const PreparedReport &report, const QString &path, const QString &title = {});
void exportHtml(PageSource &pages, const QString &path, const QString &title = {});

} // namespace report
