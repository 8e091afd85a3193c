/*
 * Checks the template library dialog and the print-call functions around it against an in-memory
 * database seeded with templates of two families. The tests act through the dialog's methods, its
 * grid or typed keys, then compare what the grid shows with what the table holds. Questions and
 * messages go to a prompter that records them, so it is set before any step that may ask or tell.
 * The last tests leave the library dialog and follow a report through loading, designing and
 * saving, where the designer opener is process-wide state and the save dialog is modal.
 */
#include "printing/ui/TemplateLibraryDialog.h"

#include "TemplateFixture.h"
#include "core/Feedback.h"
#include "printing/TemplateLibrary.h"
#include "printing/ui/PrintCall.h"
#include "printing/ui/SaveReportDialog.h"
#include "school/AppContext.h"
#include "support/GridKeys.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QCheckBox>
#include <QMenu>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace printing;
using namespace printingtest;
using printing::ui::TemplateLibraryDialog;

namespace {

// Seeds two templates of the request's family and one of another, so a grid of 2 rows means the
// family filter holds and 3 means it is lifted.
class LibraryDialogTest : public StoreFixture {
protected:
    void SetUp() override
    {
        // The base creates the global tables that storeTemplate writes to, so it has to run first;
        // this override would otherwise replace it.
        StoreFixture::SetUp();
        storeTemplate(db, pp3.code, QStringLiteral("แบบที่ 1"), templateXml("one"));
        storeTemplate(db, pp3.code, QStringLiteral("แบบที่ 2"), templateXml("two"));
        storeTemplate(db, QStringLiteral("ปพ.6 : ป"), QStringLiteral("อื่น"), templateXml("other"));
    }
    TemplateRequest request() { return templateRequest(home.path(), pp3); }
    // Answers yes, so a delete that asks goes through. Questions are kept in `asked` and messages
    // in `told`, both empty at the start of each test.
    core::FixedPrompter prompter{true};
};

} // namespace

TEST_F(LibraryDialogTest, SchoolGroupSeesItsFamilyOnlyAndChooses)
{
    TemplateLibraryDialog dialog(db, request(), {});
    dialog.setPrompter(&prompter);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("แบบพิมพ์"));
    ASSERT_EQ(dialog.grid()->rowCount(), 2);
    EXPECT_EQ(dialog.grid()->item(1, 0)->text(), QStringLiteral("แบบที่ 2"));
    EXPECT_FALSE(dialog.findChild<QCheckBox *>()->isVisible() && dialog.findChild<QCheckBox *>()->text() == "All");
    for (QAction *a : dialog.popupMenu()->actions()) {
        if (a->text() == QStringLiteral("Save to Dafault(Admin)")) {
            EXPECT_FALSE(a->isVisible());
        }
    }
    // "All" cannot be forced on for a school.
    dialog.setAllFamilies(true);
    // A third row here would be the ปพ.6 one, shown to a group that may see its own family alone.
    EXPECT_EQ(dialog.grid()->rowCount(), 2);

    // The match sat at grid row 1 and is at row 0 after the search. The chosen id must follow the
    // template and not the position, and accept() has to find a current row although the test sets
    // none.
    dialog.setSearchText(QStringLiteral("2"));
    dialog.search();
    ASSERT_EQ(dialog.grid()->rowCount(), 1);
    dialog.accept();
    ASSERT_TRUE(dialog.chosenId());
    EXPECT_EQ(findTemplate(db, *dialog.chosenId())->name, QStringLiteral("แบบที่ 2"));
}

TEST_F(LibraryDialogTest, EditModeRenamesAndAddsAndDeleteAsks)
{
    TemplateLibraryDialog dialog(db, request(), {});
    dialog.setPrompter(&prompter);
    dialog.show();
    dialog.setEditMode(true);
    // The apostrophe would end a quoted SQL string, so it shows that the name reaches the table as
    // data.
    dialog.grid()->item(0, 0)->setText(QStringLiteral("ชื่อใหม่'"));
    dialog.addRow();
    EXPECT_EQ(dialog.rows().size(), 3);
    // The added row becomes the current one and starts out named after its family's code.
    EXPECT_EQ(dialog.currentRow()->name, pp3.code);
    dialog.setEditMode(false);
    EXPECT_EQ(dialog.grid()->editTriggers(), QAbstractItemView::NoEditTriggers);
    QStringList names;
    for (const StoredTemplate &row : listTemplates(db, pp3.code))
        names << row.name;
    EXPECT_EQ(names, (QStringList{"ชื่อใหม่'", "แบบที่ 2", pp3.code}));

    dialog.setCurrentRow(0);
    dialog.deleteCurrent();
    // One question in all: the rename and the added row before it asked nothing. The delete then
    // takes the three rows to two.
    EXPECT_EQ(prompter.asked.size(), 1);
    EXPECT_EQ(listTemplates(db, pp3.code).size(), 2);
}

