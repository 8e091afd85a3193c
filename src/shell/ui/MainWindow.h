#pragma once
// The main window: a multiple-document window whose main menu starts every piece of work. It owns
// the AppContext and runs the start-up sequence (runStartup) as its host.
//
// Later subsystems plug in without editing this file:
//   - setCommand(menu::BackupToDisk, handler) enables a menu item and runs handler when it is
//     chosen (the names of the items are in MainMenu.h);
//   - setClassWindowFactory(factory) enables the fifteen class items;
//   - openChild(widget) shows a window as a maximised child; a child that is a QMainWindow (or one
//     given a QMenuBar) shows its own menu bar in place of the main menu while it is active.
//
// The menus and their items exist from the constructor on; the window's own widgets (menu bar,
// workspace, status bar) are made once the year dialog of the first start is on screen (while the
// registrar reads it), or else when first needed: when the window is shown, when a year has been
// chosen, or when mainMenu(), mdiArea() or openChild() is asked for.

#include "school/AppContext.h"
#include "school/Level.h"
#include "shell/Startup.h"
#include "core/Feedback.h"
#include "ui/MessageDialog.h"

#include <QHash>
#include <QMainWindow>
#include <functional>
#include <memory>

class QAction;
class QActionGroup;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QMenuBar;
class QStackedWidget;


namespace shell {

class YearDialog;

class MainWindow : public QMainWindow, public StartupHost {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    school::AppContext &context() { return m_ctx; }

    // Where start-up reads the system from, how it asks the user, and how the year dialog is
    // answered. Tests replace them; by default the system, message boxes and YearDialog.
    void setEnvironment(const StartupEnvironment &env) { m_env = env; }
    const StartupEnvironment &environment() const { return m_env; }
    void setPrompter(core::Prompter *prompter);
    core::Prompter &prompter();
    void setYearChooser(std::function<QString(const YearDialogRequest &)> chooser) { m_yearChooser = std::move(chooser); }

    // The start-up sequence (also "ปีการศึกษา" and after the school-details dialog). Anything but
    // Ready means the program ends; a re-run from the menu closes the window itself.
    StartupResult start();

    // Menu items and menus by their names (MainMenu.h: menu::Exit, menu::classItem(…), …).
    QAction *action(const QString &name) const;
    QMenu *menu(const QString &name) const;
    QMenuBar *mainMenu();
    // Enables the item and connects it to the handler (replacing an earlier one).
    void setCommand(const QString &itemName, std::function<void()> handler);

    // Makes and shows a class window: called after the context has entered the class (the cohort
    // year is the working year) and the cohort's tables are made. It opens the window with
    // openChild() and returns it; MainWindow then sets the window caption and the context's class
    // text and raises it, and when the window is destroyed the context leaves the class.
    using ClassWindowFactory = std::function<QWidget *(MainWindow &, const school::ClassInfo &, const QString &caption)>;
    void setClassWindowFactory(ClassWindowFactory factory);
    // Opens a class of the class menu ("อ.1" … "ม.6"). Returns the window, or null.
    // With a cohort year (a found student's), the class opens in that cohort; the academic year
    // stays what it is.
    QWidget *openClass(const QString &classText, int cohortYear = 0);

    // Child windows.
    QMdiArea *mdiArea();
    QMdiSubWindow *openChild(QWidget *child, QMenuBar *ownMenu = nullptr);
    int childCount() const;

    // The Styles menu item of that name: applies and stores the style.
    void chooseStyle(const QString &name);
    QString activeStyleName() const;
    // The six status-bar texts.
    QStringList statusTexts() const;

    // StartupHost
    void setFactoryMenuVisible(bool visible) override;
    void applyStyle(const QString &name) override;
    bool saveProgramIcon(const QString &path) override;
    void setCaption(const QString &caption) override;
    void prepareYearDialog() override;
    bool showYearDialogEarly(const YearDialogRequest &request) override;
    void withdrawYearDialog() override;
    QString chooseYear(const YearDialogRequest &request) override;
    void fillStatusBar(const QStringList &panels) override;
    bool importAvailable() const override;
    void runImport() override;
    void runBackup() override;
    core::Progress *progress() override;

    // The program's icon picture.
    static QIcon programIcon();

    void setVisible(bool visible) override;

signals:
    void startupFinished(shell::StartupResult result);

protected:
    // The child windows close first; one that stays open (its edit refused by the database, and
    // told) keeps the program open with it.
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenu();
    // Makes the menu bar, the workspace and the status bar (once).
    void buildWindowParts();
    // The window's size and place on the screen (windowPlacement); waits for the window's parts.
    void placeOnScreen();
    // The menu bar in the menus' font.
    void applyMenuBarFont();
    QAction *addItem(QMenu *menu, const QString &name, const QString &caption, const QString &icon = {});
    QMenu *addMenu(QMenu *parent, const QString &name, const QString &caption);
    void rebuildStyleMenu(const QString &active);
    void showMenuOf(QMdiSubWindow *window);
    void editSchoolDetails();
    void chooseYearAgain();

    school::AppContext m_ctx;
    StartupEnvironment m_env;
    std::unique_ptr<core::Prompter> m_ownPrompter;
    core::Prompter *m_prompter = nullptr;
    std::function<QString(const YearDialogRequest &)> m_yearChooser;
    QMdiArea *m_mdi = nullptr;
    QStackedWidget *m_menuStack = nullptr;
    QMenuBar *m_mainMenu = nullptr;
    QList<QMenu *> m_topMenus; // the menu bar's menus, in order
    bool m_partsBuilt = false;
    bool m_placementWaiting = false;
    QHash<QString, QAction *> m_actions;
    QHash<QString, QMenu *> m_menus;
    QHash<QMdiSubWindow *, QMenuBar *> m_childMenus;
    QList<QLabel *> m_panels;
    ClassWindowFactory m_classFactory;
    std::unique_ptr<core::Progress> m_progress;
    std::unique_ptr<YearDialog> m_preparedYearDialog;
};

// The program's prompter with the platform's question boxes for Yes/No questions and error
// boxes for warnings (start-up and the windows of the main window).
class WidgetPrompter : public ::ui::MessagePrompter {
public:
    using MessagePrompter::MessagePrompter;
    bool ask(const QString &question) override;
    bool askDefaultNo(const QString &question) override;
    void warn(const QString &message) override;
};

} // namespace shell
