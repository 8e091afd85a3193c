#include "support/GridKeys.h"
#include "support/TestSupport.h"
#include "ui/DataGrid.h"
#include "ui/FieldLink.h"
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>

using db::Dataset;

namespace {

class GridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        d.open(QStringLiteral(":memory:"));
        d.execScript(QStringLiteral(
            "CREATE TABLE Student(SCLINK varchar(20), FNAME varchar(80), CGPA01 Boolean DEFAULT false,"
            " STD_ID INTEGER PRIMARY KEY AUTOINCREMENT);"
            "INSERT INTO Student(SCLINK, FNAME) VALUES('00001','ก'),('00002','ข'),('00003','ค'),('00004','ง');"));
        ds = std::make_unique<Dataset>(d);
        ds->setTable(QStringLiteral("Student"));
        ds->open();
    }
    QString stored(const QString &sclink)
    {
        return d.scalar(QStringLiteral("SELECT FNAME FROM Student WHERE SCLINK=?"), {sclink}).toString();
    }

    db::Database d;
    std::unique_ptr<Dataset> ds;
};

} // namespace

TEST_F(GridTest, ModelEditsPostWhenTheGridLeavesTheRowOrTheColumn)
{
    ui::DataGrid grid;
    grid.setDataset(ds.get());
    grid.setColumns({{QStringLiteral("SCLINK"), QStringLiteral("รหัส"), true}, {QStringLiteral("FNAME"), {}, false},
                     {QStringLiteral("CGPA01"), {}, false}});
    auto *model = grid.datasetModel();
    ASSERT_EQ(model->rowCount(), 4);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("รหัส"));
    EXPECT_FALSE(model->flags(model->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model->flags(model->index(0, 2)) & Qt::ItemIsUserCheckable);

    // Editing a cell of another row moves the dataset there first.
    ASSERT_TRUE(model->setData(model->index(2, 1), QStringLiteral("คคค")));
    EXPECT_EQ(ds->row(), 2);
    EXPECT_EQ(grid.currentIndex().row(), 2);
    ds->cancel();

    grid.setCurrentIndex(model->index(1, 1));
    EXPECT_EQ(ds->row(), 1);
    ASSERT_TRUE(model->setData(model->index(1, 1), QStringLiteral("ขขข")));
    EXPECT_EQ(ds->state(), Dataset::State::Edit);
    EXPECT_EQ(model->data(model->index(1, 1)).toString(), QStringLiteral("ขขข"));
    EXPECT_EQ(stored(QStringLiteral("00002")), QStringLiteral("ข"));
    // Leaving the cell for another column of the row posts it.
    grid.setCurrentIndex(model->index(1, 2));
    EXPECT_EQ(ds->state(), Dataset::State::Browse);
    EXPECT_EQ(stored(QStringLiteral("00002")), QStringLiteral("ขขข"));

    // A pending edit is posted when the grid moves to another row, and the dataset follows.
    ASSERT_TRUE(model->setData(model->index(1, 2), Qt::Checked, Qt::CheckStateRole));
    grid.setCurrentIndex(model->index(3, 2));
    EXPECT_EQ(ds->row(), 3);
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT CGPA01 FROM Student WHERE SCLINK='00002'")).toInt(), 1);

    // The grid follows the dataset.
    ds->first();
    EXPECT_EQ(grid.currentIndex().row(), 0);

    // A value the field refuses is reported, not stored.
    d.execScript(QStringLiteral("CREATE TABLE N(V decimal(5,2), STD_ID INTEGER PRIMARY KEY AUTOINCREMENT); INSERT INTO N(V) VALUES(1)"));
    Dataset numbers(d);
    numbers.setTable(QStringLiteral("N"));
    numbers.open();
    ui::DatasetModel nm(&numbers);
    QStringList errors;
    QObject::connect(&nm, &ui::DatasetModel::errorOccurred, [&](const QString &m) { errors << m; });
    EXPECT_FALSE(nm.setData(nm.index(0, 0), QStringLiteral("หนึ่ง")));
    EXPECT_EQ(errors.size(), 1);
}

TEST_F(GridTest, DownOnTheLastRowAppendsAndEscCancels)
{
    ui::DataGrid grid;
    grid.setDataset(ds.get());
    grid.show();
    ds->last();
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(ds->state(), Dataset::State::Insert);
    EXPECT_EQ(grid.datasetModel()->rowCount(), 5);
    EXPECT_EQ(grid.currentIndex().row(), 4);
    QTest::keyClick(&grid, Qt::Key_Escape);
    EXPECT_EQ(ds->state(), Dataset::State::Browse);
    EXPECT_EQ(grid.datasetModel()->rowCount(), 4);
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT count(*) FROM Student")).toInt(), 4);
}

