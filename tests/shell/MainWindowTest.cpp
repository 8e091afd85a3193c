// The main window offscreen: menus, styles, the class road, child menus and the dialogs.
#include "shell/ui/MainWindow.h"
#include "OfflineStart.h"
#include "core/Feedback.h"
#include "db/Database.h"
#include "school/TableEngine.h"
#include "shell/StationEdit.h"
#include "shell/YearChoice.h"
#include "shell/ui/BackupCommands.h"
#include "shell/ui/FindStudentDialog.h"
#include "shell/ui/MainMenu.h"
#include "shell/ui/SchoolDetailsDialog.h"
#include "shell/ui/ShellIds.h"
#include "shell/ui/Styles.h"
#include "shell/ui/YearDialog.h"
#include "support/GridKeys.h"
#include "support/TestSupport.h"
#include "ui/ScreenFit.h"

#include "support/SmallDisk.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace shell;
using namespace school;

namespace {

// A main window whose questions and year dialog are answered by the test.
struct TestMain {
    explicit TestMain(const QString &year = QStringLiteral("2567"))
    {
        StartupEnvironment env = w.environment();
        env.desktopFolder = desktop.path();
        env.today = QDate(2024, 6, 20);
        w.setEnvironment(env);
        w.setPrompter(&prompter);
        w.setYearChooser([this, year](const YearDialogRequest &r) {
            requests << r;
            return year.isEmpty() ? QString() : confirmYear(w.context().database(), year).value_or(QString());
        });
    }
    QTemporaryDir desktop;
    core::FixedPrompter prompter{false};
    QList<YearDialogRequest> requests;
    MainWindow w;
};

QStringList captions(const QMenu *m)
{
    QStringList out;
    for (QAction *a : m->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

} // namespace

TEST(MainWindow, MenuCaptionsSeparatorsAndDisabledItems)
{
    testsupport::TempHome home;
    TestMain t;
    ASSERT_EQ(t.w.start(), StartupResult::Ready);
    QStringList top;
    for (QAction *a : t.w.mainMenu()->actions())
        if (a->isVisible())
            top << a->text();
    EXPECT_EQ(top, (QStringList{QStringLiteral("บันทึก   "), QStringLiteral("รายงาน   "), QStringLiteral("เครื่องมือ   ")}));
    EXPECT_EQ(captions(t.w.menu(menu::Record)),
              (QStringList{QStringLiteral("ระดับปฐมวัย"), QStringLiteral("-"), QStringLiteral("ระดับประถมศึกษา"),
                           QStringLiteral("ระดับมัธยมศึกษาตอนต้น"), QStringLiteral("ระดับมัธยมศึกษาตอนปลาย"), QStringLiteral("-"),
                           QStringLiteral("ค้นหานักเรียน"), QStringLiteral("-"), QStringLiteral("ปีการศึกษา"), QStringLiteral("-"),
                           QStringLiteral("ออก")}));
    EXPECT_EQ(captions(t.w.menu(menu::PrimaryClasses)),
              (QStringList{QStringLiteral("ป.6"), QStringLiteral("ป.5"), QStringLiteral("ป.4"), QStringLiteral("ป.3"),
                           QStringLiteral("ป.2"), QStringLiteral("ป.1")}));
    EXPECT_EQ(captions(t.w.menu(menu::Tools)),
              (QStringList{QStringLiteral("โรงเรียนและกำหนดค่าเบื้องต้น"), QStringLiteral("คัดลอก ค่าเริมต้น รายวิชา(หลักสูตร)"),
                           QStringLiteral("Styles"), QStringLiteral("-"), QStringLiteral("ปรับปรุงโครงสร้างฐานข้อมูล"),
                           QStringLiteral("สร้าง แฟ้ม ดัชนีใหม่"), QStringLiteral("สำรองข้อมูล"), QStringLiteral("Tools DBMonitor"),
                           QStringLiteral("-"), QStringLiteral("นำเข้าข้อมูลจาก Data Center"), QStringLiteral("นำเข้าข้อมูลจาก Regis"),
                           QStringLiteral("นำเข้าข้อมูลจากโปรแกรม Ulvo")}));
    EXPECT_EQ(t.w.action(menu::Exit)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_X));
    EXPECT_FALSE(t.w.action(menu::PrimaryGradeAverages)->isVisible());
    EXPECT_FALSE(t.w.action(menu::Factory)->isVisible());
    // Items of parts not built are present and disabled; built ones work.
    for (const QString &name : {menu::classItem(*classInfo(QStringLiteral("ป.6"))), menu::classItem(*classInfo(QStringLiteral("อ.1"))),
                                menu::FindStudent, menu::CopyCurriculum, menu::BackupToDisk, menu::OlderImport, menu::PrimaryAchievement})
        EXPECT_FALSE(t.w.action(name)->isEnabled()) << name.toStdString();
    for (const QString &name : {menu::ChooseYear, menu::Exit, menu::SchoolDetails, menu::UpgradeStructure, menu::RebuildIndexes})
        EXPECT_TRUE(t.w.action(name)->isEnabled()) << name.toStdString();
    // A later subsystem enables its item.
    int backups = 0;
    t.w.setCommand(menu::BackupToDisk, [&backups] { ++backups; });
    t.w.action(menu::BackupToDisk)->trigger();
    EXPECT_EQ(backups, 1);
    EXPECT_EQ(t.w.statusTexts().value(0), QStringLiteral("ปีการศึกษา :2567"));
    EXPECT_EQ(t.w.windowTitle(), QStringLiteral("vัavezadีuv"));
}

// The program's icon beside the desktop entry: on a disk that cannot take it, no part of it is
// left under its name and the save says so; with room it reads back whole.
TEST(MainWindow, ProgramIconIsSavedWholeOrNotAtAll)
{
    testsupport::TempHome home;
    TestMain m;
    QTemporaryDir dir;
    testsupport::SmallDisk disk(dir.filePath(QStringLiteral("full")), 64);
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a small file system needs root";
    testsupport::fillDisk(disk.path() + QLatin1Char('/'), 16 * 1024);
    EXPECT_FALSE(m.w.saveProgramIcon(disk.path() + QStringLiteral("/icon.ico")));
    EXPECT_EQ(disk.names(), QStringList{QStringLiteral("filler")});

    const QString roomy = dir.filePath(QStringLiteral("icon.ico"));
    ASSERT_TRUE(m.w.saveProgramIcon(roomy));
    EXPECT_EQ(QImage(roomy).size(), QSize(256, 256));
}

TEST(MainWindow, ChosenStyleIsCheckedAgainAfterRestart)
{
    testsupport::TempHome home;
    {
        TestMain t;
        ASSERT_EQ(t.w.start(), StartupResult::Ready);
        QMenu *styles = t.w.menu(menu::Styles);
        ASSERT_EQ(styles->actions().size(), 12);
        EXPECT_EQ(styles->actions().first()->text(), QStringLiteral("Aqua Light Slate"));
        for (QAction *a : styles->actions())
            EXPECT_EQ(a->isChecked(), a->text() == QStringLiteral("Windows")) << qPrintable(a->text());
        for (QAction *a : styles->actions())
            if (a->text() == QStringLiteral("Windows10 Dark"))
                a->trigger();
        EXPECT_EQ(iconColour(), QColor(0xF0, 0xF0, 0xF0));
    }
    TestMain again;
    ASSERT_EQ(again.w.start(), StartupResult::Ready);
    EXPECT_EQ(again.w.activeStyleName(), QStringLiteral("Windows10 Dark"));
    int checked = 0;
    for (QAction *a : again.w.menu(menu::Styles)->actions()) {
        if (a->isChecked()) {
            ++checked;
            EXPECT_EQ(a->text(), QStringLiteral("Windows10 Dark"));
        }
    }
    EXPECT_EQ(checked, 1);
    again.w.chooseStyle(QStringLiteral("Onyx Blue"));
    EXPECT_FALSE(iconColour().isValid()); // only "Dark" in the name recolours the icons
    applyStyle(QStringLiteral("Windows"));
}

// Icons are drawn once per colour and kept: a style that recolours them (a "Dark" one) and the
// style after it must each get the icon in their own colours, in the menus as from icon().
TEST(MainWindow, IconsFollowTheColourOfEachStyleInTurn)
{
    testsupport::TempHome home;
    TestMain t;
    ASSERT_EQ(t.w.start(), StartupResult::Ready);
    const QColor red(0xc0, 0x39, 0x2b); // the arrow of "exit" in its own colours
    const struct {
        const char *style;
        bool light;
    } turns[] = {{"Windows", false},         {"Windows10 Dark", true}, {"Windows10 Blue", false},
                 {"Golden Graphite", false}, {"Windows10 Dark", true}, {"Windows", false}};
    for (const auto &turn : turns) {
        SCOPED_TRACE(turn.style);
        t.w.chooseStyle(QString::fromLatin1(turn.style));
        for (const QImage &picture :
             {icon(QStringLiteral("exit")).pixmap(24).toImage(), t.w.action(menu::Exit)->icon().pixmap(24).toImage()}) {
            int lightGrey = 0, ownRed = 0, opaque = 0;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x) {
                    const QColor c = picture.pixelColor(x, y);
                    if (c.alpha() < 255)
                        continue;
                    ++opaque;
                    lightGrey += c.rgb() == QColor(0xF0, 0xF0, 0xF0).rgb();
                    ownRed += c.rgb() == red.rgb();
                }
            ASSERT_GT(opaque, 20);
            EXPECT_EQ(lightGrey == opaque, turn.light);
            EXPECT_EQ(ownRed > 0, !turn.light);
        }
    }
}

