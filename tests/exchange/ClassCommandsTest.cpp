// The class window's recompute-all, O-NET set and O-NET import commands and the hidden GPAX
// export, run as a user would (offscreen), the questions answered by the test.

#include "ExchangeCohort.h"
#include "classwin/ClassWindowIds.h"
#include "curriculum/ui/CurriculumIds.h"
#include "exchange/ui/ExchangeIds.h"
#include "classwin/MainWindowHost.h"
#include "classwin/ProblemFixer.h"
#include "classwin/ui/ClassWindow.h"
#include "curriculum/ui/CurriculumCommands.h"
#include "curriculum/ONet.h"
#include "exchange/ColumnMapping.h"
#include "exchange/ui/ExchangeCommands.h"
#include "school/Settings.h"
#include "ui/MenuItemColours.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Gives every question the same preset answer and records the texts in order, so a test sets the
// answer before it triggers a command and compares the recorded lists afterwards.
struct Prompter : core::Prompter {
    bool answer = true;
    QStringList asked, told;
    bool ask(const QString &q) override { asked << q; return answer; }
    void inform(const QString &m) override { told << m; }
};

struct Fixture : MainWindowHost<Prompter> {
    Fixture() : MainWindowHost(QStringLiteral("2566"))
    {
        // The flag is static because the tests build many fixtures in one process, while the
        // commands are to be installed once. This happens in the constructor, before openClass
        // looks for the commands in a window.
        static bool installed = false;
        if (!installed) {
            exchange::ui::installExchangeCommands();
            curriculum::ui::installCurriculumCommands();
            installed = true;
        }
    }
    // Null until openClass finds it among the class window's child objects; it belongs to that
    // window and must not be deleted here.
    exchange::ui::ExchangeCommands *cmds = nullptr;
    QTemporaryDir dir;

    void openClass(const QString &cls)
    {
        ASSERT_TRUE(open(cls));
        cmds = cw->findChild<exchange::ui::ExchangeCommands *>(QStringLiteral("ExchangeCommands"));
        ASSERT_TRUE(cmds);
        // Whatever was asked or told while the window opened is dropped, so the exact lists
        // compared later hold only the texts of the command under test.
        prompter.asked.clear();
        prompter.told.clear();
    }
    // The cohort's own table name, quoted for use in SQL. It is put into the statement with arg()
    // since SQLite cannot bind a table name as a parameter.
    QString table(const QString &suffix) const { return cw->cohort().quoted(suffix); }
    // An enrolled student with one graded subject in the first term of the level.
    void student(const char *sclink, const char *id, const char *gp)
    {
        // The sclink is bound twice, as SCLINK and as LICENSE.
        db().exec(QStringLiteral("INSERT INTO %1 (SCLINK, LICENSE, IDCODE, Status, FNAME, PLLINK, YEAR01, YEAR04, BDATE, BMONTH, "
                                 "BYEAR) VALUES (?, ?, ?, 'นักเรียน', 'ชื่อ', '0001', '2564', '2566', '1', 'มกราคม', '2549')")
                      .arg(table(QStringLiteral("Student"))),
                  {QLatin1String(sclink), QLatin1String(sclink), QString::fromUtf8(id)});
        // The subject goes into a different table for a primary level than for the others. As it
        // is the student's only subject, its 1.5 units cancel out and the tests can expect an
        // average equal to gp.
        db().exec(
            QStringLiteral(
                "INSERT INTO %1 (SCLINK, EDCODE, GP, EDUNIT, Status, DESCODE) VALUES (?, 'ท31101', ?, 1.5, 'A', 'ท')")
                .arg(table(cw->cohort().shellLevel().isPrimary() ? QStringLiteral("Edu_4A")
                                                                 : QStringLiteral("Edu_1A1"))),
            {QLatin1String(sclink), QLatin1String(gp)});
        // The rows were written by SQL, past the list the window holds open, so the list has to be
        // read again before a command works on it.
        cw->students().refresh();
    }
    // Reads the stored value from the table and not from the window's list, so it shows what a
    // command really wrote.
    QVariant value(const char *column, const char *sclink, const char *suffix = "Student")
    {
        return db().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE SCLINK = ?").arg(QLatin1String(column), table(QLatin1String(suffix))),
                           {QLatin1String(sclink)});
    }
};

} // namespace

