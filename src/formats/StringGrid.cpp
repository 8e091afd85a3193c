/*
 * Keeps the cell table rectangular and in step with its stored counts, so checking those counts
 * guards cell access.
 */
#include "formats/StringGrid.h"

namespace formats {

void StringGrid::resize(int cols, int rows)
{
    cols = qMax(0, cols);
    rows = qMax(0, rows);
    m_cells.resize(rows);
    // Rows that were kept still have the old width, and added ones have none.
    for (auto &r : m_cells)
        r.resize(cols);
    m_cols = cols;
    m_rows = rows;
}

QString StringGrid::cell(int col, int row) const
{
    if (col < 0 || row < 0 || col >= m_cols || row >= m_rows)
        return {};
    return m_cells[row][col];
}

void StringGrid::setCell(int col, int row, const QString &text)
{
    if (col < 0 || row < 0 || col >= m_cols || row >= m_rows)
        return;
    m_cells[row][col] = text;
}

} // namespace formats
