// The graduates list, issuance report, report card and assessment-sheet items on class windows of
// each level, and the sort dialog's results.
#include "ClassWindowFixture.h"
#include "FormsFixture.h"
#include "classwin/ClassWindowIds.h"
#include "classwin/ui/ClassWindow.h"
#include "core/Feedback.h"
#include "printing/AssessmentSheet.h"
#include "printing/Pp3Print.h"
#include "printing/Pp3Staging.h"
#include "printing/ui/CertificateCommands.h"
#include "printing/ui/OtherReportCommands.h"
#include "printing/ui/Pp3Commands.h"
#include "printing/ui/Pp6Commands.h"
#include "printing/ui/PrintingIds.h"
#include "report/ui/PreviewWindow.h"
#include "support/DialogAnswers.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using printingtest::HiddenItems;
using printingtest::menuItems;

// The first three installers run once per process, because the static flag outlives the test that
// happens to come first. installOtherReportCommands stands outside the guard and runs again on
// every call, so each test can call this helper first without knowing what ran before it.
void installFormCommands()
{
    static bool installed = false;
    if (!installed) {
        printing::ui::installPp3Commands();
        printing::ui::installPp6Commands();
        printing::ui::installCertificateCommands();
    }
    installed = true;
    printing::ui::installOtherReportCommands();
}

// Finds an item by its object name, not by its text, and gives nullptr when the menu has none.
// Callers that trigger the result directly rely on the item being there, so a renamed id crashes
// those tests instead of failing an expectation.
QAction *namedItem(classwin::ClassWindow &w, const QString &menu, const QString &name)
{
    // findChildren searches the whole tree below the menu, so items that submenus own are found
    // here too. The first match is returned, and a second item of the same name would go
    // unnoticed.
    for (QAction *a : w.menu(menu)->findChildren<QAction *>(name))
        return a;
    // A menu can show an action that another object owns, and such an action is not among the
    // menu's children. This second pass therefore reads the action list of each submenu. The top
    // menu's own list is not read, since findChildren leaves out the object it starts from.
    for (QMenu *m : w.menu(menu)->findChildren<QMenu *>())
        for (QAction *a : m->actions())
            if (a->objectName() == name)
                return a;
    return nullptr;
}

} // namespace

