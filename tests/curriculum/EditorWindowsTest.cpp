// The plan, learning-area and subject template windows offscreen: their lists, new-row defaults,
// the refusals while every plan is shown, renumbering, the activities layout and the chooser.

#include "CohortFixture.h"
#include "core/Feedback.h"
#include "core/TextNumber.h"
#include "core/Trim.h"
#include "curriculum/DefaultCatalogue.h"
#include "curriculum/ui/CurriculumIds.h"
#include "curriculum/ui/GridParts.h"
#include "curriculum/ui/PlanWindows.h"
#include "curriculum/ui/SubjectTemplateEditor.h"
#include "db/Dataset.h"
#include "support/DatabaseContents.h"
#include "support/GridKeys.h"
#include "support/TestSupport.h"
#include "ui/DataGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace curriculum;
using namespace curriculum::ui;
using curriculumtest::CohortDb;
using testsupport::answerNextDialog;

namespace {

int countSubjectRows(CohortDb &t, const QString &where)
{
    return t.value(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(t.c.quoted(QStringLiteral("Edu_00")), where)).toInt();
}

QStringList listed(db::Dataset &d, const QString &field)
{
    QStringList out;
    const int f = d.fieldIndex(field);
    for (int r = 0; r < d.rowCount(); ++r)
        out << d.valueAt(r, f).toString();
    return out;
}


} // namespace

TEST(PlanWindow, SeedsTheRegularPlanAndNumbersNewPlans)
{
    CohortDb t{QStringLiteral("2")};
    PlanWindow w(t.db, t.c);
    EXPECT_EQ(w.objectName(), QStringLiteral("TSe_Plan_PP1_B"));
    ASSERT_EQ(w.table().rowCount(), 1);
    EXPECT_EQ(w.current().code, QStringLiteral("0001"));
    EXPECT_EQ(w.current().name, QStringLiteral("สามัญ"));
    t.db.exec(QStringLiteral("INSERT INTO %1 (PLLINK, DEST) VALUES ('0007', 'ศิลป์')").arg(t.c.quoted(QStringLiteral("Edu_Plan"))));
    w.table().refresh();
    w.setChooser(false);
    w.table().append();
    EXPECT_EQ(w.table().value(QStringLiteral("PLLINK")).toString(), QStringLiteral("0008"));
    w.table().setValue(QStringLiteral("DEST"), QStringLiteral("วิทย์-คณิต"));
    w.done(2); // closing posts the pending row
    EXPECT_EQ(t.value(QStringLiteral("SELECT DEST FROM %1 WHERE PLLINK = '0008'").arg(t.c.quoted(QStringLiteral("Edu_Plan")))).toString(),
              QStringLiteral("วิทย์-คณิต"));
}

// A plan added by typing its name on a new row of the grid gets the key after the largest one
// stored, also when stored keys are written in Thai digits or were pasted with invisible blanks:
// a key already held is never given again.
TEST(PlanWindow, ANewPlanTypedInTheGridPassesKeysStoredInThaiDigits)
{
    const struct {
        std::vector<const char *> stored;
        const char *next;
    } cases[] = {
        {{"0001", "๐๐๐๒"}, "0003"},
        {{"๐๐๐๑", "0002", "๐๐๐๙"}, "0010"},
        {{"0001", "\u00a00005\u200b"}, "0006"},
        {{"\ufeff๐๐๐๗ ", "0004"}, "0008"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.next);
        CohortDb t{QStringLiteral("2")};
        const QString plans = t.c.quoted(QStringLiteral("Edu_Plan"));
        for (const char *key : c.stored)
            t.db.exec(QStringLiteral("INSERT INTO %1 (PLLINK, DEST) VALUES (?, 'แผน')").arg(plans),
                      {QString::fromUtf8(key)});
        PlanWindow w(t.db, t.c);
        w.setChooser(false);
        w.show();
        QApplication::setActiveWindow(&w);
        ::ui::DataGrid *g = w.grid();
        g->setFocus();
        w.table().last();
        g->setCurrentIndex(g->model()->index(w.table().row(), g->datasetModel()->columnOf(QStringLiteral("DEST"))));
        QTest::keyClick(g, Qt::Key_Down);
        ASSERT_EQ(w.table().rowCount(), int(c.stored.size()) + 1);
        EXPECT_TRUE(testsupport::typeAndEnter(QStringLiteral("ศิลป์")));
        w.done(2);
        const QList<QVariantList> rows =
            t.db.rows(QStringLiteral("SELECT PLLINK, DEST FROM %1 ORDER BY rowid").arg(plans));
        ASSERT_EQ(rows.size(), qsizetype(c.stored.size()) + 1);
        EXPECT_EQ(rows.last().value(0).toString(), QLatin1String(c.next));
        EXPECT_EQ(rows.last().value(1).toString(), QStringLiteral("ศิลป์"));
        // Every plan keeps a key of its own, read as a number.
        QSet<int> keys;
        for (const QVariantList &r : rows)
            keys.insert(core::arabicDigits(core::trimControl(r.value(0).toString())).toInt());
        EXPECT_EQ(keys.size(), rows.size());
    }
}

