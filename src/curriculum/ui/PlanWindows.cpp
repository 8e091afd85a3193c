/*
 * Runs two dialogs over a cohort's study plans and learning areas, each either an editor or a
 * chooser that hands back its current row. The static functions build the dialog on the stack, set
 * its mode, run it and read the answer from the dataset while the dialog still exists. The
 * constructors start in chooser mode and the editors switch it off. Closing goes through done(),
 * which first stores and posts what is pending and keeps the window open if that fails. The plan
 * window opens its table while being built; the area window stays empty until openList().
 */
#include "curriculum/ui/PlanWindows.h"
#include "curriculum/ui/CurriculumIds.h"
#include "curriculum/ui/Log.h"
#include "curriculum/ui/GridParts.h"
#include "db/Dataset.h"
#include "school/CohortSeed.h"
#include "school/Keys.h"
#include "school/Level.h"
#include "ui/DataGrid.h"
#include "ui/FieldLink.h"
#include "ui/MessageDialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace curriculum::ui {

namespace {

// The grid's option set of the mode: a chooser only browses whole rows.
void setMode(::ui::DataGrid *grid, Navigator *nav, bool chooser)
{
    grid->setReadOnly(chooser);
    grid->setSelectionMode(chooser ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
    nav->setChooser(chooser);
}

} // namespace

// Typed text goes in before the editing state is tested, so that the post includes it. A dataset
// that is closed or not being edited has nothing to post and counts as success.
bool postPending(QWidget *window, db::Dataset &ds)
{
    if (!::ui::storeTypedFields(window))
        return false;
    if (!ds.isOpen() || !ds.isEditing())
        return true;
    return Navigator::guarded(window, [&] { ds.checkBrowseMode(); });
}

// ---------------------------------------------------------------- PlanWindow

PlanWindow::PlanWindow(db::Database &db, const Cohort &cohort, QWidget *owner)
    : QDialog(owner), m_cohort(cohort), m_table(new db::Dataset(db, this))
{
    setObjectName(ids::plan::window(cohort.shellLevel().letter()));
    setWindowTitle(QStringLiteral("แผนการศึกษา"));
    m_table->setObjectName(ids::plan::Table);
    auto *lay = new QVBoxLayout(this);
    m_grid = new ::ui::DataGrid(this);
    m_grid->setObjectName(ids::plan::Grid);
    m_header = new HeaderBand(m_grid, this);
    lay->addWidget(m_header);
    lay->addWidget(m_grid, 1);
    auto *bottom = new QHBoxLayout;
    m_nav = new Navigator(this);
    bottom->addWidget(m_nav, 1);
    m_choose = new QPushButton(QStringLiteral("เลือก"), this);
    m_choose->setObjectName(ids::plan::Choose);
    m_choose->setDefault(true);
    auto *leave = new QPushButton(QStringLiteral("ออก"), this);
    leave->setObjectName(ids::plan::Leave);
    bottom->addWidget(m_choose);
    bottom->addWidget(leave);
    lay->addLayout(bottom);
    // Result 1 means chosen. The callers test for 1 alone, so leaving with 2 and closing with
    // Escape both count as no answer.
    connect(m_choose, &QPushButton::clicked, this, [this] { done(1); });
    connect(leave, &QPushButton::clicked, this, [this] { done(2); });

    const QString table = cohort.table(QStringLiteral("Edu_Plan"));
    m_table->setTable(table);
    // Both event handlers must be set before open(), or an empty table would not get its first
    // plan. The values are set after append(), so they replace any key the new-record handler has
    // put in.
    m_table->events.afterOpen = [](db::Dataset &d) {
        if (d.isEmpty()) {
            d.append();
            d.setValue(QStringLiteral("PLLINK"), QStringLiteral("0001"));
            d.setValue(QStringLiteral("DEST"), QStringLiteral("สามัญ"));
            d.post();
        }
    };
    // The handler keeps a reference to the database, which must therefore outlive the window.
    m_table->events.onNewRecord = [&db, table](db::Dataset &d) {
        d.setValue(QStringLiteral("PLLINK"), school::nextKeyInTable(db, table, QStringLiteral("0000"), QString(), QStringLiteral("PLLINK")));
    };
    m_table->open();
    // The grid gets its dataset before the header gets its columns, because the band passes
    // columns on only to a grid that has a dataset model.
    m_grid->setDataset(m_table);
    m_nav->setDataset(m_table);
    m_header->setColumns({{QStringLiteral("PLLINK"), {QStringLiteral("รหัส")}, 70},
                          {QStringLiteral("DEST"), {QStringLiteral("ชื่อแผนการศึกษา")}, 260, {}, false, {}, true}});
    // The grid reports errors as text; throwing them again inside guarded() gives them the same
    // log entry and message as the navigator's errors.
    connect(m_grid, &::ui::DataGrid::errorOccurred, this, [this](const QString &m) { Navigator::guarded(this, [&] { throw db::Error(m); }); });
    setChooser(true);
    resize(m_header->sizeHint().width() + 60, 320);
}

// The grid is deleted while its dataset is still alive. Left to the base class, the dataset would
// go first, being the earlier child.
PlanWindow::~PlanWindow() { delete m_grid; }

void PlanWindow::setChooser(bool chooser)
{
    m_choose->setVisible(chooser);
    setMode(m_grid, m_nav, chooser);
}

// isHidden() reflects what setChooser() asked for; isVisible() would be false until the window
// itself is on screen.
bool PlanWindow::isChooser() const { return !m_choose->isHidden(); }

// With no row to read, the result is a PlanRef with empty code and name, so callers that need a
// plan must check the code.
PlanRef PlanWindow::current() const
{
    if (!m_table->isOpen() || m_table->isEmpty())
        return {};
    return {m_table->value(QStringLiteral("PLLINK")).toString(), m_table->value(QStringLiteral("DEST")).toString()};
}

void PlanWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The width of the stretch column depends on the band's real width, which the dialog's layout
    // settles by the time it is shown.
    m_header->relayout();
}

