/*
 * Holds the main window together: its menus, child windows, startup and year dialog. The menus are
 * built in the constructor, while the MDI area, menu stack and status bar wait in buildWindowParts
 * until first needed. Items are found by object name and start out disabled. start() places the
 * window, sets the fonts and hands the shared context, this window and its prompter to runStartup.
 * Opening a class enters it in that context, and destroying its window leaves it again, so the
 * context must outlive the child windows.
 */
#include "shell/ui/MainWindow.h"
#include "shell/ui/MainMenu.h"
#include "shell/ui/Log.h"
#include "ui/Commands.h"
#include "ui/PleaseWait.h"
#include "ui/ScreenFit.h"
#include "shell/ui/SchoolDetailsDialog.h"
#include "shell/ui/Styles.h"
#include "shell/ui/YearDialog.h"
#include "shell/PreferencesFile.h"
#include "shell/StyleNames.h"
#include "school/TableEngine.h"
#include "core/Feedback.h"

#include "core/CheckedFile.h"
#include "ui/MessageDialog.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>

namespace shell {

using namespace school;

namespace {
const QString ReportCaption = QStringLiteral("ข้อมูลผลสัมฤทธิ์ทางการเรียนที่เป็นระดับผลการเรียน            ");
// One minimum width for each status panel. buildWindowParts reads six of them, so the array and
// its loop must change together.
const int PanelWidths[] = {120, 120, 200, 120, 120, 80};
}

bool WidgetPrompter::ask(const QString &question)
{
    return ::ui::showTitledMessage(QApplication::applicationDisplayName(), question, ::ui::DialogType::Confirmation,
                                   ::ui::BtnYes | ::ui::BtnNo, {}, parentWidget(), ::ui::BtnYes) == ::ui::mrYes;
}

// Differs from ask only in the last button passed, No instead of Yes. In both, any result other
// than mrYes counts as a no.
bool WidgetPrompter::askDefaultNo(const QString &question)
{
    return ::ui::showTitledMessage(QApplication::applicationDisplayName(), question, ::ui::DialogType::Confirmation,
                                   ::ui::BtnYes | ::ui::BtnNo, {}, parentWidget(), ::ui::BtnNo) == ::ui::mrYes;
}

void WidgetPrompter::warn(const QString &message)
{
    ::ui::showTitledMessage(QApplication::applicationDisplayName(), message, ::ui::DialogType::Error, ::ui::BtnOK, {},
                            parentWidget());
}

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(menu::Window);
    setWindowIcon(programIcon());
    // The first argument is the program's own name and is dropped.
    m_env = StartupEnvironment::fromSystem(QApplication::arguments().mid(1));
    buildMenu();
}

// Can be called any number of times; only the first call builds. Every method that needs the MDI
// area or the status panels calls it first, so that they need not know whether the window was
// shown yet.
void MainWindow::buildWindowParts()
{
    if (m_partsBuilt)
        return;
    // Set before the work, because placeOnScreen at the end of this method tests it. Were it still
    // false there, the placement would only be put off again.
    m_partsBuilt = true;
    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(menu::MdiArea);
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdi);
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *w) { showMenuOf(w); });

    // The main menu and the menus of child windows take turns in one place.
    m_menuStack = new QStackedWidget(this);
    m_mainMenu = new QMenuBar(m_menuStack);
    m_mainMenu->setObjectName(menu::MenuBar);
    // A native menu bar would leave the window on platforms with a global menu, and could not take
    // turns with the children's bars in the stack.
    m_mainMenu->setNativeMenuBar(false);
    for (QMenu *m : std::as_const(m_topMenus))
        m_mainMenu->addMenu(m);
    applyMenuBarFont();
    m_menuStack->addWidget(m_mainMenu);
    m_menuStack->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setMenuWidget(m_menuStack);

    QStatusBar *bar = statusBar();
    bar->setObjectName(menu::StatusBar);
    bar->setSizeGripEnabled(true);
    for (int i = 0; i < 6; ++i) {
        auto *label = new QLabel(bar);
        label->setObjectName(menu::statusPanel(i));
        label->setMinimumWidth(PanelWidths[i]);
        // The last panel is left-aligned and gets the stretch, so it takes the width the other
        // five leave.
        label->setAlignment(i == 5 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        if (i == 5)
            bar->addWidget(label, 1);
        else
            bar->addWidget(label);
        m_panels << label;
    }
    // placeOnScreen was called before the parts existed and left this mark; the placement is made
    // up for now.
    if (m_placementWaiting) {
        m_placementWaiting = false;
        placeOnScreen();
    }
}

