// The certificate print items of a class window, driven as a user would: the template library,
// the template's own dialog and the preview.
#include "classwin/ClassWindowIds.h"
#include "printing/ui/PrintingIds.h"
#include "support/DialogAnswers.h"
#include "FormsFixture.h"
#include "classwin/ui/ClassWindow.h"
#include "core/Feedback.h"
#include "db/Dataset.h"
#include "printing/ui/CertificateCommands.h"
#include "report/ui/PreviewWindow.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using testsupport::answerDialogs;

namespace {

// Presses the template dialog's "พิมพ์".
void print(QDialog *d)
{
    for (QPushButton *b : d->findChildren<QPushButton *>())
        if (b->text() == "พิมพ์")
            b->click();
}

// The certificate items on every class window of the program, installed once; a ม.3 class of
// two students entered, the first graded, the second as `secondGraded` says.
void openTwoStudentClass(printingtest::FormsCohort &c, bool secondGraded)
{
    static bool installed = false;
    if (!installed)
        printing::ui::installCertificateCommands();
    installed = true;
    c.addStudent("00001", "สมชาย", {{"YEAR03", "2567"}});
    c.addStudent("00002", "สมหญิง", {{"YEAR03", "2567"}});
    c.insert("Edu_3A2", {{"SCLINK", "00001"}, {"Status", "A"}, {"EDCODE", "ท23102"}, {"SYT", 72}, {"GP", "3"}});
    c.insert("Edu_3A2", {{"SCLINK", "00002"}, {"Status", "A"}, {"EDCODE", "ท23102"}, {"SYT", secondGraded ? 72 : 0},
                         {"GP", secondGraded ? "3" : "0"}});
    c.app.enterClass(*school::classInfo("ม.3"));
}

} // namespace

TEST(CertificateCommands, PrintsTheSelectionOfTheViewShowingWithAPendingEditAndTellsFailures)
{
    printingtest::FormsCohort c(school::Level::B());
    openTwoStudentClass(c, true);
    core::FixedPrompter prompter(false);
    classwin::ClassWindow w(c.app, classwin::classContext("ม.3", "2567"), prompter);
    ASSERT_TRUE(w.openClass());

    // The PP7 view, both students selected, a certificate number just typed.
    w.showView(classwin::ids::Pp7Page);
    w.selectAll();
    w.students().edit();
    w.students().setValue("PP7No", "99/2568");
    int pages = -1;
    bool numberShown = false;
    EXPECT_EQ(answerDialogs([&] { w.action(printing::ui::ids::certificates::Pp7Print.of(w.level()))->trigger(); },
                            {[](QDialog *library) { library->accept(); }, print,
                             [&](QDialog *d) {
                                 auto *preview = qobject_cast<report::ui::PreviewWindow *>(d);
                                 ASSERT_NE(preview, nullptr);
                                 pages = preview->pageCount();
                                 numberShown = preview->findNext("99/2568");
                                 d->reject();
                             }}),
              3)
        << "library, the template's dialog, preview";
    EXPECT_EQ(pages, 2) << "a certificate a student";
    EXPECT_TRUE(numberShown) << "the typed number was saved before staging";
    EXPECT_EQ(c.db().scalar("SELECT COUNT(*) FROM FrxStudent").toInt(), 2);

    // The evaluation view stages nobody.
    w.showView(classwin::ids::EvaluationPage);
    w.selectAll();
    EXPECT_EQ(answerDialogs([&] { w.action(printing::ui::ids::certificates::Pp2Print.of(w.level()))->trigger(); }, {[](QDialog *library) { library->accept(); }}), 2)
        << "library, preview";
    EXPECT_EQ(c.db().scalar("SELECT COUNT(*) FROM FrxStudent").toInt(), 0);

    // A failure is told with the level's message, not swallowed.
    w.showView(classwin::ids::Pp7Page);
    c.db().exec("DROP TABLE FrxGP");
    const QString told = testsupport::failureTold([&] { w.action(printing::ui::ids::certificates::Pp7Print.of(w.level()))->trigger(); });
    EXPECT_TRUE(told.startsWith("แฟ้มปพ.7 : บไม่สามารถเปิดได้")) << qPrintable(told);
    c.app.leaveClass();
}

// Students without any result are named in one question before the certificates are built; "ยกเลิก"
// stops the print, "ตกลง" goes on.
TEST(CertificateCommands, AsksOnceAboutStudentsWithoutAnyResult)
{
    printingtest::FormsCohort c(school::Level::B());
    openTwoStudentClass(c, false);
    for (const bool goOn : {false, true}) {
        SCOPED_TRACE(goOn ? "ตกลง" : "ยกเลิก");
        core::FixedPrompter prompter(goOn);
        classwin::ClassWindow w(c.app, classwin::classContext("ม.3", "2567"), prompter);
        ASSERT_TRUE(w.openClass());
        w.showView(classwin::ids::Pp7Page);
        w.selectAll();
        prompter.confirmed.clear(); // what opening the class asked
        int pages = -1;
        const int shown = answerDialogs([&] { w.action(printing::ui::ids::certificates::Pp7Print.of(w.level()))->trigger(); },
                                        {[](QDialog *library) { library->accept(); }, print,
                                         [&](QDialog *d) {
                                             if (auto *preview = qobject_cast<report::ui::PreviewWindow *>(d))
                                                 pages = preview->pageCount();
                                             d->reject();
                                         }});
        ASSERT_EQ(prompter.confirmed.size(), 1) << qPrintable(prompter.confirmed.join(" / "));
        EXPECT_TRUE(prompter.confirmed[0].contains("นายสมหญิง ใจดี (002)")) << qPrintable(prompter.confirmed[0]);
        EXPECT_FALSE(prompter.confirmed[0].contains("สมชาย"));
        EXPECT_TRUE(prompter.confirmed[0].contains("ปพ.7 : บ"));
        EXPECT_EQ(shown, goOn ? 3 : 1) << "the library, then the template's dialog and the preview only when going on";
        EXPECT_EQ(pages, goOn ? 2 : -1);

    }
    c.app.leaveClass();
}