TEST(PlanWindow, ChooserTakesTheOnlyPlanOrTheConfirmedOne)
{
    CohortDb t{QStringLiteral("1")};
    // One plan: no window.
    const auto only = PlanWindow::choose(nullptr, t.db, t.c, true);
    ASSERT_TRUE(only);
    EXPECT_EQ(only->code, QStringLiteral("0001"));
    t.db.exec(QStringLiteral("INSERT INTO %1 (PLLINK, DEST) VALUES ('0002', 'พิเศษ')").arg(t.c.quoted(QStringLiteral("Edu_Plan"))));
    answerNextDialog(1, [](QDialog *d) { static_cast<PlanWindow *>(d)->table().last(); });
    const auto chosen = PlanWindow::choose(nullptr, t.db, t.c, true);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->name, QStringLiteral("พิเศษ"));
    answerNextDialog(2);
    EXPECT_FALSE(PlanWindow::choose(nullptr, t.db, t.c, true));
}

TEST(LearningAreaWindow, NewAreaBelongsToTheShownPlanAndChooserListsEachCodeOnce)
{
    CohortDb t{QStringLiteral("3")};
    core::FixedPrompter yes(true);
    {
        LearningAreaWindow w(t.db, t.c);
        EXPECT_EQ(w.objectName(), curriculum::ui::ids::areas::window(QStringLiteral("C")));
        w.setPrompter(&yes);
        w.setPlan(QStringLiteral(" 0002 "), QStringLiteral("แผนการศึกษา พิเศษ"));
        w.openList(planAreasSql(t.c, QStringLiteral("0002")));
        w.setChooser(false);
        w.seedDefaults(); // every plan gets the nine standard areas
        EXPECT_EQ(yes.asked, QStringList{QStringLiteral("ต้องการสร้างข้อมูลใหม่")});
        EXPECT_EQ(countSubjectRows(t, QStringLiteral("Status = 'AV' AND PLLINK = '0001'")), 9);
        w.query().append();
        w.query().setValue(QStringLiteral("EDCODE"), QStringLiteral("ท"));
        w.query().setValue(QStringLiteral("EduSort"), 10);
        w.done(2);
    }
    EXPECT_EQ(countSubjectRows(t, QStringLiteral("Status = 'AV' AND PLLINK = '0002' AND EDCODE = 'ท'")), 1);

    answerNextDialog(1, [](QDialog *d) {
        auto *w = static_cast<LearningAreaWindow *>(d);
        EXPECT_EQ(w->query().rowCount(), 9); // "ท" of both plans once
        EXPECT_TRUE(w->grid()->editTriggers() == QAbstractItemView::NoEditTriggers);
        w->query().locate(QStringLiteral("EDCODE"), QStringLiteral("อ"));
    });
    EXPECT_EQ(LearningAreaWindow::chooseArea(nullptr, t.db, t.c, QStringLiteral("ว")).value_or(QString()), QStringLiteral("อ"));
    answerNextDialog(1, [](QDialog *d) {
        auto *w = static_cast<LearningAreaWindow *>(d);
        EXPECT_EQ(w->query().rowCount(), 10); // every row of every plan
        EXPECT_EQ(w->query().value(QStringLiteral("EDCODE")).toString(), QStringLiteral("ว")); // opened on the prefix
    });
    EXPECT_EQ(LearningAreaWindow::chooseArea(nullptr, t.db, t.c, QStringLiteral("ว"), false).value_or(QString()), QStringLiteral("ว"));
}