TEST_F(GridTest, SelectionIsKeptByStdIdWhenTheRowsAreReadAgain)
{
    ui::DataGrid grid;
    grid.setDataset(ds.get());
    ds->setOrderBy(QStringLiteral("SCLINK DESC"));
    const qint64 a = ds->idAt(1), b = ds->idAt(3);
    grid.selectIds({a, b});
    EXPECT_EQ(grid.selectedIds(), (QList<qint64>{a, b}));
    // A new row sorts first and shifts every row down; the same students stay selected.
    d.exec(QStringLiteral("INSERT INTO Student(SCLINK, FNAME) VALUES('00009','จ')"));
    ds->refresh();
    EXPECT_EQ(grid.selectedRows(), (QList<int>{2, 4}));
    EXPECT_EQ(grid.selectedIds(), (QList<qint64>{a, b}));
}

TEST_F(GridTest, BoundControlsFollowTheRowAndWriteBack)
{
    QLineEdit name;
    QCheckBox flag;
    ui::bindLineEdit(&name, ds.get(), QStringLiteral("FNAME"));
    ui::bindCheckBox(&flag, ds.get(), QStringLiteral("CGPA01"));
    EXPECT_EQ(name.text(), QStringLiteral("ก"));
    ds->next();
    EXPECT_EQ(name.text(), QStringLiteral("ข"));

    // Typing starts an edit; the post takes the text even when the edit was never left.
    name.setFocus();
    name.selectAll();
    QTest::keyClicks(&name, QStringLiteral("New"));
    EXPECT_EQ(ds->state(), Dataset::State::Edit);
    ds->post();
    EXPECT_EQ(stored(QStringLiteral("00002")), QStringLiteral("New"));

    flag.click();
    EXPECT_TRUE(ds->field(QStringLiteral("CGPA01")).asBoolean());
    ds->next(); // the change is posted when the row is left
    EXPECT_FALSE(flag.isChecked());
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT CGPA01 FROM Student WHERE SCLINK='00002'")).toInt(), 1);

    ds->close();
    EXPECT_TRUE(name.text().isEmpty());
    EXPECT_TRUE(name.isReadOnly());
}

TEST_F(GridTest, HoveringACutNameShowsItWhole)
{
    // A first name of 56 letters, a short one and an empty cell.
    const QString longName = QStringLiteral("เด็กหญิงกัญญาณัฐพัชราภรณ์ศิริวัฒนาสกุลวงศ์ประเสริฐยิ่งยศ");
    d.exec(QStringLiteral("UPDATE Student SET FNAME = ? WHERE SCLINK = '00001'"), {longName});
    d.exec(QStringLiteral("UPDATE Student SET FNAME = '' WHERE SCLINK = '00003'"));
    ds->refresh();
    ui::DataGrid grid;
    grid.setDataset(ds.get());
    grid.setColumns({{QStringLiteral("SCLINK"), {}, false}, {QStringLiteral("FNAME"), {}, false}});
    grid.resize(400, 200);
    grid.setColumnWidth(0, 80);
    grid.setColumnWidth(1, 120);
    grid.show();
    QApplication::processEvents();
    const auto at = [&](int row, int column) { return grid.visualRect(grid.model()->index(row, column)).center(); };
    const struct {
        int row, column;
        QString tip;
    } cases[] = {{0, 1, longName}, {1, 1, QString()}, {2, 1, QString()}, {0, 0, QString()}};
    for (const auto &c : cases)
        EXPECT_EQ(grid.cutTextAt(at(c.row, c.column)), c.tip) << c.row << "," << c.column;
    // The mouse resting on the cut name shows it in a tip.
    QHelpEvent hover(QEvent::ToolTip, at(0, 1), grid.viewport()->mapToGlobal(at(0, 1)));
    QApplication::sendEvent(grid.viewport(), &hover);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), longName);
    QToolTip::hideText();
    // Wide enough, the long name needs no tip.
    grid.setColumnWidth(1, grid.fontMetrics().horizontalAdvance(longName) + 20);
    EXPECT_EQ(grid.cutTextAt(at(0, 1)), QString());
}