void MainWindow::applyMenuBarFont()
{
    // The menus' font (applyThaiFonts) reaches a menu bar only when it is set after the bar was
    // made: a bar made later, under the style sheet, keeps the font it was polished with.
    if (m_mainMenu)
        m_mainMenu->setFont(menuFont());
}

QMenuBar *MainWindow::mainMenu()
{
    buildWindowParts();
    return m_mainMenu;
}

QMdiArea *MainWindow::mdiArea()
{
    buildWindowParts();
    return m_mdi;
}

// show() and its relatives all come through here, so the parts exist before the window first
// appears, whichever way it is shown.
void MainWindow::setVisible(bool visible)
{
    if (visible)
        buildWindowParts();
    QMainWindow::setVisible(visible);
}

MainWindow::~MainWindow()
{
    // Child windows go first: they may still read the context.
    QMdiArea *mdi = m_mdi;
    // Cleared before the delete, because destroying the child windows runs the handlers set in
    // openChild. Those test m_mdi, and must find null rather than an area that is being destroyed.
    // If the parts were never built, the delete of null does nothing.
    m_mdi = nullptr;
    delete mdi;
}

void MainWindow::setPrompter(core::Prompter *prompter)
{
    m_prompter = prompter;
}

// A prompter given to setPrompter comes first and is not owned, so it must live as long as it is
// set. Otherwise the window makes its own on first use and keeps it; setting null goes back to
// that one.
core::Prompter &MainWindow::prompter()
{
    if (m_prompter)
        return *m_prompter;
    if (!m_ownPrompter)
        m_ownPrompter = std::make_unique<WidgetPrompter>(this);
    return *m_ownPrompter;
}

QIcon MainWindow::programIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 256}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        // The drawing is laid out on a grid of 32 units and scaled to each size. At 48 pixels s is
        // 1.5, so the blue square starts at 3 and is 42 wide.
        const qreal s = size / 32.0;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x1f, 0x5f, 0xa8));
        p.drawRoundedRect(QRectF(2 * s, 2 * s, 28 * s, 28 * s), 5 * s, 5 * s);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(8 * s, 7 * s, 16 * s, 18 * s));
        p.setBrush(QColor(0xe6, 0x7e, 0x22));
        for (int i = 0; i < 4; ++i)
            p.drawRect(QRectF(11 * s, (10 + 4 * i) * s, 10 * s, 2 * s));
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

// The name is the key for action() and setCommand, so it must be unique: a second item of the same
// name would take the first one's place in the map. Without a menu the action is only registered.
QAction *MainWindow::addItem(QMenu *menu, const QString &name, const QString &caption, const QString &icon)
{
    auto *a = new QAction(caption, this);
    a->setObjectName(name);
    a->setEnabled(false); // enabled when its command exists (setCommand)
    if (!icon.isEmpty())
        setIcon(a, icon);
    if (menu)
        menu->addAction(a);
    m_actions.insert(name, a);
    return a;
}

// A menu without a parent is collected in m_topMenus, since the menu bar does not exist yet;
// buildWindowParts adds them in this order. The menu's own action is registered under the same
// name, which is how setFactoryMenuVisible reaches it.
QMenu *MainWindow::addMenu(QMenu *parent, const QString &name, const QString &caption)
{
    QMenu *m = parent ? parent->addMenu(caption) : new QMenu(caption, this);
    if (!parent)
        m_topMenus << m;
    m->setObjectName(name);
    m->menuAction()->setObjectName(name);
    m_menus.insert(name, m);
    m_actions.insert(name, m->menuAction());
    return m;
}

