// The special-abilities command of the level-A class window: the list editor, the file and what
// the PP7 view's special-ability column offers.
#include "classwin/ClassWindowIds.h"
#include "printing/ui/PrintingIds.h"
#include "support/DialogAnswers.h"
#include "FormsFixture.h"
#include "classwin/ui/ClassWindow.h"
#include "core/Feedback.h"
#include "printing/Pp7AbilityList.h"
#include "printing/ui/OtherReportCommands.h"
#include "report/ui/PreviewWindow.h"
#include "ui/DataGrid.h"
#include "ui/DatasetModel.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QStyleOptionViewItem>

#include <gtest/gtest.h>
#include <memory>

namespace {

// What the editor of the PP7 view's special-ability cell offers: its items, or "(typed)" for a
// plain text editor.
QStringList offered(classwin::ClassWindow &w)
{
    ::ui::DataGrid *grid = w.grid(classwin::ids::Pp7Grid);
    // Row 0 is the first student, so the class needs at least one student before this is called.
    const QModelIndex cell = grid->model()->index(0, grid->datasetModel()->columnOf("PP7Extra"));
    // The delegate is asked for an editor directly, without starting an edit in the grid, so
    // looking at the offer changes no cell. The caller owns what createEditor returns, and the
    // pointer deletes it on every way out.
    std::unique_ptr<QWidget> editor(grid->itemDelegate()->createEditor(grid->viewport(), QStyleOptionViewItem(), cell));
    auto *combo = qobject_cast<QComboBox *>(editor.get());
    if (!combo)
        return {"(typed)"};
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}


} // namespace

using testsupport::answerDialogs;

TEST(OtherReportCommands, SpecialAbilitiesEditedSavedAndOfferedInThePp7View)
{
    printing::ui::installOtherReportCommands();
    printingtest::FormsCohort c(school::Level::A());
    c.addStudent("00001", "สมชาย");
    core::FixedPrompter prompter(false);
    const classwin::ClassContext ctx = classwin::classContext("ป.6", "2567");
    c.app.enterClass(*school::classInfo("ป.6"));
    const QString file = c.app.appPath() + "PP7ExTra.ini";
    {
        // This window lives only inside the block. It is gone before the last window opens, so
        // that one can know the list only from the file.
        classwin::ClassWindow w(c.app, ctx, prompter);
        ASSERT_TRUE(w.openClass());
        EXPECT_EQ(offered(w), QStringList{"(typed)"}) << "no list saved yet";

        // The steps build on one another and must stay in this order: each starts from the file
        // and the offer the step before it left. "edited and cancelled", for example, expects to
        // be shown the two lines that "edited and saved" wrote.
        const struct {
            const char *what;
            QString shown;   // what the dialog shows
            QString typed;   // "-": leave the text as shown
            int result;
            QByteArray file;
            QStringList offered;
        } steps[] = {
            {"file missing, cancelled: defaults written, nothing offered", printing::defaultSpecialAbilities().join("\n"), "-", QDialog::Rejected,
             printing::defaultSpecialAbilities().join("\r\n").toUtf8() + "\r\n", {"(typed)"}},
            {"saved as shown", printing::defaultSpecialAbilities().join("\n"), "-", QDialog::Accepted, printing::defaultSpecialAbilities().join("\r\n").toUtf8() + "\r\n",
             printing::defaultSpecialAbilities()},
            {"edited and saved", printing::defaultSpecialAbilities().join("\n"), "ดนตรีไทย\nวาดภาพ\n", QDialog::Accepted, "ดนตรีไทย\r\nวาดภาพ\r\n", {"ดนตรีไทย", "วาดภาพ"}},
            {"edited and cancelled", "ดนตรีไทย\nวาดภาพ", "ขับร้อง", QDialog::Rejected, "ดนตรีไทย\r\nวาดภาพ\r\n", {"ดนตรีไทย", "วาดภาพ"}},
            {"emptied and saved", "ดนตรีไทย\nวาดภาพ", "", QDialog::Accepted, "", {}},
        };
        // The first step needs the file missing, whatever opening the window or asking for the
        // editor has left there.
        QFile::remove(file);
        for (const auto &s : steps) {
            SCOPED_TRACE(s.what);
            QString shown;
            // The callback takes the place of a user at the dialog: it reads and changes the text,
            // and the code it returns counts as the dialog's result.
            printing::ui::editSpecialAbilities(w, [&](printing::ui::SpecialAbilitiesDialog &d) {
                shown = d.textBox()->toPlainText();
                // An empty text is a real entry (the last step saves an empty list), so "-" is the
                // mark for leaving the box alone.
                if (s.typed != "-")
                    d.textBox()->setPlainText(s.typed);
                return s.result;
            });
            EXPECT_EQ(shown, s.shown);
            EXPECT_EQ(testsupport::readFile(file), s.file);
            // The same window is asked after every step, so a saved list has to reach a window
            // that is already open. After the first step the file holds the defaults, yet the cell
            // is still typed freely, because the dialog was cancelled. After the last step the
            // editor is a combo box without items, which is not the same as "(typed)".
            EXPECT_EQ(offered(w), s.offered);
        }
    }
    // A later window offers the saved list from the start.
    printing::saveSpecialAbilities(c.app.appPath(), {"ดนตรีไทย"});
    classwin::ClassWindow w(c.app, ctx, prompter);
    ASSERT_TRUE(w.openClass());
    EXPECT_EQ(offered(w), QStringList{"ดนตรีไทย"});
    c.app.leaveClass();
}