namespace {

class TemplateEditor : public ::testing::Test {
protected:
    CohortDb t{QStringLiteral("1")};
    core::FixedPrompter yes{true};
    void SetUp() override { fillEmptyTemplate(t.db, t.c); }
    std::unique_ptr<SubjectTemplateEditor> editor(const QString &group, const QString &plan = QStringLiteral("0001"))
    {
        auto w = std::make_unique<SubjectTemplateEditor>(t.db, t.c);
        w->setPrompter(&yes);
        w->setGroup(group);
        w->setPlan(plan, QStringLiteral("สามัญ"));
        w->refresh();
        return w;
    }
};

} // namespace

TEST_F(TemplateEditor, ListsThePlanAndGroupInClassAndSortOrder)
{
    t.db.exec(QStringLiteral("INSERT INTO %1 (PLLINK, Class, Status, EDCODE, EduSort) VALUES ('0002', 'ป.1', 'A', 'X', 1)")
                  .arg(t.c.quoted(QStringLiteral("Edu_00"))));
    auto w = editor(kGroupBasic);
    EXPECT_EQ(w->objectName(), curriculum::ui::ids::editor::window(QStringLiteral("A")));
    EXPECT_EQ(w->list().rowCount(), 54);
    EXPECT_EQ(listed(w->list(), QStringLiteral("EDCODE")).mid(0, 3),
              (QStringList{QStringLiteral("ท11101"), QStringLiteral("ค11101"), QStringLiteral("ว11101")}));
    EXPECT_EQ(listed(w->list(), QStringLiteral("Class")).last(), QStringLiteral("ป.6"));
    w->findChild<QComboBox *>(curriculum::ui::ids::editor::ClassFilter)->setCurrentText(QStringLiteral("ป.2"));
    EXPECT_EQ(w->list().rowCount(), 9);
    w->showAllPlans();
    EXPECT_EQ(w->findChild<QLabel *>(curriculum::ui::ids::editor::PlanCode)->text(), kAllPlans);
    EXPECT_EQ(w->list().rowCount(), 9);
    w->findChild<QComboBox *>(curriculum::ui::ids::editor::ClassFilter)->setCurrentText(QStringLiteral("ป.1"));
    EXPECT_EQ(w->list().rowCount(), 10);
}

TEST_F(TemplateEditor, NewRowsTakeTheGroupAndPlanAndNeedOnePlan)
{
    const struct { const char *level; QString group; const char *status; } cases[] = {
        {"1", kGroupBasic, "A"}, {"1", kGroupAdditional, "B"}, {"1", kGroupActivities, "C"},
        {"2", kGroupSubjects, "A"}, {"3", kGroupActivities, "C"}};
    for (const auto &c : cases) {
        CohortDb d{QLatin1String(c.level)};
        SubjectTemplateEditor w(d.db, d.c);
        w.setPrompter(&yes);
        w.setGroup(c.group);
        w.setPlan(QStringLiteral("0003"), QStringLiteral("แผน"));
        w.refresh();
        w.list().append();
        w.list().setValue(QStringLiteral("EDCODE"), QStringLiteral("N'1"));
        w.list().post();
        EXPECT_EQ(d.value(QStringLiteral("SELECT Status || PLLINK FROM %1 WHERE EDCODE = 'N''1'").arg(d.c.quoted(QStringLiteral("Edu_00")))).toString(),
                  QLatin1String(c.status) + QStringLiteral("0003"))
            << c.level;
        // Every plan shown: no row without a plan, and "ใหม่" is refused.
        w.showAllPlans();
        yes.told.clear();
        const int before = d.value(QStringLiteral("SELECT count(*) FROM %1").arg(d.c.quoted(QStringLiteral("Edu_00")))).toInt();
        EXPECT_THROW(w.list().append(), db::Abort);
        w.renewCatalogue(false);
        EXPECT_EQ(d.value(QStringLiteral("SELECT count(*) FROM %1").arg(d.c.quoted(QStringLiteral("Edu_00")))).toInt(), before);
        EXPECT_EQ(yes.told.size(), 2);
        EXPECT_EQ(d.value(QStringLiteral("SELECT count(*) FROM %1 WHERE PLLINK = ?").arg(d.c.quoted(QStringLiteral("Edu_00"))), {kAllPlans}).toInt(), 0);
    }
}