void MainWindow::buildMenu()
{
    QMenu *recordMenu = addMenu(nullptr, menu::Record, QStringLiteral("บันทึก   "));
    const struct { const QString &menu; const char *caption; QStringList classes; } levels[] = {
        {menu::KindergartenClasses, "ระดับปฐมวัย", {QStringLiteral("อ.3"), QStringLiteral("อ.2"), QStringLiteral("อ.1")}},
        {menu::PrimaryClasses, "ระดับประถมศึกษา", {QStringLiteral("ป.6"), QStringLiteral("ป.5"), QStringLiteral("ป.4"), QStringLiteral("ป.3"), QStringLiteral("ป.2"), QStringLiteral("ป.1")}},
        {menu::LowerSecondaryClasses, "ระดับมัธยมศึกษาตอนต้น", {QStringLiteral("ม.3"), QStringLiteral("ม.2"), QStringLiteral("ม.1")}},
        {menu::UpperSecondaryClasses, "ระดับมัธยมศึกษาตอนปลาย", {QStringLiteral("ม.6"), QStringLiteral("ม.5"), QStringLiteral("ม.4")}},
    };
    for (const auto &l : levels) {
        QMenu *m = addMenu(recordMenu, l.menu, QString::fromUtf8(l.caption));
        for (const QString &cls : l.classes) {
            // Each class text in the table must be known to classInfo, as the result is used at
            // once. "ป.6" gives the item name "N_P_6".
            const ClassInfo *info = classInfo(cls);
            const QString name = menu::classItem(*info);
            QAction *a = addItem(m, name, cls, QStringLiteral("class"));
            // Connected directly and not through setCommand, so the item stays disabled until
            // setClassWindowFactory enables it.
            connect(a, &QAction::triggered, this, [this, cls] { openClass(cls); });
        }
        if (l.menu == menu::KindergartenClasses || l.menu == menu::UpperSecondaryClasses)
            recordMenu->addSeparator();
    }
    addItem(recordMenu, menu::FindStudent, QStringLiteral("ค้นหานักเรียน"), QStringLiteral("search"));
    recordMenu->addSeparator();
    addItem(recordMenu, menu::ChooseYear, QStringLiteral("ปีการศึกษา"), QStringLiteral("year"));
    setCommand(menu::ChooseYear, [this] { chooseYearAgain(); });
    recordMenu->addSeparator();
    QAction *exit = addItem(recordMenu, menu::Exit, QStringLiteral("ออก"), QStringLiteral("exit"));
    exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    setCommand(menu::Exit, [this] { close(); });

    QMenu *reportsMenu = addMenu(nullptr, menu::Reports, QStringLiteral("รายงาน   "));
    QMenu *primaryReports = addMenu(reportsMenu, menu::PrimaryReports, QStringLiteral("ประถมศึกษา"));
    addItem(primaryReports, menu::PrimaryAchievement, ReportCaption, QStringLiteral("report"));
    // Hidden items are still registered and can be found by name.
    addItem(primaryReports, menu::PrimaryGradeAverages, QStringLiteral("ข้อมูลผลสัมฤทธิ์ทางการเรียนที่เป็นระดับผลการเรียนเฉลี่ย"), QStringLiteral("report"))->setVisible(false);
    addItem(primaryReports, menu::PrimaryCharacteristics, QStringLiteral("ข้อมูลการประเมินคุณลักษณะอันพึงประสงค์นักเรียน"), QStringLiteral("report"))->setVisible(false);
    QMenu *secondaryReports = addMenu(reportsMenu, menu::SecondaryReports, QStringLiteral("มัธยมศึกษา"));
    addItem(secondaryReports, menu::SecondaryAchievement, ReportCaption, QStringLiteral("report"));

    QMenu *toolsMenu = addMenu(nullptr, menu::Tools, QStringLiteral("เครื่องมือ   "));
    addItem(toolsMenu, menu::SchoolDetails, QStringLiteral("โรงเรียนและกำหนดค่าเบื้องต้น"), QStringLiteral("school"));
    setCommand(menu::SchoolDetails, [this] { editSchoolDetails(); });
    addItem(toolsMenu, menu::CopyCurriculum, QStringLiteral("คัดลอก ค่าเริมต้น รายวิชา(หลักสูตร)"), QStringLiteral("copy"));
    QMenu *styles = addMenu(toolsMenu, menu::Styles, QStringLiteral("Styles"));
    setIcon(styles->menuAction(), QStringLiteral("style"));
    toolsMenu->addSeparator();
    addItem(toolsMenu, menu::UpgradeStructure, QStringLiteral("ปรับปรุงโครงสร้างฐานข้อมูล"), QStringLiteral("upgrade"));
    // The database is taken from the context when the item is chosen, not when the menu is built.
    // Errors are caught here because Qt does not support exceptions passing out of a slot into its
    // signal code.
    setCommand(menu::UpgradeStructure, [this] {
        try {
            upgradeStructure(m_ctx.database(), progress());
        } catch (const db::Error &e) {
            core::logCaught(lcShellUi, QStringLiteral("MainWindow::buildMenu"), e);
            prompter().warn(e.message());
        }
    });
    addItem(toolsMenu, menu::RebuildIndexes, QStringLiteral("สร้าง แฟ้ม ดัชนีใหม่"), QStringLiteral("index"));
    setCommand(menu::RebuildIndexes, [this] {
        try {
            checkIndexes(m_ctx.database(), progress());
        } catch (const db::Error &e) {
            core::logCaught(lcShellUi, QStringLiteral("MainWindow::buildMenu"), e);
            prompter().warn(e.message());
        }
    });
    QMenu *backupMenu = addMenu(toolsMenu, menu::Backup, QStringLiteral("สำรองข้อมูล"));
    addItem(backupMenu, menu::BackupToDisk, QStringLiteral("Backup to disk"), QStringLiteral("backup"));
    addItem(backupMenu, menu::RestoreFromDisk, QStringLiteral("Restore from disk"), QStringLiteral("restore"));
    addItem(toolsMenu, menu::DatabaseMonitor, QStringLiteral("Tools DBMonitor"), QStringLiteral("monitor"));
    toolsMenu->addSeparator();
    QMenu *dc = addMenu(toolsMenu, menu::DataCenter, QStringLiteral("นำเข้าข้อมูลจาก Data Center"));
    addItem(dc, menu::DataCenterStudentList, QStringLiteral("แฟ้ม 25XX-1-studentInSchoolList.xlsx"), QStringLiteral("import"));
    QMenu *regis = addMenu(toolsMenu, menu::Regis, QStringLiteral("นำเข้าข้อมูลจาก Regis"));
    addItem(regis, menu::RegisStudentList, QStringLiteral("แฟ้ม รายละเอียดนักเรียน"), QStringLiteral("import"));
    addItem(toolsMenu, menu::OlderImport, ImportCaption, QStringLiteral("import"));

    QMenu *factory = addMenu(nullptr, menu::Factory, QStringLiteral("Factory Admin"));
    addItem(factory, menu::AdminInfo, QStringLiteral("Admin Info"), QStringLiteral("admin"));
    addItem(factory, menu::DownloadDatabase, QStringLiteral("Download Database From Server"), QStringLiteral("admin"));
    addItem(factory, menu::Environment, QStringLiteral("Get all environment variables"), QStringLiteral("admin"));
    addItem(factory, menu::InternetState, QStringLiteral("Get Internet connected state"), QStringLiteral("admin"));
    // Stays out of sight until setFactoryMenuVisible shows it.
    factory->menuAction()->setVisible(false);
}

