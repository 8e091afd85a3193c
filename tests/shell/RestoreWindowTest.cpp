#include <gtest/gtest.h>

#include "core/Feedback.h"
#include "school/AppContext.h"
#include "school/Level.h"
#include "shell/Backup.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/RestoreWindow.h"
#include "shell/ui/ShellIds.h"
#include "support/DatabaseContents.h"
#include "support/DialogAnswers.h"
#include "support/GridKeys.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QTest>

namespace {

class RestoreWindowTest : public ::testing::Test {
protected:
    testsupport::TempHome home;
    school::AppContext ctx;
    // Answers yes to every question and keeps the texts: told holds messages, asked holds
    // questions, and standingOnNo is checked for the questions that replace the database.
    core::FixedPrompter yes{true};
    QString archive;

    void SetUp() override
    {
        ctx.setAppPath(home.path());
        ctx.setComputerName("school-pc");
        ASSERT_TRUE(ctx.openDatabase());
        // Std_Startup_set has no year in its name, while the two student tables carry 2566 and
        // 2567, so the selectors have something to tell apart. The 2567 table stays empty but
        // still gets a script in the backup.
        ctx.database().execScript("CREATE TABLE Std_Startup_set (Zone, Key, Value);"
                                  "INSERT INTO Std_Startup_set VALUES ('Z','K','เดิม');"
                                  "CREATE TABLE Y_2566_Std_1_Student (SCLINK, Fname);"
                                  "INSERT INTO Y_2566_Std_1_Student VALUES ('00001','สมชาย');"
                                  "CREATE TABLE Y_2567_Std_1_Student (SCLINK, Fname);");
        QDir().mkpath(home.path() + "Backup");
        archive = shell::writeBackup(ctx.database(), home.path() + "Backup", home.path(), QDateTime::currentDateTime())
                      .archivePath;
        // Has to come after writeBackup: the archive holds "เดิม" and "สมชาย", the live database
        // now holds "ใหม่" in both places. Without this difference a restore that did nothing
        // would pass.
        ctx.database().execScript("UPDATE Std_Startup_set SET Value='ใหม่'; UPDATE Y_2566_Std_1_Student SET Fname='ใหม่'");
    }
    QString value(const QString &sql) { return ctx.database().scalar(sql).toString(); }
};

} // namespace

TEST_F(RestoreWindowTest, UnpacksChoosesAndRestoresOnlyTheCheckedScripts)
{
    shell::RestoreWindow w(ctx, yes);
    // The window lives on the stack, so Qt must not delete it when it closes.
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    // Takes the place of the file dialog and checks that it would open in the Backup folder.
    w.chooseArchive = [&](const QString &start) {
        EXPECT_EQ(start, home.path() + "Backup/");
        return archive;
    };
    w.openArchive();
    // The order matters too: selectScript(1) in a later test counts on the 2566 student script
    // being second.
    EXPECT_EQ(w.scriptNames(), (QStringList{"Std_Startup_set.sql", "Y_2566_Std_1_Student.sql", "Y_2567_Std_1_Student.sql"}));
    EXPECT_EQ(w.workFolder(), home.path() + "TempPath/");

    w.setYearText("2567");
    w.selector(">=")->setChecked(true);
    // With 2567 in the year box, ">=" leaves out the 2566 table, and also Std_Startup_set, which
    // has no year.
    EXPECT_EQ(w.checkedScripts(), QStringList{"Y_2567_Std_1_Student.sql"});
    w.selector(">=")->setChecked(false);
    w.selector("Std")->setChecked(true);
    w.setYearText("2566");
    w.selector("=")->setChecked(true);
    // Selectors add up: "Std" brings the startup table and "=" with 2566 brings one student table.
    // Unticking the first below leaves a single script for the restore.
    EXPECT_EQ(w.checkedScripts(), (QStringList{"Std_Startup_set.sql", "Y_2566_Std_1_Student.sql"}));
    w.setChecked("Std_Startup_set.sql", false);

    // Refused while a class window is open.
    ctx.setAcademicYear("2567");
    ctx.enterClass(*school::classInfo("ป.1"));
    w.startRestore();
    EXPECT_EQ(yes.told.value(0), shell::restoreBlockedByClassWindowMessage());
    // Still the changed value, so the refusal came before any script ran.
    EXPECT_EQ(value("SELECT Fname FROM Y_2566_Std_1_Student"), "ใหม่");
    ctx.leaveClass();

    // The bar counts the scripts as they run and stays full when the work is done.
    QList<int> values;
    // Connected only after the refused attempt, so the values collected belong to the restore that
    // really runs.
    QObject::connect(w.progressBar(), &QProgressBar::valueChanged, [&](int v) { values << v; });
    w.startRestore();
    EXPECT_TRUE(values.contains(1)) << values.size();
    // Needed beside the next check, since a bar that never moved could have value and maximum both
    // at 0.
    EXPECT_GT(w.progressBar()->value(), 0);
    EXPECT_EQ(w.progressBar()->value(), w.progressBar()->maximum());
    // The question says what is replaced and what stays.
    EXPECT_EQ(yes.asked.last(), shell::restoreQuestion(ctx.database().path(), 1));
    EXPECT_TRUE(yes.asked.last().contains("ตารางที่ติ๊กไว้ 1 ตาราง จะถูกแทนที่ด้วยข้อมูลในแฟ้มสำรอง ตารางอื่นคงเดิม"));
    EXPECT_EQ(value("SELECT Fname FROM Y_2566_Std_1_Student"), "สมชาย");
    EXPECT_EQ(value("SELECT Value FROM Std_Startup_set"), "ใหม่"); // not checked: untouched
    EXPECT_TRUE(yes.told.last().startsWith("Complete data restore")) << yes.told.last().toStdString();
}

