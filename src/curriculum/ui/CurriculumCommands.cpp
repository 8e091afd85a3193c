/*
 * Gives an opened class window its curriculum menu items and carries out what they start.
 * attachCurriculumCommands adds the items according to the level, ties commands to lambdas that
 * hold the window's pointer, and ends by building the grade-entry menus. The commands that change
 * data follow a similar path: ask through a dialog or the prompter, run the work in the curriculum
 * library, warn with the outcome's error, and re-read the student list where the averages shown
 * may have changed. No state is kept between commands; cohort, database and paths are read from
 * the window when a command runs.
 */
#include "curriculum/ui/CurriculumCommands.h"
#include "classwin/ClassWindowIds.h"
#include "classwin/ProblemFixer.h"
#include "classwin/ui/ClassWindow.h"
#include "classwin/ui/StudentCommands.h"
#include "core/Feedback.h"
#include "curriculum/DefaultCatalogue.h"
#include "curriculum/GradeMenus.h"
#include "curriculum/GradePoints.h"
#include "curriculum/MakerScript.h"
#include "curriculum/SubjectOrder.h"
#include "curriculum/SubjectTemplate.h"
#include "curriculum/ui/CurriculumIds.h"
#include "curriculum/ui/GradeEntryCommand.h"
#include "curriculum/ui/Log.h"
#include "curriculum/ui/PlanWindows.h"
#include "curriculum/ui/ReapplyDialog.h"
#include "curriculum/ui/SubjectTemplateEditor.h"
#include "db/Dataset.h"
#include "school/AppContext.h"
#include "school/Level.h"
#include "ui/PleaseWait.h"

#include <QAction>
#include <QMenu>

