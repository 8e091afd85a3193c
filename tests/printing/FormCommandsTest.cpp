// The graduates list, issuance report, report card and assessment-sheet items on class windows of
// each level, and the sort dialog's results.
#include "classwin/ClassWindowIds.h"
#include "printing/ui/PrintingIds.h"
#include "FormsFixture.h"
#include "classwin/ui/ClassWindow.h"
#include "core/Feedback.h"
#include "printing/Pp3Staging.h"
#include "printing/ui/CertificateCommands.h"
#include "printing/ui/OtherReportCommands.h"
#include "printing/ui/Pp3Commands.h"
#include "printing/ui/Pp6Commands.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// "caption=objectName" of the named items under a menu, depth first, with "(hidden)" for items
// that do not show.
QStringList items(QMenu *menu, const QString &path = {})
{
    QStringList out;
    for (QAction *a : menu->actions()) {
        const QString here = (path.isEmpty() ? a->text() : path + "/" + a->text()) + (a->isVisible() ? "" : "(hidden)");
        if (a->menu())
            out << items(a->menu(), here);
        else if (a->objectName().startsWith('N'))
            out << here + "=" + a->objectName();
    }
    return out;
}

} // namespace

TEST(FormCommands, ClassWindowsGetTheItemsOfTheirLevel)
{
    static bool installed = false;
    if (!installed) {
        printing::ui::installPp3Commands();
        printing::ui::installPp6Commands();
        printing::ui::installCertificateCommands();
    }
    installed = true;
    printing::ui::installOtherReportCommands();
    printingtest::FormsCohort c(school::Level::A());
    core::FixedPrompter prompter(false);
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
        const classwin::ClassContext ctx = classwin::classContext(QString::fromUtf8(k.cls), "2567");
        school::ensureCohortTables(c.db(), *ctx.level, ctx.cohortYear.toInt());
        c.app.enterClass(*school::classInfo(QString::fromUtf8(k.cls)));
        classwin::ClassWindow w(c.app, ctx, prompter);
        ASSERT_TRUE(w.openClass());
        const QStringList settings = items(w.menu(classwin::ids::PrintSettingsMenu)), print = items(w.menu(classwin::ids::PrintMenu)),
                          button = items(w.menu(classwin::ids::PrintDropDown));
        for (const QString &i : k.settings)
            EXPECT_TRUE(settings.contains(i)) << qPrintable(i) << " in " << qPrintable(settings.join(", "));
        for (const QString &i : k.print)
            EXPECT_EQ(print.contains(QString(i).remove("(none)")), !i.endsWith("(none)")) << qPrintable(i) << " in " << qPrintable(print.join(", "));
        for (const QString &i : k.button)
            EXPECT_EQ(button.contains(QString(i).remove("(none)")), !i.endsWith("(none)")) << qPrintable(i);
        const QStringList tools = items(w.menu(classwin::ids::ToolsMenu));
        for (const QString &i : k.tools)
            EXPECT_EQ(tools.contains(QString(i).remove("(none)")), !i.endsWith("(none)")) << qPrintable(i);
        if (QString::fromUtf8(k.cls) == "ม.6") {
            EXPECT_FALSE(print.join(',').contains("ผลการประเมินรายวิชาพื้นฐาน"));
        }
        // The certificates' reset items stay hidden.
        const QString letter = QString::fromUtf8(k.cls) == "ม.3" ? "บ" : "พ";
        if (ctx.level->perTerm()) {
            const QStringList reset = items(w.menu(classwin::ids::ResetFormsMenu));
            const QString pp2 = QStringLiteral("ปพ.2 : %1(hidden)=%2").arg(letter, letter == "บ" ? "N224" : "N220");
            EXPECT_TRUE(reset.contains(pp2)) << qPrintable(reset.join(", "));
            EXPECT_TRUE(reset.contains(QStringLiteral("ปพ.7 : %1(hidden)=N711").arg(letter))) << qPrintable(reset.join(", "));
        }
        c.app.leaveClass();
    }
}

TEST(FormCommands, SortDialogClosesWithTheResultOfEachButton)
{
    namespace pp3 = printing::ui::ids::pp3;
    const struct {
        const QString &button;
        int result;
    } cases[] = {{pp3::ByStudentNumber, printing::Pp3ByStudentNumber}, {pp3::ByPp1Number, printing::Pp3ByPp1Number},
                 {pp3::ByIdCode, printing::Pp3ByIdCode}, {pp3::AsListed, printing::Pp3AsListed}};
    for (const auto &k : cases) {
        printing::ui::Pp3SortDialog dlg;
        EXPECT_EQ(dlg.windowTitle(), "ปพ : 3 เรียนแบบ");
        auto *b = dlg.findChild<QPushButton *>(k.button);
        ASSERT_TRUE(b);
        b->click();
        EXPECT_EQ(dlg.result(), k.result) << k.button.toStdString();
    }
    printing::ui::Pp3SortDialog dlg;
    EXPECT_TRUE(dlg.findChild<QPushButton *>(pp3::ByStudentNumber)->isDefault());
}
