/*
 * Lists the subject template rows of a level and serves both as their editor and as a chooser that
 * returns one row. The plan, group, class and search widgets hold the filter state; refresh turns
 * them into a query, opens it in m_query and fits the header to it. Setters change that state
 * without reloading, so callers set everything first and refresh afterwards, as the static choose
 * and edit do. New and changed rows pass through m_query's events, which give them plan and type
 * and refuse faulty entries. Closing posts a pending row first and does not go ahead if that
 * fails.
 */
#include "curriculum/ui/SubjectTemplateEditor.h"
#include "curriculum/DefaultCatalogue.h"
#include "curriculum/SubjectTemplate.h"
#include "curriculum/ui/CurriculumIds.h"
#include "curriculum/ui/GridParts.h"
#include "curriculum/ui/Log.h"
#include "db/Dataset.h"
#include "school/Level.h"
#include "ui/DataGrid.h"
#include "ui/MessageDialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace curriculum::ui {

namespace {

// The order here is the order on screen. Level A has two pairs of score columns, one pair per
// term, and no TERM or STATUS column; the other levels have both, with fixed pick lists, and three
// score columns.
QList<HeaderColumn> columnsOf(const Cohort &c)
{
    // Keeps only the class texts containing the level's own prefix; they become the pick list of
    // the CLASS column.
    const QStringList classes =
        c.shellLevel().classTexts().filter(c.shellLevel().isPrimary() ? QStringLiteral("ป.") : QStringLiteral("ม."));
    if (c.shellLevel().isPrimary()) {
        const QString t1 = QStringLiteral("ภาคเรียนที่ 1"), t2 = QStringLiteral("ภาคเรียนที่ 2");
        return {{QStringLiteral("PLLINK"), {QStringLiteral("แผน")}, 44},
                {QStringLiteral("CLASS"), {QStringLiteral("ชั้น")}, 44, {}, false, classes},
                {QStringLiteral("EDUSORT"), {QStringLiteral("เรียง")}, 44},
                {QStringLiteral("EDCODE"), {QStringLiteral("รหัสวิชา")}, 80},
                {QStringLiteral("DEST"), {QStringLiteral("สาระการเรียนรู้")}, 220, {}, false, {}, true},
                {QStringLiteral("EDUNIT"), {QStringLiteral("ชั่วโมง")}, 56},
                {QStringLiteral("DESCODE"), {QStringLiteral("กลุ่มสาระ"), QStringLiteral("การเรียนรู้")}, 70},
                {QStringLiteral("SY1"), {QStringLiteral("ระหว่าง"), QStringLiteral("เรียน")}, 56, t1},
                {QStringLiteral("SY2"), {QStringLiteral("ปลาย"), QStringLiteral("ภาค")}, 56, t1},
                {QStringLiteral("SY3"), {QStringLiteral("ระหว่าง"), QStringLiteral("เรียน")}, 56, t2},
                {QStringLiteral("SY4"), {QStringLiteral("ปลาย"), QStringLiteral("ภาค")}, 56, t2}};
    }
    const QString e = QStringLiteral("การประเมินผล");
    return {{QStringLiteral("CLASS"), {QStringLiteral("ชั้น")}, 44, {}, false, classes},
            {QStringLiteral("TERM"), {QStringLiteral("ภาค"), QStringLiteral("เรียน")}, 40, {}, false, {QStringLiteral("1"), QStringLiteral("2")}},
            {QStringLiteral("EduSort"), {QStringLiteral("เรียง")}, 44},
            {QStringLiteral("EDCODE"), {QStringLiteral("รหัสวิชา")}, 80},
            {QStringLiteral("DEST"), {QStringLiteral("ชื่อวิชา")}, 220, {}, false, {}, true},
            {QStringLiteral("EDUNIT"), {QStringLiteral("หน่วยกิต")}, 56},
            {QStringLiteral("STATUS"), {QStringLiteral("ประเภท"), QStringLiteral("A พื้นฐาน"), QStringLiteral("B เพิ่มเติม")}, 70, {}, false,
             {QStringLiteral("A"), QStringLiteral("B")}},
            {QStringLiteral("DESCODE"), {QStringLiteral("กลุ่มสาระ"), QStringLiteral("การเรียนรู้")}, 70},
            {QStringLiteral("SYP"), {QStringLiteral("ระหว่าง"), QStringLiteral("เรียน")}, 56, e},
            {QStringLiteral("SYS"), {QStringLiteral("กลาง"), QStringLiteral("ภาค")}, 56, e},
            {QStringLiteral("SYF"), {QStringLiteral("ปลาย"), QStringLiteral("ภาค")}, 56, e},
            {QStringLiteral("PLLINK"), {QStringLiteral("แผน")}, 44}};
}

// The class filter's items: "ทั้งหมด" and the classes (level A) or class-terms and an empty item.
QStringList classFilterItems(const Cohort &c)
{
    // The filter for everything comes first. Levels without terms get 1 + 6 = 7 items; those with
    // terms get 1 + 3 × 2 + 1 = 8, where the first class in its second term reads as the class
    // text followed by "-2".
    QStringList items{kAllClasses};
    if (!c.shellLevel().perTerm()) {
        for (int g = 1; g <= 6; ++g)
            items << c.classText(g);
        return items;
    }
    for (int g = 1; g <= 3; ++g)
        for (int t = 1; t <= 2; ++t)
            items << c.classText(g) + QLatin1Char('-') + QString::number(t);
    items << QString();
    return items;
}

} // namespace