QAction *MainWindow::action(const QString &name) const
{
    return m_actions.value(name);
}

QMenu *MainWindow::menu(const QString &name) const
{
    return m_menus.value(name);
}

void MainWindow::setCommand(const QString &itemName, std::function<void()> handler)
{
    ui::setCommand(m_actions.value(itemName), this, std::move(handler));
}

// The class items are found by their caption, not their name, and menus that happen to bear the
// same text are passed over. An empty factory disables the items again.
void MainWindow::setClassWindowFactory(ClassWindowFactory factory)
{
    m_classFactory = std::move(factory);
    for (const ClassInfo &c : allClasses()) {
        for (QAction *a : std::as_const(m_actions)) {
            if (a->text() == c.text && !a->menu())
                a->setEnabled(bool(m_classFactory));
        }
    }
}

// Returns null for an unknown class, without a factory, or while any child window is still there,
// so only one class is open at a time. A cohortYear of 0 or less means the context's own year.
// With cohortYear 2570 and a class offset of 2, the caption's year is 2568.
QWidget *MainWindow::openClass(const QString &classText, int cohortYear)
{
    const ClassInfo *cls = classInfo(classText);
    if (!cls || !m_classFactory || childCount() > 0)
        return nullptr;
    // The caption names the year the class is in within its cohort.
    const QString academicYear = cohortYear > 0 ? yearText(cohortYear - cls->offset) : m_ctx.year();
    // The class is entered first because the table check needs the cohort that enterClass returns.
    try {
        const QString cohort = cohortYear > 0 ? m_ctx.enterClass(*cls, cohortYear) : m_ctx.enterClass(*cls);
        checkTables(m_ctx.database(), CheckHeader, QStringLiteral("0"),
                    QStringLiteral("_std_%1_").arg(cls->level->code()), cohort, progress());
    } catch (const std::invalid_argument &caught) {
        core::logCaught(lcShellUi, QStringLiteral("MainWindow::openClass"), caught);
        prompter().warn(QStringLiteral("ปีการศึกษา \"%1\" ไม่ใช่ตัวเลข").arg(academicYear));
        return nullptr;
    } catch (const db::Error &e) {
        core::logCaught(lcShellUi, QStringLiteral("MainWindow::openClass"), e);
        // The class may already have been entered when the table check failed, so it is left again
        // before the user is told.
        m_ctx.leaveClass();
        prompter().warn(e.message());
        return nullptr;
    }
    const QString caption = classCaption(cls->text, academicYear);
    QWidget *w = m_classFactory(*this, *cls, caption);
    // A factory may decline by returning null; the class entered above is then left, as no window
    // exists whose end would do it.
    if (!w) {
        m_ctx.leaveClass();
        return nullptr;
    }
    w->setWindowTitle(caption);
    m_ctx.setClassText(cls->text);
    // Tied to the window's destruction, not to its closing, so the context stays valid while the
    // window can still read it.
    connect(w, &QObject::destroyed, this, [this] { m_ctx.leaveClass(); });
    // A widget put into the MDI area has its frame as parent, and the frame gets the title too.
    // For a widget placed elsewhere the cast gives null and this step is skipped.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget())) {
        sub->setWindowTitle(caption);
        m_mdi->setActiveSubWindow(sub);
        sub->raise();
    }
    return w;
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_mdi) {
        m_mdi->closeAllSubWindows();
        const QList<QMdiSubWindow *> open = m_mdi->subWindowList();
        // Closed children are deleted later and may still be in the list, only hidden. A child
        // still showing has refused to close, and that keeps the whole program open.
        if (std::any_of(open.cbegin(), open.cend(), [](const QMdiSubWindow *sub) { return !sub->isHidden(); })) {
            event->ignore();
            return;
        }
    }
    QMainWindow::closeEvent(event);
}