// A rename typed into the grid's editor is stored as every template name is read: pasted blanks
// and invisible characters around it dropped, as the designer's save-as drops them. A name of
// blanks only is refused (told), and the row keeps its name in the table and on the grid.
TEST_F(LibraryDialogTest, RenameTypedInTheGridIsReadAsATemplateName)
{
    TemplateLibraryDialog dialog(db, request(), {});
    dialog.setPrompter(&prompter);
    dialog.show();
    // Typed keys go to the widget with focus, which needs an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialog.setEditMode(true);
    const auto typeName = [&](int row, const QString &text) {
        dialog.grid()->setCurrentCell(row, 0);
        dialog.grid()->setFocus();
        ASSERT_TRUE(testsupport::typeAndEnter(text));
    };
    // The cases run in order on the same row, each starting from the name the one before left. The
    // third is blank once its spaces and U+200B are dropped, so the name stored by the second must
    // still be there; the inner space and the apostrophe of that name are kept.
    const struct {
        const char *typed;
        const char *stored;
    } cases[] = {
        {"\u200B แบบใหม่ \u00A0", "แบบใหม่"},
        {"\uFEFFปพ.3 ของครู'ส", "ปพ.3 ของครู'ส"},
        {" \u200B ", "ปพ.3 ของครู'ส"}, // refused: the name stays
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        typeName(0, QString::fromUtf8(c.typed));
        EXPECT_EQ(findTemplate(db, dialog.rows().at(0).id)->name, QString::fromUtf8(c.stored));
        EXPECT_EQ(dialog.grid()->item(0, 0)->text(), QString::fromUtf8(c.stored));
    }
    ASSERT_FALSE(prompter.told.isEmpty());
    EXPECT_TRUE(prompter.told.last().contains(QStringLiteral("กรุณาใส่ชื่อแบบพิมพ์"))) << qPrintable(prompter.told.last());
}

TEST_F(LibraryDialogTest, MakerGroupSeesAllFamilies)
{
    TemplateLibraryDialog::Options options;
    options.makerGroup = true;
    TemplateLibraryDialog dialog(db, request(), options);
    dialog.setPrompter(&prompter);
    dialog.resize(600, 451);
    dialog.show();
    dialog.setAllFamilies(true);
    // Two rows of ปพ.3 and one of ปพ.6; the second column tells the families apart.
    ASSERT_EQ(dialog.grid()->rowCount(), 3);
    EXPECT_EQ(dialog.grid()->columnCount(), 2);
    EXPECT_EQ(dialog.grid()->item(0, 1)->text(), QStringLiteral("ปพ.3 : ป"));
    if (qEnvironmentVariableIsSet("ZORV_SCREENSHOTS"))
        dialog.grab().save(qEnvironmentVariable("ZORV_SCREENSHOTS") + QStringLiteral("/template-library.png"));
}

TEST_F(LibraryDialogTest, ImportThroughPickerAddsChosenRows)
{
    // A server that never connects: import is told, nothing changes.
    TemplateLibraryDialog dialog(db, request(), {});
    dialog.setPrompter(&prompter);
    dialog.importFromServer();
    EXPECT_EQ(prompter.told.size(), 1);
    EXPECT_EQ(dialog.rows().size(), 2);

    // The picker instance over server rows: read-only, no reset and no pop-up menu.
    TemplateLibraryDialog picker({{7, "S1", templateXml("s1"), pp3.code}, {8, "S2", templateXml("s2"), pp3.code}},
                                 pp3.code);
    EXPECT_EQ(picker.windowTitle(), pp3.code);
    EXPECT_EQ(picker.grid()->rowCount(), 2);
    EXPECT_EQ(picker.grid()->contextMenuPolicy(), Qt::NoContextMenu);
    // Several rows can be picked at once, so one import may bring more than one template.
    picker.grid()->selectAll();
    EXPECT_EQ(picker.selectedRows().size(), 2);
}

