/*
 * Shows one class as a window of menus, tool bar, search bar and a stack of grid pages, all over
 * the single student dataset that m_record holds. The constructor builds the frame; openClass then
 * opens the record, builds the pages and lets the student commands and the registered extensions
 * attach themselves to menu items by name. Search bar and room edits are gathered into one
 * FilterInput for the record, whose countsChanged signal brings the totals back. Typed values are
 * saved before a student is opened or the window closes, and shutDown ends the record once. The
 * factory for the main window stands last.
 */
#include "classwin/ui/ClassWindow.h"
#include "classwin/ui/Log.h"

#include "classwin/ClassLevel.h"
#include "classwin/ClassWindowIds.h"
#include "classwin/ui/ListPage.h"
#include "classwin/ui/ParticularWatch.h"
#include "classwin/ui/StudentCommands.h"
#include "core/Feedback.h"
#include "school/AppContext.h"
#include "school/Level.h"
#include "shell/ui/MainWindow.h"
#include "ui/Commands.h"
#include "ui/DataGrid.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace classwin {

namespace {

// One list for all class windows. Being a local static it is made on first use, so an extension
// may be added even while other globals are still being initialised.
QList<ClassWindow::Extension> &extensions()
{
    static QList<ClassWindow::Extension> list;
    return list;
}

// Exactly one of the two toggles may be down; pressing a down one lets it up.
void exclusiveToggles(QToolButton *a, QToolButton *b)
{
    // Acts on a press alone: letting one button up leaves the other as it is, so both may be up,
    // which searchBarInput reads as SearchMode::None.
    QObject::connect(a, &QToolButton::toggled, b, [b](bool on) { if (on) b->setChecked(false); });
    QObject::connect(b, &QToolButton::toggled, a, [a](bool on) { if (on) a->setChecked(false); });
}

} // namespace

// m_record is made in the initialiser list because level() and cohort(), used from the first lines
// on, depend on it. No data is read here; that waits for openClass, which can fail and report it.
ClassWindow::ClassWindow(school::AppContext &app, ClassContext context, core::Prompter &prompter, QWidget *parent)
    : QMainWindow(parent), m_record(std::make_unique<ClassRecord>(app, std::move(context), prompter)), m_prompter(prompter)
{
    setObjectName(m_record->cohort().componentName());
    // An accepted close deletes the window, so nobody may hold a plain pointer to it past that
    // point.
    setAttribute(Qt::WA_DeleteOnClose);
    // Must come before buildMenus, which makes two menu entries for each view; buildPages later
    // walks the same list. The tool bar in turn needs the menus, as it fetches actions and
    // drop-downs by name.
    m_views = listViews(level());
    buildMenus();
    buildToolBar();
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The central layout must be set by now: the search bar adds itself to its parent's layout,
    // and so lands above the pages.
    buildSearchBar(central);
    m_stack = new QStackedWidget(central);
    m_stack->setObjectName(ids::Pages);
    layout->addWidget(m_stack, 1);
    setCentralWidget(central);
    // Connected before openClass runs, so counts sent while the class opens already reach the
    // labels.
    connect(m_record.get(), &ClassRecord::countsChanged, this, &ClassWindow::showCounts);
}

// Calls shutDown for a window that is deleted without a close event, as the factory does after a
// failed opening; after a normal close the call returns at once. The pages are deleted by hand
// because Qt would delete child widgets only in the base destructor, after m_record is gone.
ClassWindow::~ClassWindow()
{
    shutDown();
    // The pages' grids hold models over the datasets: they go first.
    delete m_stack;
    // currentView and currentGrid test this pointer, so a late call during destruction finds no
    // page instead of a deleted one.
    m_stack = nullptr;
}

// Read by openClass, so an extension reaches the windows opened after it was added, not those
// already open.
void ClassWindow::addExtension(Extension extension)
{
    extensions().append(std::move(extension));
}