// Icons are drawn when first shown, not when set: each size a button or menu asks for, in each
// state, must still come out as the icon drawn at once did (its largest picture 48 pixels, a
// disabled one greyed by the style, a sharp picture on a screen of twice the pixels).
TEST(MainWindow, IconsDrawnWhenShownComeOutAtEverySizeAndState)
{
    applyStyle(QStringLiteral("Windows"));
    const QIcon exit = icon(QStringLiteral("exit"));
    ASSERT_FALSE(exit.isNull());
    EXPECT_TRUE(icon(QStringLiteral("no-such-icon")).isNull());
    const auto opaquePixels = [](const QImage &picture) {
        int opaque = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                opaque += qAlpha(picture.pixel(x, y)) == 255;
        return opaque;
    };
    const auto greyOnly = [](const QImage &picture) {
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                if (c.alpha() > 0 && c.saturation() > 10)
                    return false;
            }
        return true;
    };
    const struct {
        int asked, given;
    } sizes[] = {{16, 16}, {20, 20}, {24, 24}, {32, 32}, {48, 48}, {64, 48}};
    for (const auto &size : sizes) {
        SCOPED_TRACE(size.asked);
        EXPECT_EQ(exit.actualSize(QSize(size.asked, size.asked)), QSize(size.given, size.given));
        const QImage normal = exit.pixmap(size.asked, QIcon::Normal).toImage();
        const QImage disabled = exit.pixmap(size.asked, QIcon::Disabled).toImage();
        ASSERT_EQ(normal.size(), QSize(size.given, size.given));
        ASSERT_EQ(disabled.size(), normal.size());
        EXPECT_GT(opaquePixels(normal), size.given);
        EXPECT_FALSE(greyOnly(normal)) << "in its own colours";
        EXPECT_TRUE(greyOnly(disabled)) << "greyed by the style";
        // Painted on a button as the pixmap is.
        QImage painted(normal.size(), QImage::Format_ARGB32_Premultiplied);
        painted.fill(Qt::transparent);
        {
            QPainter p(&painted);
            exit.paint(&p, painted.rect());
        }
        EXPECT_EQ(painted, normal.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    const QPixmap sharp = exit.pixmap(QSize(24, 24), 2.0);
    EXPECT_EQ(sharp.size(), QSize(48, 48));
    EXPECT_EQ(sharp.devicePixelRatio(), 2.0);
    EXPECT_EQ(exit.availableSizes(), (QList<QSize>{{16, 16}, {24, 24}, {32, 32}, {48, 48}}));
}

TEST(MainWindow, ClassRoadOpensAChildWhoseMenuReplacesTheMainMenu)
{
    testsupport::TempHome home;
    TestMain t;
    ASSERT_EQ(t.w.start(), StartupResult::Ready);
    QString seenYear, seenClass, seenBill;
    t.w.setClassWindowFactory([&](MainWindow &m, const ClassInfo &cls, const QString &caption) -> QWidget * {
        seenYear = m.context().year();
        seenClass = m.context().classText();
        seenBill = m.context().level()->code();
        auto *win = new QMainWindow;
        win->menuBar()->addMenu(QStringLiteral("นักเรียน ") + cls.text);
        m.openChild(win);
        return win;
    });
    EXPECT_TRUE(t.w.action(menu::classItem(*classInfo(QStringLiteral("ม.1"))))->isEnabled());
    t.w.action(menu::classItem(*classInfo(QStringLiteral("ม.1"))))->trigger();
    EXPECT_EQ(seenYear, QStringLiteral("2569"));
    EXPECT_EQ(seenBill, QStringLiteral("2"));
    EXPECT_TRUE(seenClass.isEmpty()); // not yet set while the window is made
    EXPECT_EQ(t.w.context().classText(), QStringLiteral("ม.1"));
    EXPECT_EQ(t.w.context().academicYear(), QStringLiteral("2567"));
    EXPECT_TRUE(hasTable(t.w.context().database(), QStringLiteral("Y_2569_Std_2_Student")));
    ASSERT_EQ(t.w.childCount(), 1);
    QMdiSubWindow *sub = t.w.mdiArea()->subWindowList().first();
    EXPECT_EQ(sub->windowTitle(), QStringLiteral("ชั้นมัธยมศึกษาปีที่ 1 ปีการศึกษา 2567"));
    EXPECT_TRUE(sub->isMaximized());
    auto *shown = qobject_cast<QMenuBar *>(qobject_cast<QStackedWidget *>(t.w.menuWidget())->currentWidget());
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown, t.w.mainMenu());
    EXPECT_EQ(shown->actions().first()->text(), QStringLiteral("นักเรียน ม.1"));
    // No second class window while one is open.
    EXPECT_EQ(t.w.openClass(QStringLiteral("ป.6")), nullptr);

    sub->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(t.w.childCount(), 0);
    EXPECT_EQ(t.w.context().year(), QStringLiteral("2567"));
    EXPECT_EQ(qobject_cast<QStackedWidget *>(t.w.menuWidget())->currentWidget(), t.w.mainMenu());
    EXPECT_TRUE(t.w.mainMenu()->isEnabled());
}