// The year typed into the year box in Thai digits, or after a blank, chooses the cohorts of that
// year and later, and no other: restoring an older cohort by mistake would replace its rows.
TEST_F(RestoreWindowTest, AYearTypedInThaiDigitsOrAfterABlankChoosesItsCohorts)
{
    shell::RestoreWindow w(ctx, yes);
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.chooseArchive = [&](const QString &) { return archive; };
    w.openArchive();
    w.show();
    auto *atLeast = w.findChild<QCheckBox *>(shell::ids::restore::YearAtLeast);
    auto *equal = w.findChild<QCheckBox *>(shell::ids::restore::YearEqual);
    ASSERT_TRUE(atLeast && equal);
    // The year box is looked up as a line edit under the same parent as the check box, so moving
    // either one to another container breaks this lookup.
    auto *year = atLeast->parentWidget()->findChild<QLineEdit *>();
    ASSERT_TRUE(year);
    const struct {
        const char *typed;
        QCheckBox *box;
        QStringList chosen;
    } cases[] = {
        {"๒๕๖๗", atLeast, {"Y_2567_Std_1_Student.sql"}},
        {" 2567", atLeast, {"Y_2567_Std_1_Student.sql"}},
        {"๒๕๖๖", equal, {"Y_2566_Std_1_Student.sql"}},
    };
    for (const auto &c : cases) {
        year->clear();
        year->setFocus();
        testsupport::typeText(year, QString::fromUtf8(c.typed));
        // Tab takes the focus out of the year box, as a user would, before the selector is
        // clicked.
        QTest::keyClick(year, Qt::Key_Tab);
        QTest::mouseClick(c.box, Qt::LeftButton);
        EXPECT_EQ(w.checkedScripts(), c.chosen) << c.typed;
        // The second click takes the ticks away again, so the next case starts with nothing
        // chosen.
        QTest::mouseClick(c.box, Qt::LeftButton);
        EXPECT_TRUE(w.checkedScripts().isEmpty()) << c.typed;
    }
}

TEST_F(RestoreWindowTest, EnterOnTheRestoreQuestionRestoresNothing)
{
    shell::WidgetPrompter screen; // the program's own question boxes
    shell::RestoreWindow w(ctx, screen);
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.chooseArchive = [&](const QString &) { return archive; };
    w.openArchive();
    w.setChecked("Std_Startup_set.sql", true);
    w.setChecked("Y_2566_Std_1_Student.sql", true);
    ASSERT_EQ(w.checkedScripts().size(), 2);
    // Taken of the whole database, so a change in a table the test doesn't name is noticed as
    // well.
    const auto before = testsupport::databaseContents(ctx.database());
    QString question;
    // Enter on the question; a message after it (a restore that ran) is closed and counted.
    const int shown = testsupport::answerDialogs([&] { w.startRestore(); }, {[&](QDialog *box) {
                                                     if (auto *m = qobject_cast<QMessageBox *>(box))
                                                         question = m->text();
                                                     QTest::keyClick(box, Qt::Key_Return);
                                                 }});
    // One box means the question alone appeared. Had Enter started the restore, its closing
    // message would have made a second.
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(question, shell::restoreQuestion(ctx.database().path(), 2));
    EXPECT_EQ(testsupport::changedTables(before, testsupport::databaseContents(ctx.database())), QStringList());
    EXPECT_EQ(value("SELECT Fname FROM Y_2566_Std_1_Student"), "ใหม่");
    // Closing asks whether to delete the work folder; Esc keeps it.
    testsupport::answerDialogs([&] { w.close(); }, {});
}

