// The curriculum commands on an opened class window: the grade-entry menus, the editor openers
// and the commands of "เปลี่ยน".
#include "curriculum/ui/CurriculumCommands.h"
#include "classwin/ClassWindowIds.h"
#include "classwin/MainWindowHost.h"
#include "classwin/ui/ClassWindow.h"
#include "core/Feedback.h"
#include "curriculum/DefaultCatalogue.h"
#include "curriculum/GradeMenus.h"
#include "curriculum/ui/CurriculumIds.h"
#include "curriculum/ui/ReapplyDialog.h"
#include "curriculum/ui/SubjectTemplateEditor.h"
#include "school/TableEngine.h"
#include "shell/YearChoice.h"
#include "shell/ui/MainWindow.h"
#include "support/DatabaseContents.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace classwin;
using curriculum::ui::attachCurriculumCommands;
using curriculum::ui::rebuildGradeMenus;
using testsupport::answerNextDialog;

namespace {

// The class window with the curriculum commands attached.
struct Main : MainWindowHost<core::FixedPrompter> {
    Main() : MainWindowHost(QStringLiteral("2567")) {}
    ClassWindow *open(const QString &cls)
    {
        ClassWindow *cw = MainWindowHost::open(cls);
        if (cw)
            attachCurriculumCommands(*cw);
        return cw;
    }
};

QStringList captions(QMenu *m)
{
    QStringList out;
    for (QAction *a : m->actions())
        out << a->text();
    return out;
}


} // namespace

TEST(CurriculumCommands, LevelAGradeMenusListEachCodeOncePerClass)
{
    Main t;
    ClassWindow *w = t.open(QStringLiteral("ป.6"));
    ASSERT_NE(w, nullptr);
    QMenu *root = w->menu(classwin::ids::GradeEntryMenuA);
    ASSERT_NE(root, nullptr);
    QStringList parents;
    for (QAction *a : root->actions())
        parents << a->objectName();
    EXPECT_EQ(parents, (QStringList{QStringLiteral("N061"), QStringLiteral("N051"), QStringLiteral("N041"), QStringLiteral("N031"),
                                    QStringLiteral("N021"), QStringLiteral("N011")}));
    QMenu *p3 = root->findChild<QMenu *>(curriculum::gradeMenuName(w->cohort(), 3));
    ASSERT_NE(p3, nullptr);
    const QStringList items = captions(p3);
    EXPECT_EQ(items.size(), 11); // nine basic subjects, then the two additional ones
    EXPECT_EQ(items.first(), QStringLiteral("ท13101 ภาษาไทย"));
    EXPECT_EQ(QSet<QString>(items.begin(), items.end()).size(), items.size());
    EXPECT_TRUE(items.last().startsWith(QStringLiteral("ส132")));
    // Building again replaces the items.
    rebuildGradeMenus(*w);
    EXPECT_EQ(captions(root->findChild<QMenu *>(curriculum::gradeMenuName(w->cohort(), 3))).size(), 11);
    EXPECT_EQ(root->actions().size(), 6);
}

TEST(CurriculumCommands, LevelBMenusAndTheEditorOpeners)
{
    Main t;
    ClassWindow *w = t.open(QStringLiteral("ม.2"));
    ASSERT_NE(w, nullptr);
    QMenu *first = w->menu(classwin::ids::GradeEntryMenu)->findChild<QMenu *>(curriculum::gradeMenuName(w->cohort(), 1, 1));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->title(), QStringLiteral("ม.1 เทอม 1"));
    ASSERT_FALSE(first->actions().isEmpty());
    EXPECT_TRUE(first->actions().first()->text().contains(QLatin1Char('-')));

    // One plan: the subjects editor opens at once, for both kinds of subject, every class.
    answerNextDialog(2, [](QDialog *d) {
        auto *e = qobject_cast<curriculum::ui::SubjectTemplateEditor *>(d);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->windowTitle(), QStringLiteral("รายวิชาพื้นฐาน/รายวิชาเพิ่มเติม"));
        EXPECT_EQ(e->group(), curriculum::kGroupSubjects);
        EXPECT_EQ(e->findChild<QLabel *>(curriculum::ui::ids::editor::PlanName)->text(), QStringLiteral("แผนการศึกษา สามัญ"));
        EXPECT_TRUE(e->findChild<QPushButton *>(curriculum::ui::ids::editor::Choose)->isHidden());
        EXPECT_GT(e->list().rowCount(), 0);
    });
    const curriculum::Cohort c = w->cohort();
    ASSERT_TRUE(w->action(curriculum::ui::ids::SubjectsItem.of(c))->isEnabled());
    w->action(curriculum::ui::ids::SubjectsItem.of(c))->trigger();
    EXPECT_FALSE(w->action(curriculum::ui::ids::SubjectOrderItem.of(c))->isEnabled()); // level B shows the order item only
    EXPECT_FALSE(w->action(curriculum::ui::ids::ReapplyAdditionalItem.of(c))->isVisible());
}