// On failure the record is closed, the user is told why and false comes back with no pages built;
// the caller then has to delete the window. On success the order matters: record, pages, first
// view, and then the commands and extensions, which may look up grids and menus.
bool ClassWindow::openClass(core::Progress *progress)
{
    try {
        m_record->open(progress);
    } catch (const db::Error &e) {
        core::logCaught(lcClasswinUi, QStringLiteral("ClassWindow::openClass"), e);
        m_record->close();
        m_prompter.warn(QStringLiteral("เปิดข้อมูลชั้นเรียนไม่สำเร็จ\n") + e.message());
        return false;
    } catch (const std::exception &e) {
        core::logCaught(lcClasswinUi, QStringLiteral("ClassWindow::openClass"), e);
        m_record->close();
        m_prompter.warn(QStringLiteral("เปิดข้อมูลชั้นเรียนไม่สำเร็จ\n") + QString::fromStdString(e.what()));
        return false;
    }
    buildPages();
    showView(FirstView);
    // Connected after the opening, so the moves of the current row while the record loads are not
    // passed on as changes of student.
    connect(&students(), &db::Dataset::currentChanged, this, [this] { emit currentStudentChanged(currentSclink()); });
    // Until now the status box and the room edits do not filter. From here on shutDown will also
    // emit closing(), which a window that never opened does not do.
    m_open = true;
    installStudentCommands(*this);
    for (const Extension &e : std::as_const(extensions()))
        e(*this);
    return true;
}

// ---------------------------------------------------------------- menus

QAction *ClassWindow::registerAction(QAction *action, const QString &name)
{
    // The object name is also the key in m_actions, so names must be unique in a window: a second
    // action of the same name would take the first one's place in the lookup.
    action->setObjectName(name);
    m_actions.insert(name, action);
    return action;
}

// A null parent means the menu bar. The menu is registered twice, as a menu for adding items and
// through its menuAction for hiding or disabling it by name.
QMenu *ClassWindow::addMenu(QMenu *parent, const QString &name, const QString &caption)
{
    QMenu *m = parent ? parent->addMenu(caption) : menuBar()->addMenu(caption);
    m->setObjectName(name);
    m->menuAction()->setObjectName(name);
    m_menus.insert(name, m);
    m_actions.insert(name, m->menuAction());
    return m;
}

// Gives null when the menu is not registered, so callers that use the result directly must have
// added the menu before, as buildMenus does.
QAction *ClassWindow::addItem(const QString &menuName, const QString &itemName, const QString &caption)
{
    QMenu *m = m_menus.value(menuName);
    if (!m)
        return nullptr;
    QAction *a = registerAction(m->addAction(caption), itemName);
    // Items start greyed, so one that no command has been attached to does not look usable.
    a->setEnabled(false);
    return a;
}

// The test for the parent cannot be left to addMenu: there a null parent means the menu bar, and a
// misspelt menu name would put the submenu at the top level.
QMenu *ClassWindow::addSubmenu(const QString &menuName, const QString &name, const QString &caption)
{
    QMenu *parent = m_menus.value(menuName);
    return parent ? addMenu(parent, name, caption) : nullptr;
}

// Null for an unknown name, as with menu() below; callers must reckon with that.
QAction *ClassWindow::action(const QString &name) const
{
    return m_actions.value(name);
}

QMenu *ClassWindow::menu(const QString &name) const
{
    return m_menus.value(name);
}

void ClassWindow::setCommand(const QString &itemName, std::function<void()> handler)
{
    ui::setCommand(m_actions.value(itemName), this, std::move(handler));
}