// The grid gets no dataset yet, because the query depends on the group and plan that callers set
// later; refresh attaches it. The navigator and the row events are bound to m_query from the
// start.
SubjectTemplateEditor::SubjectTemplateEditor(db::Database &db, const Cohort &cohort, QWidget *owner)
    : QDialog(owner), m_db(db), m_cohort(cohort), m_query(new db::Dataset(db, this))
{
    setObjectName(ids::editor::window(cohort.shellLevel().letter()));
    // Only level C's editor names its level in the title.
    const QString title = school::PerLevel<QString>{{}, {}, cohort.shellLevel().name()}.of(cohort.shellLevel());
    // An empty text means that the level sets no title here; choose and edit may put their own
    // caption over it later.
    if (!title.isEmpty())
        setWindowTitle(title);
    m_query->setObjectName(ids::editor::Query);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(buildCommandRow());
    lay->addLayout(buildFilterRow());

    m_grid = new ::ui::DataGrid(this);
    m_grid->setObjectName(ids::editor::Grid);
    m_header = new HeaderBand(m_grid, this);
    m_header->setColumns(columnsOf(cohort));
    lay->addWidget(m_header);
    lay->addWidget(m_grid, 1);
    if (!cohort.shellLevel().isPrimary()) {
        auto *note = new QLabel(QStringLiteral("หมายเหตุ ตัวอักษรช่องประเภท A = รายวิชาพื้นฐาน , B = รายวิชาเพิ่มเติม"), this);
        lay->addWidget(note);
    }
    connectGrid();
    setUpNewRows();
    m_nav->setDataset(m_query);
    // Needs the navigator, both buttons and the grid, so it runs after all of them are built.
    setChooser(false);
    resize(m_header->totalWidth() + 80, 520);
}

// The navigator, "ใหม่", "เลือก" and "ออก".
QHBoxLayout *SubjectTemplateEditor::buildCommandRow()
{
    auto *top = new QHBoxLayout;
    m_nav = new Navigator(this);
    top->addWidget(m_nav, 1);
    m_new = new QPushButton(QStringLiteral("ใหม่"), this);
    m_new->setObjectName(ids::editor::Renew);
    m_choose = new QPushButton(QStringLiteral("เลือก"), this);
    m_choose->setObjectName(ids::editor::Choose);
    auto *leave = new QPushButton(QStringLiteral("ออก"), this);
    leave->setObjectName(ids::editor::Leave);
    top->addWidget(m_new);
    top->addWidget(m_choose);
    top->addWidget(leave);
    // The result numbers are a contract with choose: 1 means a row was picked, and anything else,
    // such as the 2 of "ออก", means none.
    connect(m_choose, &QPushButton::clicked, this, [this] { done(1); });
    connect(leave, &QPushButton::clicked, this, [this] { done(2); });
    // Pressing the button always asks for confirmation first; code can call renewCatalogue(false)
    // to go without the question.
    connect(m_new, &QPushButton::clicked, this, [this] { renewCatalogue(true); });
    return top;
}