// Opens a window of one final class per level on the same school and compares its menus with a
// table. The lists name the items that matter and not the whole menus, so an extra item does not
// fail the test.
TEST(FormCommands, ClassWindowsGetTheItemsOfTheirLevel)
{
    installFormCommands();
    printingtest::FormsCohort c(school::Level::A());
    core::FixedPrompter prompter(false);
    // Each entry is the path of an item, with "/" between submenus, then "=" and its object name;
    // "(hidden)" is the mark menuItems is asked to set on hidden items. "(none)" is this table's
    // own ending and means the item must be absent. It works in print, button and tools only,
    // because the settings loop looks for each entry as written.
    const struct {
        const char *cls;
        QStringList settings, print, button, tools;
    } cases[] = {
        {"ป.6", {"ปพ.3 : ป=N31", "ปพ.6 : ป=N626", "รายงานอื่นๆ=N86", "ปพ.7 : ป=N710"},
         {"ปพ.3 : ป=N21", "ปพ.6 : ป=N627", "รายงานอื่นๆ=N36", "ปพ.7 : ป=N99", "ปพ.2 : ป=N218(none)"},
         {"ปพ.3 : ป=N328(none)", "ปพ.3 : ป=N324", "ปพ.6 : ป=N325", "ปพ.7 : ป=N713"}, {"ความสามารถพิเศษ=N43"}},
        {"ม.3", {"ปพ.3 : บ=N311", "แบบรายงานการออกประกาศนียบัตรฯ (ปพ.2 : บ)=N227", "แบบรายงานผลการเรียน=N106", "รายงานอื่นๆ=N134",
                 "ปพ.1 : บ แบบก่อนปี 2555(hidden)=N125551", "ปพ.7 : บ=N104", "ปพ.2 : บ=N217"},
         {"ปพ.3 : บ=N91", "แบบการออกประกาศนียบัตร (ปพ.2 : บ)=N93", "แบบรายงานผลการเรียน/ภาคเรียนที่ 1=N313",
          "แบบรายงานผลการเรียน/ภาคเรียนที่ 2=N322",
          "ผลการประเมินรายวิชาพื้นฐาน/เพิ่มเติม(hidden)/A4 แนวตั้ง 15 วิชา/ม.3 เทอม 1=N316",
          "ผลการประเมินรายวิชาพื้นฐาน/เพิ่มเติม(hidden)/A4 แนวนอน 25 วิชา     /ม.1 เทอม 2=N1211", "รายงานอื่นๆ=N135",
          "บัตรประจำตัวนักเรียน(hidden)=N80", "ปพ.7 : บ=N101", "ปพ.2 : บ=N218"},
         {"ปพ.3 : บ=N328", "ปพ.7 : บ=N713", "ปพ.2 : บ=N228"}, {"ความสามารถพิเศษ=N43(none)"}},
        {"ม.6", {"ปพ.3 : พ=N311", "แบบการออกประกาศนียบัตร (ปพ.2 : พ)=N223", "แบบรายงานผลการเรียน=N137", "รายงานอื่นๆ=N129",
                 "ปพ.1 : พ แบบก่อนปี 2555(hidden)=N117", "ปพ.7 : พ=N103", "ปพ.2 : พ=N217"},
         {"ปพ.3 : พ=N91", "แบบการออกประกาศนียบัตร (ปพ.2 : พ)=N92", "แบบรายงานผลการเรียน/ภาคเรียนที่ 2=N322", "รายงานอื่นๆ=N130",
          "ปพ.7 : พ=N100", "ปพ.2 : พ=N218"},
         {"ปพ.3 : พ=N328", "ปพ.7 : พ=N713", "ปพ.2 : พ=N228"}, {"ความสามารถพิเศษ=N43(none)"}},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.cls);
        const auto window = printingtest::openClassWindow(c.app, QString::fromUtf8(k.cls), prompter);
        ASSERT_TRUE(window);
        classwin::ClassWindow &w = *window;
        // Hidden items are listed with their mark and not dropped, so an entry without "(hidden)"
        // also proves that the item is visible: a hidden one would carry a different string.
        const QStringList settings = menuItems(w.menu(classwin::ids::PrintSettingsMenu), HiddenItems::Marked),
                          print = menuItems(w.menu(classwin::ids::PrintMenu), HiddenItems::Marked),
                          button = menuItems(w.menu(classwin::ids::PrintDropDown), HiddenItems::Marked);
        for (const QString &i : k.settings)
            EXPECT_TRUE(settings.contains(i)) << qPrintable(i) << " in " << qPrintable(settings.join(", "));
        // One comparison covers both kinds of entry. "ปพ.2 : ป=N218(none)" is looked up as "ปพ.2 :
        // ป=N218" and must not be found, while "ปพ.3 : ป=N21" must be. The entry is copied first
        // because remove() changes the string it is called on.
        for (const QString &i : k.print)
            EXPECT_EQ(print.contains(QString(i).remove("(none)")), !i.endsWith("(none)")) << qPrintable(i) << " in " << qPrintable(print.join(", "));
        for (const QString &i : k.button)
            EXPECT_EQ(button.contains(QString(i).remove("(none)")), !i.endsWith("(none)")) << qPrintable(i);
        const QStringList tools = menuItems(w.menu(classwin::ids::ToolsMenu), HiddenItems::Marked);
        for (const QString &i : k.tools)
            EXPECT_EQ(tools.contains(QString(i).remove("(none)")), !i.endsWith("(none)")) << qPrintable(i);
        // The list is joined into one string because contains() on a list matches whole entries
        // only. In the joined text the name is caught at any depth of the menu and with any id
        // behind it.
        if (QString::fromUtf8(k.cls) == "ม.6") {
            EXPECT_FALSE(print.join(',').contains("ผลการประเมินรายวิชาพื้นฐาน"));
        }
        // The certificates' reset items stay hidden.
        const QString letter = QString::fromUtf8(k.cls) == "ม.3" ? "บ" : "พ";
        if (w.level().perTerm()) {
            const QStringList reset = menuItems(w.menu(classwin::ids::ResetFormsMenu), HiddenItems::Marked);
            // The id of the ปพ.2 reset differs by level, N224 for บ and N220 for พ, while the ปพ.7
            // reset below is N711 for both.
            const QString pp2 = QStringLiteral("ปพ.2 : %1(hidden)=%2").arg(letter, letter == "บ" ? "N224" : "N220");
            EXPECT_TRUE(reset.contains(pp2)) << qPrintable(reset.join(", "));
            EXPECT_TRUE(reset.contains(QStringLiteral("ปพ.7 : %1(hidden)=N711").arg(letter))) << qPrintable(reset.join(", "));
        }
        // The next turn opens another class on the same app, so this one is left first.
        c.app.leaveClass();
    }
}

