// The level-C print settings and the sample prints of the secondary levels' dialog.
#include "printing/ui/PrintingIds.h"
#include "Pp1Fixture.h"
#include "printing/Pp1Settings.h"
#include "printing/ui/Pp1SettingsDialog.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <gtest/gtest.h>

using namespace printing;
using printingtest::Pp1Cohort;

// Follows one settings object through load, store and both resets on a fresh level-C cohort.
// Nothing is stored before the load, so the first expectations are the defaults. The resets are
// checked in the object alone and are not stored again.
TEST(Pp1SettingsLevelC, MarginsOfTheirOwnZonesResetsAndTheONetCount)
{
    Pp1Cohort c(school::Level::C());
    Pp1Settings s = loadPp1Settings(c.db(), c.level, c.year);
    EXPECT_TRUE(s.calGpa);
    EXPECT_EQ(s.cutAv, 1);
    EXPECT_EQ(s.onetSet, "8");
    EXPECT_EQ(s.front.layout, 0);
    EXPECT_EQ(layoutItems(c.level), 2);
    s.front.top = 9.5;
    s.back.bottom = 6;
    storePp1Settings(c.db(), c.level, c.year, s);
    EXPECT_EQ(school::readSetting(c.db(), "SetFrom_3_PP1A", "Topmargin"), "9.5");
    EXPECT_EQ(school::readSetting(c.db(), "SetFrom_3_PP1B", "Bottommargin"), "6");
    // "Nil" is what the reader gives for a key that has no value, so this shows the front margin
    // went to the PP1A zone only and was not also written to the A zone.
    EXPECT_EQ(school::readSetting(c.db(), "SetFrom_3_A", "Topmargin"), "Nil");

    resetFront(s, c.level, false);
    EXPECT_EQ(s.titleSize, 17);
    EXPECT_EQ(s.formSize, 13);
    // The level offers two layouts, so 1 is the last valid index; the load above gave 0.
    EXPECT_EQ(s.front.layout, 1);
    EXPECT_TRUE(s.front.classText);
    for (const auto &[year, set] : {std::pair{"2557", "8"}, {"2558", "5"}, {"2566", "5"}}) {
        // Both switches are put to the opposite of what the reset must leave. Without this the
        // second and third years would pass on the values left by the first.
        s.onet = false;
        s.printNames = true;
        resetBack(s, c.level, true, year);
        // The set depends on the year: 2557 still gives "8", while 2558 and 2566 give "5".
        EXPECT_EQ(s.onetSet, set) << year;
        EXPECT_TRUE(s.onet);
        EXPECT_FALSE(s.printNames);
        EXPECT_TRUE(s.back.classText);
        EXPECT_EQ(s.back.layout, 1);
    }
}

TEST(Pp1SettingsLevelC, FourSamplePrintsStoreFirstCancelStoresNothing)
{
    for (const school::Level *level : {&school::Level::B(), &school::Level::C()}) {
        SCOPED_TRACE(level->code().toStdString());
        Pp1Cohort c(*level);
        printing::ui::Pp1SettingsDialog dlg(c.db(), c.level, c.year, c.year);
        EXPECT_EQ(dlg.windowTitle(), level->code() == "2" ? "ปพ.1 : บ" : "ปพ.1 : พ");
        QStringList printed;
        QString heightWhenPrinted;
        dlg.setSamplePrinter([&](const QString &pages, const QString &copys) {
            printed << pages + "/" + copys;
            heightWhenPrinted = school::readSetting(c.db(), level->settingsZone("A"), "DetailBand_Height");
        });
        dlg.findChild<QSpinBox *>(QLatin1String(printing::ui::ids::pp1settings::FrontPage.height))->setValue(19);
        for (const QString &b : {printing::ui::ids::pp1settings::SampleOriginalFront, printing::ui::ids::pp1settings::SampleCopyFront, printing::ui::ids::pp1settings::SampleOriginalBack, printing::ui::ids::pp1settings::SampleCopyBack}) {
            QPushButton *button = dlg.findChild<QPushButton *>(b);
            ASSERT_TRUE(button) << b.toStdString();
            button->click();
        }
        EXPECT_EQ(printed, (QStringList{"หน้าแรก/ต้นฉบับ", "หน้าแรก/สำเนา", "หน้าหลัง/ต้นฉบับ", "หน้าหลัง/สำเนา"}));
        EXPECT_EQ(heightWhenPrinted, "19"); // the sample prints what the dialog shows
        dlg.findChild<QSpinBox *>(QLatin1String(printing::ui::ids::pp1settings::FrontPage.height))->setValue(25);
        dlg.findChild<QPushButton *>(printing::ui::ids::pp1settings::Cancel)->click();
        // The 25 was typed after the last sample print, so Cancel drops it, while the 19 stored by
        // the samples stays.
        EXPECT_EQ(school::readSetting(c.db(), level->settingsZone("A"), "DetailBand_Height"), "19");
    }
    // Level A's dialog has no sample prints.
    Pp1Cohort a;
    printing::ui::Pp1SettingsDialog dlg(a.db(), a.level, a.year, a.year);
    EXPECT_EQ(dlg.findChild<QPushButton *>(printing::ui::ids::pp1settings::SampleOriginalFront), nullptr);
}
