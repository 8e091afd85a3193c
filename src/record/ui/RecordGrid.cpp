#include "record/ui/RecordGrid.h"

#include "record/RecordWindowIds.h"

#include <QHeaderView>
#include <QKeyEvent>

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
    const int row = currentIndex().isValid() ? currentIndex().row() : qMax(0, dataset() ? dataset()->row() : 0);
    setCurrentIndex(model()->index(row, column));
}

int RecordGrid::currentColumn() const
{
    return currentIndex().isValid() ? currentIndex().column() : 0;
}

void RecordGrid::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != QAbstractItemView::EditingState) {
        emit enterPressed();
        return;
    }
    ui::DataGrid::keyPressEvent(event);
}

void RecordGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    ui::DataGrid::closeEditor(editor, hint);
    // Enter in a cell being typed: the value is in, the chain goes on as from the cell.
    if (hint == QAbstractItemDelegate::SubmitModelCache)
        emit enterPressed();
}

} // namespace record