// Clicks each button of the dialog without running it modally: click() calls the connected slots
// at once, so the result can be read on the next line.
TEST(FormCommands, SortDialogClosesWithTheResultOfEachButton)
{
    namespace pp3 = printing::ui::ids::pp3;
    // Pairs the object name of each button with the sort order that the dialog's result must
    // equal. The names are held by reference, so the id strings have to outlive the table.
    const struct {
        const QString &button;
        int result;
    } cases[] = {{pp3::ByStudentNumber, printing::Pp3ByStudentNumber}, {pp3::ByPp1Number, printing::Pp3ByPp1Number},
                 {pp3::ByIdCode, printing::Pp3ByIdCode}, {pp3::AsListed, printing::Pp3AsListed}};
    for (const auto &k : cases) {
        // A new dialog for each button, so that the result of an earlier click cannot pass for
        // this one.
        printing::ui::Pp3SortDialog dlg;
        EXPECT_EQ(dlg.windowTitle(), "ปพ : 3 เรียนแบบ");
        auto *b = dlg.findChild<QPushButton *>(k.button);
        ASSERT_TRUE(b);
        b->click();
        EXPECT_EQ(dlg.result(), k.result) << k.button.toStdString();
    }
    // This dialog is not clicked: it shows the state the user meets first, in which Enter chooses
    // the order by student number.
    printing::ui::Pp3SortDialog dlg;
    EXPECT_TRUE(dlg.findChild<QPushButton *>(pp3::ByStudentNumber)->isDefault());
}