TEST(MainWindow, AFoundStudentOfAnotherYearOpensHisCohortWithTheAcademicYearKept)
{
    testsupport::TempHome home;
    TestMain t;
    ASSERT_EQ(t.w.start(), StartupResult::Ready);
    db::Database &d = t.w.context().database();
    // Level C's cohort 2575 is not in the level in 2567: it opens at ม.6 in its own cohort.
    const Level &C = Level::C();
    ensureCohortTables(d, C, 2575);
    d.exec("INSERT INTO " + C.tableName(2575, "Student") + " (SCLINK, LICENSE, Fname) VALUES ('00004', '7504', 'ขวัญใจ')");
    QString seenYear, seenAcademic;
    t.w.setClassWindowFactory([&](MainWindow &m, const ClassInfo &, const QString &) -> QWidget * {
        seenYear = m.context().year();
        seenAcademic = m.context().academicYear();
        auto *win = new QMainWindow;
        m.openChild(win);
        return win;
    });
    testsupport::answerNextDialog(QDialog::Accepted, [](QDialog *dlg) {
        auto *find = qobject_cast<FindStudentDialog *>(dlg);
        ASSERT_NE(find, nullptr);
        find->searchBox()->setText(QStringLiteral("ขวัญ"));
        emit find->searchBox()->returnPressed();
    });
    findStudentAndOpenClass(t.w);
    EXPECT_EQ(seenYear, QStringLiteral("2575"));
    EXPECT_EQ(seenAcademic, QStringLiteral("2567")); // while the window is made, not only afterwards
    ASSERT_EQ(t.w.childCount(), 1);
    EXPECT_EQ(t.w.mdiArea()->subWindowList().first()->windowTitle(), QStringLiteral("ชั้นมัธยมศึกษาปีที่ 6 ปีการศึกษา 2575"));
    t.w.mdiArea()->subWindowList().first()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(t.w.context().year(), QStringLiteral("2567"));
}

