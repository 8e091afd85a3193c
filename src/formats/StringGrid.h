#pragma once
// A table of text cells addressed as (column, row), both from 0: the target of the spreadsheet
// and CSV readers. Resizing keeps the cells that stay inside; cells nobody writes stay empty.

#include <QList>
#include <QString>

namespace formats {

class StringGrid {
public:
    StringGrid(int colCount = 5, int rowCount = 5) { resize(colCount, rowCount); }

    int rowCount() const { return m_rows; }
    int colCount() const { return m_cols; }
    void setRowCount(int rows) { resize(m_cols, rows); }
    void setColCount(int cols) { resize(cols, m_rows); }
    void resize(int cols, int rows);

    // Empty text for a cell outside the grid.
    QString cell(int col, int row) const;
    // Writes inside the grid only; a cell outside it is not kept.
    void setCell(int col, int row, const QString &text);

    int fixedCols = 1;
    int fixedRows = 1;
    // The cells were read from a text file without a byte-order mark, decoded as Windows-874:
    // the code page has no letter of Lao, Khmer or accented Latin, and the program that saved
    // the file wrote "?" for each, so that a "?" of such a file may stand for a lost letter.
    bool windows874 = false;
    int defaultRowHeight = 24;
    bool fillsParent = false;

private:
    int m_cols = 0;
    int m_rows = 0;
    QList<QList<QString>> m_cells; // [row][col]
};

} // namespace formats