TEST_F(TemplateEditor, NewCatalogueReplacesTheShownClassOnly)
{
    t.set(QStringLiteral("Edu_00"), QStringLiteral("DEST = 'แก้ไข'"));
    auto w = editor(kGroupBasic);
    w->setClassFilter(QStringLiteral("ป.3"));
    w->refresh();
    w->renewCatalogue(true);
    EXPECT_EQ(yes.asked.last(), QStringLiteral("ต้องการสร้างข้อมูลใหม่"));
    EXPECT_EQ(countSubjectRows(t, QStringLiteral("Class = 'ป.3' AND Status = 'A'")), 9);
    EXPECT_EQ(countSubjectRows(t, QStringLiteral("Class = 'ป.3' AND Status = 'A' AND DEST = 'แก้ไข'")), 0);
    EXPECT_EQ(countSubjectRows(t, QStringLiteral("Class = 'ป.4' AND Status = 'A' AND DEST = 'แก้ไข'")), 9);
    EXPECT_EQ(w->list().rowCount(), 9);
}

TEST_F(TemplateEditor, RenumberKeepsTheListOrder)
{
    auto w = editor(kGroupBasic);
    w->setClassFilter(QStringLiteral("ป.2"));
    w->refresh();
    const QStringList before = listed(w->list(), QStringLiteral("EDCODE"));
    t.set(QStringLiteral("Edu_00"), QStringLiteral("EduSort = EduSort * 10"));
    w->renumber();
    EXPECT_EQ(listed(w->list(), QStringLiteral("EDCODE")), before);
    EXPECT_EQ(listed(w->list(), QStringLiteral("EduSort")).join(QLatin1Char(',')), QStringLiteral("1,2,3,4,5,6,7,8,9"));
}

TEST_F(TemplateEditor, ActivitiesDropAreaAndFullMarkColumns)
{
    auto w = editor(kGroupActivities);
    QStringList fields;
    for (const HeaderColumn &c : w->header()->columns())
        fields << c.field;
    EXPECT_EQ(fields, (QStringList{QStringLiteral("PLLINK"), QStringLiteral("CLASS"), QStringLiteral("EDUSORT"),
                                   QStringLiteral("EDCODE"), QStringLiteral("DEST"), QStringLiteral("EDUNIT")}));
    w->refresh(); // again: the layout stays
    EXPECT_EQ(w->header()->columns().size(), 6);
    EXPECT_EQ(w->grid()->model()->columnCount(), 6);
}

TEST_F(TemplateEditor, ChooserOpensOnTheCodeAndAnswersTheRow)
{
    TemplatePick pick;
    pick.plan = QStringLiteral("0001");
    pick.planName = QStringLiteral("สามัญ");
    pick.group = kGroupBasic;
    pick.caption = QStringLiteral("ประถมศึกษาปีที่ 2");
    pick.classFilter = QStringLiteral("ป.2");
    pick.locateValue = QStringLiteral("ว12");
    answerNextDialog(1, [](QDialog *d) {
        auto *w = static_cast<SubjectTemplateEditor *>(d);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("ประถมศึกษาปีที่ 2"));
        EXPECT_TRUE(w->findChild<QPushButton *>(curriculum::ui::ids::editor::Renew)->isHidden());
        EXPECT_EQ(w->grid()->editTriggers(), QAbstractItemView::NoEditTriggers);
        EXPECT_EQ(w->list().rowCount(), 9);
    });
    const std::optional<TemplateChoice> c = SubjectTemplateEditor::choose(nullptr, t.db, t.c, pick);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->edcode, QStringLiteral("ว12101"));
    EXPECT_EQ(c->cls, QStringLiteral("ป.2"));
    EXPECT_EQ(c->status, QStringLiteral("A"));
    EXPECT_GT(c->unit, 0);
    answerNextDialog(2);
    EXPECT_FALSE(SubjectTemplateEditor::choose(nullptr, t.db, t.c, pick));
}