QMdiSubWindow *MainWindow::openChild(QWidget *child, QMenuBar *ownMenu)
{
    buildWindowParts();
    if (!ownMenu) {
        // A child main window keeps its menu bar in its own layout (hidden there); the bar shown in
        // place of the main menu carries the same menus.
        if (auto *mw = qobject_cast<QMainWindow *>(child)) {
            if (auto *childBar = qobject_cast<QMenuBar *>(mw->menuWidget())) {
                // The new bar only refers to the child's menu actions; they still belong to the
                // child. The child's own bar is hidden so that the menus do not appear twice.
                ownMenu = new QMenuBar;
                ownMenu->addActions(childBar->actions());
                childBar->hide();
            }
        }
    }
    child->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow *sub = m_mdi->addSubWindow(child);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // A child that closes itself (its own "ออก") takes its frame along, or an empty frame would
    // keep the main menu away.
    connect(child, &QObject::destroyed, sub, &QMdiSubWindow::close);
    if (ownMenu) {
        ownMenu->setNativeMenuBar(false);
        ownMenu->setParent(m_menuStack);
        m_menuStack->addWidget(ownMenu);
        // Entered before the frame is shown, since showing it activates it and showMenuOf then
        // looks the bar up here.
        m_childMenus.insert(sub, ownMenu);
    }
    // The frame is already being destroyed when this runs, so its pointer serves only as a key and
    // is never followed. take() also drops the entry, so that a dead frame's bar cannot be shown
    // again.
    connect(sub, &QObject::destroyed, this, [this, sub] {
        if (QMenuBar *mb = m_childMenus.take(sub)) {
            m_menuStack->removeWidget(mb);
            mb->deleteLater();
        }
        showMenuOf(m_mdi ? m_mdi->activeSubWindow() : nullptr);
    });
    // The frame is shown and made active first, then its menu is set outright, without relying on
    // the activation signal.
    sub->showMaximized();
    m_mdi->setActiveSubWindow(sub);
    showMenuOf(sub);
    return sub;
}

