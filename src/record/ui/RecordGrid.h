#pragma once
// A grid of the record window: a data grid without title row or row indicator whose Enter key,
// typed in a cell or on a cell, is handed to the window's Enter chain.

#include "ui/DataGrid.h"

namespace record {

class RecordGrid : public ::ui::DataGrid {
    Q_OBJECT
public:
    RecordGrid(int number, QWidget *parent = nullptr);
    int number() const { return m_number; }
    // Selects a column of the current row (the first row when there is no current row).
    void selectColumn(int column);
    int currentColumn() const;

signals:
    void enterPressed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    int m_number;
};

} // namespace record
