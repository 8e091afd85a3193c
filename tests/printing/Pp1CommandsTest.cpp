// The transcript's commands on a class window: the print items under "พิมพ์" and the drop-down,
// the print-settings item per level.
#include "Pp1Fixture.h"
#include "classwin/ui/ClassWindow.h"
#include "core/Feedback.h"
#include "printing/ui/Pp1Commands.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

// Item captions under a menu, depth first ("ปพ.1 : ป/ต้นฉบับ/หน้าแรก=N24").
QStringList items(QMenu *menu, const QString &path = {})
{
    QStringList out;
    for (QAction *a : menu->actions()) {
        const QString here = path.isEmpty() ? a->text() : path + "/" + a->text();
        if (a->menu())
            out << items(a->menu(), here);
        else if (!a->objectName().isEmpty() && a->objectName().startsWith('N'))
            out << here + "=" + a->objectName();
    }
    return out;
}

} // namespace

TEST(Pp1Commands, ClassWindowsGetThePrintAndSettingsItemsOfTheirLevel)
{
    static bool installed = false;
    if (!installed)
        printing::ui::installPp1Commands();
    installed = true;
    printingtest::Pp1Cohort c;
    core::FixedPrompter prompter(false);
    for (const char *cls : {"ป.6", "ม.3"}) {
        SCOPED_TRACE(cls);
        const classwin::ClassContext ctx = classwin::classContext(QString::fromUtf8(cls), "2567");
        shell::ensureCohortTables(c.db(), *ctx.level, ctx.cohortYear.toInt());
        c.app.enterClass(*shell::classInfo(QString::fromUtf8(cls)));
        classwin::ClassWindow w(c.app, ctx, prompter);
        ASSERT_TRUE(w.openClass());
        const bool a = ctx.level->code() == "1";
        const QStringList settings = items(w.menu("N55"));
        EXPECT_TRUE(settings.contains(a ? "ปพ.1 : ป=N35" : "ปพ.1 : บ=N35")) << settings.join(", ").toStdString();
        const QStringList print = items(w.menu("N11")), drop = items(w.menu("PopupMenu3"));
        if (!a) {
            EXPECT_FALSE(print.join(',').contains("=N24"));
            continue;
        }
        for (const QString &i : {"ปพ.1 : ป/ต้นฉบับ/หน้าแรก=N24", "ปพ.1 : ป/ต้นฉบับ/หน้าหลัง=N25", "ปพ.1 : ป/ต้นฉบับ/หน้าแรกสลับหน้าหลัง=N78",
                                 "ปพ.1 : ป/สำเนา/หน้าแรก=N26", "ปพ.1 : ป/สำเนา/หน้าหลัง=N27", "ปพ.1 : ป/สำเนา/หน้าแรกสลับหน้าหลัง    =N12"})
            EXPECT_TRUE(print.contains(i)) << i.toStdString();
        for (const QString &i : {"ปพ.1 : ป/ต้นฉบับ/หน้าแรก=N173", "ปพ.1 : ป/ต้นฉบับ/หน้าหลัง=N172", "ปพ.1 : ป/ต้นฉบับ/หน้าแรกสลับหน้าหลัง=N101",
                                 "ปพ.1 : ป/สำเนา/หน้าแรก=N82", "ปพ.1 : ป/สำเนา/หน้าหลัง=N81", "ปพ.1 : ป/สำเนา/หน้าแรกสลับหน้าหลัง=N41"})
            EXPECT_TRUE(drop.contains(i)) << i.toStdString();
    }
}
