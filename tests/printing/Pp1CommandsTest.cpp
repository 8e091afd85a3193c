// The transcript's commands on a class window: the print items under "พิมพ์" and the drop-down,
// the print-settings item per level.
#include "printing/ui/Pp1Commands.h"
#include "ClassWindowFixture.h"
#include "Pp1Fixture.h"
#include "classwin/ClassWindowIds.h"
#include "classwin/ui/ClassWindow.h"
#include "core/Feedback.h"
#include "FormsFixture.h"
#include "printing/ui/PrintingIds.h"
#include "support/DialogAnswers.h"
#include "report/ui/PreviewWindow.h"
#include "ui/DataGrid.h"

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

using printingtest::menuItems;

TEST(Pp1Commands, ClassWindowsGetThePrintAndSettingsItemsOfTheirLevel)
{
    static bool installed = false;
    if (!installed)
        printing::ui::installPp1Commands();
    installed = true;
    printingtest::Pp1Cohort c;
    core::FixedPrompter prompter(false);
    struct Case {
        const char *cls, *family;
        QStringList print, drop; // "copy/item=name" under the family's sub-menu
    };
    const Case cases[] = {
        {"ป.6", "ปพ.1 : ป",
         {"ต้นฉบับ/หน้าแรก=N24", "ต้นฉบับ/หน้าหลัง=N25", "ต้นฉบับ/หน้าแรกสลับหน้าหลัง=N78", "สำเนา/หน้าแรก=N26", "สำเนา/หน้าหลัง=N27",
          "สำเนา/หน้าแรกสลับหน้าหลัง    =N12"},
         {"ต้นฉบับ/หน้าแรก=N173", "ต้นฉบับ/หน้าหลัง=N172", "ต้นฉบับ/หน้าแรกสลับหน้าหลัง=N101", "สำเนา/หน้าแรก=N82", "สำเนา/หน้าหลัง=N81",
          "สำเนา/หน้าแรกสลับหน้าหลัง=N41"}},
        {"ม.3", "ปพ.1 : บ",
         {"ต้นฉบับ/หน้าแรก 4 แถว=N410", "สำเนา/หน้าแรก 4 แถว=N411", "ต้นฉบับ/หน้าแรก 3 แถว=N24", "ต้นฉบับ/หน้าหลัง=N25", "ต้นฉบับ/หน้าแรกสลับหน้าหลัง=N97", "สำเนา/หน้าแรก 3 แถว=N26",
          "สำเนา/หน้าหลัง=N27", "สำเนา/หน้าแรกสลับหน้าหลัง=N99"},
         {"ต้นฉบับ/หน้าแรก=N327", "ต้นฉบับ/หน้าหลัง=N166", "ต้นฉบับ/หน้าแรกสลับหน้าหลัง=N164", "สำเนา/หน้าแรก=N326", "สำเนา/หน้าหลัง=N162",
          "สำเนา/หน้าแรกสลับหน้าหลัง=N160"}},
        {"ม.6", "ปพ.1 : พ",
         {"ต้นฉบับ/หน้าแรก 4 แถว=N410", "สำเนา/หน้าแรก 4 แถว=N411", "ต้นฉบับ/หน้าแรก 3 แถว=N24", "ต้นฉบับ/หน้าหลัง=N25", "ต้นฉบับ/หน้าแรกสลับหน้าหลัง=N97", "สำเนา/หน้าแรก 3 แถว=N26",
          "สำเนา/หน้าหลัง=N27", "สำเนา/หน้าแรกสลับหน้าหลัง=N99"},
         {"ต้นฉบับ/หน้าแรก=N327", "ต้นฉบับ/หน้าหลัง=N166", "ต้นฉบับ/หน้าแรกสลับหน้าหลัง=N164", "สำเนา/หน้าแรก=N326", "สำเนา/หน้าหลัง=N162",
          "สำเนา/หน้าแรกสลับหน้าหลัง=N160"}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.cls);
        const auto window = printingtest::openClassWindow(c.app, QString::fromUtf8(k.cls), prompter);
        ASSERT_TRUE(window);
        classwin::ClassWindow &w = *window;
        const QString family = QString::fromUtf8(k.family);
        const QStringList settings = menuItems(w.menu(classwin::ids::PrintSettingsMenu));
        EXPECT_TRUE(settings.contains(family + "=N35")) << settings.join(", ").toStdString();
        const QStringList print = menuItems(w.menu(classwin::ids::PrintMenu)), drop = menuItems(w.menu(classwin::ids::PrintDropDown));
        for (const QString &i : k.print)
            EXPECT_TRUE(print.contains(family + "/" + i)) << i.toStdString();
        for (const QString &i : k.drop)
            EXPECT_TRUE(drop.contains(family + "/" + i)) << i.toStdString();
    }
}

// The class window shows one current student: the cursor moved by keys alone (Ctrl with an
// arrow, which moves Qt's cursor without the highlight) takes the highlight along, and the
// transcript printed then is that student's, named in the preview's title.
TEST(Pp1Commands, TheTranscriptOfOneStudentIsTheCurrentOneAndNamesThem)
{
    static bool installed = false;
    if (!installed)
        printing::ui::installPp1Commands();
    installed = true;
    // The cohort that finishes level B in 2569 is in ม.1 in 2567.
    printingtest::FormsCohort c(school::Level::B(), "2569");
    const qint64 first = c.addStudent("17001", "สมชาย", {{"YEAR01", "2567"}, {"NO_01", 1}, {"ROOM01", "1"}, {"LICENSE", "6601"}});
    c.addStudent("17002", "สมศักดิ์", {{"YEAR01", "2567"}, {"NO_01", 2}, {"ROOM01", "1"}});
    c.addStudent("17011", "สมปอง", {{"YEAR01", "2567"}, {"NO_01", 3}, {"ROOM01", "1"}});
    core::FixedPrompter prompter(false);
    const auto window = printingtest::openClassWindow(c.app, "ม.1", prompter);
    ASSERT_TRUE(window);
    classwin::ClassWindow &w = *window;
    w.resize(1366, 768);
    w.show();
    ::ui::DataGrid *grid = w.currentGrid();
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->model()->rowCount(), 3);
    // The registrar clicks the last student, then goes up the list with Ctrl held.
    const QRect last = grid->visualRect(grid->model()->index(2, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, last.center());
    ASSERT_EQ(w.currentSclink(), "17011");
    QTest::keyClick(grid, Qt::Key_Up, Qt::ControlModifier);
    QTest::keyClick(grid, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(w.currentSclink(), "17001");
    QList<int> highlighted;
    for (const QModelIndex &i : grid->selectionModel()->selectedRows())
        highlighted << i.row();
    EXPECT_EQ(highlighted, QList<int>{grid->currentIndex().row()}) << "the highlight is the row pointer's";
    EXPECT_EQ(w.selectedIds(), QList<qint64>{first});

    QString title;
    QAction *item = w.menu(classwin::ids::PrintMenu)->findChild<QAction *>("N25");
    ASSERT_NE(item, nullptr);
    // The template's own dialog (its margins) is accepted as it comes; then the preview.
    auto answer = [&](QDialog *d) {
        if (!qobject_cast<report::ui::PreviewWindow *>(d))
            return d->accept();
        title = d->windowTitle();
        d->reject();
    };
    testsupport::answerDialogs([&] { item->trigger(); }, {answer, answer});
    // Named by the student number, never the internal key.
    EXPECT_TRUE(title.contains("6601 นายสมชาย ใจดี")) << title.toStdString();
    EXPECT_FALSE(title.contains("17001")) << title.toStdString();
    c.app.leaveClass();
}