namespace curriculum::ui {

namespace {

using curriculum::Cohort;
using curriculum::ReapplyItem;
namespace cui = curriculum::ui;
using classwin::ClassWindow;
using classwin::RecomputeQuestion;

// Silent on success: the warning appears only when the outcome converts to false, so callers can
// pass a result on unchecked.
void tell(ClassWindow &w, const curriculum::BulkOutcome &out)
{
    if (!out)
        w.prompter().warn(out.error);
}

// The plan of an editor: the only one without asking; nullopt when the chooser is left.
std::optional<cui::PlanRef> editorPlan(ClassWindow &w)
{
    return cui::PlanWindow::choose(&w, w.app().database(), w.cohort(), true);
}

// The group is what the editor is asked for and the caption is what the user reads. They differ on
// levels B and C, where kGroupSubjects goes under a joint caption for basic and additional
// subjects. Leaving the plan chooser opens nothing.
void openSubjects(ClassWindow &w, const QString &group, const QString &caption)
{
    if (const std::optional<cui::PlanRef> plan = editorPlan(w))
        cui::SubjectTemplateEditor::edit(&w, w.app().database(), w.cohort(), group, *plan, caption);
}

void reapply(ClassWindow &w, ReapplyItem item)
{
    const Cohort c = w.cohort();
    cui::ReapplyDialog d(c, &w);
    d.setItem(item);
    if (d.exec() != QDialog::Accepted)
        return;
    // The dialog's choices are copied out before anything runs, so however often the callback
    // below is called, it works from the same six rows and the same cohort copy.
    curriculum::ReapplyRow rows[6];
    d.rows(rows);
    db::Database &db = w.app().database();
    // The results that would go are counted first (a trial run, rolled back) and named in the
    // question, which stands on No.
    curriculum::CheckedApplication out;
    try {
        out = curriculum::applyCheckingLosses(
            db,
            [&](QList<curriculum::LostResult> &lost) {
                ::ui::PleaseWait wait(&w);
                // The wait window is local to this callback, so it is gone before the question is
                // put to the user, and a further run gets a new one.
                return curriculum::reapplyTemplates(db, c, item, rows, &wait, &lost);
            },
            [&](const QList<curriculum::LostResult> &losing) {
                return w.prompter().askDefaultNo(curriculum::reapplyLossQuestion(db, c, losing));
            });
    } catch (const db::Error &e) {
        core::logCaught(lcCurriculumUi, QStringLiteral("reapply"), e);
        w.prompter().warn(e.message());
        return;
    }
    // Declining is the user's own choice: no message follows and the list is not re-read.
    if (out.declined)
        return;
    tell(w, out.outcome);
    // Removed results are reported only after a successful outcome; for a failed one the warning
    // from tell is all the user sees.
    if (out.outcome && !out.lost.isEmpty())
        w.prompter().inform(
            QStringLiteral("ลบผลการเรียนของนักเรียน %1 คน ดังนี้\n").arg(curriculum::lostStudentCount(out.lost)) +
            curriculum::lostResultsReport(db, c, out.lost));
    // The refresh has a try of its own because the re-application is over by now: an error here is
    // only logged, so it cannot look like a failed command. The refresh is reached after a failed
    // outcome too.
    try {
        w.students().refresh(); // the averages shown
    } catch (const db::Error &caught) {
        core::logCaught(lcCurriculumUi, QStringLiteral("reapply"), caught);
        // The list shows them when it is next read.
    }
}

void subjectOrder(ClassWindow &w)
{
    const Cohort c = w.cohort();
    cui::ReapplyDialog d(c, &w);
    // The re-apply dialog also serves this command: setOrderMode takes the place of setItem, and
    // only the six ticks are read from it, not the full rows.
    d.setOrderMode(curriculum::kOrderCaption);
    if (d.exec() != QDialog::Accepted)
        return;
    bool ticked[6];
    d.ticked(ticked);
    ::ui::PleaseWait wait(&w);
    const curriculum::OrderOutcome out = curriculum::subjectOrderFromTemplate(w.app().database(), c, ticked, w.app().appPath(), &wait);
    // A table that could not be renumbered makes the outcome a failure, its error naming it.
    if (!out)
        w.prompter().warn(out.error);
}

void subjectNames(ClassWindow &w)
{
    // The menu caption doubles as the end of the question, so rewording kNamesCaption rewords
    // both.
    if (!w.prompter().confirm(QStringLiteral("ต้องการ ") + curriculum::kNamesCaption))
        return;
    school::AppContext &app = w.app();
    tell(w, curriculum::subjectNamesFromTemplate(app.database(), w.cohort(), curriculum::MakerScript{app.appPath(), app.userGroup()}));
}

void learningAreasToAll(ClassWindow &w)
{
    // There is no choice of classes here, so this question is the only stop before the change is
    // made for all students.
    if (!w.prompter().confirm(QStringLiteral("ต้องการเปลี่ยนรายวิชากลุ่มสาระการเรียนรู้ จากค่าเริ่มต้นให้นักเรียนทุกคน")))
        return;
    ::ui::PleaseWait wait(&w);
    tell(w, curriculum::learningAreasToAll(w.app().database(), w.cohort(), &wait));
}

// An item of a menu with its command.
void item(ClassWindow &w, const QString &menu, const QString &name, const QString &caption, std::function<void()> run)
{
    // Without an item no command is registered. Otherwise the object name links the two, so
    // addItem and setCommand must be given the same one.
    if (!w.addItem(menu, name, caption))
        return;
    w.setCommand(name, std::move(run));
}

} // namespace

// True means the recomputation succeeded, even if grades were left out or the list could not be
// refreshed afterwards. False covers both a declined question and a failed run.
bool recomputeAll(ClassWindow &w)
{
    if (!w.prompter().confirm(RecomputeQuestion))
        return false;
    const curriculum::MakerScript script{w.app().appPath(), w.app().userGroup()};
    curriculum::GpaOutcome out;
    {
        ::ui::PleaseWait wait(&w);
        // The wait window lives in this inner block so that it is destroyed before any of the
        // messages below appear.
        wait.begin(RecomputeQuestion, 0);
        out = curriculum::recomputeResults(w.app().database(), w.cohort(), curriculum::kAllStudents, script);
        wait.end();
    }
    if (!out) {
        // A failure without an error text ends quietly: the caller gets false and the user sees no
        // message.
        if (!out.error.isEmpty())
            w.prompter().warn(QStringLiteral("คำนวณผลการเรียนไม่สำเร็จ ไม่มีข้อมูลใดถูกเปลี่ยน\n") + out.error);
        return false;
    }
    // Notes accompany a successful run. They name the grades not counted in the averages, one to a
    // line, and do not change the returned value.
    if (!out.notes.isEmpty())
        w.prompter().inform(QStringLiteral("คำนวณผลการเรียนแล้ว แต่ไม่ได้นับผลการเรียนต่อไปนี้ในผลการเรียนเฉลี่ย\n") +
                            out.notes.join(QLatin1Char('\n')));
    try {
        w.students().refresh();
    } catch (const db::Error &e) {
        // Only the display failed at this point, the recomputation being done, so the user is
        // warned but the result stays true.
        core::logCaught(lcCurriculumUi, QStringLiteral("recomputeAll"), e);
        w.prompter().warn(e.message());
    }
    return true;
}

bool switchONetSet(ClassWindow &w, const QString &set)
{
    ::ui::PleaseWait wait(&w);
    const bool done = w.record().switchONetSet(set, &wait);
    wait.end();
    return done;
}

// Can be called repeatedly: the level's root menu is emptied and filled anew from the template. A
// window without that menu is left as it is.
void rebuildGradeMenus(ClassWindow &w)
{
    const Cohort c = w.cohort();
    QMenu *root = w.menu(classwin::ids::gradeEntryMenu(w.level()));
    if (!root)
        return;
    root->clear();
    // QMenu::clear drops the entries but not the sub-menu objects, which addMenu made children of
    // root; without this loop they would pile up with each rebuild. deleteLater keeps them alive
    // until control is back in the event loop, in case one of them is still handling a click.
    for (QMenu *old : root->findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly))
        old->deleteLater();
    QList<curriculum::GradeMenuParent> parents;
    try {
        // The menus' stamps are written on the subject template, not on the students listed.
        w.record().writeBesideTheList([&] { parents = curriculum::buildGradeMenus(w.app().database(), c); });
    } catch (const db::Error &e) {
        core::logCaught(lcCurriculumUi, QStringLiteral("rebuildGradeMenus"), e);
        w.prompter().warn(e.message());
        // gradeMenuParents needs only the cohort, not the database, so it can still supply parents
        // after the error.
        parents = curriculum::gradeMenuParents(c);
    }
    ClassWindow *win = &w;
    for (const curriculum::GradeMenuParent &p : std::as_const(parents)) {
        QMenu *sub = root->addMenu(p.caption);
        sub->setObjectName(p.name);
        // The sub-menu and the action that opens it share one object name, so a lookup by name
        // works for either type.
        sub->menuAction()->setObjectName(p.name);
        for (const curriculum::GradeMenuItem &it : p.items) {
            QAction *a = sub->addAction(it.caption);
            a->setObjectName(it.name);
            a->setData(it.code);
            // The lambda needs its own copy of the code, because parents and its items are gone
            // once this function returns. Passing win as the context object ends the connection
            // when the window is destroyed.
            const QString code = it.code;
            QObject::connect(a, &QAction::triggered, win, [win, code] {
                const cui::GradeEntryResult r = cui::runGradeEntry(win, win->app(), win->cohort(), win->classText(), code);
                // Only a saved sheet calls for a refresh; the other results leave the list as it
                // was.
                if (r == cui::GradeEntryResult::Saved) {
                    try {
                        win->students().refresh();
                    } catch (const db::Error &caught) {
                        core::logCaught(lcCurriculumUi, QStringLiteral("rebuildGradeMenus"), caught);
                    }
                }
            });
        }
    }
}