TEST(MainWindow, ChildThatClosesItselfTakesItsFrameAndGivesTheMainMenuBack)
{
    // The restore window and the class window close themselves with their own "ออก".
    testsupport::TempHome home;
    TestMain t;
    ASSERT_EQ(t.w.start(), StartupResult::Ready);
    for (int round = 0; round < 2; ++round) {
        auto *win = new QMainWindow;
        win->menuBar()->addMenu(QStringLiteral("แฟ้ม"))->addAction(QStringLiteral("ออก"), win, &QWidget::close);
        t.w.openChild(win);
        ASSERT_EQ(t.w.childCount(), 1);
        EXPECT_FALSE(t.w.mainMenu()->isEnabled());
        win->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(t.w.childCount(), 0) << round;
        EXPECT_EQ(qobject_cast<QStackedWidget *>(t.w.menuWidget())->currentWidget(), t.w.mainMenu());
        EXPECT_TRUE(t.w.mainMenu()->isEnabled());
    }
}

TEST(MainWindow, SchoolDetailsSaveAndStartUpAgain)
{
    testsupport::TempHome home;
    TestMain t;
    ASSERT_EQ(t.w.start(), StartupResult::Ready);
    SchoolDetailsDialog dlg(t.w.context(), &t.w);
    EXPECT_EQ(qobject_cast<QLineEdit *>(dlg.findChild<QLineEdit *>(QStringLiteral("MaStNAME")))->text(), QStringLiteral("vัavezadีuv"));
    dlg.setText(QStringLiteral("MaSt2"), QStringLiteral("สพฐ. 'ทดสอบ'"));
    dlg.setText(QStringLiteral("MaSt9"), QStringLiteral("ผู้อำนวยการ\nโรงเรียน"));
    // The school's code, name and address are entered here too; the name is stored enciphered.
    dlg.setText(QStringLiteral("MaStCODE"), QStringLiteral("1041000101"));
    dlg.setText(QStringLiteral("MaSt5"), QStringLiteral("อุดรธานี"));
    dlg.setText(QStringLiteral("MaStNAME"), QStringLiteral("  โรงเรียนบ้าน O'Neil  "));
    dlg.save();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    ASSERT_EQ(t.w.start(), StartupResult::Ready);
    EXPECT_EQ(t.w.context().particulars().st[2], QStringLiteral("สพฐ. 'ทดสอบ'"));
    EXPECT_EQ(t.w.context().particulars().st[9], QStringLiteral("ผู้อำนวยการ\nโรงเรียน"));
    EXPECT_EQ(t.w.context().particulars().code, QStringLiteral("1041000101"));
    EXPECT_EQ(t.w.context().particulars().st[5], QStringLiteral("อุดรธานี"));
    EXPECT_EQ(t.w.context().particulars().name, QStringLiteral("โรงเรียนบ้าน O'Neil"));
    const QByteArray stored = t.w.context().database().scalar(QStringLiteral("SELECT MaStNAME FROM Std_Station_Ini")).toByteArray();
    EXPECT_FALSE(stored.contains("O'Neil"));

    // An empty name is refused: nothing is stored and the dialog stays open.
    SchoolDetailsDialog again(t.w.context(), &t.w);
    again.setText(QStringLiteral("MaStNAME"), QStringLiteral("   "));
    again.setText(QStringLiteral("MaStCODE"), QStringLiteral("9999"));
    testsupport::answerNextDialog(QMessageBox::Ok);
    again.save();
    EXPECT_NE(again.result(), QDialog::Accepted);
    ASSERT_EQ(t.w.start(), StartupResult::Ready);
    EXPECT_EQ(t.w.context().particulars().code, QStringLiteral("1041000101"));
}