// The plan shown (with its chooser and "every plan"), the class filter, the search and the group.
QHBoxLayout *SubjectTemplateEditor::buildFilterRow()
{
    auto *filters = new QHBoxLayout;
    auto *planCaption = new QLabel(QStringLiteral(" แผน"), this);
    planCaption->setObjectName(ids::editor::PlanLabel);
    // Both labels start at "every plan", which is also the state in which no new row can be added.
    m_planCode = new QLabel(kAllPlans, this);
    m_planCode->setObjectName(ids::editor::PlanCode);
    m_planName = new QLabel(kAllPlans, this);
    m_planName->setObjectName(ids::editor::PlanName);
    m_planButton = new QToolButton(this);
    m_planButton->setObjectName(m_cohort.shellLevel().isPrimary() ? ids::editor::ChoosePlanA : ids::editor::ChoosePlan);
    m_planButton->setText(QStringLiteral("…"));
    m_all = new QPushButton(kAllPlans, this);
    m_all->setObjectName(ids::editor::AllPlans);
    m_class = new QComboBox(this);
    m_class->setObjectName(ids::editor::ClassFilter);
    m_class->setEditable(true);
    m_class->addItems(classFilterItems(m_cohort));
    m_class->setCurrentText(kAllClasses);
    m_search = new QLineEdit(this);
    m_search->setObjectName(ids::editor::SearchText);
    m_searchButton = new QToolButton(this);
    m_searchButton->setObjectName(ids::editor::Search);
    m_searchButton->setText(QStringLiteral("ค้นหา"));
    m_groupLabel = new QLabel(this);
    m_groupLabel->setObjectName(ids::editor::GroupLabel);
    QFont bold = m_groupLabel->font();
    bold.setBold(true);
    m_groupLabel->setFont(bold);
    filters->addWidget(planCaption);
    filters->addWidget(m_planCode);
    filters->addWidget(m_planName);
    filters->addWidget(m_planButton);
    filters->addWidget(m_all);
    filters->addSpacing(12);
    filters->addWidget(new QLabel(QStringLiteral("ชั้น"), this));
    filters->addWidget(m_class);
    filters->addWidget(m_search, 1);
    filters->addWidget(m_searchButton);
    filters->addStretch();
    filters->addWidget(m_groupLabel);
    connect(m_all, &QPushButton::clicked, this, [this] { showAllPlans(); });
    connect(m_planButton, &QToolButton::clicked, this, [this] { choosePlan(); });
    // The search runs on this button or on Enter rather than on each letter, while the class
    // filter reloads as soon as its text changes.
    connect(m_searchButton, &QToolButton::clicked, this, [this] { refresh(); });
    connect(m_search, &QLineEdit::returnPressed, this, [this] { refresh(); });
    connect(m_class, &QComboBox::currentTextChanged, this, [this] {
        // Before the first refresh there is no list to reload, and the filter may still be
        // incomplete.
        if (m_query->isOpen())
            refresh();
    });
    return filters;
}

// A double-click chooses the area of a row or, as a chooser, the row; level A renumbers the
// order from the grid's menu.
void SubjectTemplateEditor::connectGrid()
{
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        const QList<HeaderColumn> &cols = m_header->columns();
        // The column bounds are tested first because an invalid index has column -1. The name is
        // compared without regard to case, as field names appear in different spellings here.
        const bool areaColumn = index.column() >= 0 && index.column() < cols.size() &&
                                cols[index.column()].field.compare(QStringLiteral("DESCODE"), Qt::CaseInsensitive) == 0;
        // In the activities group a double-click does nothing: its layout has no DESCODE column,
        // and a row is picked with the "เลือก" button.
        if (group() == kGroupActivities)
            return;
        if (areaColumn)
            chooseArea();
        else if (isChooser())
            done(1);
    });
    connect(m_grid, &::ui::DataGrid::errorOccurred, this, [this](const QString &m) { warn(m); });
    if (m_cohort.shellLevel().isPrimary()) {
        m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
        auto *popup = new QMenu(this);
        popup->setObjectName(ids::editor::Popup);
        QAction *update = popup->addAction(QStringLiteral("Update เรียง"));
        update->setObjectName(ids::editor::Renumber);
        connect(update, &QAction::triggered, this, [this] { renumber(); });
        // The position arrives in the coordinates of the grid's viewport, so it is mapped from
        // there and not from the grid, whose frame and headers would shift the menu.
        connect(m_grid, &QWidget::customContextMenuRequested, this,
                [this, popup](const QPoint &pos) { popup->popup(m_grid->viewport()->mapToGlobal(pos)); });
    }
}