// Makes the fixed skeleton. Menus such as grade entry, print, change, calculate and adjust are
// registered empty here and get their items later by name. A menu must be registered before
// addItem is called with its name.
void ClassWindow::buildMenus()
{
    const school::Level &lvl = level();
    QMenu *file = addMenu(nullptr, ids::FileMenu, QStringLiteral("แฟ้ม"));
    addItem(ids::FileMenu, ids::NewStudent, QStringLiteral("เพิ่ม"))->setShortcut(Qt::Key_F4);
    addItem(ids::FileMenu, ids::EditStudent, QStringLiteral("แก้ไข"))->setShortcut(Qt::Key_F3);
    addItem(ids::FileMenu, ids::DeleteStudent, QStringLiteral("ลบ"))->setShortcut(Qt::Key_F8);
    file->addSeparator();
    addMenu(file, ids::gradeEntryMenu(lvl), QStringLiteral("บันทึกผลการเรียน"));
    file->addSeparator();
    addMenu(file, ids::PrintSettingsMenu, QStringLiteral("กำหนดค่าการพิมพ์"));
    QMenu *reset = addMenu(file, ids::ResetFormsMenu, QStringLiteral("Reset แบบพิมพ์"));
    // Hidden and disabled, yet registered, so code that looks it up by name still finds it.
    reset->menuAction()->setVisible(false);
    reset->menuAction()->setEnabled(false);
    addMenu(file, ids::PrintMenu, QStringLiteral("พิมพ์"));
    file->addSeparator();
    addItem(ids::FileMenu, ids::CloseWindow, QStringLiteral("ออก"));
    setCommand(ids::CloseWindow, [this] { close(); });
    setCommand(ids::EditStudent, [this] { activateCurrent(); });

    addMenu(nullptr, ids::ViewMenu, QStringLiteral("มุมมอง"));
    // Not part of the menu bar, so addMenu is not used and the name is entered by hand; the tool
    // bar's view button finds it under that name.
    QMenu *drop = new QMenu(this);
    drop->setObjectName(ids::ViewDropDown);
    m_menus.insert(drop->objectName(), drop);
    for (const ListView &v : std::as_const(m_views)) {
        // Copied for the lambdas, which run long after the loop. The menu item and the drop-down
        // item of a view are separate actions leading to the same showView.
        const QString name = v.name;
        setCommand(addItem(ids::ViewMenu, v.menuItem, v.caption)->objectName(), [this, name] { showView(name); });
        QAction *d = registerAction(drop->addAction(v.caption), v.dropItem);
        connect(d, &QAction::triggered, this, [this, name] { showView(name); });
    }

    QMenu *tools = addMenu(nullptr, ids::ToolsMenu, QStringLiteral("เครื่องมือ"));
    QMenu *sort = addMenu(tools, ids::SortMenu, QStringLiteral("เรียงข้อมูล"));
    const QList<SortEntry> entries = sortEntries(lvl);
    for (int i = 0; i < entries.size(); ++i) {
        const SortEntry &e = entries[i];
        // Item names count from 1 while the list counts from 0: entries[0] gets sortItem(1). Added
        // straight to the menu and not through addItem, these items are enabled from the start.
        QAction *act = registerAction(sort->addAction(e.caption), ids::sortItem(i + 1));
        // The entry is captured by value because `entries` is gone once buildMenus returns.
        connect(act, &QAction::triggered, this, [this, e] {
            if (m_prompter.confirm(sortQuestion(e)))
                sortBy(e);
        });
    }
    addMenu(tools, ids::ChangeMenu, QStringLiteral("เปลี่ยน"));
    addMenu(tools, ids::CalcMenu, QStringLiteral("คำนวณ"));
    addMenu(tools, ids::AdjustMenu, QStringLiteral("ปรับ"));
    tools->addSeparator();
    addMenu(tools, ids::ExchangeMenu, QStringLiteral("นำเข้า / ส่งออกข้อมูล"));
    // The lowest level has no level below and gets no such item at all; on other levels it is made
    // in each class but hidden outside the entry class.
    if (const school::Level *below = lvl.levelBelow()) {
        // Taking over the leavers of the level below: only in the level's entry class.
        const school::ClassInfo *c = school::classInfo(classText());
        QAction *takeOver = addItem(ids::ExchangeMenu, ids::TakeOverLeavers, QString());
        // A class text that classInfo does not know gives null and counts as not being the entry
        // class.
        const bool entry = c && c->gradeInLevel == 1;
        takeOver->setVisible(entry);
        if (entry) {
            // The leavers are those of the year before: in academic year 2567 the caption names
            // the last class of the level below and 2566.
            const int previous = academicYear().toInt() - 1;
            takeOver->setText(QStringLiteral("นำเข้าข้อมูลจาก ชั้น %1 ปีการศึกษา %2")
                                  .arg(below->classTexts().constLast(), school::yearText(previous)));
        }
    }
    QMenu *help = addMenu(nullptr, ids::HelpMenu, QStringLiteral("Help"));
    help->menuAction()->setVisible(false);

    // Both drop-downs stay empty here. The right-click handling in eventFilter shows the status
    // popup only once it has entries.
    QMenu *print = new QMenu(this);
    print->setObjectName(ids::PrintDropDown);
    m_menus.insert(print->objectName(), print);
    QMenu *status = new QMenu(this);
    status->setObjectName(ids::StatusPopup);
    m_menus.insert(status->objectName(), status);
}

