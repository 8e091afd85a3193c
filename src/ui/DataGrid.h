#pragma once
// A grid over a dataset. Its current row is the dataset's current row both ways: moving in the
// grid scrolls the dataset (which posts a pending edit), and moving the dataset moves the grid.
// A modified row is also posted when the cursor leaves a cell for another column. Down on the
// last row (its cell being typed or not) saves it and appends a row, unless it is an untouched
// new row; Esc cancels a pending edit. Selected rows are kept by STD_ID when the dataset reads
// its rows again. A window that gives Enter a meaning (down the column, on to the
// next grid, open the student) connects enterPressed: the grid then keeps Enter to itself and
// emits it once per key, after what an open editor held went into its own row. Enter never
// leaves the grid for a window's default button. A value or a row the dataset refuses is told
// (errorOccurred) and then the refused cell's editor is open again with the keyboard in it, so
// the next keys correct it. Typing over a cell replaces what it holds, whatever its editor.
// What an open cell editor holds goes into its row whenever the dataset posts it or leaves it
// (a window's navigator, a master moving to another row): never lost, never in another row.
// The grid shows one current row: a selection of one row is always the current row (the row
// pointer and the highlight never name different rows, whether the cursor moved by keys, the
// mouse or the dataset); several rows picked stay picked.

#include "ui/DatasetModel.h"

#include <QSet>
#include <QTableView>

namespace ui {

class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(QWidget *parent = nullptr);

    // Binds the grid to a dataset (the grid owns the model it makes), showing every field or,
    // when given, only these columns.
    void setDataset(db::Dataset *dataset, const QList<DatasetModel::Column> &columns = {});
    db::Dataset *dataset() const { return m_model ? m_model->dataset() : nullptr; }
    DatasetModel *datasetModel() const { return m_model; }
    void setColumns(const QList<DatasetModel::Column> &columns);
    // Without editing the grid only browses and selects.
    void setReadOnly(bool on);

    // STD_IDs of the selected rows in grid order (the current row when nothing or a single row
    // is selected).
    QList<qint64> selectedIds() const;
    QList<int> selectedRows() const;
    void selectIds(const QList<qint64> &ids);

    // Writes what an open cell editor holds into its field and closes the editor (a window
    // being closed calls it before its datasets post). False when the value was refused: told,
    // and its editor opens again for the correction.
    bool commitPendingEdit();

    using QTableView::edit; // edit(index) stays public beside the override below

    // Writes an open editor into its row and posts the row's pending edit (as a window's Enter
    // or save does; an unmodified row is let go): a refusal is told
    // and the cell last typed into is opened again. False when refused.
    bool postRow();

    // The columns (fields) Tab and Shift+Tab walk through, row after row; empty: every column.
    // Set after setDataset.
    void setTabColumns(const QStringList &fields);

    // The whole text of the cell at a point of the viewport when the cell is too narrow to show
    // it (what hovering there shows as a tip); empty when the text shows whole.
    QString cutTextAt(const QPoint &pos) const;

signals:
    // A database or value error that a window should show (the grid shows none itself).
    void errorOccurred(const QString &message);
    // The user left a cell whose editor wrote into the field (after the model took the value).
    void cellEdited(const QModelIndex &index);
    // Enter on a cell; with an editor open, once its value is in its row and it has closed.
    void enterPressed();

protected:
    bool viewportEvent(QEvent *event) override;
    void commitData(QWidget *editor) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;

private:
    // Opens the editor of a refused cell again once the refusal has been told (a message box
    // of it answered) and gives it the keyboard, its text selected.
    void reopenRefused(const QModelIndex &index);
    void openRefused(const QModelIndex &cell);
    // The cell to open after the current row was refused: the one last typed into on that row,
    // else the current one.
    QModelIndex refusedCell() const;
    void followDataset(int row);
    // A selection of one row (or none) becomes the current row.
    void selectCurrentAlone();
    bool run(const std::function<void()> &work);
    bool handlesEnter() const;
    // Within the dataset's updateRecord: an open cell editor's value into its row.
    void storeOpenEditor();

    DatasetModel *m_model = nullptr;
    QList<qint64> m_keptIds;
    bool m_syncing = false;
    int m_changing = 0;
    bool m_readOnly = false;
    // Saving the row on leaving a column was refused: moving within the row does not try (and
    // tell) again until something more is typed into it.
    bool m_refusedInRow = false;
    // The last move of the cursor was refused (the row it left could not be saved).
    bool m_moveRefused = false;
    // The cell whose editor last wrote into the row, and whether the model refused its value.
    QPersistentModelIndex m_lastTyped;
    bool m_valueRefused = false;
    bool m_storingEditor = false;
    QList<int> m_tabColumns; // model columns Tab walks through
};

} // namespace ui