TEST(CurriculumCommands, ReapplyFromTheDialogAndNamesFromTheTemplate)
{
    Main t;
    ClassWindow *w = t.open(QStringLiteral("ป.1"));
    ASSERT_NE(w, nullptr);
    db::Database &db = t.db();
    const QString student = w->cohort().table(QStringLiteral("Student"));
    db.exec(QStringLiteral("INSERT INTO %1 (SCLINK, STATUS, PLLINK) VALUES ('00001', 'นักเรียน', '0001')").arg(db::quoteIdent(student)));
    const QString edu1 = db::quoteIdent(w->cohort().table(QStringLiteral("Edu_1C")));

    // Activities of ป.1 with "ผ": the "ทั้งหมด" box ticks the six rows.
    answerNextDialog(QDialog::Accepted, [](QDialog *d) {
        auto *r = qobject_cast<curriculum::ui::ReapplyDialog *>(d);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->windowTitle(), QStringLiteral("เปลี่ยน รายวิชากิจกรรมพัฒนาผู้เรียน จากค่าเริ่มต้นให้นักเรียนทุกคน"));
        EXPECT_FALSE(r->box(13)->isHidden());
        r->box(19)->click();
        EXPECT_TRUE(r->box(6)->isChecked());
        r->box(13)->setChecked(true);
    });
    w->action(curriculum::ui::ids::ReapplyActivitiesItem.of(w->cohort()))->trigger();
    EXPECT_GT(db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE SCLINK = '00001' AND GP = 'ผ'").arg(edu1)).toInt(), 0);

    // Cancel changes nothing.
    const int rows = db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(edu1)).toInt();
    db.exec(QStringLiteral("DELETE FROM %1").arg(edu1));
    answerNextDialog(QDialog::Rejected);
    w->action(curriculum::ui::ids::ReapplyActivitiesItem.of(w->cohort()))->trigger();
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(edu1)).toInt(), 0);
    EXPECT_GT(rows, 0);

    // Names: every subject row takes its template name.
    const QString edu1a = db::quoteIdent(w->cohort().table(QStringLiteral("Edu_1A")));
    db.exec(QStringLiteral("INSERT INTO %1 (SCLINK, PLLINK, Status, EDCODE, DEST) VALUES ('00001', '0001', 'A', 'ท11101', 'เก่า')").arg(edu1a));
    w->action(curriculum::ui::ids::SubjectNamesItem.of(w->cohort()))->trigger();
    EXPECT_EQ(t.prompter.asked.last(), QStringLiteral("ต้องการ เปลี่ยน ชื่อรายวิชาให้เหมือนโครงสร้าง "));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT DEST FROM %1").arg(edu1a)).toString(), QStringLiteral("ภาษาไทย"));
}