void ClassWindow::buildToolBar()
{
    QToolBar *bar = addToolBar(QStringLiteral("ClassToolBar"));
    bar->setObjectName(ids::ToolBar);
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Pairs each button text with its move. The dataset is passed in at the time of the click, not
    // stored.
    const struct {
        const char *text;
        std::function<void(db::Dataset &)> move;
    } nav[] = {{"|<", [](db::Dataset &d) { d.first(); }},
               {"<", [](db::Dataset &d) { d.prior(); }},
               {">", [](db::Dataset &d) { d.next(); }},
               {">|", [](db::Dataset &d) { d.last(); }}};
    for (const auto &n : nav) {
        auto move = n.move;
        bar->addAction(QString::fromLatin1(n.text), this, [this, move] {
            // The bar exists before openClass has opened the dataset, so the buttons do nothing
            // until then.
            if (students().isOpen())
                move(students());
        });
    }
    bar->addSeparator();
    // Split buttons: pressing the button itself also drops its menu down.
    const auto splitButton = [&](const QString &name, const QString &text, const QString &menuName) {
        auto *b = new QToolButton(bar);
        b->setObjectName(name);
        b->setText(text);
        // Taken by name from the registered menus; with an unknown name the button would have no
        // menu to drop.
        b->setMenu(menu(menuName));
        b->setPopupMode(QToolButton::MenuButtonPopup);
        connect(b, &QToolButton::clicked, b, &QToolButton::showMenu);
        bar->addWidget(b);
    };
    splitButton(ids::ViewButton, QStringLiteral("มุมมอง"), ids::ViewDropDown);
    // The very actions of the file menu, not copies: enabling, shortcut and handler are shared by
    // menu and tool bar.
    bar->addAction(action(ids::NewStudent));
    bar->addAction(action(ids::EditStudent));
    bar->addAction(action(ids::DeleteStudent));
    splitButton(ids::PrintButton, QStringLiteral("พิมพ์"), ids::PrintDropDown);
    bar->addAction(action(ids::CloseWindow));
    auto *spacer = new QWidget(bar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(spacer);
    m_classPanel = new QLabel(bar);
    m_classPanel->setObjectName(ids::ClassPanel);
    QFont f = m_classPanel->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    m_classPanel->setFont(f);
    m_classPanel->setContentsMargins(8, 0, 12, 0);
    // A first caption from class and year; the factory replaces it through setTitleText.
    m_classPanel->setText(school::classCaption(classText(), academicYear()));
    bar->addWidget(m_classPanel);
}

// Adds itself to the parent's layout, which must exist. The signals are connected at the end,
// after the status box has been filled and set to StatusAll, so that the filling does not start a
// filter.
void ClassWindow::buildSearchBar(QWidget *parent)
{
    auto *bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("SearchBar"));
    bar->setFixedHeight(36);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(4);
    m_status = new QComboBox(bar);
    m_status->setObjectName(ids::StatusBox);
    m_status->setEditable(true);
    m_status->addItems(statusEntries());
    m_status->setMaxVisibleItems(12);
    m_status->setFixedWidth(108);
    m_status->setCurrentText(StatusAll);
    m_firstText = new QLineEdit(bar);
    m_firstText->setObjectName(ids::FirstSearchText);
    m_firstText->setFixedWidth(108);
    m_and = new QToolButton(bar);
    m_and->setObjectName(ids::AndButton);
    m_and->setText(QStringLiteral("และ"));
    m_or = new QToolButton(bar);
    m_or->setObjectName(ids::OrButton);
    m_or->setText(QStringLiteral("หรือ"));
    for (QToolButton *b : {m_and, m_or}) {
        b->setCheckable(true);
        b->setFixedWidth(40);
    }
    exclusiveToggles(m_and, m_or);
    m_secondText = new QLineEdit(bar);
    m_secondText->setObjectName(ids::SecondSearchText);
    m_secondText->setFixedWidth(108);
    auto *search = new QToolButton(bar);
    search->setObjectName(ids::SearchButton);
    search->setText(QStringLiteral("ค้นหา"));
    search->setIcon(QIcon::fromTheme(QStringLiteral("edit-find")));
    search->setFixedWidth(40);
    auto *all = new QToolButton(bar);
    all->setObjectName(ids::SelectAllButton);
    all->setText(QStringLiteral("เลือกทั้งหมด"));
    all->setFixedWidth(110);
    row->addWidget(m_status);
    row->addWidget(m_firstText);
    row->addWidget(m_and);
    row->addWidget(m_or);
    row->addWidget(m_secondText);
    row->addWidget(search);
    row->addWidget(all);
    row->addStretch(1);
    const char *captions[3] = {"ชาย : ", "หญิง : ", "รวม : "};
    // The order boys, girls, total is shared with showCounts and countText, which use the same
    // indexes 0 to 2.
    for (int i = 0; i < 3; ++i) {
        auto *cap = new QLabel(QString::fromUtf8(captions[i]), bar);
        cap->setObjectName(ids::CountCaptions[i]);
        cap->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        cap->setFixedWidth(42);
        m_counts[i] = new QLabel(QStringLiteral(" "), bar);
        m_counts[i]->setObjectName(ids::CountValues[i]);
        m_counts[i]->setAlignment(Qt::AlignCenter);
        m_counts[i]->setFixedWidth(42);
        row->addWidget(cap);
        row->addWidget(m_counts[i]);
    }
    connect(search, &QToolButton::clicked, this, [this] { applyFilter(); });
    connect(all, &QToolButton::clicked, this, &ClassWindow::selectAll);
    // The box is editable, so this fires for typed characters as well as for a picked entry.
    // Before the class is open there is nothing to filter.
    connect(m_status, &QComboBox::currentTextChanged, this, [this] {
        if (m_open)
            applyFilter();
    });
    // Return and the arrow keys in the two search texts are handled in eventFilter.
    m_firstText->installEventFilter(this);
    m_secondText->installEventFilter(this);
    parent->layout()->addWidget(bar);
}