// The buttons, Escape and the window's close button all end here, so leaving posts a pending edit
// too rather than dropping it. When the post fails the dialog stays open with the edit in place.
void PlanWindow::done(int result)
{
    if (!postPending(this, *m_table))
        return;
    QDialog::done(result);
}

void PlanWindow::edit(QWidget *owner, db::Database &db, const Cohort &cohort)
{
    PlanWindow w(db, cohort, owner);
    w.setChooser(false);
    w.exec();
}

std::optional<PlanRef> PlanWindow::choose(QWidget *owner, db::Database &db, const Cohort &cohort, bool takeOnlyPlan)
{
    PlanWindow w(db, cohort, owner);
    // The constructor has already filled an empty table, so a cohort without plans yields "0001"
    // "สามัญ" here without the window appearing. With two or more plans the user is asked.
    if (takeOnlyPlan && w.table().rowCount() == 1)
        return w.current();
    if (w.exec() != 1)
        return std::nullopt;
    return w.current();
}

// ---------------------------------------------------------------- LearningAreaWindow

LearningAreaWindow::LearningAreaWindow(db::Database &db, const Cohort &cohort, QWidget *owner)
    : QDialog(owner), m_db(db), m_cohort(cohort), m_query(new db::Dataset(db, this))
{
    setObjectName(ids::areas::window(cohort.shellLevel().letter()));
    setWindowTitle(QStringLiteral("กลุ่มสาระ"));
    m_query->setObjectName(ids::areas::Query);
    auto *lay = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    m_nav = new Navigator(this);
    top->addWidget(m_nav, 1);
    auto *seed = new QPushButton(QStringLiteral("New"), this);
    seed->setObjectName(ids::areas::StandardAreas);
    top->addWidget(seed);
    lay->addLayout(top);
    m_grid = new ::ui::DataGrid(this);
    m_grid->setObjectName(ids::areas::Grid);
    m_header = new HeaderBand(m_grid, this);
    lay->addWidget(m_header);
    lay->addWidget(m_grid, 1);
    auto *bottom = new QHBoxLayout;
    m_planName = new QLabel(this);
    m_planName->setObjectName(ids::areas::PlanName);
    m_planCode = new QLabel(this);
    m_planCode->setObjectName(ids::areas::PlanCode);
    bottom->addWidget(m_planName, 1);
    bottom->addWidget(m_planCode);
    m_choose = new QPushButton(QStringLiteral("เลือก"), this);
    m_choose->setObjectName(ids::areas::Choose);
    m_choose->setDefault(true);
    auto *leave = new QPushButton(QStringLiteral("ออก"), this);
    leave->setObjectName(ids::areas::Leave);
    bottom->addWidget(m_choose);
    bottom->addWidget(leave);
    lay->addLayout(bottom);
    connect(m_choose, &QPushButton::clicked, this, [this] { done(1); });
    connect(leave, &QPushButton::clicked, this, [this] { done(2); });
    connect(seed, &QPushButton::clicked, this, [this] { seedDefaults(); });
    // In the editor a double click must not close the window, so the mode is checked at the click.
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] {
        if (isChooser())
            done(1);
    });
    connect(m_grid, &::ui::DataGrid::errorOccurred, this, [this](const QString &m) { Navigator::guarded(this, [&] { throw db::Error(m); }); });

    // New rows take their plan from the text of the code label, so setPlan() has to run before
    // rows are added; the label is state here, not just display.
    m_query->events.onNewRecord = [this](db::Dataset &d) {
        d.setValue(QStringLiteral("Status"), QStringLiteral("AV"));
        d.setValue(QStringLiteral("PLLINK"), m_planCode->text().trimmed());
    };
    // The grid has no dataset yet, so this only stores the columns and lays out the band;
    // openList() passes them to the grid.
    m_header->setColumns({{QStringLiteral("EDCODE"), {QStringLiteral("กลุ่มสาระ")}, 70},
                          {QStringLiteral("EduSort"), {QStringLiteral("เรียง")}, 50},
                          {QStringLiteral("DEST"), {QStringLiteral("ชื่อกลุ่มสาระ")}, 280, {}, false, {}, true}});
    setChooser(true);
    resize(m_header->sizeHint().width() + 60, 360);
}