// The school's name typed into the focused box as a registrar pastes it, with invisible blanks
// around it (a zero-width space, a no-break space, a byte-order mark): stored and shown without
// them, a long name whole. A name of invisible blanks only is refused like an empty one.
TEST(MainWindow, SchoolNamePastedWithInvisibleBlanksIsStoredWithoutThem)
{
    testsupport::TempHome home;
    TestMain t;
    ASSERT_EQ(t.w.start(), StartupResult::Ready);
    const QString name = QStringLiteral("โรงเรียนเฉลิมพระเกียรติสมเด็จพระศรีนครินทร์ จังหวัดภูเก็ต");
    const auto typeName = [&](SchoolDetailsDialog &dlg, const QString &typed) {
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
        auto *box = dlg.findChild<QLineEdit *>(QStringLiteral("MaStNAME"));
        ASSERT_NE(box, nullptr);
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        testsupport::typeText(box, typed);
        ASSERT_EQ(box->text(), typed);
        dlg.findChild<QPushButton *>(ids::schooldetails::Save)->click();
    };
    const QString stored =
        t.w.context().database().scalar(QStringLiteral("SELECT MaStNAME FROM Std_Station_Ini")).toString();

    SchoolDetailsDialog blank(t.w.context(), &t.w);
    testsupport::answerNextDialog(QMessageBox::Ok);
    typeName(blank, QStringLiteral("\u200B\u00A0\uFEFF"));
    EXPECT_NE(blank.result(), QDialog::Accepted);
    EXPECT_EQ(t.w.context().database().scalar(QStringLiteral("SELECT MaStNAME FROM Std_Station_Ini")).toString(),
              stored);

    SchoolDetailsDialog dlg(t.w.context(), &t.w);
    typeName(dlg, QStringLiteral("\u200B\u00A0") + name + QStringLiteral("\uFEFF"));
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    ASSERT_EQ(t.w.start(), StartupResult::Ready);
    EXPECT_EQ(t.w.context().particulars().name, name);
    EXPECT_EQ(t.w.windowTitle(), name);
}