// New rows belong to the shown plan and the group; every plan shown leaves no plan to give.
void SubjectTemplateEditor::setUpNewRows()
{
    // The user is told the reason first, and the throw then stops the insert. onNewRecord can
    // therefore rely on plan() being a real plan.
    m_query->events.beforeInsert = [this](db::Dataset &) {
        if (plan() == kAllPlans || plan().trimmed().isEmpty()) {
            warn(choosePlanFirstMessage());
            throw db::Abort();
        }
    };
    // What is typed is checked before it is saved: the type takes only the footnote's codes and
    // a code the class and term already have in the plan is told.
    m_query->events.beforePost = [this](db::Dataset &d) {
        // Gives an empty text for a field the query does not have, so the same check serves levels
        // with different columns.
        const auto text = [&d](const char *field) {
            const db::Field f = d.findField(QLatin1String(field));
            return f.isValid() ? f.asString() : QString();
        };
        // Level A shows no type column, and activity rows carry "C", which is not among the
        // footnote's codes, so neither can be held to A or B.
        const bool typeChecked = !m_cohort.shellLevel().isPrimary() && group() != kGroupActivities;
        TemplateRowEntry row{d.currentId(), text("PLLINK"), text("Class"),
                             text("Term"),  text("EDCODE"), text("Status")};
        // Throwing keeps the row from being posted, and the fault's own text becomes the error
        // message.
        if (const QString fault = templateRowFault(m_db, m_cohort, row, typeChecked); !fault.isEmpty())
            throw db::Error(fault);
        // Stores the code form of what was typed, and writes to the field only when the two
        // differ.
        if (typeChecked && subjectTypeCode(row.status) != row.status)
            d.setValue(QStringLiteral("Status"), subjectTypeCode(row.status));
    };
    m_query->events.onNewRecord = [this](db::Dataset &d) {
        // The group alone decides the type: activities give "C", additional subjects "B", and
        // every other group "A".
        const QString g = group();
        const QString status = g == kGroupActivities ? QStringLiteral("C") : g == kGroupAdditional ? QStringLiteral("B") : QStringLiteral("A");
        d.setValue(QStringLiteral("Status"), status);
        d.setValue(QStringLiteral("PLLINK"), plan());
    };
}

// Deletes the grid while m_query is still there; the base class would delete the children in their
// order of creation, and the dataset was created first.
SubjectTemplateEditor::~SubjectTemplateEditor() { delete m_grid; }

// The label is the only place where the group is kept; group() reads it back, so its text must be
// exactly one of the group constants the code compares with.
void SubjectTemplateEditor::setGroup(const QString &group) { m_groupLabel->setText(group); }

void SubjectTemplateEditor::setPlan(const QString &code, const QString &caption)
{
    // The code is the state that plan() returns and the filter uses; the caption is for reading
    // only. The list is not reloaded here.
    m_planCode->setText(code);
    m_planName->setText(caption);
}

void SubjectTemplateEditor::setClassFilter(const QString &item)
{
    // Without the block an open list would reload at once, before the caller has finished setting
    // the other filters.
    const QSignalBlocker block(m_class);
    m_class->setCurrentText(item);
}

void SubjectTemplateEditor::setSearch(const QString &text) { m_search->setText(text); }