LearningAreaWindow::~LearningAreaWindow() { delete m_grid; }

void LearningAreaWindow::setPlan(const QString &code, const QString &caption)
{
    m_planCode->setText(code);
    m_planName->setText(caption);
}

void LearningAreaWindow::setChooser(bool chooser)
{
    m_choose->setVisible(chooser);
    setMode(m_grid, m_nav, chooser);
}

bool LearningAreaWindow::isChooser() const { return !m_choose->isHidden(); }

void LearningAreaWindow::openList(const SqlText &statement)
{
    // The statement is replaced while the query is closed. The grid is bound on the first call
    // only, but the columns are applied after each open, since the first binding is what makes
    // them possible.
    m_query->close();
    m_query->setQuery(statement.sql, statement.values);
    m_query->open();
    if (!m_grid->dataset())
        m_grid->setDataset(m_query);
    m_nav->setDataset(m_query);
    m_header->apply();
}

// Replaces the areas for the cohort's level and year, so nothing happens without a yes. A prompter
// set from outside answers in place of the message box.
void LearningAreaWindow::seedDefaults()
{
    const QString question = QStringLiteral("ต้องการสร้างข้อมูลใหม่");
    ::ui::MessagePrompter fallback(this);
    core::Prompter &p = m_prompter ? *m_prompter : fallback;
    if (!p.confirm(question))
        return;
    // guarded() has already shown the error, so a failed seeding just ends here and the list is
    // not read again.
    if (!Navigator::guarded(this, [&] { school::seedStandardLearningAreas(m_db, m_cohort.shellLevel(), m_cohort.year.toInt()); }))
        return;
    try {
        // By now the new areas are stored. A failed reload is only logged, as it does not undo
        // them.
        m_query->refresh();
    } catch (const db::Error &caught) {
        core::logCaught(lcCurriculumUi, QStringLiteral("LearningAreaWindow::seedDefaults"), caught);
        // The list shows the old rows until it is opened again.
    }
}

void LearningAreaWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_header->relayout();
}

void LearningAreaWindow::done(int result)
{
    if (!postPending(this, *m_query))
        return;
    QDialog::done(result);
}

void LearningAreaWindow::edit(QWidget *owner, db::Database &db, const Cohort &cohort, const PlanRef &plan)
{
    LearningAreaWindow w(db, cohort, owner);
    // The plan is set before the list opens, so that rows added in the editor carry its code.
    w.setPlan(plan.code, QStringLiteral("แผนการศึกษา ") + plan.name);
    w.openList(planAreasSql(cohort, plan.code));
    w.setChooser(false);
    w.exec();
}

std::optional<QString> LearningAreaWindow::chooseArea(QWidget *owner, db::Database &db, const Cohort &cohort,
                                                      const QString &prefix, bool onePerCode)
{
    LearningAreaWindow w(db, cohort, owner);
    // The label takes a caption instead of a plan code. No row can take it as its plan, because
    // chooser mode makes the grid read-only and hides the insert button.
    w.setPlan(QStringLiteral("กลุ่มสาระ"), QString());
    w.openList(allAreasSql(cohort, onePerCode));
    // The search only places the cursor, and its result is not tested: without a match the list
    // still opens for choosing.
    if (!prefix.isEmpty())
        w.query().locate(QStringLiteral("EDCODE"), prefix, {true, true});
    w.setChooser(true);
    // The choose button also works on an empty list, so a result of 1 does not prove there is a
    // row to read.
    if (w.exec() != 1 || w.query().isEmpty())
        return std::nullopt;
    return w.query().value(QStringLiteral("EDCODE")).toString();
}

} // namespace curriculum::ui