// The school's code, director's name and district typed into the focused boxes of the school's
// details as pasted (no-break and zero-width spaces, a byte-order mark): stored as lines of
// text, without them; the title on two lines keeps its line break.
TEST(MainWindow, SchoolLinesPastedWithInvisibleBlanksAreStoredWithoutThem)
{
    testsupport::TempHome home;
    TestMain t;
    ASSERT_EQ(t.w.start(), StartupResult::Ready);
    const struct {
        const char *column;
        QString typed, stored;
    } cases[] = {
        {"MaStCODE", QStringLiteral("\u200B1041000101\u00A0"), QStringLiteral("1041000101")},
        {"MaSt7", QStringLiteral("\uFEFFนายประเสริฐ\u00A0มั่น\u200Bคง"), QStringLiteral("นายประเสริฐ มั่นคง")},
        {"MaSt4", QStringLiteral("เมือง\u00A0\u00A0อุดรธานี "), QStringLiteral("เมือง  อุดรธานี")},
    };
    SchoolDetailsDialog dlg(t.w.context(), &t.w);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    for (const auto &c : cases) {
        auto *box = dlg.findChild<QLineEdit *>(QLatin1String(c.column));
        ASSERT_NE(box, nullptr) << c.column;
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        testsupport::typeText(box, c.typed);
        ASSERT_EQ(box->text(), c.typed);
        QTest::keyClick(box, Qt::Key_Tab);
    }
    dlg.findChild<QPushButton *>(ids::schooldetails::Save)->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    for (const auto &c : cases)
        EXPECT_EQ(t.w.context()
                      .database()
                      .scalar(QStringLiteral("SELECT %1 FROM Std_Station_Ini").arg(QLatin1String(c.column)))
                      .toString(),
                  c.stored)
            << c.column;
}