TEST(RecomputeAll, EveryLevelAsksRecomputesAndRefreshes)
{
    // The primary level has the item in its tools menu, the other two in the calculation menu.
    const struct { const char *cls; const QString &menu; } levels[] = {
        {"ป.6", classwin::ids::ToolsMenu}, {"ม.3", classwin::ids::CalcMenu}, {"ม.6", classwin::ids::CalcMenu}};
    for (const auto &l : levels) {
        Fixture f;
        f.openClass(QString::fromUtf8(l.cls));
        const QString item = curriculum::ui::ids::RecomputeItem.of(f.cw->cohort());
        ASSERT_TRUE(f.cw->menu(l.menu)->actions().contains(f.cw->action(item))) << l.cls;
        f.student("00001", "1", "3");
        f.prompter.answer = false; // Cancel changes nothing
        f.trigger(item);
        EXPECT_EQ(f.prompter.asked, QStringList{classwin::RecomputeQuestion});
        EXPECT_DOUBLE_EQ(f.value("LETGP", "00001").toDouble(), 0);
        f.prompter.answer = true;
        f.trigger(item);
        EXPECT_DOUBLE_EQ(f.value("LETGP", "00001").toDouble(), 3) << l.cls;
        const int col = f.cw->students().fieldIndex(QStringLiteral("LETGP"));
        // The test does not refresh the list after the command, so the 3 in row 0 shows that the
        // command did.
        EXPECT_DOUBLE_EQ(f.cw->students().valueAt(0, col).toDouble(), 3) << "the list shows the new totals";
    }
}

TEST(RecomputeAll, TheMakersScriptThatCannotBeSavedDoesNotStopIt)
{
    Fixture f;
    f.openClass(QStringLiteral("ม.6"));
    // In this group the commands keep their SQL scripts under SQLScript, which is what makes the
    // recomputation try to write there.
    f.w.context().setUserGroup(QStringLiteral("^^^^^^"));
    QFile blocker(f.w.context().appPath() + QStringLiteral("SQLScript"));
    // The folder has to go first, because a file cannot be created under the name of an existing
    // folder. The QFile above only holds the path until it is opened.
    QDir(f.w.context().appPath() + QStringLiteral("SQLScript")).removeRecursively();
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    f.student("00001", "1", "2.5");
    f.trigger(curriculum::ui::ids::RecomputeItem.of(f.cw->cohort()));
    EXPECT_DOUBLE_EQ(f.value("LETGP", "00001").toDouble(), 2.5);
    // The script that could not be written is passed over in silence, with no message to the user.
    EXPECT_TRUE(f.prompter.told.isEmpty());
}

TEST(ONetSetMenu, EachLevelSwitchesItsListedStudents)
{
    const struct { const char *cls, *code1; } levels[] = {{"ป.6", "61"}, {"ม.3", "91"}, {"ม.6", "01"}};
    for (const auto &l : levels) {
        Fixture f;
        f.openClass(QString::fromUtf8(l.cls));
        f.student("00001", "1", "3");
        f.trigger(curriculum::ui::ids::ONetSetItems[0].of(f.cw->cohort())); // 4 subjects
        EXPECT_EQ(f.prompter.asked, QStringList{curriculum::onetQuestion(QStringLiteral("4"))});
        EXPECT_EQ(curriculum::readONetSet(f.db(), f.cw->cohort()), QStringLiteral("4"));
        EXPECT_EQ(f.value("EDCODE1", "00001", "Edu_O_NET").toString(), QLatin1String(l.code1));
        // Passes for a null and for an empty EDCODE2 alike, since both compare equal to an empty
        // QString.
        EXPECT_EQ(f.value("EDCODE2", "00001", "Edu_O_NET").toString(), QString());
        f.prompter.answer = false;
        // Answering No must leave the set of 4 stored by the first command, not clear it.
        f.trigger(curriculum::ui::ids::ONetSetItems[2].of(f.cw->cohort())); // 8 subjects
        EXPECT_EQ(curriculum::readONetSet(f.db(), f.cw->cohort()), QStringLiteral("4")) << "No changes nothing";
    }
}

