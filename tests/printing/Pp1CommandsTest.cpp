// The transcript's commands on a class window: the print items under "พิมพ์" and the drop-down,
// the print-settings item per level.
#include "printing/ui/Pp1Commands.h"
#include "ClassWindowFixture.h"
#include "Pp1Fixture.h"
#include "classwin/ClassWindowIds.h"
#include "classwin/ui/ClassWindow.h"
#include "core/Feedback.h"
#include "printing/ui/PrintingIds.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

using printingtest::menuItems;

TEST(Pp1Commands, ClassWindowsGetThePrintAndSettingsItemsOfTheirLevel)
{
    static bool installed = false;
    if (!installed)
        printing::ui::installPp1Commands();
    installed = true;
    printingtest::Pp1Cohort c;
    core::FixedPrompter prompter(false);
    struct Case {
        const char *cls, *family;
        QStringList print, drop; // "copy/item=name" under the family's sub-menu
    };
    const Case cases[] = {
        {"ป.6", "ปพ.1 : ป",
         {"ต้นฉบับ/หน้าแรก=N24", "ต้นฉบับ/หน้าหลัง=N25", "ต้นฉบับ/หน้าแรกสลับหน้าหลัง=N78", "สำเนา/หน้าแรก=N26", "สำเนา/หน้าหลัง=N27",
          "สำเนา/หน้าแรกสลับหน้าหลัง    =N12"},
         {"ต้นฉบับ/หน้าแรก=N173", "ต้นฉบับ/หน้าหลัง=N172", "ต้นฉบับ/หน้าแรกสลับหน้าหลัง=N101", "สำเนา/หน้าแรก=N82", "สำเนา/หน้าหลัง=N81",
          "สำเนา/หน้าแรกสลับหน้าหลัง=N41"}},
        {"ม.3", "ปพ.1 : บ",
         {"ต้นฉบับ/หน้าแรก 4 แถว=N410", "สำเนา/หน้าแรก 4 แถว=N411", "ต้นฉบับ/หน้าแรก 3 แถว=N24", "ต้นฉบับ/หน้าหลัง=N25", "ต้นฉบับ/หน้าแรกสลับหน้าหลัง=N97", "สำเนา/หน้าแรก 3 แถว=N26",
          "สำเนา/หน้าหลัง=N27", "สำเนา/หน้าแรกสลับหน้าหลัง=N99"},
         {"ต้นฉบับ/หน้าแรก=N327", "ต้นฉบับ/หน้าหลัง=N166", "ต้นฉบับ/หน้าแรกสลับหน้าหลัง=N164", "สำเนา/หน้าแรก=N326", "สำเนา/หน้าหลัง=N162",
          "สำเนา/หน้าแรกสลับหน้าหลัง=N160"}},
        {"ม.6", "ปพ.1 : พ",
         {"ต้นฉบับ/หน้าแรก 4 แถว=N410", "สำเนา/หน้าแรก 4 แถว=N411", "ต้นฉบับ/หน้าแรก 3 แถว=N24", "ต้นฉบับ/หน้าหลัง=N25", "ต้นฉบับ/หน้าแรกสลับหน้าหลัง=N97", "สำเนา/หน้าแรก 3 แถว=N26",
          "สำเนา/หน้าหลัง=N27", "สำเนา/หน้าแรกสลับหน้าหลัง=N99"},
         {"ต้นฉบับ/หน้าแรก=N327", "ต้นฉบับ/หน้าหลัง=N166", "ต้นฉบับ/หน้าแรกสลับหน้าหลัง=N164", "สำเนา/หน้าแรก=N326", "สำเนา/หน้าหลัง=N162",
          "สำเนา/หน้าแรกสลับหน้าหลัง=N160"}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.cls);
        const auto window = printingtest::openClassWindow(c.app, QString::fromUtf8(k.cls), prompter);
        ASSERT_TRUE(window);
        classwin::ClassWindow &w = *window;
        const QString family = QString::fromUtf8(k.family);
        const QStringList settings = menuItems(w.menu(classwin::ids::PrintSettingsMenu));
        EXPECT_TRUE(settings.contains(family + "=N35")) << settings.join(", ").toStdString();
        const QStringList print = menuItems(w.menu(classwin::ids::PrintMenu)), drop = menuItems(w.menu(classwin::ids::PrintDropDown));
        for (const QString &i : k.print)
            EXPECT_TRUE(print.contains(family + "/" + i)) << i.toStdString();
        for (const QString &i : k.drop)
            EXPECT_TRUE(drop.contains(family + "/" + i)) << i.toStdString();
    }
}
