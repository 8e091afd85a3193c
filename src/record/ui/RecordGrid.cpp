/*
 * Sets up a data grid to look like part of a paper form, without headers and with one cell
 * selected at a time, and lets callers move along the current row.
 */
#include "record/ui/RecordGrid.h"

#include "record/RecordWindowIds.h"

#include <QHeaderView>

namespace record {

RecordGrid::RecordGrid(int number, QWidget *parent) : ui::DataGrid(parent), m_number(number)
{
    setObjectName(recordwindow::gridName(number));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWordWrap(false);
    // A double click picks from the catalogue; typing edits the cell.
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
}

void RecordGrid::selectColumn(int column)
{
    if (!model() || model()->rowCount() == 0)
        return;
    // With no current cell the dataset's row is used; a row of -1, or no dataset, becomes row 0.
    const int row = currentIndex().isValid() ? currentIndex().row() : qMax(0, dataset() ? dataset()->row() : 0);
    setCurrentIndex(model()->index(row, column));
}

int RecordGrid::currentColumn() const
{
    // 0 also stands for no current cell.
    return currentIndex().isValid() ? currentIndex().column() : 0;
}

} // namespace record