// The items the class windows keep hidden still run their commands when shown: the PP1 settings
// of the forms before 2555, the report cards of fixed class-terms, the resets that copy template
// files (upper secondary only); the pre-2555 PP3 items carry their names.
TEST(FormCommands, HiddenItemsKeepTheirCommands)
{
    installFormCommands();
    printingtest::FormsCohort c(school::Level::A());
    // The resets ask before they copy, so this prompter is made with true, unlike the one of the
    // menu test above.
    core::FixedPrompter prompter(true);
    // The order matters. Both classes share one application folder, and ม.3 expects no copied
    // certificate in it. If ม.6 ran first, its copy would still be lying there.
    for (const char *cls : {"ม.3", "ม.6"}) {
        SCOPED_TRACE(cls);
        const bool upper = QString::fromUtf8(cls) == "ม.6";
        const auto window = printingtest::openClassWindow(c.app, QString::fromUtf8(cls), prompter);
        ASSERT_TRUE(window);
        classwin::ClassWindow &w = *window;

        const QStringList print = menuItems(w.menu(classwin::ids::PrintMenu), HiddenItems::Marked);
        // The fixed class-terms are those of the two lower years of the level: ม.4 and ม.5 for
        // ม.6, ม.1 and ม.2 for ม.3. The object names N114, N122, N215 and N222 are the same for
        // both levels; only the texts change.
        const QString first = upper ? "ม.4" : "ม.1", second = upper ? "ม.5" : "ม.2";
        for (const QString &i : {"แบบรายงานผลการเรียน/" + first + " เทอม 1(hidden)=N114", "แบบรายงานผลการเรียน/" + first + " เทอม 2(hidden)=N122",
                                 "แบบรายงานผลการเรียน/" + second + " เทอม 1(hidden)=N215", "แบบรายงานผลการเรียน/" + second + " เทอม 2(hidden)=N222"})
            EXPECT_TRUE(print.contains(i)) << qPrintable(i) << " in " << qPrintable(print.join(", "));
        // The old ปพ.3 is a hidden submenu with two pages: the back page is checked by its path,
        // the front page by its object name and text below.
        const QString pp3Old = upper ? "ปพ.3 : พ แบบก่อนปี 2555(hidden)" : "ปพ.3 : บ แบบก่อนปี 2555(hidden)";
        EXPECT_TRUE(print.contains(pp3Old + "/หน้าหลัง=N8")) << qPrintable(print.join(", "));
        QAction *oldFront = namedItem(w, classwin::ids::PrintMenu, "A42");
        ASSERT_TRUE(oldFront);
        EXPECT_EQ(oldFront->text(), "หน้าแรก");

        // The PP1 settings of the forms before 2555: the level's dialog, marked 2554.
        const QString oldPp1 = upper ? "N117" : "N125551";
        QAction *settings = namedItem(w, classwin::ids::PrintSettingsMenu, oldPp1);
        ASSERT_TRUE(settings);
        EXPECT_FALSE(settings->isVisible());
        EXPECT_FALSE(settings->isEnabled());
        // A disabled QAction ignores trigger(), so the item has to be enabled by hand. It stays
        // hidden, which does not stop trigger().
        settings->setEnabled(true);
        QString mode, title;
        // Exactly one dialog must open. Its handler only reads and then rejects, so the settings
        // are not confirmed.
        EXPECT_EQ(testsupport::answerDialogs([&] { settings->trigger(); },
                                              {[&](QDialog *d) {
                                                  // Without a ModeSet label, mode stays empty and the
                                                  // comparison after the dialog fails with a readable
                                                  // message instead of a crash.
                                                  if (auto *l = d->findChild<QLabel *>("ModeSet"))
                                                      mode = l->text();
                                                  title = d->objectName();
                                                  d->reject();
                                              }}),
                  1);
        EXPECT_EQ(mode, "2554");
        EXPECT_EQ(title, printing::ui::ids::pp1settings::dialog(upper ? "C" : "B"));

        // The resets: upper secondary copies the files of Report/ after asking; lower secondary
        // copies nothing.
        QDir().mkpath(c.app.appPath() + "Report");
        // Two source templates are put in place for both levels, so that ม.3 copying nothing
        // cannot be explained by missing sources. The certificate form without "แกนกลาง" in its
        // name is left out on purpose: the first reset must report it.
        for (const char *f : {"ใบประกาศนียบัตร หลักสูตรแกนกลางการศึกษาขั้นพื้นฐาน.fr3", "รายงานผลการเรียน_M46.fr3"}) {
            QFile out(c.app.appPath() + "Report/" + QString::fromUtf8(f));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            // The content starts with a tag that is looked for in the copy, and ends with the
            // file's own name.
            out.write(QByteArray("<TfrxReport/>") + f);
        }
        // The prompter is shared by both turns and also hears what opening the window asks. Its
        // records are emptied here so that the counts below belong to the resets alone.
        prompter.asked.clear();
        prompter.told.clear();
        for (const char *item : {"N220", "N140"}) {
            QAction *reset = namedItem(w, classwin::ids::ResetFormsMenu, QString::fromLatin1(item));
            // A missing item is passed over for ม.3 only. For ม.6 it reaches the assertion below
            // and stops the test.
            if (!reset && !upper)
                continue; // level B has no N140
            ASSERT_TRUE(reset) << item;
            EXPECT_FALSE(reset->isVisible());
            reset->setEnabled(true);
            reset->trigger();
        }
        const QString pp2Copy = c.app.appPath() + "Form/PP2/Std_3/ใบประกาศนียบัตร หลักสูตรแกนกลางการศึกษาขั้นพื้นฐาน.fr3";
        if (upper) {
            // One question for each reset, in the order in which the items were triggered.
            EXPECT_EQ(prompter.asked, (QStringList{"ต้องการ Reset แบบพิมพ์ ปพ.2 : พ", "ต้องการ Reset แบบพิมพ์ รายงานผลการเรียน"}));
            QFile copied(pp2Copy);
            ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
            EXPECT_TRUE(copied.readAll().startsWith("<TfrxReport/>"));
            EXPECT_TRUE(QFile::exists(c.app.appPath() + "Form/รายงานผลการเรียน_M46.fr3"));
            // Each reset reports once. The size is asserted, not merely expected, because the next
            // line reads the first entry.
            ASSERT_EQ(prompter.told.size(), 2);
            EXPECT_TRUE(prompter.told[0].contains("ใบประกาศนียบัตร หลักสูตรการศึกษาขั้นพื้นฐาน.fr3")) << "the missing file is named";
        } else {
            // On ม.3 nothing may even be asked, so a reset that asked first and then copied
            // nothing would fail too.
            EXPECT_TRUE(prompter.asked.isEmpty());
            EXPECT_FALSE(QFile::exists(pp2Copy));
        }
        c.app.leaveClass();
    }
}

