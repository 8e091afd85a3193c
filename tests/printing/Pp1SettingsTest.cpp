// The PP1 print settings of levels A and B: what the dialog shows for stored and missing keys,
// what it stores, the resets, and that Cancel stores nothing.
#include "printing/Pp1Settings.h"
#include "Pp1Fixture.h"
#include "printing/ui/Pp1SettingsDialog.h"
#include "printing/ui/PrintingIds.h"
#include "support/GridKeys.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <gtest/gtest.h>

using namespace printing;
using printingtest::Pp1Cohort;

namespace {

int rows(Pp1Cohort &c) { return c.db().scalar("SELECT COUNT(*) FROM Std_Startup_set").toInt(); }

} // namespace

TEST(Pp1Settings, MissingKeysShowTheirDefaultsPerLevel)
{
    Pp1Cohort c;
    const Pp1Settings a = loadPp1Settings(c.db(), school::Level::A(), c.year);
    EXPECT_TRUE(a.calGpa);
    EXPECT_FALSE(a.gpa16);
    EXPECT_EQ(a.cutAv, 0);
    EXPECT_EQ(a.onetSet, "8");
    EXPECT_EQ(a.front.top, 7.94);
    EXPECT_EQ(a.front.layout, 0);
    EXPECT_EQ(a.titleSize, 17);
    EXPECT_EQ(a.front.height, 22);
    EXPECT_FALSE(a.onet);
    const Pp1Settings b = loadPp1Settings(c.db(), school::Level::B(), c.year);
    EXPECT_TRUE(b.calGpa); // a missing CalGPA is computed on level B too
    EXPECT_EQ(b.cutAv, 1);
    EXPECT_EQ(rows(c), 0); // loading writes nothing
}

TEST(Pp1Settings, StoredValuesLoadAndStoreBackUnchanged)
{
    Pp1Cohort c;
    struct {
        const char *zone, *key, *value;
    } const stored[] = {
        {"SetFrom_1_A", "CalGPA", "False"}, {"SetFrom_1_A", "CalGPA16", " 16 "}, {"SetFrom_1_A", "CutAV", "1"},
        {"SetFrom_1_A", "PageHeaderBand_FontSizeTop1", "19"}, {"SetFrom_1_A", "PageHeaderBand_FontName", "Garuda"},
        {"SetFrom_1_A", "DetailBand_Height", "17"}, {"SetFrom_1_A", "TypeColum", "1"}, {"SetFrom_1_A", "DisplayClass", "True"},
        {"SetFrom_1_PP1A", "Topmargin", "8.5"}, {"SetFrom_1_PP1B", "Bottommargin", "0.2"}, {"SetFrom_1_B", "PrintPA", "True"},
        {"SetFrom_1_B", "DisplayO-NET", "True"}, {"SetFrom_1_B", "TypeColum", "x"}, {"SetFrom_1_A2567", "ONET_5_8", "5"},
    };
    for (const auto &s : stored)
        c.set(s.zone, s.key, QString::fromUtf8(s.value));
    const Pp1Settings s = loadPp1Settings(c.db(), c.level, c.year);
    EXPECT_FALSE(s.calGpa);
    EXPECT_TRUE(s.gpa16);
    EXPECT_EQ(s.titleSize, 19);
    EXPECT_EQ(s.fontName, "Garuda");
    EXPECT_EQ(s.front.top, 8.5);
    EXPECT_EQ(s.back.bottom, 0.2);
    EXPECT_EQ(s.back.layout, 0); // not a whole number: the first item
    EXPECT_EQ(s.onetSet, "5");

    storePp1Settings(c.db(), c.level, c.year, s);
    auto read = [&](const char *zone, const char *key) { return school::readSetting(c.db(), zone, key); };
    EXPECT_EQ(read("SetFrom_1_A", "CalGPA"), "False");
    EXPECT_EQ(read("SetFrom_1_A", "CalGPA16"), "16");
    EXPECT_EQ(read("SetFrom_1_PP1A", "Topmargin"), "8.5");
    EXPECT_EQ(read("SetFrom_1_PP1B", "Topmargin"), "7.94");
    EXPECT_EQ(read("SetFrom_1_B", "TypeColum"), "0");
    EXPECT_EQ(read("SetFrom_1_A2567", "ONET_5_8"), "5");
    EXPECT_EQ(read("SetFrom_1_A", "Topmargin"), "Nil"); // level A keeps its margins apart
    EXPECT_EQ(read("SetFrom_1_FS2567", "Label53"), "Nil");

    // Level B keeps the margins in its page zones and has no CalGPA16.
    Pp1Settings b = loadPp1Settings(c.db(), school::Level::B(), c.year);
    b.front.top = 6.25;
    storePp1Settings(c.db(), school::Level::B(), c.year, b);
    EXPECT_EQ(read("SetFrom_2_A", "Topmargin"), "6.25");
    EXPECT_EQ(read("SetFrom_2_A", "CalGPA16"), "Nil");
    EXPECT_EQ(read("SetFrom_2_A", "CalGPA"), "True");
}

