// Screenshots of the year dialog and the main window for the documentation; not part of the
// suite (disabled): scripts/screenshots runs it under xvfb-run with ZORV_SCREENSHOTS set.
#include "shell/ui/MainMenu.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/YearDialog.h"
#include "shell/YearChoice.h"
#include "core/Feedback.h"
#include "support/TestSupport.h"
#include "OfflineStart.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace shell;

// The DISABLED_ prefix keeps GoogleTest from running this unless disabled tests are asked for. The
// steps build on one another: each picture is taken from the state the previous one left, so menus
// are hidden again before the next are opened.
TEST(Screenshot, DISABLED_YearDialogAndMainWindow)
{
    const QString out = qEnvironmentVariable("ZORV_SCREENSHOTS");
    if (out.isEmpty() || QGuiApplication::platformName() == QLatin1String("offscreen"))
        GTEST_SKIP() << "set ZORV_SCREENSHOTS and run under xvfb-run";
    // QPixmap::save doesn't create folders, so the target must exist first.
    QDir().mkpath(out);
    OfflineStart start;
    MainWindow &w = start.w;
    core::FixedPrompter &prompter = start.prompter;
    // The year dialog comes first: shown for real, photographed, then confirmed.
    w.setYearChooser([&](const YearDialogRequest &r) {
        YearDialog dlg(w.context(), r, prompter, &w);
        // Set before exec(), which blocks until the dialog closes. The timer fires inside the
        // dialog's own event loop, takes the picture and accepts the year, and that lets exec()
        // return.
        QTimer::singleShot(800, &dlg, [&] {
            dlg.grab().save(out + QStringLiteral("/year-dialog.png"));
            dlg.acceptYear();
        });
        return dlg.exec() == QDialog::Accepted ? dlg.year() : QString();
    });
    // Runs the chooser set above, so it must come after it.
    ASSERT_EQ(w.start(), StartupResult::Ready);
    w.resize(1280, 800);
    w.show();
    // Lets the event loop run so that the window is painted before it is grabbed.
    QTest::qWait(500);
    w.grab().save(out + QStringLiteral("/main-window.png"));
    // The record menu open, with its class submenu.
    QMenu *record = w.menu(menu::Record);
    w.mainMenu()->setActiveAction(record->menuAction());
    QTest::qWait(300);
    record->setActiveAction(w.menu(menu::PrimaryClasses)->menuAction());
    w.menu(menu::PrimaryClasses)->popup(record->geometry().topRight() + QPoint(0, 30));
    QTest::qWait(500);
    // Menus are windows of their own and would be missing from w.grab(), so the screen area under
    // the main window's frame is taken instead.
    QGuiApplication::primaryScreen()->grabWindow(0, w.x(), w.y(), w.frameGeometry().width(), w.frameGeometry().height())
        .save(out + QStringLiteral("/main-menu.png"));
    w.menu(menu::PrimaryClasses)->hide();
    record->hide();
    w.mainMenu()->setActiveAction(w.menu(menu::Tools)->menuAction());
    QTest::qWait(300);
    w.menu(menu::Tools)->setActiveAction(w.menu(menu::Styles)->menuAction());
    w.menu(menu::Styles)->popup(w.menu(menu::Tools)->geometry().topRight() + QPoint(0, 60));
    QTest::qWait(500);
    QGuiApplication::primaryScreen()->grabWindow(0, w.x(), w.y(), w.frameGeometry().width(), w.frameGeometry().height())
        .save(out + QStringLiteral("/tools-menu.png"));
    w.menu(menu::Styles)->hide();
    w.menu(menu::Tools)->hide();
    // A dark style with its light-grey icons.
    w.chooseStyle(QStringLiteral("Windows10 Dark"));
    w.mainMenu()->setActiveAction(w.menu(menu::Record)->menuAction());
    QTest::qWait(500);
    QGuiApplication::primaryScreen()->grabWindow(0, w.x(), w.y(), w.frameGeometry().width(), w.frameGeometry().height())
        .save(out + QStringLiteral("/dark-style.png"));
    w.menu(menu::Record)->hide();
    // Leaves the dark style once its picture is taken.
    w.chooseStyle(QStringLiteral("Windows"));
}
