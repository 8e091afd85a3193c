#pragma once
// A grid of the record window: a data grid without title row or row indicator. Its Enter key,
// typed in a cell or on a cell, is the data grid's enterPressed, which the window's Enter chain
// takes.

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

private:
    int m_number;
};

} // namespace record