TEST(ONetImportCommand, FiveSubjectsOfLevelCEndWithTheSummaryAndTheRecomputation)
{
    Fixture f;
    f.openClass(QStringLiteral("ม.6"));
    f.student("00001", "1-2345-67890-12-3", "4");
    QList<QStringList> rows;
    // Eight heading rows, so the first student stands in row 9 of the sheet.
    for (int i = 1; i <= 8; ++i)
        rows << QStringList{QStringLiteral("หัว")};
    rows << QStringList{QString(), QString(), QStringLiteral("1234567890123"), QStringLiteral("ชื่อ"), QStringLiteral("40"), QStringLiteral("50"),
                        QStringLiteral("60"), QStringLiteral("70"), QStringLiteral("80"), {}, {}, {}, {}, {}, QStringLiteral("0.5")}
         << QStringList{QString(), QString(), QStringLiteral("9999999999999")};
    const QString path = f.dir.filePath(QStringLiteral("onet.xlsx"));
    exchangetest::writeXlsx(path, rows);
    // Takes the place of the file dialog; an empty list would mean that it was cancelled.
    f.cmds->openFiles = [&](bool) { return QStringList{path}; };
    // Accepts the proposed column mapping unchanged, without showing the dialog.
    f.cmds->showMapping = [](exchange::ui::ImportDataDialog &) { return true; };
    f.db().exec(QStringLiteral("UPDATE %1 SET LETPERCENT = 80").arg(f.table(QStringLiteral("Student"))));
    f.trigger(QStringLiteral("N25581"));
    // The order counts: first the subject set, then the import itself, and the recomputation last.
    EXPECT_EQ(f.prompter.asked, (QStringList{curriculum::onetQuestion(QStringLiteral("5")), exchange::kImportQuestion, classwin::RecomputeQuestion}));
    ASSERT_EQ(f.prompter.told.size(), 1);
    EXPECT_TRUE(f.prompter.told[0].contains(QStringLiteral("แล้ว 1 รายการ")));
    // The number that matched no student is named in the summary, so the user can look it up.
    EXPECT_TRUE(f.prompter.told[0].contains(QStringLiteral("9999999999999")));
    EXPECT_EQ(f.value("SYE3", "00001", "Edu_O_NET").toString(), QStringLiteral("80")); // English from column I
    EXPECT_DOUBLE_EQ(f.value("LETGP20", "00001").toDouble(), 0.5);
    // Comes to 3.7: the average of 4 weighted with the 80 percent set above gives 3.2, and the
    // imported 0.5 is added.
    EXPECT_DOUBLE_EQ(f.value("LEGP", "00001").toDouble(), 4 * 0.8 + 0.5) << "recomputed after the import";

    // Cancelling the file dialog still offers the recomputation; the 2554 entries end there.
    f.prompter.asked.clear();
    // The recomputation is only offered here; refusing it keeps the second part to the questions
    // alone.
    f.prompter.answer = false;
    f.cmds->openFiles = [](bool) { return QStringList(); };
    f.trigger(QStringLiteral("N25551"));
    EXPECT_EQ(f.prompter.asked, QStringList{classwin::RecomputeQuestion});
    f.prompter.asked.clear();
    f.trigger(QStringLiteral("N25541"));
    EXPECT_TRUE(f.prompter.asked.isEmpty());
}

TEST(GpaxExportCommand, HiddenItemWritesTheFilesAfterTheQuestion)
{
    Fixture f;
    f.openClass(QStringLiteral("ม.6"));
    f.student("00001", "1234567890123", "3");
    QAction *item = f.cw->action(exchange::ui::ids::GpaxExport);
    ASSERT_TRUE(item);
    // The action exists but is not shown, so the test triggers the action object itself.
    EXPECT_FALSE(item->isVisible());
    const QString folder = f.w.context().appPath() + QStringLiteral("GPAX/");
    f.prompter.answer = false;
    item->trigger();
    EXPECT_EQ(f.prompter.asked, QStringList{QStringLiteral("ส่งข้อมูลออกไว้ที่ ") + folder});
    EXPECT_TRUE(QDir(folder).exists()) << "the folder is made before the question";
    // After the refusal the folder is there but empty, so the seven files counted below all come
    // from the second run.
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
    f.prompter.answer = true;
    item->trigger();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 7);
    // One message over both runs: the refused one told nothing.
    ASSERT_EQ(f.prompter.told.size(), 1);
    EXPECT_TRUE(f.prompter.told[0].contains(QStringLiteral("STUDENT61.TXT")));
}

TEST(GpaxExportCommand, LevelCOnly)
{
    Fixture f;
    f.openClass(QStringLiteral("ม.3"));
    // On this level the action is not created at all, unlike the hidden one of level C.
    EXPECT_FALSE(f.cw->action(exchange::ui::ids::GpaxExport));
}