// Runs after the record is open. All pages share the one dataset, so filter, order and current
// student are the same on whichever page is showing.
void ClassWindow::buildPages()
{
    for (const ListView &v : std::as_const(m_views)) {
        auto *page = new ListPage(v, &students(), m_stack);
        m_stack->addWidget(page);
        m_pages << page;
        ui::DataGrid *g = page->grid();
        g->installEventFilter(this);
        // Both are watched because keys arrive at the grid itself while mouse events arrive at its
        // viewport.
        g->viewport()->installEventFilter(this);
        if (v.doubleClickOpens) {
            connect(g, &QAbstractItemView::doubleClicked, this, [this] { activateCurrent(); });
            // Enter opens the student too; typed into a cell, once the value is in its row.
            connect(g, &ui::DataGrid::enterPressed, this, [this] { activateCurrent(); });
        }
        connect(g, &ui::DataGrid::errorOccurred, this, [this](const QString &m) { m_prompter.warn(m); });
        watchParticulars(g, app().database(), cohort(), m_prompter);
        for (QLineEdit *e : page->header()->roomEdits()) {
            // Filters while the user types, with Follow::Later where the search button and the
            // status box use the default.
            connect(e, &QLineEdit::textChanged, this, [this] {
                if (m_open)
                    applyFilter(db::Dataset::Follow::Later);
            });
        }
    }
}

// ---------------------------------------------------------------- views