int MainWindow::childCount() const
{
    return m_mdi ? int(m_mdi->subWindowList().size()) : 0;
}

void MainWindow::showMenuOf(QMdiSubWindow *window)
{
    if (!m_menuStack)
        return;
    // While any child is open the main menu stays hidden; an active child shows its own bar.
    QMenuBar *bar = window ? m_childMenus.value(window) : nullptr;
    if (!bar && m_mdi) {
        // StackingOrder lists the topmost window last and the loop does not stop at a match. With
        // two children that both have bars, the upper one's bar wins.
        for (QMdiSubWindow *w : m_mdi->subWindowList(QMdiArea::StackingOrder))
            if (QMenuBar *b = m_childMenus.value(w))
                bar = b;
    }
    if (bar) {
        m_menuStack->setCurrentWidget(bar);
        // A stacked widget asks for the height of its tallest page, so the height is fixed to that
        // of the bar now showing.
        m_menuStack->setFixedHeight(bar->sizeHint().height());
    } else {
        m_menuStack->setCurrentWidget(m_mainMenu);
        m_menuStack->setFixedHeight(m_mainMenu->sizeHint().height());
    }
    const bool childOpen = m_mdi && !m_mdi->subWindowList().isEmpty();
    // A child without a menu bar leaves the main menu visible; it is then disabled, so its
    // commands cannot run while a child is open.
    m_mainMenu->setEnabled(!childOpen);
}

void MainWindow::rebuildStyleMenu(const QString &active)
{
    QMenu *m = m_menus.value(menu::Styles);
    // Clearing also deletes the old items, which belong to this menu, so no pointer to one may be
    // kept across a rebuild.
    m->clear();
    auto *group = new QActionGroup(m);
    group->setExclusive(true);
    for (const QString &name : styleNames()) {
        QAction *a = m->addAction(name);
        a->setCheckable(true);
        a->setChecked(name.compare(active, Qt::CaseInsensitive) == 0);
        group->addAction(a);
        // An action's text can carry an ampersand as its shortcut mark. It is taken out so that
        // the text is a plain style name again.
        connect(a, &QAction::triggered, this, [this, a] { chooseStyle(a->text().remove(QLatin1Char('&'))); });
    }
}