// A window that gives Enter its meaning (here: post and go down the column) gets it once per key,
// typed into a cell's editor or pressed on a cell, and only after the editor's value went into
// its own row.
TEST_F(GridTest, EnterComesOncePerKeyAfterTheEditorsValueIsInItsRow)
{
    ui::DataGrid grid;
    grid.setDataset(ds.get());
    grid.setColumns({{QStringLiteral("SCLINK"), {}, true}, {QStringLiteral("FNAME"), {}, false}});
    QStringList seen; // the row and its name at each Enter
    QObject::connect(&grid, &ui::DataGrid::enterPressed, &grid, [&] {
        const QModelIndex at = grid.currentIndex();
        seen << QStringLiteral("%1:%2").arg(at.row()).arg(ds->field(QStringLiteral("FNAME")).asString());
        ds->post();
        grid.setCurrentIndex(grid.model()->index(qMin(at.row() + 1, grid.model()->rowCount() - 1), at.column()));
    });
    grid.show();
    QApplication::setActiveWindow(&grid);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
    grid.setFocus();
    grid.setCurrentIndex(grid.model()->index(1, 1));
    testsupport::QtWarnings warnings;
    for (const char *name : {"ขวัญ", "", "งาม"})
        EXPECT_TRUE(testsupport::typeAndEnter(QString::fromUtf8(name)));
    EXPECT_EQ(seen, (QStringList{"1:ขวัญ", "2:ค", "3:งาม"}));
    EXPECT_EQ(stored(QStringLiteral("00002")), QStringLiteral("ขวัญ"));
    EXPECT_EQ(stored(QStringLiteral("00003")), QStringLiteral("ค"));
    EXPECT_EQ(stored(QStringLiteral("00004")), QStringLiteral("งาม"));
    EXPECT_TRUE(warnings.list.filter(QStringLiteral("commitData")).isEmpty())
        << warnings.list.join(QLatin1Char('\n')).toStdString();
}

// Down on the last row with its cell being typed writes the typed value, as Down does on every
// other row, and then goes on as Down on the last row does: the row is saved and a new one
// follows, also after a new row that was typed into; an untouched new row takes no other, and an
// edit abandoned with Escape writes nothing.
TEST_F(GridTest, DownInACellOfTheLastRowWritesItAndAppendsARow)
{
    ui::DataGrid grid;
    grid.setDataset(ds.get());
    grid.setColumns({{QStringLiteral("SCLINK"), {}, false}, {QStringLiteral("FNAME"), {}, false}});
    grid.show();
    QApplication::setActiveWindow(&grid);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
    grid.setFocus();
    grid.setCurrentIndex(grid.model()->index(3, 1));
    const struct {
        const char *typed; // "": Down on the cell
        bool escape;       // Escape in the cell before Down
        int gridRows, storedRows;
        const char *lastStored; // FNAME of the last row stored
    } steps[] = {
        {"สมหญิง", false, 5, 4, "สมหญิง"}, // the last student's name, then a new row
        {"วิทยาศาสตร์และคณิตศาสตร์เพื่อความเป็นเลิศทางวิชาการ", false, 6, 5,
         "วิทยาศาสตร์และคณิตศาสตร์เพื่อความเป็นเลิศทางวิชาการ"},                  // the new row's, then another
        {"", false, 6, 5, "วิทยาศาสตร์และคณิตศาสตร์เพื่อความเป็นเลิศทางวิชาการ"}, // untouched: no other
        {"ทิ้ง", true, 6, 5, "วิทยาศาสตร์และคณิตศาสตร์เพื่อความเป็นเลิศทางวิชาการ"},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.typed);
        const QString typed = QString::fromUtf8(s.typed);
        QWidget *keys = &grid;
        if (!typed.isEmpty()) {
            testsupport::typeCharacter(&grid, typed.at(0));
            keys = QApplication::focusWidget();
            ASSERT_NE(keys, &grid);
            testsupport::typeText(keys, typed.mid(1));
            if (s.escape) {
                QTest::keyClick(keys, Qt::Key_Escape);
                testsupport::runQueued();
                keys = &grid;
            }
        }
        QTest::keyClick(keys, Qt::Key_Down);
        testsupport::runQueued();
        EXPECT_EQ(grid.model()->rowCount(), s.gridRows);
        EXPECT_EQ(grid.currentIndex().row(), s.gridRows - 1);
        EXPECT_EQ(d.scalar(QStringLiteral("SELECT count(*) FROM Student")).toInt(), s.storedRows);
        EXPECT_EQ(d.scalar(QStringLiteral("SELECT FNAME FROM Student ORDER BY STD_ID DESC LIMIT 1")).toString(),
                  QString::fromUtf8(s.lastStored));
    }
    // Up leaves the untouched new row, which goes.
    QTest::keyClick(&grid, Qt::Key_Up);
    EXPECT_EQ(grid.model()->rowCount(), 5);
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT count(*) FROM Student")).toInt(), 5);
}