TEST(PrintCall, RequestCarriesFamilyFolderAndGroup)
{
    school::AppContext ctx;
    ctx.setAppPath(QStringLiteral("/data/"));
    ctx.setUserGroup(QStringLiteral("vuzede3"));
    const printing::ui::PrintRequest r = printing::ui::printRequest(ctx, QStringLiteral("บันทึกผลการเรียน_มัธมยมศึกษาตอนต้น"));
    // The folder stays relative; the data path travels beside it in appPath.
    EXPECT_EQ(r.templates.folder, QStringLiteral("Report/EDUStd2/"));
    EXPECT_EQ(r.templates.appPath, QStringLiteral("/data/"));
    EXPECT_TRUE(r.designerGroup());
    EXPECT_FALSE(r.makerGroup());
}

TEST_F(LibraryDialogTest, PrintCallOpensRegisteredDesignerAndBuiltInSkipsTheStore)
{
    printing::ui::PrintRequest req;
    req.templates = request();
    req.userGroup = QStringLiteral("SCHOOL");
    req.source = printing::ui::TemplateSource::BuiltIn;
    report::Report rep;
    rep.loadXml(templateXml("built-in"));
    // A school prints the transcript's own template: no library, no seeding question.
    const LoadOutcome out = printing::ui::loadTemplate(db, req, rep, nullptr);
    // Loaded with an empty name means that no stored row stands behind the report, though the
    // table has two for this family.
    EXPECT_TRUE(out.loaded);
    EXPECT_TRUE(out.name.isEmpty());
    EXPECT_EQ(memoText(rep.toXml()), QStringLiteral("built-in"));

    // The Design action goes to the registered designer with the request's family.
    QString family;
    // The opener outlives this call and holds `family` by reference, so it is cleared again before
    // the test ends.
    printing::ui::setDesignerOpener([&](db::Database &, const printing::ui::PrintRequest &r, report::Report &,
                                        const LoadOutcome &loaded, QWidget *) {
        family = r.templates.family + "|" + loaded.name;
    });
    req.action = printing::ui::PrintAction::Design;
    EXPECT_TRUE(printing::ui::showOrDesign(db, req, rep, nullptr, {true, 1, QStringLiteral("แบบที่ 1")}));
    EXPECT_EQ(family, pp3.code + QStringLiteral("|แบบที่ 1"));
    printing::ui::setDesignerOpener({});
    EXPECT_FALSE(printing::ui::hasDesigner());
}

TEST_F(LibraryDialogTest, DesignerSaveAndSaveAsStoreUnderTrimmedName)
{
    report::Report rep;
    rep.loadXml(templateXml("edited"));
    // Saving under the existing name replaces that row: the count of 3 after the save-as below is
    // the two seeded rows plus the new one.
    EXPECT_EQ(printing::ui::saveDesignedTemplate(db, pp3.code, rep, QStringLiteral("แบบที่ 1"), false, nullptr),
              QStringLiteral("แบบที่ 1"));
    EXPECT_EQ(rowsOf(pp3.code).value(QStringLiteral("แบบที่ 1")), QStringLiteral("edited"));

    // The save-as dialog blocks in its own event loop, so the step that fills it in must be queued
    // before the call; it runs once that loop is turning.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<printing::ui::SaveReportDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("บันทึกเป็น"));
        dialog->edit()->setText(QStringLiteral("  ฉบับใหม่ "));
        dialog->accept();
    });
    EXPECT_EQ(printing::ui::saveDesignedTemplate(db, pp3.code, rep, QStringLiteral("แบบที่ 1"), true, nullptr),
              QStringLiteral("ฉบับใหม่"));
    EXPECT_EQ(rowsOf(pp3.code).size(), 3);
    EXPECT_EQ(rowsOf(pp3.code).value(QStringLiteral("ฉบับใหม่")), QStringLiteral("edited"));

    // Closing the dialog cancels the save: no name comes back, and the suggested "x" is not
    // stored.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    EXPECT_FALSE(printing::ui::saveDesignedTemplate(db, pp3.code, rep, QStringLiteral("x"), true, nullptr));
    EXPECT_EQ(rowsOf(pp3.code).size(), 3);
}