void MainWindow::chooseStyle(const QString &name)
{
    const QString style = knownStyleName(name);
    shell::applyStyle(style);
    if (!m_ctx.appPath().isEmpty())
        PreferencesFile(m_ctx.appPath()).writeStyleName(style); // a write error is ignored
    // The ticks are set from the style really applied, which knownStyleName may have made differ
    // from the name passed in.
    for (QAction *a : m_menus.value(menu::Styles)->actions())
        a->setChecked(a->text().remove(QLatin1Char('&')) == style);
}

QString MainWindow::activeStyleName() const
{
    return activeStyle();
}

QStringList MainWindow::statusTexts() const
{
    QStringList t;
    for (QLabel *l : m_panels)
        t << l->text();
    return t;
}

void MainWindow::placeOnScreen()
{
    // A window not yet sized takes its parts' size first (the size it has when no longer maximised).
    if (!m_partsBuilt) {
        // Only remembered here; buildWindowParts calls this method again once the parts are made.
        m_placementWaiting = true;
        return;
    }
    const QScreen *screen = QGuiApplication::primaryScreen();
    const WindowPlacement place = windowPlacement(m_env.dpi, screen ? screen->size().width() : 0);
    if (place.maximised) {
        // Only the maximised bit is changed, so that other window states are kept.
        setWindowState(windowState() | Qt::WindowMaximized);
    } else {
        setWindowState(windowState() & ~Qt::WindowMaximized);
        // The size is set first because the move works from the window's own centre. On a free
        // area of 1920 by 1040, a window of 1000 by 700 goes to 460, 170.
        resize(place.width, place.height);
        move(screen->availableGeometry().center() - rect().center());
    }
}

// Runs both at the program's start and each time the year is chosen anew, so every step must bear
// repeating. The menu bar's font follows applyThaiFonts because it is taken from the font set
// there.
StartupResult MainWindow::start()
{
    placeOnScreen();
    applyThaiFonts();
    applyMenuBarFont();
    const StartupResult r = runStartup(m_ctx, *this, prompter(), m_env);
    emit startupFinished(r);
    return r;
}

void MainWindow::chooseYearAgain()
{
    // Any result but Ready closes the main window, also when the user only meant to change the
    // year.
    if (start() != StartupResult::Ready)
        close();
}

void MainWindow::editSchoolDetails()
{
    SchoolDetailsDialog dlg(m_ctx, this);
    if (dlg.exec() == QDialog::Accepted)
        chooseYearAgain();
}

void MainWindow::setFactoryMenuVisible(bool visible)
{
    m_actions.value(menu::Factory)->setVisible(visible);
}

void MainWindow::applyStyle(const QString &name)
{
    shell::applyStyle(name);
    // The menu is rebuilt from activeStyle(), not from the name given, so the tick shows the style
    // in use.
    rebuildStyleMenu(activeStyle());
}

bool MainWindow::saveProgramIcon(const QString &path)
{
    // Written beside its name and renamed over it only when whole: a disk that fills leaves no
    // part of an icon for the desktop entry to name.
    core::CheckedFile out(path);
    // Saving the image reports only true or false, so a failure is recorded on the file by hand
    // before commit decides whether the old icon is replaced.
    if (out.open() && !programIcon().pixmap(256, 256).save(&out, "ICO"))
        out.setFailure({});
    if (out.commit())
        return true;
    qCWarning(lcShellUi).noquote() << out.failureMessage();
    return false;
}

void MainWindow::setCaption(const QString &caption)
{
    setWindowTitle(caption);
}

// Builds the dialog ahead of time with an empty request; the real one is set when it is shown.
// With a year chooser installed no dialog is needed.
void MainWindow::prepareYearDialog()
{
    if (m_yearChooser)
        return;
    m_preparedYearDialog = std::make_unique<YearDialog>(m_ctx, YearDialogRequest{}, prompter(), this);
    m_preparedYearDialog->makeReady();
}

