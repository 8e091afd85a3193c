#pragma once
// The class window: the students of one cohort of one level, the place every command on that
// cohort starts from. One class for the three levels (the level description carries their
// differences); a child of the main window's MDI area with its own menu bar.
//
// How other windows use it
//   - Context: level(), classText(), cohortYear(), academicYear(), cohort(); the window never
//     reads them from the shared AppContext after construction.
//   - Data: record() is the classwin::ClassRecord holding every dataset; students() is the list
//     (in the stored order and under the search bar's filter); dataset(ids::data::ONet),
//     dataset(ids::data::Photos), dataset(ids::data::Defaults), … by component name.
//     currentSclink() is the current student; selectedIds() / selectedSclinks() the rows
//     selected in the grid of the view showing.
//   - Menus: action(ids::NewStudent) / menu(ids::ToolsMenu) find items and menus by object name
//     (the names are in classwin/ClassWindowIds.h); setCommand(ids::NewStudent, handler) enables
//     an item and runs the handler; addItem(menuName, itemName, caption) adds an item (disabled
//     until setCommand) to a named menu. Menus: ids::FileMenu (แฟ้ม; grade entry
//     ids::gradeEntryMenu(level), print settings ids::PrintSettingsMenu, print ids::PrintMenu),
//     ids::ViewMenu, ids::ToolsMenu (with ids::SortMenu เรียงข้อมูล, ids::ChangeMenu เปลี่ยน,
//     ids::CalcMenu คำนวณ, ids::AdjustMenu ปรับ, ids::ExchangeMenu นำเข้า/ส่งออก), the drop-downs
//     ids::ViewDropDown and ids::PrintDropDown, and ids::StatusPopup (right button on the grids;
//     the status commands belong there).
//   - Signals: studentActivated(sclink) on double-click or Enter in a grid and on the edit
//     command (the record window opens on it); currentStudentChanged(sclink) when the list moves;
//     closing() just before the datasets close.
//   - Extensions: ClassWindow::addExtension(fn) registers a function that every class window
//     calls at the end of its opening, so subsystems built later attach their commands without
//     this file knowing them (main() registers them next to MainWindow::setCommand).
//   - locateStudent(sclink) (also invokable by name, for the find-student command) moves the
//     list to the first student whose SCLINK begins with it.

#include "classwin/ClassRecord.h"
#include "classwin/ListViews.h"

#include <QHash>
#include <QMainWindow>

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QStackedWidget;
class QToolButton;

namespace core {
class Prompter;
class Progress;
}
namespace school {
class AppContext;
}
namespace shell {
class MainWindow;
}
namespace ui {
class DataGrid;
}

namespace classwin {

class ListPage;

class ClassWindow : public QMainWindow {
    Q_OBJECT
public:
    // Builds the window for a class; nothing is read from the database until openClass().
    ClassWindow(school::AppContext &app, ClassContext context, core::Prompter &prompter, QWidget *parent = nullptr);
    ~ClassWindow() override;

    // Runs the opening sequence (ClassRecord::open), shows the PP3 view and runs the
    // extensions. A failure is shown as a Thai message and leaves the window unusable: the
    // caller then deletes it. Returns whether the class is open.
    bool openClass(core::Progress *progress = nullptr);

    // ---- context
    const school::Level &level() const { return m_record->level(); }
    QString classText() const { return m_record->context().classText; }
    QString cohortYear() const { return m_record->context().cohortYear; }
    QString academicYear() const { return m_record->context().academicYear; }
    curriculum::Cohort cohort() const { return m_record->cohort(); }
    school::AppContext &app() const { return m_record->app(); }
    core::Prompter &prompter() const { return m_prompter; }

    // ---- data
    ClassRecord &record() const { return *m_record; }
    db::Dataset &students() const { return m_record->students(); }
    db::Dataset *dataset(const QString &componentName) const { return m_record->dataset(componentName); }
    QString currentSclink() const { return m_record->currentSclink(); }
    // STD_IDs / SCLINKs of the rows selected in the grid of the view showing, in list order
    // (the current row when none is selected).
    QList<qint64> selectedIds() const;
    QStringList selectedSclinks() const;
    Q_INVOKABLE bool locateStudent(const QString &sclink);