// Switches between two uses of one window: a chooser shows "เลือก", is read-only and selects a
// single row, while the editor offers "ใหม่" and allows several rows to be selected.
void SubjectTemplateEditor::setChooser(bool chooser)
{
    m_choose->setVisible(chooser);
    m_new->setVisible(!chooser);
    m_grid->setReadOnly(chooser);
    m_grid->setSelectionMode(chooser ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
    m_nav->setChooser(chooser);
}

// The button's hidden flag doubles as the mode. isHidden also answers correctly before the window
// is shown, when isVisible would still be false.
bool SubjectTemplateEditor::isChooser() const { return !m_choose->isHidden(); }
QString SubjectTemplateEditor::group() const { return m_groupLabel->text(); }
QString SubjectTemplateEditor::plan() const { return m_planCode->text(); }
QStringList SubjectTemplateEditor::classItems() const
{
    QStringList out;
    for (int i = 0; i < m_class->count(); ++i)
        out << m_class->itemText(i);
    return out;
}

TemplateFilter SubjectTemplateEditor::filter() const
{
    // A snapshot of the widgets at the time of the call; a class typed by hand is passed on as it
    // stands.
    TemplateFilter f;
    f.group = group();
    f.classFilter = m_class->currentText();
    f.plan = plan();
    f.search = m_search->text();
    return f;
}

void SubjectTemplateEditor::dropActivityColumns()
{
    // Runs once at most and cannot be undone: a window that has shown activities keeps the reduced
    // layout, so another group needs a new window.
    if (m_activityLayout || group() != kGroupActivities)
        return;
    m_activityLayout = true;
    const int before = m_header->totalWidth();
    m_header->removeColumns(m_cohort.shellLevel().isPrimary()
                                ? QStringList{QStringLiteral("DESCODE"), QStringLiteral("SY1"), QStringLiteral("SY2"),
                                              QStringLiteral("SY3"), QStringLiteral("SY4")}
                                : QStringList{QStringLiteral("STATUS"), QStringLiteral("DESCODE"),
                                              QStringLiteral("SYP"), QStringLiteral("SYS"), QStringLiteral("SYF")});
    // Narrows the window by exactly what the header lost. For level A the widths declared for the
    // dropped columns add up to 70 + 4 × 56 = 294.
    resize(width() - (before - m_header->totalWidth()), height());
}

void SubjectTemplateEditor::layoutColumns()
{
    // Outside level A the same field counts hours for activities and credits for subjects, so its
    // title follows the group. Level A has the hours title from the start.
    if (!m_cohort.shellLevel().isPrimary())
        m_header->setTitle(QStringLiteral("EDUNIT"), {group() == kGroupActivities ? QStringLiteral("ชั่วโมง") : QStringLiteral("หน่วยกิต")});
    m_header->relayout();
}

void SubjectTemplateEditor::refresh()
{
    // Comes before the header is applied below, so the columns an activity list lacks are gone by
    // then.
    dropActivityColumns();
    const SqlText s = templateListSql(m_cohort, filter());
    Navigator::guarded(this, [&] {
        m_query->close();
        // The values travel beside the SQL text instead of inside it, so a search text with quotes
        // does not alter the statement.
        m_query->setQuery(s.sql, s.values);
        // The rows come from a query, so the dataset has to be told which table its edits are
        // written to.
        m_query->setUpdateTable(m_cohort.table(QStringLiteral("Edu_00")));
        m_query->open();
    });
    // Attached once, at the first refresh; later calls reopen the same dataset under the grid.
    if (!m_grid->dataset())
        m_grid->setDataset(m_query);
    m_header->apply();
    layoutColumns();
}

TemplateChoice SubjectTemplateEditor::current() const
{
    TemplateChoice c;
    // A closed or empty list gives a default-constructed choice, so callers that need a real row
    // test for emptiness first, as choose does.
    if (!m_query->isOpen() || m_query->isEmpty())
        return c;
    const auto s = [this](const char *f) { return m_query->value(QLatin1String(f)).toString(); };
    c.id = m_query->currentId();
    c.plan = s("PLLINK");
    c.cls = s("Class");
    c.term = s("Term");
    c.edcode = s("EDCODE");
    c.descode = s("DESCODE");
    c.dest = s("DEST");
    c.status = s("Status");
    c.unit = m_query->value(QStringLiteral("EDUNIT")).toDouble();
    return c;
}

void SubjectTemplateEditor::warn(const QString &message)
{
    if (m_prompter)
        m_prompter->warn(message);
    else
        Navigator::guarded(this, [&] { throw db::Error(message); });
}

void SubjectTemplateEditor::renewCatalogue(bool ask)
{
    // Rebuilding works on one plan, so the state "every plan" is refused before any question is
    // asked.
    if (plan() == kAllPlans || plan().trimmed().isEmpty()) {
        warn(choosePlanFirstMessage());
        return;
    }
    if (ask) {
        ::ui::MessagePrompter fallback(this);
        core::Prompter &p = m_prompter ? *m_prompter : fallback;
        if (!p.confirm(QStringLiteral("ต้องการสร้างข้อมูลใหม่")))
            return;
    }
    // The row being typed is settled before the group is rebuilt; if it cannot be posted, nothing
    // is renewed.
    if (!postPending(this, *m_query))
        return;
    try {
        // filter() hands over the class and the search text along with plan and group, as they
        // stand in the window at this moment.
        renewTemplateGroup(m_db, m_cohort, filter());
    } catch (const db::Error &e) {
        core::logCaught(lcCurriculumUi, QStringLiteral("SubjectTemplateEditor::renewCatalogue"), e);
        warn(e.message());
    }
    // Runs after a failure too, so the list shows what the database then holds.
    refresh();
}

void SubjectTemplateEditor::renumber()
{
    // Posting first makes sure that a new row has been stored before the ids are collected.
    if (!m_query->isOpen() || !postPending(this, *m_query))
        return;
    QList<qint64> ids;
    // The order shown in the grid is the order handed over. All ids are gathered before anything
    // is written, and rows outside the current filter are not among them.
    for (int r = 0; r < m_query->rowCount(); ++r)
        ids << m_query->idAt(r);
    try {
        renumberTemplate(m_db, m_cohort, ids);
        m_query->refresh();
    } catch (const db::Error &e) {
        core::logCaught(lcCurriculumUi, QStringLiteral("SubjectTemplateEditor::renumber"), e);
        warn(e.message());
    }
}

void SubjectTemplateEditor::showAllPlans()
{
    // Once every plan is shown, both inserting a row and "ใหม่" are refused until a plan is chosen
    // again.
    setPlan(kAllPlans, kAllPlans);
    refresh();
}

void SubjectTemplateEditor::choosePlan()
{
    // An empty result means that no plan was picked, and the list stays as it was.
    const std::optional<PlanRef> p = PlanWindow::choose(this, m_db, m_cohort, false);
    if (!p)
        return;
    setPlan(p->code, m_cohort.shellLevel().isPrimary() ? p->name : QStringLiteral("แผนการศึกษา ") + p->name);
    refresh();
}

bool SubjectTemplateEditor::chooseArea()
{
    if (!m_query->isOpen() || m_query->isEmpty())
        return false;
    const std::optional<QString> code =
        LearningAreaWindow::chooseArea(this, m_db, m_cohort, m_query->value(QStringLiteral("DESCODE")).toString(), true);
    // Closing the area window without a choice leaves the row untouched.
    if (!code)
        return false;
    return Navigator::guarded(this, [&] {
        // If the user was already typing in the row, that edit is continued, so the other typed
        // values are posted together with the area. The post runs the same beforePost check as a
        // typed change.
        if (!m_query->isEditing())
            m_query->edit();
        m_query->setValue(QStringLiteral("DESCODE"), *code);
        m_query->post();
    });
}

void SubjectTemplateEditor::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Repeated when the window appears, as the header titles have to line up with the grid at its
    // real size.
    layoutColumns();
}