// The report card gathers from the view showing: level B finds nobody in the address view, level
// C gathers there as in the other views.
TEST(FormCommands, ReportCardOfLevelBFindsNobodyInTheAddressView)
{
    installFormCommands();
    // Levels are compared by address, which works because B() and C() give references to the same
    // objects on every call.
    for (const school::Level *level : {&school::Level::B(), &school::Level::C()}) {
        const bool b = level == &school::Level::B();
        const QString cls = b ? "ม.1" : "ม.4";
        SCOPED_TRACE(cls.toStdString());
        printingtest::FormsCohort c(*level, "2569");
        // The student needs a place in the first year of the level. Cohort 2569 finishes its third
        // year in 2569, so it sat in ม.1 or ม.4 in 2567, and that is the value of YEAR01.
        c.addStudent("00001", "สมชาย", {{"YEAR01", "2567"}, {"NO_01", 1}, {"ROOM01", "1"}});
        core::FixedPrompter prompter(false);
        const auto window = printingtest::openClassWindow(c.app, cls, prompter);
        ASSERT_TRUE(window);
        classwin::ClassWindow &w = *window;
        // Level B's window puts the assessment sheet's template files in place.
        EXPECT_EQ(QFile::exists(printing::assessmentTemplatePath(c.app.appPath(), true)), b);
        for (const QString &view : {classwin::ids::AddressPage, classwin::ids::Pp3Page}) {
            SCOPED_TRACE(view.toStdString());
            w.showView(view);
            w.selectAll();
            // The student is selected in both views. An empty report in the address view therefore
            // comes from the command and not from an empty selection.
            ASSERT_EQ(w.selectedIds().size(), 1);
            // Both are reset for each view, so the text or page count of the address view cannot
            // leak into the next one.
            QString message;
            int pages = 0;
            // The first dialog is the template library, accepted as it stands. The second is
            // either the preview or the message that nobody was found, and one handler takes both.
            testsupport::answerDialogs([&] { namedItem(w, classwin::ids::PrintMenu, printing::ui::ids::pp6::CardsTerm1)->trigger(); },
                                        {[](QDialog *library) { library->accept(); },
                                         [&](QDialog *d) {
                                             // The cast fails for a message box, and pages then
                                             // stays 0, which is the expected count when nobody is
                                             // found.
                                             if (auto *preview = qobject_cast<report::ui::PreviewWindow *>(d))
                                                 pages = preview->pageCount();
                                             // The text of all labels is collected, so the check
                                             // does not depend on which label of the dialog holds
                                             // the message.
                                             for (QLabel *l : d->findChildren<QLabel *>())
                                                 message += l->text();
                                             d->reject();
                                         }});
            // Only one of the four combinations is empty: level B in the address view. The other
            // three must print one page and must not show the message.
            const bool nobody = b && view == classwin::ids::AddressPage;
            EXPECT_EQ(message.contains("ไม่พบข้อมูลที่ต้องการ"), nobody) << qPrintable(message);
            EXPECT_EQ(pages, nobody ? 0 : 1);
        }
        c.app.leaveClass();
    }
}

// The certificate issuance report names its job in the printer's queue as the registrar reads it,
// not by the stored family code ("แบบรายงานการออกประกาศนียบัตร_ปพ_2_บ").
TEST(FormCommands, CertificateIssuanceReportCarriesAReadableJobName)
{
    installFormCommands();
    for (const school::Level *level : {&school::Level::B(), &school::Level::C()}) {
        const bool b = level == &school::Level::B();
        const QString cls = b ? "ม.3" : "ม.6";
        SCOPED_TRACE(cls.toStdString());
        printingtest::FormsCohort c(*level, "2569");
        c.addStudent("00001", "สมชาย", {{"YEAR01", "2567"}, {"NO_01", 1}, {"ROOM01", "1"}});
        core::FixedPrompter prompter(true);
        const auto window = printingtest::openClassWindow(c.app, cls, prompter, "2569");
        ASSERT_TRUE(window);
        classwin::ClassWindow &w = *window;
        QString job, title;
        // The library, the approval date, then the preview.
        auto answer = [&](QDialog *d) {
            if (auto *preview = qobject_cast<report::ui::PreviewWindow *>(d)) {
                job = preview->jobName();
                title = preview->windowTitle();
                d->reject();
            } else {
                d->accept();
            }
        };
        testsupport::answerDialogs(
            [&] {
                namedItem(w, classwin::ids::PrintMenu, printing::ui::ids::pp3::Pp2IssuePrintItem.of(*level))->trigger();
            },
            {answer, answer, answer, answer});
        // The readable name has spaces, brackets and a colon where the stored code has
        // underscores; the letter follows the level.
        const QString form = b ? "แบบรายงานการออกประกาศนียบัตร (ปพ.2 : บ)" : "แบบรายงานการออกประกาศนียบัตร (ปพ.2 : พ)";
        // The class follows when the context names it.
        EXPECT_TRUE(job == form || job == form + " " + cls) << qPrintable(job);
        // The window title is compared exactly and has no class behind the form's name, unlike the
        // job name, which may have one.
        EXPECT_EQ(title, "ตัวอย่างก่อนพิมพ์ - " + form);
        c.app.leaveClass();
    }
}