void ClassWindow::showView(const QString &name)
{
    // Accepts the view's name or its page name. An unknown name leaves the present page showing.
    for (ListPage *p : std::as_const(m_pages)) {
        if (p->view().name == name || p->view().page == name) {
            m_stack->setCurrentWidget(p);
            p->sizeColumns();
            return;
        }
    }
}

QString ClassWindow::currentView() const
{
    // A missing stack or a stack without pages gives null here, and so an empty name.
    auto *p = qobject_cast<ListPage *>(m_stack ? m_stack->currentWidget() : nullptr);
    return p ? p->view().name : QString();
}

ui::DataGrid *ClassWindow::currentGrid() const
{
    auto *p = qobject_cast<ListPage *>(m_stack ? m_stack->currentWidget() : nullptr);
    return p ? p->grid() : nullptr;
}

ui::DataGrid *ClassWindow::grid(const QString &gridName) const
{
    for (ListPage *p : m_pages) {
        if (p->view().grid == gridName)
            return p->grid();
    }
    return nullptr;
}

QLineEdit *ClassWindow::roomEdit(const QString &name) const
{
    // Looks through the headers of all pages, not just the one showing, and gives the first match.
    for (ListPage *p : m_pages) {
        if (QLineEdit *e = p->header()->roomEdit(name))
            return e;
    }
    return nullptr;
}

QList<qint64> ClassWindow::selectedIds() const
{
    ui::DataGrid *g = currentGrid();
    return g ? g->selectedIds() : QList<qint64>{};
}

// Turns the selected row ids into student keys by way of the dataset's rows. An id with no row in
// the dataset is left out, so the result can be shorter than selectedIds().
QStringList ClassWindow::selectedSclinks() const
{
    QStringList out;
    const db::Dataset &ds = students();
    const int f = ds.fieldIndex(QStringLiteral("SCLINK"));
    for (qint64 id : selectedIds()) {
        const int r = ds.rowOfId(id);
        if (r >= 0 && f >= 0)
            out << ds.valueAt(r, f).toString();
    }
    return out;
}

bool ClassWindow::locateStudent(const QString &sclink)
{
    return m_record->locateStudent(sclink);
}

QString ClassWindow::titleText() const
{
    return m_classPanel->text();
}

void ClassWindow::setTitleText(const QString &text)
{
    m_classPanel->setText(text);
}

// ---------------------------------------------------------------- search bar

FilterInput ClassWindow::searchBarInput() const
{
    // Collects the state of the search bar and of the room edits in one value. It reads the
    // showing page too, since roomView depends on which view is in front.
    FilterInput in;
    in.firstText = m_firstText->text();
    in.secondText = m_secondText->text();
    in.mode = m_and->isChecked() ? SearchMode::And : m_or->isChecked() ? SearchMode::Or : SearchMode::None;
    in.status = m_status->currentText();
    auto *page = qobject_cast<ListPage *>(m_stack->currentWidget());
    in.roomView = page && page->view().roomView;
    // The room edits in grade order, as roomFilterColumns() lists their columns.
    const QStringList names = ids::roomEdits(level());
    for (const QString &n : names) {
        // A missing edit still adds an empty text. Leaving it out would shift the later texts to
        // the columns of other grades.
        QLineEdit *e = roomEdit(n);
        in.roomEdits << (e ? e->text() : QString());
    }
    return in;
}

void ClassWindow::applyFilter(db::Dataset::Follow follow)
{
    // The search button works before the class is open and after it is closed, so this check
    // stands here and not in the callers.
    if (!m_record->isOpen())
        return;
    try {
        m_record->setFilterInput(searchBarInput());
        m_record->applyFilter(follow);
    } catch (const db::Error &e) {
        core::logCaught(lcClasswinUi, QStringLiteral("ClassWindow::applyFilter"), e);
        m_prompter.warn(e.message());
    }
}

void ClassWindow::showCounts(const Counts &counts)
{
    m_counts[0]->setText(classwin::countText(counts.boys));
    m_counts[1]->setText(classwin::countText(counts.girls));
    m_counts[2]->setText(classwin::countText(counts.total));
}

QString ClassWindow::countText(int which) const
{
    // 0 is boys, 1 girls, 2 the total; other numbers give an empty text.
    return which >= 0 && which < 3 ? m_counts[which]->text() : QString();
}

