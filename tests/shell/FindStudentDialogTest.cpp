/*
 * Drives the student search and curriculum copy dialogs as a user would and checks what they show,
 * return and store. Each test builds its cohort tables in an in-memory SQLite database, which is
 * gone once its connection closes, so no rows carry over. The tables must exist before the rows
 * are inserted, and both must be there before a search or copy starts. The copy dialog asks and
 * reports through a FixedPrompter, which gives a preset answer and records the texts, so no
 * message box waits for a click.
 */
#include <gtest/gtest.h>

#include "core/Feedback.h"
#include "db/Database.h"
#include "school/Level.h"
#include "school/TableEngine.h"
#include "shell/ui/CopyCurriculumDialog.h"
#include "shell/ui/FindStudentDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include "support/GridKeys.h"
#include <QMouseEvent>

TEST(FindStudentDialog, SearchesAndADoubleClickChoosesTheLine)
{
    db::Database d(":memory:");
    const school::Level &A = school::Level::A();
    school::ensureCohortTables(d, A, 2569);
    d.exec("INSERT INTO " + A.tableName(2569, "Student") + " (SCLINK, LICENSE, Sname, Fname, Lname) VALUES "
           "('00007', '6907', 'ด.ญ.', 'มะลิ', 'O''Neil')");
    // The second argument is the academic year, not the cohort. A level A cohort is in ป.6 in the
    // year that bears its own number, so in 2567 the cohort of 2569 is two classes lower, in ป.4.
    shell::FindStudentDialog dlg(d, 2567);
    dlg.show();
    // The apostrophe is typed singly here, while the INSERT doubles it as SQL requires; both mean
    // the same stored name.
    dlg.searchBox()->setText("O'Neil");
    emit dlg.searchBox()->returnPressed();
    // Stops the test here when nothing was found, since item() returns null for a missing row and
    // the next lines dereference it.
    ASSERT_EQ(dlg.grid()->rowCount(), 1);
    EXPECT_EQ(dlg.grid()->item(0, 1)->text(), "ป.4");
    const QRect cell = dlg.grid()->visualItemRect(dlg.grid()->item(0, 6));
    QMouseEvent dbl(QEvent::MouseButtonDblClick, cell.center(), dlg.grid()->viewport()->mapToGlobal(cell.center()),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // The viewport receives a table's mouse events, and visualItemRect gives its coordinates, so
    // the event goes there and not to the grid itself.
    QApplication::sendEvent(dlg.grid()->viewport(), &dbl);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    ASSERT_TRUE(dlg.chosen().has_value());
    EXPECT_EQ(dlg.chosen()->sclink, "00007");
    EXPECT_EQ(dlg.chosen()->scYear, "2569");
}

TEST(FindStudentDialog, NameColumnTakesTheRestOfTheGridAndShowsALongName)
{
    db::Database d(":memory:");
    const school::Level &A = school::Level::A();
    school::ensureCohortTables(d, A, 2569);
    d.exec("INSERT INTO " + A.tableName(2569, "Student") + " (SCLINK, LICENSE, Sname, Fname, Lname) VALUES "
           "('00008', '6908', 'เด็กหญิง', 'ประภาพรรณ', 'ศรีสุวรรณวงศ์ไพบูลย์')");
    shell::FindStudentDialog dlg(d, 2567);
    dlg.resize(900, 500);
    dlg.show();
    dlg.searchBox()->setText("ประภา");
    emit dlg.searchBox()->returnPressed();
    // Lets pending layout and resize events run before the column widths are measured.
    QApplication::processEvents();
    ASSERT_EQ(dlg.grid()->rowCount(), 1);
    QTableWidget *g = dlg.grid();
    const int name = g->columnWidth(6);
    // The text's bare advance leaves out the cell's margins, so this is a lower bound for a name
    // that isn't cut off.
    EXPECT_GE(name, g->fontMetrics().horizontalAdvance(g->item(0, 6)->text()));
    int used = 0;
    for (int c = 0; c < g->columnCount(); ++c)
        used += g->columnWidth(c);
    EXPECT_GE(used, g->viewport()->width() - 2); // no empty strip right of the last column
}

TEST(CopyCurriculumDialog, CopiesTheCheckedRowsAfterTheQuestion)
{
    db::Database d(":memory:");
    const school::Level &B = school::Level::B();
    for (int y : {2566, 2567})
        school::ensureCohortTables(d, B, y);
    d.exec("INSERT INTO " + B.tableName(2566, "Edu_Plan") + " (PLLINK) VALUES ('0001')");
    d.exec("INSERT INTO " + B.tableName(2566, "Edu_00") + " (PLLINK) VALUES ('0001')");
    core::FixedPrompter yes(true);
    shell::CopyCurriculumDialog dlg(d, "2567", yes);
    EXPECT_EQ(dlg.sourceYear(0)->currentText(), "2567");
    EXPECT_EQ(dlg.targetYear(2)->count(), 50);
    dlg.rowCheck(1)->setChecked(true);
    // Only the source is changed; the target keeps its preset 2567, where the copied plan is
    // looked up below. The blanks around the year must not hinder the copy.
    dlg.sourceYear(1)->setEditText(" 2566 ");
    dlg.start();
    EXPECT_EQ(yes.asked, QStringList{"เริ่มคัดลอก"});
    EXPECT_EQ(yes.told, QStringList{"คัดลอก สมบูรณ์"});
    EXPECT_EQ(d.scalar("SELECT PLLINK FROM " + B.tableName(2567, "Edu_Plan")).toString(), "0001");

    core::FixedPrompter no(false);
    shell::CopyCurriculumDialog dlg2(d, "2567", no);
    dlg2.start();
    EXPECT_TRUE(no.told.isEmpty());
}

TEST(CopyCurriculumDialog, YearsTypedInThaiDigitsOrPastedWithBlanksAreRead)
{
    // Each case: the source and target years as typed into the row of level C, and whether the
    // row copies (the same cohort written two ways copies nothing and is no failure).
    const struct {
        const char *source, *target;
        bool copies;
    } cases[] = {
        {"๒๕๖๖", "๒๕๖๗", true},
        {"2566\u200b", "\u00a02567\ufeff", true},
        {"๒๕๖๗", "2567", false},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.source);
        db::Database d(":memory:");
        const school::Level &C = school::Level::C();
        for (int y : {2566, 2567})
            school::ensureCohortTables(d, C, y);
        d.exec("INSERT INTO " + C.tableName(2566, "Edu_Plan") + " (PLLINK, DEST) VALUES ('0001', 'วิทย์-คณิต')");
        d.exec("INSERT INTO " + C.tableName(2566, "Edu_00") +
               " (PLLINK, EDCODE, DEST) VALUES ('0001', 'ท31101', 'ภาษาไทย 1')");
        // A row already in the target tells the outcomes apart: a copy replaces it, leaving
        // "0001", while a copy that only added rows would give both links in group_concat. With
        // ๒๕๖๗ to 2567 both years are the same cohort, so "0009" stays and Edu_00 remains empty.
        d.exec("INSERT INTO " + C.tableName(2567, "Edu_Plan") + " (PLLINK, DEST) VALUES ('0009', 'เดิม')");
        core::FixedPrompter yes(true);
        shell::CopyCurriculumDialog dlg(d, "2567", yes);
        dlg.show();
        dlg.rowCheck(2)->setChecked(true);
        for (QComboBox *box : {dlg.sourceYear(2), dlg.targetYear(2)}) {
            box->setFocus();
            box->lineEdit()->selectAll();
            // Clears the selected preset year first, as the typed text would otherwise join it.
            QTest::keyClick(box->lineEdit(), Qt::Key_Backspace);
            testsupport::typeText(box->lineEdit(), QString::fromUtf8(box == dlg.sourceYear(2) ? k.source : k.target));
            // Tab moves the focus on, so the box finishes its editing as it does for a user.
            QTest::keyClick(box->lineEdit(), Qt::Key_Tab);
        }
        dlg.start();
        EXPECT_EQ(yes.told, QStringList{"คัดลอก สมบูรณ์"});
        EXPECT_EQ(d.scalar("SELECT group_concat(PLLINK) FROM " + C.tableName(2567, "Edu_Plan")).toString(),
                  k.copies ? "0001" : "0009");
        EXPECT_EQ(d.scalar("SELECT count(*) FROM " + C.tableName(2567, "Edu_00")).toInt(), k.copies ? 1 : 0);
    }
}