// A template's name stored before names were read as lines keeps the blanks pasted with it (a
// zero-width space inside, a no-break space after): the command that gives the students' subjects
// their names from the template gives it as read, at level A over the name held, at level B into
// an empty one. The rows are joined on their codes as stored (a code kept with a blank after it on
// both sides still joins). The template keeps its name as stored; nothing else changes.
TEST(CurriculumCommands, NamesFromTheTemplateAreGivenAsRead)
{
    const struct {
        const char *cls, *table, *code, *stored, *held; // the template's code, as both sides store it
    } cases[] = {{"ป.1", "Edu_1A", "ท11101", "ท11101", "เก่า"},
                 {"ม.1", "Edu_1A1", "ท21101", "ท21101", ""},
                 {"ป.1", "Edu_1A", "ท11101", "ท11101 ", "เก่า"}};
    for (const auto &k : cases) {
        SCOPED_TRACE(std::string(k.cls) + " " + k.stored);
        Main t;
        ClassWindow *w = t.open(QString::fromUtf8(k.cls));
        ASSERT_NE(w, nullptr);
        db::Database &db = t.db();
        const QString code = QString::fromUtf8(k.stored);
        const QString student = db::quoteIdent(w->cohort().table(QStringLiteral("Student")));
        db.exec(
            QStringLiteral("INSERT INTO %1 (SCLINK, STATUS, PLLINK) VALUES ('00001', 'นักเรียน', '0001')").arg(student));
        const QString templ = db::quoteIdent(w->cohort().table(QStringLiteral("Edu_00")));
        ASSERT_GT(db.exec(QStringLiteral("UPDATE %1 SET DEST = ?, EDCODE = ? WHERE EDCODE = ?").arg(templ),
                          {QStringLiteral("ภาษา\u200Bไทย\u00A0"), code, QString::fromUtf8(k.code)}),
                  0);
        const QString table = w->cohort().table(QLatin1String(k.table));
        db.exec(QStringLiteral("INSERT INTO %1 (SCLINK, PLLINK, Class, Term, Status, EDCODE, DEST) "
                               "VALUES ('00001', '0001', ?, '1', 'A', ?, ?)")
                    .arg(db::quoteIdent(table)),
                {w->cohort().classText(1), code, QString::fromUtf8(k.held)});
        const auto before = testsupport::databaseContents(db);
        w->action(curriculum::ui::ids::SubjectNamesItem.of(w->cohort()))->trigger();
        EXPECT_EQ(t.prompter.asked.last(), QStringLiteral("ต้องการ เปลี่ยน ชื่อรายวิชาให้เหมือนโครงสร้าง "));
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT DEST FROM %1").arg(db::quoteIdent(table))).toString(),
                  QStringLiteral("ภาษาไทย"));
        EXPECT_EQ(testsupport::changedTables(before, testsupport::databaseContents(db)),
                  QStringList{table + QStringLiteral(" -1 +1")});
    }
}

TEST(CurriculumCommands, ReapplyWithNothingTickedLeavesTheDatabaseByteIdentical)
{
    // Students with stored averages and no class years (a computation would empty them): OK in
    // the dialog with no row ticked changes not one byte of the database file.
    Main t;
    ClassWindow *w = t.open(QStringLiteral("ม.1"));
    ASSERT_NE(w, nullptr);
    db::Database &db = t.db();
    const QString student = db::quoteIdent(w->cohort().table(QStringLiteral("Student")));
    for (const char *key : {"00001", "00002"})
        db.exec(QStringLiteral("INSERT INTO %1 (SCLINK, STATUS, PLLINK, LETGP, LETUNIT) VALUES (?, 'นักเรียน', '0001', 3.25, 12)")
                    .arg(student),
                {QLatin1String(key)});
    const QString edu = db::quoteIdent(w->cohort().table(QStringLiteral("Edu_1A1")));
    db.exec(QStringLiteral("INSERT INTO %1 (SCLINK, PLLINK, Class, Term, Status, EDCODE, DEST, EDUNIT, GP) "
                           "VALUES ('00001', '0001', 'ม.1', '1', 'A', 'ค999', 'วิชาเก่า', 1, '4')")
                .arg(edu));
    // The list passes over each student once, so that he has the detail rows it keeps.
    w->students().refresh();
    for (int r = 0; r < w->students().rowCount(); ++r)
        w->students().setRow(r);
    t.prompter.asked.clear(); // what opening the class asked
    QFile file(db.path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    for (const auto &item : {curriculum::ui::ids::ReapplyBasicItem, curriculum::ui::ids::ReapplyActivitiesItem}) {
        bool shown = false;
        answerNextDialog(QDialog::Accepted, [&shown](QDialog *d) { shown = qobject_cast<curriculum::ui::ReapplyDialog *>(d); });
        w->action(item.of(w->cohort()))->trigger();
        EXPECT_TRUE(shown);
    }
    EXPECT_TRUE(t.prompter.asked.isEmpty()) << t.prompter.asked.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll() == before);
    EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("SELECT LETGP FROM %1 WHERE SCLINK = '00002'").arg(student)).toDouble(), 3.25);
}