// Not a check: the picture of an import's summary over the class window. Runs only when
// ZORV_SCREENSHOTS names a folder, under a real display (scripts/make-onet-pictures).
TEST(Screenshot, DISABLED_ONetImportSummary)
{
    // The DISABLED_ prefix keeps the test out of normal runs; GoogleTest has to be told to run
    // disabled tests as well. The offscreen platform is turned away because the picture is taken
    // from a real screen.
    const QString out = qEnvironmentVariable("ZORV_SCREENSHOTS");
    if (out.isEmpty() || QGuiApplication::platformName() == QLatin1String("offscreen"))
        GTEST_SKIP() << "set ZORV_SCREENSHOTS and run under xvfb-run";
    Fixture f;
    f.openClass(QStringLiteral("ม.6"));
    static const char *names[] = {"กิตติพัฒน์", "กมลชนก", "จิรายุ", "ชลธิชา", "ธีรภัทร", "ปวีณา"};
    QList<QStringList> rows;
    for (int i = 1; i <= 8; ++i)
        rows << QStringList{QStringLiteral("ผลการทดสอบทางการศึกษาระดับชาติขั้นพื้นฐาน (O-NET)")};
    for (int i = 0; i < 6; ++i) {
        // Five fixed digits and eight counted ones always give 13: the first is 1103710000000, the
        // second 1103710007919.
        const QString id = QStringLiteral("11037%1").arg(10000000 + i * 7919);
        // Only the first five get a student record. The sixth row of the sheet thus has a number
        // unknown to the class, which gives the summary something to report.
        if (i < 5) {
            f.db().exec(QStringLiteral("INSERT INTO %1 (SCLINK, LICENSE, IDCODE, Status, SNAME, FNAME, LNAME, PLLINK) VALUES (?, ?, ?, 'นักเรียน', ?, ?, 'ศรีสุข', '0001')")
                            .arg(f.table(QStringLiteral("Student"))),
                        {QStringLiteral("0000%1").arg(i + 1), QString::number(61001 + i), id, i % 2 ? QStringLiteral("นางสาว") : QStringLiteral("นาย"),
                         QString::fromUtf8(names[i])});
        }
        // Same columns as in the import test above: number in C, scores in E to I, and in O a
        // value rising from 0.45 to 0.70.
        rows << QStringList{QString::number(i + 1), QString(), id, QString::fromUtf8(names[i]), QString::number(35.5 + i * 4),
                            QString::number(28 + i * 3), QString::number(41.25 + i), QString::number(30 + i * 2), QString::number(45 + i),
                            {}, {}, {}, {}, {}, QString::number(0.45 + i * 0.05, 'f', 2)};
    }
    // A row with a remark in the name column but no ID number.
    rows << QStringList{QString::number(7), QString(), QString(), QStringLiteral("(ไม่มีเลขประจำตัว)")};
    f.cw->students().refresh();
    const QString path = f.dir.filePath(QStringLiteral("onet2562.xlsx"));
    exchangetest::writeXlsx(path, rows);
    f.cmds->openFiles = [&](bool) { return QStringList{path}; };
    f.cmds->showMapping = [](exchange::ui::ImportDataDialog &) { return true; };
    f.prompter.answer = true;
    f.w.resize(1280, 760);
    f.w.show();
    f.trigger(QStringLiteral("N25621"));
    ASSERT_EQ(f.prompter.told.size(), 1);
    // The test's prompter only records the message, so the box is built again from the recorded
    // text to have something to photograph.
    QMessageBox box(QMessageBox::Information, QApplication::applicationDisplayName(), f.prompter.told[0], QMessageBox::Ok, &f.w);
    // open() returns at once, where exec() would block the test before it could take the picture.
    box.open();
    QElapsedTimer t;
    t.start();
    // Events are handled for 600 ms so that the window and the box are laid out and painted; the
    // box's size is needed for centring it.
    while (t.elapsed() < 600)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    // Half the box's size is taken off the window's centre. For a window at 0 and 1280 wide, the
    // centre is 639; a box 400 wide has its own at 199, so it goes to 440.
    box.move(f.w.geometry().center() - box.rect().center());
    t.restart();
    // The move has to reach the screen before the picture is taken.
    while (t.elapsed() < 300)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    QDir().mkpath(out);
    // Cuts the window's area out of the whole screen (window id 0). Grabbing the widget alone
    // would leave out the box, which is a window of its own.
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, f.w.geometry().x(), f.w.geometry().y(), f.w.width(), f.w.height());
    EXPECT_TRUE(shot.save(out + QStringLiteral("/onet-import-summary.png")));
}