// The chooser of activities opens on the student's activity found by its name as read on both
// sides: the template's name or the student's, stored before names were read, keeps a zero-width
// space or a no-break space pasted with it. OK answers the row it opened on.
TEST_F(TemplateEditor, ActivityChooserOpensOnTheNameAsRead)
{
    const QString templ = t.c.quoted(QStringLiteral("Edu_00"));
    const QList<QVariantList> rows = t.db.rows(
        QStringLiteral("SELECT rowid, EDCODE, DEST FROM %1 WHERE PLLINK = '0001' AND Class = 'ป.2' AND Status = 'C' "
                       "ORDER BY EduSort")
            .arg(templ));
    ASSERT_GE(rows.size(), 2);
    const QString name = rows[1].value(2).toString(); // not the row the list opens on
    const struct {
        QString stored, asked; // the template's name as stored, the student's
    } cases[] = {{name.left(3) + QStringLiteral("\u200B") + name.mid(3), name},
                 {name, QStringLiteral("\u00A0") + name.left(3) + QStringLiteral("\u200B") + name.mid(3, 2)}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.asked.toStdString());
        t.db.exec(QStringLiteral("UPDATE %1 SET DEST = ? WHERE rowid = ?").arg(templ), {k.stored, rows[1].value(0)});
        TemplatePick pick;
        pick.plan = QStringLiteral("0001");
        pick.group = kGroupActivities;
        pick.classFilter = QStringLiteral("ป.2");
        pick.locateField = QStringLiteral("Dest");
        pick.locateValue = k.asked;
        answerNextDialog(1);
        const std::optional<TemplateChoice> c = SubjectTemplateEditor::choose(nullptr, t.db, t.c, pick);
        ASSERT_TRUE(c);
        EXPECT_EQ(c->edcode, rows[1].value(1).toString());
        EXPECT_EQ(c->dest, k.stored);
    }
}

namespace {

// Types into the cell the grid stands on, or into the editor a refusal opened again on it, and
// presses Enter; then runs what that queued.
void typeIntoCell(::ui::DataGrid *g, const QString &text)
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus || focus == g) {
        EXPECT_TRUE(testsupport::typeAndEnter(text)) << text.toStdString();
    } else {
        testsupport::typeText(focus, text);
        QTest::keyClick(focus, Qt::Key_Return);
    }
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
}

// Shows the subjects editor of the regular plan "0001", telling through `told`.
void showSubjectsOfTheRegularPlan(SubjectTemplateEditor &w, core::FixedPrompter &told)
{
    w.setPrompter(&told);
    w.setGroup(kGroupSubjects);
    w.setPlan(QStringLiteral("0001"), QStringLiteral("สามัญ"));
    w.refresh();
    w.show();
    QApplication::setActiveWindow(&w);
}

// The class, term and code of the first basic subject of plan "0001".
QVariantList firstBasicSubject(CohortDb &d)
{
    return d.db
        .rows(QStringLiteral(
                  "SELECT Class, Term, EDCODE FROM %1 WHERE PLLINK = '0001' AND Status = 'A' ORDER BY rowid LIMIT 1")
                  .arg(d.c.quoted(QStringLiteral("Edu_00"))))
        .value(0);
}

} // namespace

