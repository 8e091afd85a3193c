// A view's page: the grid's columns stand exactly under their header cells.
#include "classwin/ui/ListPage.h"
#include "db/Dataset.h"
#include "school/TableEngine.h"
#include "ui/DataGrid.h"

#include <gtest/gtest.h>
#include <QApplication>

using namespace classwin;

TEST(ListPage, GridColumnsLineUpWithTheirHeaderCells)
{
    db::Database db(QStringLiteral(":memory:"));
    school::ensureCohortTables(db, school::Level::B(), 2569);
    db.exec(QStringLiteral("INSERT INTO Y_2569_Std_2_Student (SCLINK, FNAME) VALUES ('00001', 'มาลี')"));
    db::Dataset students(db);
    students.setTable(QStringLiteral("Y_2569_Std_2_Student"));
    students.open();
    for (const ListView &view : listViews(school::Level::B())) {
        SCOPED_TRACE(view.name.toStdString());
        ListPage page(view, &students);
        page.resize(1400, 600);
        page.show();
        // The page's geometry is read below, so the pending show and resize events have to be
        // handled first.
        QApplication::processEvents();
        ui::DataGrid *grid = page.grid();
        int columns = 0;
        for (const PlacedCell &p : page.header()->placed()) {
            // A negative column marks a header cell with no grid column under it, such as a group
            // heading.
            if (p.column < 0)
                continue;
            ++columns;
            // The column position is relative to the grid's viewport, so it is mapped to the page
            // before it is compared with the header's rectangle.
            const QPoint left = grid->viewport()->mapTo(&page, QPoint(grid->columnViewportPosition(p.column), 0));
            EXPECT_EQ(left.x(), p.rect.left()) << p.cell->field.toStdString();
            EXPECT_EQ(grid->columnWidth(p.column), p.rect.width()) << p.cell->field.toStdString();
        }
        // The loop starts from header cells and would miss a grid column without one, so the
        // counts must agree too.
        EXPECT_EQ(columns, grid->model()->columnCount());
    }
}