// Selects the rows the dataset holds at the moment, thus those the filter lets through.
void ClassWindow::selectAll()
{
    ui::DataGrid *g = currentGrid();
    if (!g || !students().isOpen())
        return;
    // Selecting can move the current row, so the student is noted and gone back to below; 0 means
    // there was none.
    const qint64 current = students().currentId();
    QList<qint64> ids;
    ids.reserve(students().rowCount());
    for (int r = 0; r < students().rowCount(); ++r)
        ids << students().idAt(r);
    g->selectIds(ids);
    if (current)
        students().locateId(current);
}

void ClassWindow::sortBy(const SortEntry &entry)
{
    try {
        m_record->setSortOrder(entry.orderText);
    } catch (const db::Error &e) {
        core::logCaught(lcClasswinUi, QStringLiteral("ClassWindow::sortBy"), e);
        m_prompter.warn(e.message());
    }
}

// Takes the value of the focused cell of the evaluation grid and, after a question naming it,
// writes it to that field for all students through the record. It does nothing without a current
// row.
void ClassWindow::writeFocusedValueToAll()
{
    ui::DataGrid *g = grid(ids::EvaluationGrid);
    if (!g || !students().isOpen() || students().row() < 0)
        return;
    const int column = g->currentIndex().column();
    // Limits the fill to grid columns 3 to 16, fourteen in all. An unfocused grid has column -1
    // and is turned away here too.
    if (column < 3 || column > 16)
        return;
    // Grid columns and dataset fields are numbered separately; a column that stands for no field
    // gives a negative index.
    const int fieldIndex = g->datasetModel()->fieldIndex(column);
    if (fieldIndex < 0)
        return;
    const db::Field field = students().field(fieldIndex);
    const QString value = field.asString();
    if (!m_prompter.confirm(QStringLiteral("ต้องการ ใช้\"%1\" ให้กับ ทุกคน").arg(value)))
        return;
    try {
        m_record->writeToAll(field.name(), value);
    } catch (const db::Error &e) {
        core::logCaught(lcClasswinUi, QStringLiteral("ClassWindow::writeFocusedValueToAll"), e);
        m_prompter.warn(e.message());
    }
}

// ---------------------------------------------------------------- events

void ClassWindow::activateCurrent()
{
    // A student is not opened while his row cannot be saved: savePendingEdits has then told the
    // user why, and the text passed in says what was not done.
    if (!students().isOpen() || !savePendingEdits(QStringLiteral("จึงยังไม่เปิดข้อมูลนักเรียน")))
        return;
    emit studentActivated(currentSclink());
}