// The subject editor of levels B and C, typed as a registrar types: a letter typed over the
// preset type replaces it; a type the footnote does not list is refused and the row stays
// unsaved; a second subject with a code the class and term already have is told, not saved.
TEST(TemplateEditorKeys, TypeReplacesTakesTheListedCodesAndACodeIsNotSavedTwice)
{
    for (const char *level : {"2", "3"}) {
        CohortDb d{QLatin1String(level)};
        fillEmptyTemplate(d.db, d.c);
        core::FixedPrompter told{true};
        SubjectTemplateEditor w(d.db, d.c);
        showSubjectsOfTheRegularPlan(w, told);
        ::ui::DataGrid *g = w.grid();
        const QString edu00 = d.c.quoted(QStringLiteral("Edu_00"));
        const QVariantList taken = firstBasicSubject(d);
        ASSERT_EQ(taken.size(), 3) << level;
        const int rowsBefore = countSubjectRows(d, QStringLiteral("1 = 1"));

        w.list().append(); // the new row stands on the preset type "A"
        w.list().setValue(QStringLiteral("Class"), taken.at(0));
        w.list().setValue(QStringLiteral("Term"), taken.at(1));
        w.list().setValue(QStringLiteral("EDCODE"), QStringLiteral("ท99901"));
        const int status = g->datasetModel()->columnOf(QStringLiteral("STATUS"));
        ASSERT_GE(status, 0);
        g->setFocus();
        g->setCurrentIndex(g->model()->index(w.list().row(), status));
        const struct {
            const char *typed;
            const char *held;
            bool saved;
        } steps[] = {{"B", "B", true}, {"B", "B", true}, {"AB", "AB", false}, {"ข", "ข", false}, {"b", "B", true}};
        for (const auto &s : steps) {
            told.told.clear();
            typeIntoCell(g, QString::fromUtf8(s.typed));
            EXPECT_EQ(w.list()
                          .value(QStringLiteral("Status"))
                          .toString()
                          .compare(QString::fromUtf8(s.typed), Qt::CaseInsensitive),
                      0)
                << level << " " << s.typed;
            EXPECT_EQ(g->postRow(), s.saved) << level << " " << s.typed;
            if (!s.saved) {
                ASSERT_EQ(told.told.size(), 1) << s.typed;
                EXPECT_TRUE(told.told.first().contains(QStringLiteral("A (รายวิชาพื้นฐาน) หรือ B (รายวิชาเพิ่มเติม)")))
                    << told.told.first().toStdString();
                EXPECT_EQ(d.value(QStringLiteral(
                                      "SELECT count(*) FROM %1 WHERE EDCODE = 'ท99901' AND Status NOT IN ('A', 'B')")
                                      .arg(edu00))
                              .toInt(),
                          0);
            } else {
                EXPECT_EQ(
                    d.value(QStringLiteral("SELECT Status FROM %1 WHERE EDCODE = 'ท99901'").arg(edu00)).toString(),
                    QString::fromUtf8(s.held))
                    << level << " " << s.typed;
            }
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(countSubjectRows(d, QStringLiteral("1 = 1")), rowsBefore + 1);

        // A second subject with a code the class and term already have (the new row is saved
        // as the cursor leaves its first cells; the code is what is refused).
        told.told.clear();
        w.list().append();
        w.list().setValue(QStringLiteral("Class"), taken.at(0));
        w.list().setValue(QStringLiteral("Term"), taken.at(1));
        const int code = g->datasetModel()->columnOf(QStringLiteral("EDCODE"));
        g->setCurrentIndex(g->model()->index(w.list().row(), code));
        typeIntoCell(g, taken.at(2).toString());
        EXPECT_FALSE(g->postRow()) << level;
        ASSERT_EQ(told.told.size(), 1) << level;
        EXPECT_TRUE(told.told.first().contains(QStringLiteral("มีอยู่แล้ว"))) << told.told.first().toStdString();
        EXPECT_EQ(d.value(QStringLiteral("SELECT count(*) FROM %1 WHERE EDCODE = ?").arg(edu00), {taken.at(2)}).toInt(),
                  1)
            << level;
        w.list().cancel();
        w.close();
    }
}

namespace {

// A window that edits a list, opened on a cohort, and its grid.
struct Opened {
    std::unique_ptr<QDialog> window;
    ::ui::DataGrid *grid;
};

// Each window that edits a list with a name column (DEST): its name, its table, how it opens.
struct ListWindow {
    const char *window, *table;
    std::function<Opened(CohortDb &)> open;
};
QList<ListWindow> listWindows(core::FixedPrompter &yes)
{
    return {
        {"plans", "Edu_Plan",
         [](CohortDb &d) {
             auto w = std::make_unique<PlanWindow>(d.db, d.c);
             w->setChooser(false);
             ::ui::DataGrid *g = w->grid();
             return Opened{std::move(w), g};
         }},
        {"learning areas", "Edu_00",
         [&yes](CohortDb &d) {
             auto w = std::make_unique<LearningAreaWindow>(d.db, d.c);
             w->setPrompter(&yes);
             w->setPlan(QStringLiteral("0001"), QStringLiteral("แผนการศึกษา สามัญ"));
             w->openList(planAreasSql(d.c, QStringLiteral("0001")));
             w->setChooser(false);
             w->seedDefaults();
             ::ui::DataGrid *g = w->grid();
             return Opened{std::move(w), g};
         }},
        {"subjects", "Edu_00",
         [&yes](CohortDb &d) {
             fillEmptyTemplate(d.db, d.c);
             auto w = std::make_unique<SubjectTemplateEditor>(d.db, d.c);
             w->setPrompter(&yes);
             w->setGroup(kGroupSubjects);
             w->setPlan(QStringLiteral("0001"), QStringLiteral("สามัญ"));
             w->refresh();
             ::ui::DataGrid *g = w->grid();
             return Opened{std::move(w), g};
         }},
    };
}

// Shows the window and stands its grid, focused, on the name of its first row; false when the
// window did not come up with a row.
bool standOnTheFirstName(const Opened &o)
{
    o.window->show();
    QApplication::setActiveWindow(o.window.get());
    if (!QTest::qWaitForWindowActive(o.window.get()) || o.grid->model()->rowCount() == 0)
        return false;
    o.grid->setFocus();
    o.grid->setCurrentIndex(o.grid->model()->index(0, o.grid->datasetModel()->columnOf(QStringLiteral("DEST"))));
    return true;
}

} // namespace

// A name typed into a cell of a window's list and not yet left, when the registrar closes the
// window (its frame's button, "ออก"): the name is saved with the window, in each window that
// edits a list; one abandoned with Escape first is not.
TEST(EditorWindowKeys, ACellBeingTypedIsSavedWithTheWindowAndAnEscapedOneIsNot)
{
    const QString name = QStringLiteral("วิทยาศาสตร์และคณิตศาสตร์เพื่อความเป็นเลิศทางวิชาการ");
    core::FixedPrompter yes{true};
    const QList<ListWindow> windows = listWindows(yes);
    enum class Close { Frame, Leave, EscapeThenFrame };
    const struct {
        const char *how;
        Close close;
        int saved; // rows holding the typed name afterwards
    } closings[] = {
        {"frame", Close::Frame, 1}, {"ออก", Close::Leave, 1}, {"Escape, then the frame", Close::EscapeThenFrame, 0}};
    for (const auto &win : windows) {
        for (const auto &c : closings) {
            SCOPED_TRACE(std::string(win.window) + ", closed by " + c.how);
            CohortDb d{QStringLiteral("2")};
            Opened o = win.open(d);
            ASSERT_TRUE(standOnTheFirstName(o));
            ::ui::DataGrid *g = o.grid;
            testsupport::typeCharacter(g, name.at(0));
            QWidget *editor = QApplication::focusWidget();
            ASSERT_NE(editor, g);
            testsupport::typeText(editor, name.mid(1));
            if (c.close == Close::EscapeThenFrame) {
                QTest::keyClick(editor, Qt::Key_Escape);
                testsupport::runQueued();
            }
            if (c.close == Close::Leave)
                o.window->done(2);
            else
                o.window->close();
            testsupport::runQueued();
            EXPECT_FALSE(o.window->isVisible());
            o.window.reset();
            EXPECT_EQ(
                d.value(
                     QStringLiteral("SELECT count(*) FROM %1 WHERE DEST = ?").arg(d.c.quoted(QLatin1String(win.table))),
                     {name})
                    .toInt(),
                c.saved);
        }
    }
}

// A plan's, a learning area's and a subject's name pasted into the name cell of its window with a
// zero-width space and a no-break space in it or around it, then Enter and the window closed:
// the database afterwards is the one before with that row's name as a line reads it (the blanks
// around it dropped, a no-break space inside it the ordinary one), and nothing else changed.
TEST(EditorWindowKeys, NamesPastedWithInvisibleBlanksAreStoredAsLines)
{
    core::FixedPrompter yes{true};
    const QList<ListWindow> windows = listWindows(yes);
    const struct {
        QString typed;
        const char *stored;
    } names[] = {
        {QStringLiteral("\u200bภาษาไทยเพื่อการสื่อสาร\u00a0"), "ภาษาไทยเพื่อการสื่อสาร"},
        {QStringLiteral("\ufeffคณิต\u200bศาสตร์\u00a0เพิ่มเติม ๑\u00a0\u200b"), "คณิตศาสตร์ เพิ่มเติม ๑"},
        {QStringLiteral("English\u00a0for Work\u200b"), "English for Work"},
    };
    for (const auto &win : windows) {
        for (const auto &n : names) {
            SCOPED_TRACE(std::string(win.window) + ": " + n.stored);
            CohortDb d{QStringLiteral("2")};
            Opened o = win.open(d);
            ASSERT_TRUE(standOnTheFirstName(o));
            std::unique_ptr<QDialog> &w = o.window;
            ::ui::DataGrid *g = o.grid;
            const QVariant id = g->dataset()->value(QStringLiteral("STD_ID"));
            ASSERT_TRUE(id.isValid());
            const auto before = testsupport::databaseContents(d.db);
            // The row as set by hand to the clean name: what the window must leave.
            QMap<QString, QStringList> expected;
            {
                db::Transaction tx(d.db);
                d.db.exec(
                    QStringLiteral("UPDATE %1 SET DEST = ? WHERE STD_ID = ?").arg(d.c.quoted(QLatin1String(win.table))),
                    {QString::fromUtf8(n.stored), id});
                expected = testsupport::databaseContents(d.db);
                tx.rollback();
            }
            ASSERT_EQ(testsupport::databaseContents(d.db), before);
            typeIntoCell(g, n.typed);
            w->close();
            testsupport::runQueued();
            w.reset();
            const auto after = testsupport::databaseContents(d.db);
            EXPECT_EQ(testsupport::changedTables(expected, after), QStringList());
            EXPECT_EQ(
                d.value(
                     QStringLiteral("SELECT DEST FROM %1 WHERE STD_ID = ?").arg(d.c.quoted(QLatin1String(win.table))),
                     {id})
                    .toString(),
                QString::fromUtf8(n.stored));
        }
    }
}

// A subject code and its credits pasted into the subject editor with invisible blanks around
// them (a zero-width space, a no-break space, a byte-order mark), the credits in Thai digits:
// the code is stored as the registrar sees it, so that a code the class and term already have
// is told and not saved twice, and the credits as the number they are.
TEST(TemplateEditorKeys, CodesAndCreditsPastedWithInvisibleBlanksAreStoredAsRead)
{
    CohortDb d{QStringLiteral("2")};
    fillEmptyTemplate(d.db, d.c);
    core::FixedPrompter told{true};
    SubjectTemplateEditor w(d.db, d.c);
    showSubjectsOfTheRegularPlan(w, told);
    ::ui::DataGrid *g = w.grid();
    const QString edu00 = d.c.quoted(QStringLiteral("Edu_00"));
    const QVariantList taken = firstBasicSubject(d);
    ASSERT_EQ(taken.size(), 3);
    const int code = g->datasetModel()->columnOf(QStringLiteral("EDCODE"));
    const int unit = g->datasetModel()->columnOf(QStringLiteral("EDUNIT"));
    const struct {
        QString code, unit;
        bool saved;
        const char *stored;
    } cases[] = {
        {QStringLiteral("ท99902\u200b"), QStringLiteral("๑.๕\u00a0"), true, "ท99902"},
        {QStringLiteral("\u00a0ง99903"), QStringLiteral("\ufeff0.5"), true, "ง99903"},
        {QStringLiteral("\ufeff") + taken.at(2).toString() + QStringLiteral("\u200b"), QStringLiteral("1"), false, ""},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.code.toStdString());
        told.told.clear();
        const int before = d.value(QStringLiteral("SELECT count(*) FROM %1").arg(edu00)).toInt();
        w.list().append();
        w.list().setValue(QStringLiteral("Class"), taken.at(0));
        w.list().setValue(QStringLiteral("Term"), taken.at(1));
        g->setFocus();
        g->setCurrentIndex(g->model()->index(w.list().row(), code));
        typeIntoCell(g, k.code);
        if (k.saved) { // a refused code keeps its cell's editor open
            g->setCurrentIndex(g->model()->index(w.list().row(), unit));
            typeIntoCell(g, k.unit);
        }
        EXPECT_EQ(g->postRow(), k.saved);
        if (k.saved) {
            EXPECT_TRUE(told.told.isEmpty()) << told.told.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(
                d.db.rows(QStringLiteral("SELECT EDCODE, EDUNIT FROM %1 WHERE STD_ID = (SELECT max(STD_ID) FROM %1)")
                              .arg(edu00)),
                QList<QVariantList>({{QString::fromUtf8(k.stored), k.unit.contains(QStringLiteral("๕")) ? 1.5 : 0.5}}));
        } else {
            ASSERT_EQ(told.told.size(), 1);
            EXPECT_TRUE(told.told.first().contains(QStringLiteral("มีอยู่แล้ว"))) << told.told.first().toStdString();
            w.list().cancel();
            // The row left without its code (saved as the cursor left its first cells) is the
            // only one added: the code stays once in the class and term.
            EXPECT_EQ(
                d.value(QStringLiteral("SELECT count(*) FROM %1 WHERE instr(EDCODE, ?) > 0").arg(edu00), {taken.at(2)})
                    .toInt(),
                1);
        }
        EXPECT_EQ(d.value(QStringLiteral("SELECT count(*) FROM %1").arg(edu00)).toInt(), before + 1);
    }
    w.close();
}