// Returns false when nothing was shown, and chooseYear then shows the dialog itself. On true the
// dialog is on screen but marked as waiting, and it stays in m_preparedYearDialog until chooseYear
// takes it over.
bool MainWindow::showYearDialogEarly(const YearDialogRequest &request)
{
    // At the program's start only, with the program's own dialog.
    if (m_yearChooser || isVisible() || !m_preparedYearDialog)
        return false;
    YearDialog *dlg = m_preparedYearDialog.get();
    dlg->setRequest(request);
    dlg->setWaiting(true);
    dlg->setWindowModality(Qt::ApplicationModal);
    ui::centreOnScreen(dlg);
    dlg->show();
    // Until its first paint; what the registrar types meanwhile waits for chooseYear.
    if (!dlg->isPainted()) {
        // The check before the loop matters: a dialog painted during show() has already sent its
        // signal, and the loop would sit out the full two seconds. Excluded key and mouse events
        // stay queued and are delivered later.
        QEventLoop painted;
        connect(dlg, &YearDialog::firstPainted, &painted, &QEventLoop::quit);
        QTimer::singleShot(2000, &painted, &QEventLoop::quit); // a screen that never paints it
        painted.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // The window's own parts are made while the school's file is still being read.
    buildWindowParts();
    return true;
}

// Destroys the prepared dialog, which also takes it off the screen if it was shown early. A later
// chooseYear makes a new one.
void MainWindow::withdrawYearDialog() { m_preparedYearDialog.reset(); }

QString MainWindow::chooseYear(const YearDialogRequest &request)
{
    if (m_yearChooser)
        return m_yearChooser(request);
    // The prepared dialog is moved out and destroyed when this method returns, so it serves one
    // choice only; later calls build their own.
    std::unique_ptr<YearDialog> dlg = std::move(m_preparedYearDialog);
    if (dlg)
        dlg->setRequest(request);
    else
        dlg = std::make_unique<YearDialog>(m_ctx, request, prompter(), this);
    dlg->setWaiting(false);
    // Centred on the main window: before that is shown (the start), where it will stand, on the
    // screen; Qt would centre the dialog over a window not yet placed or sized.
    if (!isVisible() && !dlg->isVisible())
        ui::centreOnScreen(dlg.get());
    // The window's own parts are made while the registrar reads the dialog, not before it shows.
    connect(dlg.get(), &YearDialog::firstPainted, this, &MainWindow::buildWindowParts, Qt::QueuedConnection);
    // A dialog that is left without a choice gives an empty string. One already shown early is
    // carried on here, with its waiting state lifted above.
    if (dlg->exec() != QDialog::Accepted)
        return {};
    return dlg->year();
}

void MainWindow::fillStatusBar(const QStringList &panels)
{
    buildWindowParts();
    // The shorter of the two lists sets the end: surplus texts are ignored, and panels without a
    // new text keep the old one.
    for (int i = 0; i < m_panels.size() && i < panels.size(); ++i)
        m_panels.at(i)->setText(panels.at(i));
}

bool MainWindow::importAvailable() const
{
    const QAction *a = m_actions.value(menu::OlderImport);
    // Items start out disabled, so an enabled one means that an import command has been connected.
    return a && a->isEnabled();
}

void MainWindow::runImport()
{
    m_actions.value(menu::OlderImport)->trigger();
}

void MainWindow::runBackup()
{
    QAction *a = m_actions.value(menu::BackupToDisk);
    // Without a connected backup command the item is disabled and nothing happens; the caller is
    // not told.
    if (a->isEnabled())
        a->trigger();
}

core::Progress *MainWindow::progress()
{
    // One please-wait window for every long command started from the main window.
    if (!m_progress)
        m_progress = std::make_unique<ui::PleaseWait>(this);
    // The window keeps ownership, so callers must not delete it or hold it beyond the window's
    // life.
    return m_progress.get();
}

} // namespace shell