// The O-NET import's submenu item is drawn yellow with a blue caption on level B only.
TEST(ONetImportCommand, LevelBMarksTheImportItemInItsColours)
{
    for (const char *cls : {"ม.3", "ม.6"}) {
        SCOPED_TRACE(cls);
        Fixture f;
        f.openClass(QString::fromUtf8(cls));
        QMenu *menu = f.cw->menu(exchange::ui::ids::ONetMenu);
        ASSERT_TRUE(menu);
        ui::ItemColours c;
        // Returns false when the item carries no colours, as on level C; c is then not looked at.
        const bool coloured = ui::itemColours(menu->menuAction(), &c);
        EXPECT_EQ(coloured, QString::fromUtf8(cls) == "ม.3");
        if (coloured) {
            EXPECT_EQ((QList<QColor>{c.background, c.text, c.selectedBackground, c.selectedText}),
                      (QList<QColor>{QColor(255, 255, 0), QColor(0, 0, 255), QColor(0, 0, 255), QColor(255, 255, 255)}));
        }
    }
}

// In the maker's group the Regis exports keep their scripts under SQLScript/: the family and the
// subject command by the clicked item's caption (level C's subject command keeps none), the grade
// file under the level's name; the bound values are written into the statements.
TEST(RegisExportCommand, TheMakersGroupKeepsEachFilesScript)
{
    const struct {
        const char *cls;
        // The family file must come first, since names[0] is opened below. The names have to match
        // to the character, including the blank before .txt in the primary level's second one.
        QStringList names;
    } cases[] = {{"ป.6", {"ED_PP1_A_ส่งออก ImportFamily.txt", "ED_PP1_A_ส่งออก ImportSubject , ImportGrade .txt", "ED_PP1_A_ImportSubject_primary.txt"}},
                 {"ม.3", {"ED_PP1_B_ส่งออก ImportFamily.txt", "ED_PP1_B_ส่งออก ImportSubject , ImportGrade.txt", "ED_PP1_B_ImportGrade_Lowersecondary.txt"}},
                 {"ม.6", {"ED_PP1_C_ส่งออก ImportFamily.txt", "ED_PP1_C_ImportGrade_uppersecondary.txt"}}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.cls);
        Fixture f;
        f.openClass(QString::fromUtf8(k.cls));
        f.student("00001", "1-2345-67890-12-3", "4");
        f.w.context().setUserGroup(QStringLiteral("^^^^^^"));
        const QString scripts = f.w.context().appPath() + QStringLiteral("SQLScript/");
        // Clears whatever was kept there earlier, so that the listing after the exports holds
        // their scripts alone.
        QDir(scripts).removeRecursively();
        // Keeps the proposed file name but moves the file into the temporary folder.
        f.cmds->saveFile = [&](const QString &proposed) { return f.dir.filePath(QFileInfo(proposed).fileName()); };
        f.cmds->chooseFolder = [&](const QString &) { return f.dir.path(); };
        // Stands in for the user: picks the folder, ticks every box so that no export is left out,
        // and returns true as if the dialog had been accepted.
        f.cmds->showRegisDialog = [&](exchange::ui::RegisExportDialog &d) {
            d.setFolder(f.dir.path());
            for (QCheckBox *b : d.boxes())
                b->setChecked(true);
            return true;
        };
        f.cmds->exportRegisFamily();
        f.cmds->exportRegisSubjectsAndGrades();
        QStringList kept = QDir(scripts).entryList(QDir::Files, QDir::Name);
        QStringList expected = k.names;
        // The directory listing comes sorted by name while names starts with the family file, so a
        // sorted copy is compared.
        expected.sort();
        EXPECT_EQ(kept, expected);
        QFile family(scripts + k.names[0]);
        ASSERT_TRUE(family.open(QIODevice::ReadOnly));
        EXPECT_TRUE(QString::fromUtf8(family.readAll()).contains("WHERE s.Status = 'นักเรียน'"));
        // Another group keeps nothing.
        f.w.context().setUserGroup(QStringLiteral("SCHOOL"));
        // The scripts of the first run are removed once more; if the folder exists after the next
        // export, that export made it.
        QDir(scripts).removeRecursively();
        f.cmds->exportRegisFamily();
        EXPECT_FALSE(QDir(scripts).exists());
    }
}