void attachCurriculumCommands(ClassWindow &w)
{
    const Cohort c = w.cohort();
    // Level A keeps its basic and additional subjects apart, each with a menu item of its own.
    const bool subjectsApart = c.shellLevel().isPrimary();
    // The commands run long after this call returns, so the lambdas copy this pointer instead of
    // referring to the local parameter.
    ClassWindow *win = &w;
    // A new student's plan is chosen in the plan window.
    if (auto *students = w.findChild<classwin::StudentCommands *>(QStringLiteral("StudentCommands"), Qt::FindDirectChildrenOnly)) {
        // The plans offered by the caller are ignored, since the plan window is given the database
        // and cohort. It passes false where editorPlan passes true, so a sole plan is not taken
        // without asking. Leaving the window yields nullopt.
        students->planChooser = [win](const QList<classwin::StudyPlan> &) -> std::optional<classwin::StudyPlan> {
            const auto plan = cui::PlanWindow::choose(win, win->app().database(), win->cohort(), false);
            if (!plan)
                return std::nullopt;
            return classwin::StudyPlan{plan->code, plan->name};
        };
    }
    const QString &tools = classwin::ids::ToolsMenu;
    QMenu *toolsMenu = w.menu(tools);
    if (toolsMenu)
        toolsMenu->addSeparator();
    item(w, tools, ids::PlansItem.of(c), QStringLiteral("แผนการศึกษา"),
         [win] { cui::PlanWindow::edit(win, win->app().database(), win->cohort()); });
    item(w, tools, ids::LearningAreasItem.of(c), QStringLiteral("กลุ่มสาระการเรียนรู้"), [win] {
        if (const std::optional<cui::PlanRef> plan = editorPlan(*win))
            cui::LearningAreaWindow::edit(win, win->app().database(), win->cohort(), *plan);
    });
    // AdditionalSubjectsItem has an empty name on levels B and C, so it may be used only in this
    // branch.
    if (subjectsApart) {
        item(w, tools, ids::SubjectsItem.of(c), curriculum::kGroupBasic, [win] { openSubjects(*win, curriculum::kGroupBasic, curriculum::kGroupBasic); });
        item(w, tools, ids::AdditionalSubjectsItem.of(c), curriculum::kGroupAdditional,
             [win] { openSubjects(*win, curriculum::kGroupAdditional, curriculum::kGroupAdditional); });
        item(w, tools, ids::ActivitiesItem.of(c), curriculum::kGroupActivities,
             [win] { openSubjects(*win, curriculum::kGroupActivities, curriculum::kGroupActivities); });
    } else {
        const QString both = QStringLiteral("รายวิชาพื้นฐาน/รายวิชาเพิ่มเติม");
        item(w, tools, ids::SubjectsItem.of(c), both, [win, both] { openSubjects(*win, curriculum::kGroupSubjects, both); });
        item(w, tools, ids::ActivitiesItem.of(c), curriculum::kGroupActivities,
             [win] { openSubjects(*win, curriculum::kGroupActivities, curriculum::kGroupActivities); });
    }

    const QString &change = classwin::ids::ChangeMenu;
    item(w, change, ids::ReapplyBasicItem.of(c), cui::reapplyCaption(c, ReapplyItem::Basic), [win] { reapply(*win, ReapplyItem::Basic); });
    if (subjectsApart) {
        item(w, change, ids::ReapplyAdditionalItem.of(c), cui::reapplyCaption(c, ReapplyItem::Additional),
             [win] { reapply(*win, ReapplyItem::Additional); });
    } else if (QAction *hidden = w.addItem(change, ids::ReapplyAdditionalItem.of(c),
                                           QStringLiteral("เปลี่ยน รายวิชาเพิ่ม จากค่าเริ่มต้นให้นักเรียนทุกคน"))) {
        // On levels B and C the item exists under its object name but stays invisible and gets no
        // command.
        hidden->setVisible(false);
    }
    item(w, change, ids::ReapplyActivitiesItem.of(c), cui::reapplyCaption(c, ReapplyItem::Activities), [win] { reapply(*win, ReapplyItem::Activities); });
    item(w, change, ids::LearningAreasToAllItem.of(c),
         QStringLiteral("เปลี่ยน รายวิชากลุ่มสาระการเรียนรู้ จากค่าเริ่มต้นให้นักเรียนทุกคน"), [win] { learningAreasToAll(*win); });
    // Level B shows the subject order item without a command.
    const bool ordersSubjects = school::PerLevel<bool>{true, false, true}.of(c.shellLevel());
    // PerLevel lists its values in the order A, B, C, so level B alone gets false and takes the
    // branch that adds a bare item.
    if (!ordersSubjects)
        w.addItem(change, ids::SubjectOrderItem.of(c), curriculum::kOrderCaption);
    else
        item(w, change, ids::SubjectOrderItem.of(c), curriculum::kOrderCaption, [win] { subjectOrder(*win); });
    item(w, change, ids::SubjectNamesItem.of(c), curriculum::kNamesCaption, [win] { subjectNames(*win); });

    // The O-NET subject sets.
    const QString &onet = ids::ONetSetMenu;
    w.addSubmenu(change, onet, QStringLiteral("เปลี่ยน รายวิชาการทดสอบระดับชาติ(O-NET)"));
    const char *sets[] = {"4", "5", "8"};
    // sets and ONetSetItems are read with the same index, so their orders must match: i = 1 pairs
    // "5" with N515 on level A, N510 on level B and N511 on level C.
    for (int i = 0; i < 3; ++i) {
        const QString set = QLatin1String(sets[i]);
        item(w, onet, ids::ONetSetItems[i].of(c), set + QStringLiteral(" วิชา"), [win, set] { switchONetSet(*win, set); });
    }

    // Recompute all: on level A in the tools menu, on levels B and C in the calculation menu.
    item(w, c.shellLevel().isPrimary() ? tools : classwin::ids::CalcMenu, ids::RecomputeItem.of(c), RecomputeQuestion,
         [win] { recomputeAll(*win); });

    // This is the first filling of the grade-entry menus. Nothing here watches the template, so a
    // later change to it needs another call.
    rebuildGradeMenus(w);
}

void installCurriculumCommands()
{
    ClassWindow::addExtension([](ClassWindow &w) { attachCurriculumCommands(w); });
}

} // namespace curriculum::ui