TEST(Pp1Settings, ResetsByFontAndLevel)
{
    struct {
        bool sarabun;
        int title, formFront, formHeader, header, detail, signature;
        const char *font;
    } const fonts[] = {{true, 18, 15, 15, 13, 11, 13, "TH SarabunPSK"}, {false, 17, 13, 14, 12, 10, 12, "FreesiaUPC"}};
    for (const auto &f : fonts) {
        SCOPED_TRACE(f.sarabun);
        Pp1Settings s;
        resetHeader(s, f.sarabun);
        EXPECT_EQ(s.formSize, f.formHeader);
        resetFront(s, school::Level::A(), f.sarabun);
        EXPECT_EQ(s.titleSize, f.title);
        EXPECT_EQ(s.formSize, f.formFront);
        EXPECT_EQ(s.fontName, f.font);
        EXPECT_EQ(s.front.header, f.header);
        EXPECT_EQ(s.front.detail, f.detail);
        EXPECT_EQ(s.signatureSize.value_or(0), f.signature);
        EXPECT_EQ(s.front.height, 16);
        EXPECT_EQ(s.front.layout, 2);
        EXPECT_EQ(s.cutAv, 1);
    }
    Pp1Settings b;
    b.onet = false;
    resetFront(b, school::Level::B(), true);
    EXPECT_EQ(b.front.layout, 1);
    for (const auto &[year, set] : {std::pair{"2566", "4"}, {"2560", "4"}, {"2559", "5"}, {"2558", "5"}, {"2557", "8"}}) {
        resetBack(b, school::Level::B(), true, year);
        EXPECT_EQ(b.onetSet, set) << year;
        EXPECT_FALSE(b.onet); // level B leaves the block switch alone
        EXPECT_EQ(b.back.layout, 1);
    }
    Pp1Settings a;
    a.onet = false;
    resetBack(a, school::Level::A(), false, "2557");
    EXPECT_TRUE(a.onet);
    EXPECT_EQ(a.onetSet, "4");
    EXPECT_EQ(a.back.layout, 2);
}

TEST(Pp1SettingsDialog, OkStoresWhatIsShownCancelStoresNothing)
{
    Pp1Cohort c;
    {
        // A reset followed by Cancel: nothing at all is written.
        ui::Pp1SettingsDialog dlg(c.db(), c.level, c.year, c.year);
        EXPECT_TRUE(dlg.findChild<QCheckBox *>(printing::ui::ids::pp1settings::ComputeGpa)->isChecked()); // CalGPA missing: computed
        dlg.findChild<QPushButton *>(printing::ui::ids::pp1settings::ResetFront)->click();
        dlg.findChild<QPushButton *>(printing::ui::ids::pp1settings::Cancel)->click();
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
        EXPECT_EQ(rows(c), 0);
    }
    {
        ui::Pp1SettingsDialog dlg(c.db(), c.level, c.year, c.year);
        dlg.findChild<QSpinBox *>(QLatin1String(printing::ui::ids::pp1settings::FrontPage.height))->setValue(20);
        dlg.findChild<QRadioButton *>(printing::ui::ids::pp1settings::GpaOneToSix)->setChecked(true);
        dlg.findChild<QPushButton *>(printing::ui::ids::pp1settings::ResetBack)->click(); // back-page reset: "4 วิชา"
        dlg.findChild<QPushButton *>(printing::ui::ids::pp1settings::Ok)->click();
    }
    EXPECT_EQ(school::readSetting(c.db(), "SetFrom_1_A", "DetailBand_Height"), "20");
    EXPECT_EQ(school::readSetting(c.db(), "SetFrom_1_A", "CalGPA"), "True");
    EXPECT_EQ(school::readSetting(c.db(), "SetFrom_1_A", "CalGPA16"), "16");
    EXPECT_EQ(school::readSetting(c.db(), "SetFrom_1_A2567", "ONET_5_8"), "4");
    EXPECT_EQ(school::readSetting(c.db(), "SetFrom_1_B", "DisplayO-NET"), "True");
    const QString size = school::readSetting(c.db(), "SetFrom_1_FS2567", "Label32");
    EXPECT_TRUE(size == "12" || size == "13") << size.toStdString();
}