TEST_F(RestoreWindowTest, FailingScriptIsListedAndEditedScriptsAreSaved)
{
    shell::RestoreWindow w(ctx, yes);
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.chooseArchive = [&](const QString &) { return archive; };
    w.openArchive();

    // Edit the student script so that one statement fails, and save it.
    w.selectScript(1);
    EXPECT_TRUE(w.scriptText().contains("สมชาย"));
    EXPECT_FALSE(w.saveEnabled());
    // The added statement names a column the table doesn't have. It stands last, so the statements
    // before it have already worked when it fails, and undoing them can be checked.
    w.setScriptText(w.scriptText() + "\nINSERT INTO Y_2566_Std_1_Student (NoColumn) VALUES (1);\n");
    EXPECT_TRUE(w.saveEnabled());
    w.saveScript();
    EXPECT_EQ(yes.asked.last(), "ต้องการ Save Script");
    EXPECT_FALSE(w.saveEnabled());
    // Read from disk rather than from the window, because the restore runs the script in the file.
    QFile f(home.path() + "TempPath/Y_2566_Std_1_Student.sql");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("NoColumn"));
    f.close();

    w.setChecked("Y_2566_Std_1_Student.sql", true);
    w.startRestore();
    // The backup's own row, "สมชาย", was inserted before the failing statement. Finding "ใหม่"
    // shows that the whole script was undone, not just its last line.
    EXPECT_EQ(value("SELECT Fname FROM Y_2566_Std_1_Student"), "ใหม่"); // rolled back
    EXPECT_TRUE(w.scriptText().contains("NoColumn"));
    EXPECT_TRUE(w.scriptText().contains("Y_2566_Std_1_Student.sql"));
    EXPECT_TRUE(yes.told.last().startsWith("Restore ไม่สมบูรณ์")) << yes.told.last().toStdString();

    // Closing asks to delete the work folder; "yes" empties it.
    w.close();
    // It names the folder and says the database stays.
    EXPECT_EQ(yes.asked.last(), shell::deleteWorkFolderQuestion(home.path() + "TempPath/", ctx.database().path()));
    EXPECT_TRUE(yes.asked.last().startsWith("ต้องการลบโฟลเดอร์ชั่วคราว " + home.path() + "TempPath/"));
    EXPECT_TRUE(yes.asked.last().contains("ไม่ถูกลบ ข้อมูลยังอยู่ครบ"));
    // The folder itself has to be gone, not only the files in it.
    EXPECT_FALSE(QFileInfo::exists(home.path() + "TempPath"));
}

TEST_F(RestoreWindowTest, DatabaseBeforeARestoreIsPutBackAfterAQuestion)
{
    shell::RestoreWindow w(ctx, yes);
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    QStringList offered;
    // Stands in for the list of kept databases: it notes the captions offered and picks the first.
    w.chooseEarlier = [&](const QStringList &captions) {
        offered = captions;
        return 0;
    };
    // Nothing kept yet: told so, nothing asked.
    w.putBackEarlier();
    // Still empty because the chooser was never called.
    EXPECT_TRUE(offered.isEmpty());
    EXPECT_TRUE(yes.told.value(0).contains(QStringLiteral("ไม่พบฐานข้อมูลที่เก็บไว้ก่อน Restore")));

    w.chooseArchive = [&](const QString &) { return archive; };
    w.openArchive();
    w.selector("All")->setChecked(true);
    w.startRestore();
    ASSERT_EQ(value("SELECT Fname FROM Y_2566_Std_1_Student"), "สมชาย");
    EXPECT_TRUE(yes.told.last().contains(QStringLiteral("ฐานข้อมูลก่อน Restore เก็บไว้ที่"))) << yes.told.last().toStdString();

    // Answering No keeps the restored database.
    core::FixedPrompter no{false};
    // A second window on the same context, so the kept database has to be found without anything
    // the first window remembers.
    shell::RestoreWindow w2(ctx, no);
    w2.setAttribute(Qt::WA_DeleteOnClose, false);
    // The copied function still writes to the same offered list, as it captured it by reference.
    w2.chooseEarlier = w.chooseEarlier;
    w2.putBackEarlier();
    // One restore has run, so one earlier database is on offer.
    ASSERT_EQ(offered.size(), 1);
    EXPECT_TRUE(offered[0].startsWith(QStringLiteral("ก่อน Restore "))) << offered[0].toStdString();
    EXPECT_EQ(value("SELECT Fname FROM Y_2566_Std_1_Student"), "สมชาย");

    yes.asked.clear();
    w.putBackEarlier();
    ASSERT_EQ(yes.standingOnNo.size(), 2); // the restore's question, then this one
    EXPECT_TRUE(yes.standingOnNo.last().contains(offered[0]));
    // "ใหม่" is the value from just before the restore, so here it means the restored "สมชาย" was
    // replaced again.
    EXPECT_EQ(value("SELECT Fname FROM Y_2566_Std_1_Student"), "ใหม่");
    EXPECT_EQ(value("SELECT Value FROM Std_Startup_set"), "ใหม่");
    EXPECT_TRUE(yes.told.last().contains(QStringLiteral("กลับมาใช้แล้ว"))) << yes.told.last().toStdString();
}
