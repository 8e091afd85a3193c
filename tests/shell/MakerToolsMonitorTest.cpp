/*
 * Checks the table monitor at two levels: first the plain functions that find a name and move a
 * row number, then the widget itself over an in-memory SQLite database. The widget test is one
 * sequence in which each stage works on what the last one left: rows are edited and deleted, free
 * SQL replaces the result, and ticked tables are dropped. Messages and questions are read back
 * from a prompter that answers yes.
 */
#include <gtest/gtest.h>

#include "core/Feedback.h"
#include "db/Database.h"
#include "shell/MakerTools.h"
#include "shell/ui/MakerToolsMonitor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

TEST(MakerToolsMonitor, SearchAndKeysMoveTheTableList)
{
    // The text may stand anywhere in a name and the first hit wins: "Std_" is also in entries 2
    // and 3 but gives 1.
    const QStringList names = {"EDU", "Std_Option_Ini", "Std_Startup_set", "Y_2567_Std_1_Student"};
    EXPECT_EQ(shell::monitorFindTable(names, "Std_"), 1);
    EXPECT_EQ(shell::monitorFindTable(names, "std_"), -1); // case-sensitive
    EXPECT_EQ(shell::monitorFindTable(names, "_Std_"), 3);
    EXPECT_EQ(shell::monitorFindTable(names, ""), -1);
    EXPECT_EQ(shell::monitorFindTable(names, "zz"), -1);

    using K = shell::MonitorKey;
    const struct {
        int current, count;
        K key;
        int expected;
    } cases[] = {
        {-1, 5, K::End, 0}, {2, 5, K::End, 4},      {4, 5, K::Down, 4},      {0, 5, K::Up, 0},
        {3, 50, K::PageDown, 23}, {45, 50, K::PageDown, 49}, {10, 50, K::PageUp, 0}, {7, 9, K::Home, 0},
        {3, 5, K::Left, 3}, {0, 0, K::Down, -1},
    };
    // A page is 20 rows and moves stop at the ends: 3 + 20 = 23, 45 + 20 = 65 becomes 49, and 10 -
    // 20 becomes 0. An empty list gives -1.
    for (const auto &c : cases)
        EXPECT_EQ(shell::monitorMove(c.current, c.count, c.key), c.expected) << c.current << " " << c.count;
}

TEST(MakerToolsMonitor, BrowseEditAndDropTickedTables)
{
    db::Database d(":memory:");
    d.execScript("CREATE TABLE \"Std_A\" (Name text, Score real); INSERT INTO Std_A VALUES ('ก', 1.5), ('ข', 2);"
                 "CREATE TABLE Std_B (x); CREATE TABLE Std_C (y);");
    core::FixedPrompter yes(true);
    shell::MakerToolsMonitor w(d, yes);
    // The widget lives on the stack, so Qt must not delete it when it closes.
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.show();
    ASSERT_EQ(w.tableList()->count(), 3);

    w.tableList()->setCurrentRow(0);
    w.browseTable();
    EXPECT_EQ(w.sqlText()->toPlainText(), "Select * from \"Std_A\" ;");
    ASSERT_EQ(w.result()->rowCount(), 2);
    EXPECT_EQ(w.statusText(), "1 / 2");
    // An edit is written to the table at once.
    EXPECT_TRUE(w.result()->setData(w.result()->index(1, 0), "ค", Qt::EditRole));
    EXPECT_EQ(d.scalar("SELECT Name FROM Std_A WHERE Score = 2").toString(), "ค");
    w.result()->deleteRow(0);
    EXPECT_EQ(d.scalar("SELECT count(*) FROM Std_A").toInt(), 1);

    // Free SQL gives a read-only result.
    w.sqlText()->setPlainText("SELECT Name || '!' AS n FROM Std_A");
    w.runSql();
    EXPECT_EQ(w.result()->data(w.result()->index(0, 0), Qt::DisplayRole).toString(), "ค!");
    EXPECT_FALSE(w.result()->editable());

    // Search with Enter, then a key of the search box.
    w.searchBox()->setText("nothing");
    emit w.searchBox()->returnPressed();
    EXPECT_EQ(yes.told.last(), "Not Found: nothing");
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    QApplication::sendEvent(w.searchBox(), &end);
    EXPECT_EQ(w.tableList()->currentItem()->text(), "Std_C");

    w.setTicked("Std_B", true);
    w.setTicked("Std_C", true);
    w.deleteTables();
    EXPECT_EQ(yes.asked.last(), "ต้องการ ลบแฟ้มข้อมูล ");
    EXPECT_EQ(d.tables(), QStringList{"Std_A"});
    EXPECT_EQ(w.tableList()->count(), 1);
}