void ClassWindow::keyPressEvent(QKeyEvent *event)
{
    // Returning without the base class keeps F10 from its usual use. On levels without search bar
    // keys it goes on as normal.
    if (event->key() == Qt::Key_F10 && ClassLevel::of(level()).hasSearchBarKeys) {
        m_firstText->setFocus();
        m_firstText->selectAll();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

// Handles two groups of watched objects: the search texts, for Return and the arrows, and the
// grids with their viewports, for Ctrl+A and the right button. True means the event ends here.
bool ClassWindow::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_firstText || watched == m_secondText) && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // The first text decides: filled, Return filters; empty, it opens the current student
            // on levels with search bar keys and does nothing on others. The key is swallowed in
            // all these cases.
            if (!m_firstText->text().isEmpty())
                applyFilter();
            else if (ClassLevel::of(level()).hasSearchBarKeys)
                activateCurrent();
            return true;
        }
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            // The arrows move the student while the cursor stays in the search text, but not away
            // from a row that failed to save.
            if (students().isOpen() && savePendingEdits(QStringLiteral("จึงยังไม่เลื่อนไปนักเรียนคนอื่น")))
                key->key() == Qt::Key_Up ? students().prior() : students().next();
            return true;
        }
        return false;
    }
    auto *g = qobject_cast<ui::DataGrid *>(watched);
    // For a viewport the grid is its parent, so both kinds of watched object lead to the same
    // grid.
    if (!g && watched->parent())
        g = qobject_cast<ui::DataGrid *>(watched->parent());
    if (g) {
        if (event->type() == QEvent::KeyRelease) {
            auto *key = static_cast<QKeyEvent *>(event);
            // Acts on the release, after the grid has had the key press, so this selection is the
            // one that remains.
            if (key->key() == Qt::Key_A && (key->modifiers() & Qt::ControlModifier)) {
                selectAll();
                return true;
            }
        } else if (event->type() == QEvent::MouseButtonRelease && watched == g->viewport()) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::RightButton) {
                // On the evaluation grid the right button fills the column instead of showing the
                // status popup.
                if (g->objectName() == ids::EvaluationGrid) {
                    writeFocusedValueToAll();
                } else if (QMenu *popup = menu(ids::StatusPopup); popup && !popup->isEmpty()) {
                    popup->popup(mouse->globalPosition().toPoint());
                }
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Ends the window's use of the class: commit cells, announce closing, close the record, leave the
// class. Reached from closeEvent and from the destructor.
void ClassWindow::shutDown()
{
    if (m_shutDown)
        return;
    // Set before the work, so a handler of closing() that leads back here does not start it a
    // second time.
    m_shutDown = true;
    // A cell still being typed into goes into its row, which the close below posts.
    for (ui::DataGrid *g : findChildren<ui::DataGrid *>())
        g->commitPendingEdit();
    // Emitted while the record is still open, so listeners can still use the dataset.
    if (m_open)
        emit closing();
    try {
        m_record->close();
    } catch (const db::Error &caught) {
        core::logCaught(lcClasswinUi, QStringLiteral("ClassWindow::shutDown"), caught);
        // A pending row that cannot be saved is dropped with the window.
    }
    // The academic year comes back whichever road opened the class.
    m_record->app().leaveClass();
}

// Saving takes two steps: text in a cell editor goes into its row, then the record saves the row.
// Without the first, a value still being typed would be missed. False means the user has been
// warned, and the caller must give up what it was about to do.
bool ClassWindow::savePendingEdits(const QString &notDone)
{
    for (ui::DataGrid *g : findChildren<ui::DataGrid *>())
        g->commitPendingEdit();
    try {
        m_record->savePending();
        return true;
    } catch (const db::Error &caught) {
        core::logCaught(lcClasswinUi, QStringLiteral("ClassWindow::savePendingEdits"), caught);
        // The message has three parts: that the edit is not saved, the caller's `notDone`, and on
        // a new line the database's reason.
        m_prompter.warn(QStringLiteral("บันทึกข้อมูลนักเรียนที่แก้ไขไม่สำเร็จ ข้อมูลนั้นยังไม่ได้บันทึก ") + notDone + QLatin1Char('\n') +
                        caught.message());
        return false;
    }
}

void ClassWindow::closeEvent(QCloseEvent *event)
{
    // The window stays open with the row, for the registrar to close it again later.
    if (!m_shutDown && !savePendingEdits(QStringLiteral("หน้าต่างจึงยังไม่ปิด"))) {
        event->ignore();
        return;
    }
    shutDown();
    event->accept();
}

// ---------------------------------------------------------------- main window

void installClassWindow(shell::MainWindow &main)
{
    // The factory makes, opens and shows a class window, and returns null when the class cannot be
    // opened.
    main.setClassWindowFactory([](shell::MainWindow &m, const school::ClassInfo &cls, const QString &caption) -> QWidget * {
        school::AppContext &ctx = m.context();
        ClassContext context{cls.level, cls.text, ctx.year(), ctx.academicYear()};
        auto *w = new ClassWindow(ctx, context, m.prompter());
        w->setWindowTitle(caption);
        w->setTitleText(caption);
        // openClass has already warned the user. The window was never shown, so no close event
        // would delete it; its destructor still runs shutDown, which leaves the class.
        if (!w->openClass(m.progress())) {
            delete w;
            return nullptr;
        }
        // Handed to the main window only after the class has opened, so a failed window is never
        // among its children.
        m.openChild(w);
        w->showMaximized();
        return w;
    });
}

} // namespace classwin