// What a registrar types into the dialog's number boxes is read as the number reader reads it:
// Thai and full-width digits as Arabic ones, pasted invisible blanks around the number dropped.
// Each box is typed over (its text selected first) and left with Tab, then OK stores them.
TEST(Pp1SettingsDialog, TypedDigitsOfEveryScriptAreStored)
{
    Pp1Cohort c;
    namespace ids = printing::ui::ids::pp1settings;
    struct Typed {
        QString box, keys, zone, key, stored;
    };
    const QList<Typed> cases = {
        {QLatin1String(ids::FrontPage.height), QStringLiteral("๒๔"), "SetFrom_1_A", "DetailBand_Height", "24"},
        {ids::TitleSize, QStringLiteral("１８"), "SetFrom_1_A", "PageHeaderBand_FontSizeTop1", "18"},
        {QLatin1String(ids::BackPage.detail), QStringLiteral("\u200B๑๑\u00A0"), "SetFrom_1_B", "DetailBand_FontSize",
         "11"},
        {QLatin1String(ids::FrontPage.top), QStringLiteral("๐.๕"), "SetFrom_1_PP1A", "Topmargin", "0.5"},
        {QLatin1String(ids::BackPage.bottom), QStringLiteral("\uFEFF1.25"), "SetFrom_1_PP1B", "Bottommargin", "1.25"},
    };
    {
        ui::Pp1SettingsDialog dlg(c.db(), c.level, c.year, c.year);
        dlg.show();
        QApplication::setActiveWindow(&dlg);
        for (const Typed &t : cases) {
            auto *box = dlg.findChild<QAbstractSpinBox *>(t.box);
            ASSERT_NE(box, nullptr) << t.box.toStdString();
            box->setFocus();
            box->selectAll();
            testsupport::typeText(box, t.keys);
            QTest::keyClick(box, Qt::Key_Tab);
        }
        dlg.findChild<QPushButton *>(ids::Ok)->click();
    }
    for (const Typed &t : cases)
        EXPECT_EQ(school::readSetting(c.db(), t.zone, t.key), t.stored) << t.box.toStdString();
}

// The dialog is never taller or wider than the screen's free area: its settings scroll inside
// and OK and Cancel stay in sight, at the ordinary font and at one half as large again.
TEST(Pp1SettingsDialog, FitsTheScreenWithItsButtonsInSight)
{
    Pp1Cohort c;
    const QFont original = QApplication::font();
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    for (double factor : {1.0, 1.5}) {
        SCOPED_TRACE(factor);
        QFont f = original;
        f.setPointSizeF(original.pointSizeF() * factor);
        QApplication::setFont(f);
        ui::Pp1SettingsDialog dlg(c.db(), c.level, c.year, c.year);
        dlg.show();
        QApplication::processEvents();
        EXPECT_LE(dlg.frameGeometry().height(), free.height());
        EXPECT_LE(dlg.frameGeometry().width(), free.width());
        for (const char *button : {"BitBtn1", "BitBtn2", "SpeedButton5"}) {
            auto *b = dlg.findChild<QPushButton *>(button);
            ASSERT_NE(b, nullptr);
            EXPECT_TRUE(dlg.rect().contains(QRect(b->mapTo(&dlg, QPoint(0, 0)), b->size()))) << button;
        }
        // Everything else can be reached by scrolling.
        auto *scroll = dlg.findChild<QScrollArea *>(QStringLiteral("SettingsScroll"));
        ASSERT_NE(scroll, nullptr);
        EXPECT_GE(scroll->widget()->height(), scroll->widget()->minimumSizeHint().height());
        dlg.reject();
    }
    QApplication::setFont(original);
}