// A registrar marks the graduates first and then prints the graduates list: the question before
// it names those it leaves out for their status, and the list's approval date is the one the
// class holds, not today.
TEST(FormCommands, GraduatesListNamesWhomItLeavesOutAndProposesTheStoredApprovalDate)
{
    installFormCommands();
    const struct {
        const school::Level *level;
        const char *finalClass;
    } levels[] = {{&school::Level::B(), "ม.3"}, {&school::Level::C(), "ม.6"}};
    for (const auto &row : levels) {
        // Named copies: the lambdas below capture them (a structured binding cannot be captured
        // before C++20 in clang 14).
        const school::Level *const level = row.level;
        const char *const finalClass = row.finalClass;
        const QString cls = QString::fromUtf8(finalClass);
        SCOPED_TRACE(finalClass);
        printingtest::FormsCohort c(*level, "2569");
        const QString finish = "31 มีนาคม 2569";
        // The four students cover the cases: สมชาย and สมศรี are enrolled, สมหญิง is already
        // marked as graduated, สมปอง has moved away. A STATUS given here replaces the enrolled
        // status that addStudent sets by default.
        c.addStudent("00001", "สมชาย", {{"FINISH", finish}});
        c.addStudent("00002", "สมหญิง", {{"STATUS", "จบการศึกษา"}, {"FINISH", finish}});
        c.addStudent("00003", "สมปอง", {{"STATUS", "ย้าย"}});
        // Only the two enrolled students get a graded subject in the loop below, so they belong on
        // the list and the question has no reason to name them.
        c.addStudent("00004", "สมศรี", {{"FINISH", finish}});
        for (const char *sclink : {"00001", "00004"})
            c.insert(level->subjectSuffix(1, 1, false),
                     {{"SCLINK", sclink}, {"Status", "A"}, {"EDCODE", "ท1"}, {"SYT", 70}, {"GP", "3"}});
        core::FixedPrompter prompter(true);
        const auto window = printingtest::openClassWindow(c.app, cls, prompter, "2569");
        ASSERT_TRUE(window);
        QString proposed;
        int pages = 0;
        // The approval dialog is recognised by its Edit7 field. The proposed date is read before
        // the button is clicked, since the click may close the dialog. Other dialogs, such as the
        // library, are accepted as they are.
        auto answer = [&](QDialog *d) {
            if (auto *preview = qobject_cast<report::ui::PreviewWindow *>(d)) {
                pages = preview->pageCount();
                d->reject();
            } else if (auto *date = d->findChild<QLineEdit *>("Edit7")) {
                proposed = date->text();
                d->findChild<QPushButton *>("Button1")->click();
            } else {
                d->accept();
            }
        };
        testsupport::answerDialogs(
            [&] {
                namedItem(*window, classwin::ids::PrintMenu, printing::ui::ids::pp3::PrintItem.of(*level))->trigger();
            },
            {answer, answer, answer, answer});
        // The question before the list (opening the new class asked its own).
        const QStringList asked = prompter.confirmed.filter(printing::pp3Family(*level).code);
        ASSERT_EQ(asked.size(), 1) << qPrintable(prompter.confirmed.join("\n----\n"));
        const QString &question = asked[0];
        // The graduated student is named in full with the number in brackets, which addStudent
        // takes from the last three digits of SCLINK: 00002 gives 002.
        EXPECT_TRUE(question.contains("นักเรียน 1 คนต่อไปนี้มีสถานะ \"จบการศึกษา\" จึงไม่อยู่ในรายชื่อ\nนายสมหญิง ใจดี (002)"))
            << qPrintable(question);
        // Students of other statuses are counted by status and not introduced by name here: one
        // "ย้าย".
        EXPECT_TRUE(question.contains("สถานะอื่น: \"ย้าย\" 1 คน")) << qPrintable(question);
        EXPECT_FALSE(question.contains("สมชาย")) << "listed, graded";
        // The date comes back with two spaces before the year although it was stored with one, so
        // comparing it with finish would fail.
        EXPECT_EQ(proposed, "31 มีนาคม  2569");
        EXPECT_EQ(pages, 2);
        c.app.leaveClass();
    }
}