void SubjectTemplateEditor::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    m_header->relayout();
}

void SubjectTemplateEditor::done(int result)
{
    // Every way out passes here, so a row that cannot be posted keeps the window open for
    // correction, whichever button was pressed.
    if (!postPending(this, *m_query))
        return;
    QDialog::done(result);
}

std::optional<TemplateChoice> SubjectTemplateEditor::choose(QWidget *owner, db::Database &db, const Cohort &cohort,
                                                            const TemplatePick &pick)
{
    // The window lives only for this call and the choice is returned by value, so nothing of the
    // window is needed afterwards.
    SubjectTemplateEditor w(db, cohort, owner);
    if (!pick.caption.isEmpty())
        w.setWindowTitle(pick.caption);
    w.setPlan(pick.plan, pick.planName);
    w.setGroup(pick.group);
    if (!pick.classFilter.isEmpty())
        w.setClassFilter(pick.classFilter);
    w.setChooser(true);
    // Comes after plan, group, class and mode are set, since those setters do not reload, and
    // before locate, which needs the rows.
    w.refresh();
    if (!pick.locateValue.isEmpty()) {
        // A name (an activity is found by its name) as read on both sides.
        const bool name = pick.locateField.compare(QLatin1String("DEST"), Qt::CaseInsensitive) == 0;
        w.list().locate(pick.locateField, pick.locateValue, {true, true, name});
    }
    // Escape and "ออก" give results other than 1. The second test covers "เลือก" pressed on an
    // empty list, where there is no current row to return.
    if (w.exec() != 1 || w.list().isEmpty())
        return std::nullopt;
    return w.current();
}

void SubjectTemplateEditor::edit(QWidget *owner, db::Database &db, const Cohort &cohort, const QString &group,
                                 const PlanRef &plan, const QString &caption)
{
    SubjectTemplateEditor w(db, cohort, owner);
    w.setWindowTitle(caption);
    w.setGroup(group);
    w.setPlan(plan.code, cohort.shellLevel().isPrimary() ? plan.name : QStringLiteral("แผนการศึกษา ") + plan.name);
    // Starts with every class, whatever the group; the user narrows the list in the window.
    w.setClassFilter(kAllClasses);
    w.setChooser(false);
    w.refresh();
    // The result is ignored because rows are stored as they are posted, so nothing is left to do
    // on closing.
    w.exec();
}

} // namespace curriculum::ui