// The start as a registrar sees it: the year dialog (made before the school's file was read, then
// given the school's name and years) is painted before the main window's own parts exist; they
// are made while the dialog waits, and the window is whole once a year is typed and taken.
TEST(MainWindow, YearDialogIsPaintedBeforeTheWindowsPartsWhichAreMadeWhileItWaits)
{
    OfflineStart start(QDate(2024, 6, 20));
    MainWindow &w = start.w;
    const auto windowParts = [&w] {
        return QStringList{w.findChild<QMenuBar *>() ? QStringLiteral("menu bar") : QString(),
                           w.findChild<QStatusBar *>() ? QStringLiteral("status bar") : QString(),
                           w.findChild<QMdiArea *>() ? QStringLiteral("workspace") : QString()}
            .join(QLatin1Char(' '))
            .simplified();
    };
    // What the dialog shows and which of the window's parts exist at its first paint.
    struct FirstPaint : QObject {
        std::function<QString()> parts;
        bool seen = false;
        QString partsThen, caption, shownYear;
        QStringList years;
        bool eventFilter(QObject *o, QEvent *e) override
        {
            auto *d = qobject_cast<YearDialog *>(o);
            if (d && !seen && e->type() == QEvent::Paint) {
                seen = true;
                partsThen = parts();
                caption = d->findChild<QLabel *>(ids::year::Caption)->text();
                for (int i = 0; i < d->yearBox()->count(); ++i)
                    years << d->yearBox()->itemText(i);
                shownYear = d->yearBox()->currentText();
            }
            return false;
        }
    } firstPaint;
    firstPaint.parts = windowParts;
    qApp->installEventFilter(&firstPaint);
    QString partsWhileOpen;
    QPoint dialogMiddle, screenMiddle;
    testsupport::whenModalShows([&](QWidget *m) {
        auto *d = qobject_cast<YearDialog *>(m);
        ASSERT_TRUE(d);
        (void)QTest::qWaitFor([&] { return firstPaint.seen; }, 5000);
        (void)QTest::qWaitFor([&] { return windowParts() == QStringLiteral("menu bar status bar workspace"); }, 5000);
        partsWhileOpen = windowParts();
        dialogMiddle = d->geometry().center();
        screenMiddle = ui::freeScreenArea(d).center();
        QLineEdit *edit = d->yearBox()->lineEdit();
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("2568"));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    const StartupResult result = w.start();
    qApp->removeEventFilter(&firstPaint);
    ASSERT_EQ(result, StartupResult::Ready);
    ASSERT_TRUE(firstPaint.seen);
    EXPECT_EQ(firstPaint.partsThen, QString());
    EXPECT_EQ(partsWhileOpen, QStringLiteral("menu bar status bar workspace"));
    // In the middle of the screen (its title bar allowed for), not over the window not yet shown.
    EXPECT_LE(std::abs(dialogMiddle.y() - screenMiddle.y()), 30) << dialogMiddle.y() << " against " << screenMiddle.y();
    EXPECT_EQ(firstPaint.caption, QStringLiteral(" โรงเรียน ") + w.context().particulars().name);
    EXPECT_EQ(firstPaint.years, loadYearList(w.context().appPath()));
    EXPECT_EQ(firstPaint.shownYear, QStringLiteral("2567"));
    EXPECT_EQ(w.context().year(), QStringLiteral("2568"));
    EXPECT_EQ(w.statusTexts().value(0), QStringLiteral("ปีการศึกษา :2568"));
    QStringList top;
    for (QAction *a : w.mainMenu()->actions())
        if (a->isVisible())
            top << a->text();
    EXPECT_EQ(top, (QStringList{QStringLiteral("บันทึก   "), QStringLiteral("รายงาน   "), QStringLiteral("เครื่องมือ   ")}));
    // The menu bar made after the fonts were set is in the menus' font all the same (11 points).
    EXPECT_EQ(w.mainMenu()->font().toString(), menuFont().toString());
    // The offscreen screen is narrower than the window's 1400 points: maximised.
    EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
}

TEST(YearDialog, RefusesAYearThatIsNoBuddhistYearAndStaysOpen)
{
    testsupport::TempHome home;
    qputenv("ZORV_OFFLINE", "1");
    AppContext ctx;
    ctx.setAppPath(home.path());
    ASSERT_TRUE(ctx.openDatabase());
    ensureStartupTables(ctx.database());
    core::FixedPrompter prompter(true);
    YearDialogRequest r;
    r.title = QStringLiteral(" โรงเรียน ทดสอบ");
    r.years = loadYearList(ctx.appPath());
    r.initialText = QStringLiteral("2567");
    r.versionLabel = QStringLiteral("V.1.0.0.0");
    YearDialog dlg(ctx, r, prompter);
    EXPECT_EQ(dlg.yearBox()->count(), 50);
    EXPECT_EQ(dlg.yearBox()->currentText(), QStringLiteral("2567"));
    dlg.showOnlinePart();
    EXPECT_EQ(dlg.page(), 1); // offline: the placeholder
    EXPECT_FALSE(dlg.updateButton()->isEnabled());

    dlg.yearBox()->setCurrentText(QStringLiteral("67"));
    dlg.acceptYear();
    EXPECT_EQ(prompter.told, QStringList{invalidYearMessage()});
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    dlg.yearBox()->setCurrentText(QStringLiteral("2024")); // a Christian-era year
    dlg.acceptYear();
    EXPECT_EQ(prompter.told.size(), 2);
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(initialYear(ctx.database(), QDate(2024, 6, 1)), QStringLiteral("2567")); // nothing stored
    dlg.yearBox()->setCurrentText(QStringLiteral("2570"));
    dlg.acceptYear();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.year(), QStringLiteral("2570"));
    EXPECT_EQ(initialYear(ctx.database(), QDate(2024, 6, 1)), QStringLiteral("2570"));
    qunsetenv("ZORV_OFFLINE");
}