// The command runs through three dialogs in turn, and one callback answers each. The typed name is
// then looked for in three places: the preview, the class table and the staging table.
TEST(OtherReportCommands, PrintItemShowsTheCardsOfTheSelectedStudentsWithAPendingEditSaved)
{
    printing::ui::installOtherReportCommands();
    printingtest::FormsCohort c(school::Level::A());
    // Class ป.6 in 2567 ends in March 2568, which gives the expiry 31/3/2568 looked for in the
    // preview. The second student is there only to be left out: she is not the current row.
    c.addStudent("00001", "สมชาย", {{"LICENSE", "2301"}, {"YEAR06", "2567"}});
    c.addStudent("00002", "สมหญิง", {{"LICENSE", "2302"}});
    core::FixedPrompter prompter(false);
    c.app.enterClass(*school::classInfo("ป.6"));
    classwin::ClassWindow w(c.app, classwin::classContext("ป.6", "2567"), prompter);
    ASSERT_TRUE(w.openClass());
    w.students().edit();
    // The new name is set but not saved here. The command itself has to save it before it stages
    // the student.
    w.students().setValue("FNAME", "สมชายแก้ไข");

    // These starting values fail the checks below if the preview callback is never reached.
    int pages = 0;
    bool editShown = false, expiryShown = false;
    const int shown = answerDialogs([&] { w.action(printing::ui::ids::other::PrintItem.of(w.level()))->trigger(); },
                                    {[](QDialog *library) { library->accept(); },
                                     [](QDialog *dates) {
                                         // The button is found by its caption and clicked, so that
                                         // what hangs on the click runs too, which accept() would
                                         // pass by.
                                         for (QPushButton *b : dates->findChildren<QPushButton *>())
                                             if (b->text() == "เริ่มพิมพ์")
                                                 b->click();
                                     },
                                     [&](QDialog *d) {
                                         auto *preview = qobject_cast<report::ui::PreviewWindow *>(d);
                                         ASSERT_NE(preview, nullptr);
                                         pages = preview->pageCount();
                                         editShown = preview->findNext("สมชายแก้ไข");
                                         expiryShown = preview->findNext("31/3/2568");
                                         d->reject();
                                     }});
    EXPECT_EQ(shown, 3) << "library, dates, preview";
    EXPECT_EQ(pages, 1);
    EXPECT_TRUE(editShown) << "the typed change was saved before staging";
    EXPECT_TRUE(expiryShown);
    EXPECT_EQ(c.column(c.table("Student"), "FNAME", "WHERE SCLINK = '00001'"), QStringList{"สมชายแก้ไข"});
    EXPECT_EQ(c.column("FrxStudent", "FNAME"), QStringList{"สมชายแก้ไข"}) << "only the current row";

    // Cancelled in the library: nothing is staged or shown.
    c.db().exec("DELETE FROM FrxStudent");
    // The row staged by the first run was deleted just above, so an empty table afterwards shows
    // that this run staged nothing.
    EXPECT_EQ(answerDialogs([&] { w.action(printing::ui::ids::other::PrintItem.of(w.level()))->trigger(); }, {[](QDialog *library) { library->reject(); }}), 1);
    EXPECT_TRUE(c.column("FrxStudent", "FNAME").isEmpty());

    // A failure is told, not swallowed.
    c.db().exec("DROP TABLE FrxStudent");
    // Without its staging table the command cannot finish. Only the start of the message is
    // compared, as the rest depends on the error.
    const QString told = testsupport::failureTold([&] { w.action(printing::ui::ids::other::PrintItem.of(w.level()))->trigger(); });
    EXPECT_TRUE(told.startsWith("พิมพ์ไม่สำเร็จ")) << qPrintable(told);
    c.app.leaveClass();
}
