// The special-abilities command of the level-A class window: the list editor, the file and what
// the PP7 view's special-ability column offers.
#include "FormsFixture.h"
#include "classwin/ui/ClassWindow.h"
#include "core/Feedback.h"
#include "printing/SpecialAbilities.h"
#include "printing/ui/OtherReportCommands.h"
#include "ui/DataGrid.h"
#include "ui/DatasetModel.h"

#include <QComboBox>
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
    ui::DataGrid *grid = w.grid("DBGrid5");
    const QModelIndex cell = grid->model()->index(0, grid->datasetModel()->columnOf("PP7Extra"));
    std::unique_ptr<QWidget> editor(grid->itemDelegate()->createEditor(grid->viewport(), QStyleOptionViewItem(), cell));
    auto *combo = qobject_cast<QComboBox *>(editor.get());
    if (!combo)
        return {"(typed)"};
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
}

} // namespace

TEST(OtherReportCommands, SpecialAbilitiesEditedSavedAndOfferedInThePp7View)
{
    printing::ui::installOtherReportCommands();
    printingtest::FormsCohort c(shell::Level::A());
    c.addStudent("00001", "สมชาย");
    core::FixedPrompter prompter(false);
    const classwin::ClassContext ctx = classwin::classContext("ป.6", "2567");
    c.app.enterClass(*shell::classInfo("ป.6"));
    const QString file = c.app.APP_PATH + "PP7ExTra.ini";
    {
        classwin::ClassWindow w(c.app, ctx, prompter);
        ASSERT_TRUE(w.openClass());
        EXPECT_EQ(offered(w), QStringList{"(typed)"}) << "no list saved yet";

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
        QFile::remove(file);
        for (const auto &s : steps) {
            SCOPED_TRACE(s.what);
            QString shown;
            printing::ui::editSpecialAbilities(w, [&](printing::ui::SpecialAbilitiesDialog &d) {
                shown = d.textBox()->toPlainText();
                if (s.typed != "-")
                    d.textBox()->setPlainText(s.typed);
                return s.result;
            });
            EXPECT_EQ(shown, s.shown);
            EXPECT_EQ(fileBytes(file), s.file);
            EXPECT_EQ(offered(w), s.offered);
        }
    }
    // A later window offers the saved list from the start.
    printing::saveSpecialAbilities(c.app.APP_PATH, {"ดนตรีไทย"});
    classwin::ClassWindow w(c.app, ctx, prompter);
    ASSERT_TRUE(w.openClass());
    EXPECT_EQ(offered(w), QStringList{"ดนตรีไทย"});
    c.app.leaveClass();
}
