// The certificate print items of a class window, driven as a user would: the template library,
// the template's own dialog and the preview.
#include "classwin/ClassWindowIds.h"
#include "printing/ui/PrintingIds.h"
#include "DialogAnswers.h"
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

using printingtest::answerDialogs;

namespace {

// Presses the template dialog's "พิมพ์".
void print(QDialog *d)
{
    for (QPushButton *b : d->findChildren<QPushButton *>())
        if (b->text() == "พิมพ์")
            b->click();
}

} // namespace

TEST(CertificateCommands, PrintsTheSelectionOfTheViewShowingWithAPendingEditAndTellsFailures)
{
    static bool installed = false;
    if (!installed)
        printing::ui::installCertificateCommands();
    installed = true;
    printingtest::FormsCohort c(school::Level::B());
    c.addStudent("00001", "สมชาย", {{"YEAR03", "2567"}});
    c.addStudent("00002", "สมหญิง", {{"YEAR03", "2567"}});
    core::FixedPrompter prompter(false);
    c.app.enterClass(*school::classInfo("ม.3"));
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
    const QString told = printingtest::failureTold([&] { w.action(printing::ui::ids::certificates::Pp7Print.of(w.level()))->trigger(); });
    EXPECT_TRUE(told.startsWith("แฟ้มปพ.7 : บไม่สามารถเปิดได้")) << qPrintable(told);
    c.app.leaveClass();
}