    // ---- the class panel: class and academic year in words
    QString titleText() const;
    void setTitleText(const QString &text);

    // ---- menus
    QAction *action(const QString &name) const;
    QMenu *menu(const QString &name) const;
    void setCommand(const QString &itemName, std::function<void()> handler);
    QAction *addItem(const QString &menuName, const QString &itemName, const QString &caption);
    // Adds a submenu `name` to the named menu; addItem and menu() then know it by that name.
    QMenu *addSubmenu(const QString &menuName, const QString &name, const QString &caption);

    // ---- views
    // Shows a view by its name or page name ("pp3", ids::Pp3Page, …).
    void showView(const QString &name);
    QString currentView() const;
    ::ui::DataGrid *currentGrid() const;
    ::ui::DataGrid *grid(const QString &gridName) const; // ids::Pp3Grid …
    const QList<ListView> &views() const { return m_views; }

    // ---- search bar
    QComboBox *statusBox() const { return m_status; }
    QLineEdit *firstSearchText() const { return m_firstText; }
    QLineEdit *secondSearchText() const { return m_secondText; }
    QToolButton *andButton() const { return m_and; }
    QToolButton *orButton() const { return m_or; }
    QLineEdit *roomEdit(const QString &name) const; // one of ids::roomEdits(level)
    QString countText(int which) const;              // 0 boys, 1 girls, 2 total (as shown)
    // The search button: takes the search bar into the filter and applies it. A key typed into a
    // room box applies it with Follow::Later (ClassRecord::applyFilter).
    void applyFilter(db::Dataset::Follow follow = db::Dataset::Follow::Now);
    // The select-all button: selects every listed row of the view showing.
    void selectAll();
    // Right button on the evaluation grid: the current row's value in the focused column to every
    // student (after the confirmation).
    void writeFocusedValueToAll();
    // A sort entry of the sort menu (after the confirmation).
    void sortBy(const SortEntry &entry);

    // Functions run by every class window after it opened.
    using Extension = std::function<void(ClassWindow &)>;
    static void addExtension(Extension extension);

    // What is typed in the window goes into its row, and the row to the database; false, told
    // with `notDone` (what is therefore not done), when the database refuses it (another program
    // writing the file, a full disk): the row then stays being edited, nothing written.
    bool savePendingEdits(const QString &notDone);
    // Opens the current student (studentActivated) once his row is saved.
    void activateCurrent();

signals:
    void studentActivated(const QString &sclink);
    void currentStudentChanged(const QString &sclink);
    void closing();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenus();
    void buildToolBar();
    void buildSearchBar(QWidget *parent);
    void buildPages();
    QMenu *addMenu(QMenu *parent, const QString &name, const QString &caption);
    QAction *registerAction(QAction *action, const QString &name);
    FilterInput searchBarInput() const;
    void showCounts(const Counts &counts);
    void shutDown();

    std::unique_ptr<ClassRecord> m_record;
    core::Prompter &m_prompter;
    QList<ListView> m_views;
    QList<ListPage *> m_pages;
    QStackedWidget *m_stack = nullptr;
    QLabel *m_classPanel = nullptr;
    QComboBox *m_status = nullptr;
    QLineEdit *m_firstText = nullptr;
    QLineEdit *m_secondText = nullptr;
    QToolButton *m_and = nullptr;
    QToolButton *m_or = nullptr;
    QLabel *m_counts[3] = {nullptr, nullptr, nullptr};
    QHash<QString, QAction *> m_actions;
    QHash<QString, QMenu *> m_menus;
    bool m_open = false;
    bool m_shutDown = false;
};

// Enables the class items of the main window: each opens a ClassWindow for its class with an
// explicit context; a failed opening leaves no window and the academic year restored.
void installClassWindow(shell::MainWindow &main);

} // namespace classwin
