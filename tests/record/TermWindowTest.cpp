// The record window of levels B and C offscreen, the score window of every level, and the
// remark editor opened over pending edits.
#include "RecordFixture.h"

#include "curriculum/GradePoints.h"
#include "curriculum/ui/GridParts.h"
#include "record/RecordMenus.h"
#include "record/RecordWindowIds.h"
#include "record/ui/ChoiceDialog.h"
#include "record/ui/ChoiceDialogIds.h"
#include "record/ui/RecordGrid.h"
#include "record/ui/RecordWindow.h"
#include "record/ui/ScoreWindow.h"
#include "record/ui/ScoreWindowIds.h"
#include "school/Settings.h"
#include "support/DatabaseContents.h"
#include "support/GridKeys.h"
#include "ui/ScreenFit.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QPushButton>
#include <QBuffer>
#include <QPainter>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace record;
namespace ids = record::recordwindow;

namespace {

// Opens the record window of one class on student 00001 and waits until it is active. Tests drive
// it through c() and enter(), and check the keyboard through focus(). value() asks the database
// instead of the window, so an expectation on it proves that an edit was stored and not merely
// shown. Each test, or each round of a loop over classes, builds its own instance, so changes made
// in one round do not reach the next through the window.
struct TermWindow : recordtest::Fixture {
    std::unique_ptr<RecordWindow> win;
    explicit TermWindow(const char *classText, const QString &year = recordtest::Year) : Fixture(QString::fromUtf8(classText), year)
    {
        // The student is located before the window is built, and prepare() runs before show(), so
        // the first thing shown is already the record of 00001. Tests that count rows or read
        // names straight after construction rely on this order.
        cw->locateStudent(QStringLiteral("00001"));
        win = std::make_unique<RecordWindow>(*cw);
        win->prepare();
        win->show();
        // QApplication::focusWidget() returns null while no window of the program is active, so
        // every focus check depends on this wait. A constructor cannot hold a fatal ASSERT, so a
        // failed activation is only recorded here and the test runs on.
        QApplication::setActiveWindow(win.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(win.get()));
    }
    ~TermWindow()
    {
        // A window still open is closed through its own reject(), while the fixture's database and
        // class window are alive. One already closed by the test is left alone.
        if (win && win->isVisible())
            win->reject();
        // Destroyed here explicitly, ahead of everything in the base class, because the window was
        // built on *cw and must not outlive it.
        win.reset();
    }
    QWidget *c(const QString &name) { return win->control(name); }
    QWidget *focus() const { return QApplication::focusWidget(); }
    void enter(QWidget *w) { QTest::keyClick(w, Qt::Key_Return); }
    QVariant value(const char *suffix, const QString &column, const QString &where)
    {
        // Only the table name is quoted. The column and the condition go into the statement as
        // written, which lets callers pass an expression such as count(*) as the column, or "1" as
        // the condition to take in every row. Any quotes needed in a condition are the caller's
        // business.
        return scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(column, db::quoteIdent(table(suffix)), where));
    }
};

// Enters a value into a cell of the first row as the cell's editor does, then leaves the
// column for the next one.
void typeCell(RecordGrid *g, int column, const QString &text)
{
    // Works on the first row only and needs a column to the right of the one given, because moving
    // there is what makes the grid treat the value as entered. Without that move the value would
    // stay an open edit, and totals worked out on leaving the column would not be checked.
    const QModelIndex cell = g->model()->index(0, column);
    g->setCurrentIndex(cell);
    // A failed ASSERT returns from this helper alone. The calling test carries on, so a refused
    // value shows up both here and in the expectations that follow.
    ASSERT_TRUE(g->model()->setData(cell, text, Qt::EditRole));
    g->setCurrentIndex(g->model()->index(0, column + 1));
    QCoreApplication::processEvents();
}

} // namespace

TEST(TermWindow, OpensTheLevelsFormOnTheStudent)
{
    // One class from each of the two levels: the caption and the heading differ, while the row and
    // column counts below are expected to be the same for both.
    const struct {
        const char *cls, *caption, *head;
    } cases[] = {{"ม.2", "มัธยมศึกษาตอนต้น", "ปพ.1 : บ"}, {"ม.5", "มัธยมศึกษาตอนปลาย", "ปพ.1 : พ"}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.cls);
        TermWindow f(k.cls);
        EXPECT_EQ(f.win->windowTitle(), QString::fromUtf8(k.caption));
        EXPECT_EQ(f.win->page(), 0);
        EXPECT_EQ(f.focus(), f.c(ids::FrontBookBox));
        EXPECT_EQ(static_cast<QLineEdit *>(f.c(ids::FirstNameBox))->text(), QStringLiteral("สมชาย"));
        EXPECT_EQ(f.win->grid(1)->model()->rowCount(), 3);
        EXPECT_EQ(f.win->grid(1)->model()->columnCount(), 7);
        EXPECT_EQ(f.win->grid(2)->model()->rowCount(), 1);
        EXPECT_EQ(f.win->grid(13)->model()->rowCount(), 2);
        EXPECT_EQ(f.win->grid(20)->model()->rowCount(), 3);
        bool headShown = false;
        // The heading is looked for by its text among all labels of the window, so the check does
        // not depend on the label's name or on its place in the layout.
        for (QLabel *l : f.win->findChildren<QLabel *>())
            headShown = headShown || l->text() == QString::fromUtf8(k.head);
        EXPECT_TRUE(headShown);
    }
}

TEST(TermWindow, EnterWalksParticularsGridsAndPagesToTheNextStudent)
{
    for (const char *cls : {"ม.2", "ม.5"}) {
        SCOPED_TRACE(cls);
        TermWindow f(cls);
        // The walk is checked at its joints and not at every field: first box to second, last
        // particulars box to first grid, grid to grid, page to page, and last field to next
        // student. Setting the focus by hand jumps over the fields between two joints.
        f.enter(f.c(ids::FrontBookBox));
        EXPECT_EQ(f.focus(), f.c(ids::FrontNumberBox));
        f.c(ids::MotherSurnameBox)->setFocus();
        f.enter(f.c(ids::MotherSurnameBox));
        RecordGrid *g1 = f.win->grid(1);
        EXPECT_EQ(f.focus(), g1);
        // Along the row to the grade, then down over the subject without credits.
        for (int i = 0; i < 6; ++i)
            QTest::keyClick(g1, Qt::Key_Return);
        // Six Enters take the cursor from column 0 to column 6, the last of the seven. The seventh
        // goes down instead of right and lands on row 2, because row 1 holds the subject without
        // credits. The eighth finds no further row and leaves the grid.
        EXPECT_EQ(g1->currentIndex().column(), 6);
        EXPECT_EQ(g1->currentIndex().row(), 0);
        QTest::keyClick(g1, Qt::Key_Return);
        EXPECT_EQ(g1->currentIndex().row(), 2);
        // Past the last row: term 2 of the same class.
        QTest::keyClick(g1, Qt::Key_Return);
        // Grid 2 lies on the second sub-page, counted from 0, so the focus check alone would not
        // be enough: the walk must also have turned the sub-page to bring that grid into view.
        EXPECT_EQ(f.focus(), f.win->grid(2));
        EXPECT_EQ(f.win->subPage(), 1);
        // Then the empty grids of the other classes, and the back page's activities.
        for (int n = 2; n <= 6; ++n)
            QTest::keyClick(f.win->grid(n), Qt::Key_Return);
        // Each key in the loop above is sent straight to grid n, whatever holds the focus, so the
        // single steps are not verified. What is verified is the end: Enter on grid 6 must turn to
        // the back page and give grid 13 the keyboard.
        EXPECT_EQ(f.win->page(), 1);
        EXPECT_EQ(f.focus(), f.win->grid(13));
        for (int n = 13; n <= 18; ++n)
            QTest::keyClick(f.win->grid(n), Qt::Key_Return);
        // Grids 13 to 18 are passed with one Enter each, and the last of them hands over to the
        // first box after the activities. The same caution holds as for the grids before: only the
        // final focus is checked.
        EXPECT_EQ(f.focus(), f.c("LEAUNIT"));
        f.enter(f.c("LEAUNIT"));
        EXPECT_EQ(f.focus(), f.c("LEAPASS"));
        // The last field: the next student after the question.
        f.prompter.asked.clear();
        // The recorded questions were emptied just before, so the list compared below can hold
        // only what this one Enter asked. Comparing the whole list also catches a question asked
        // twice.
        f.c(ids::LeavingReasonBox)->setFocus();
        f.enter(f.c(ids::LeavingReasonBox));
        EXPECT_EQ(f.prompter.asked, QStringList{NextStudentQuestion});
        EXPECT_EQ(f.cw->students().field(QStringLiteral("SCLINK")).asString(), QStringLiteral("00002"));
        // The walk for the next student starts in the second box, whereas a newly opened window
        // starts in the first one, FrontBookBox. The two starting points are meant to differ.
        EXPECT_EQ(f.focus(), f.c(ids::FrontNumberBox));
        // On the last student Enter asks to add one.
        f.cw->students().last();
        // The table holds three students at this point, so the count of 4 at the end proves that
        // the question was answered with yes and that a new row was really written.
        f.prompter.asked.clear();
        f.c(ids::LeavingReasonBox)->setFocus();
        f.enter(f.c(ids::LeavingReasonBox));
        EXPECT_EQ(f.prompter.asked, QStringList{AddStudentQuestion});
        EXPECT_EQ(f.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(db::quoteIdent(f.table("Student")))).toInt(), 4);
    }
}

TEST(TermWindow, ScoreWindowStoresTotalGradeAndAverageOnLeavingTheColumn)
{
    for (const char *cls : {"ม.2", "ม.5"}) {
        SCOPED_TRACE(cls);
        // The score window is built on the record window and not on the database, so both work on
        // the same tables. It is declared after the fixture and therefore destroyed before it,
        // which keeps the window it refers to alive.
        TermWindow f(cls);
        ScoreWindow scores(*f.win);
        scores.show();
        QApplication::setActiveWindow(&scores);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&scores));
        EXPECT_EQ(scores.viewOf(), 1);
        // Buttons count from 0 and views from 1, with two terms to a class. Button 0 is view 1,
        // button 1 is view 2, and button 2 is the first term of the second class, view 3. The
        // choose(2) further down expects exactly that.
        EXPECT_EQ(scores.choiceButton(2)->text(), f.cw->cohort().classText(2) + QStringLiteral(" เทอม 1"));
        RecordGrid *g = scores.grid();
        g->setFocus();
        // Full marks 20, 30, 50 and scores 18, 27, 40 on the first subject.
        const struct {
            int column;
            const char *text;
        } cells[] = {{5, "20"}, {6, "18"}, {7, "30"}, {8, "27"}, {9, "50"}, {10, "40"}};
        // Full marks and scores alternate from column 5 on, so each typeCell() leaves its column
        // towards the next one to be typed, and the last one leaves column 10 for column 11. The
        // total 18 + 27 + 40 = 85 of 100 earns grade 4.
        for (const auto &cell : cells)
            typeCell(g, cell.column, QLatin1String(cell.text));
        const QString where = QStringLiteral("EDCODE = 'ท21101' AND SCLINK = '00001'");
        EXPECT_DOUBLE_EQ(f.value("Edu_1A1", QStringLiteral("SYT"), where).toDouble(), 85);
        EXPECT_EQ(f.value("Edu_1A1", QStringLiteral("GP"), where).toString(), QStringLiteral("4"));
        // The student's average was computed (grades 4, 2 and 3 over 1.5, 1.5 and 1 credits).
        EXPECT_DOUBLE_EQ(f.scalar(QStringLiteral("SELECT LETGP FROM %1 WHERE SCLINK = '00001'").arg(db::quoteIdent(f.table("Student"))))
                             .toDouble(),
                         3.0);
        // Enter in the learning-area column goes to the kind and the code, then down over the
        // subject without credits.
        g->setCurrentIndex(g->model()->index(0, 0));
        QTest::keyClick(g, Qt::Key_Return);
        // From column 0 Enter goes right to column 1 and then to column 2. The third Enter keeps
        // column 2 and goes down, from row 0 to row 2, so the downward walk here starts at the
        // code and not at the last column as in the record window.
        EXPECT_EQ(g->currentIndex().column(), 1);
        QTest::keyClick(g, Qt::Key_Return);
        QTest::keyClick(g, Qt::Key_Return);
        EXPECT_EQ(g->currentIndex().row(), 2);
        EXPECT_EQ(g->currentIndex().column(), 2);
        // Another class-term shows that view of the record window.
        scores.choose(2);
        EXPECT_EQ(scores.viewOf(), 3);
        // The address is compared, not the contents: the score window must show the very dataset
        // the record window holds for view 3. A copy with equal rows would let the two windows
        // drift apart.
        EXPECT_EQ(g->dataset(), &f.win->data().table(3));
        scores.reject();
    }
}

namespace {

// Types into a cell through its editor and leaves it with a key, as the keyboard does.
void typeThroughEditor(RecordGrid *g, int column, const QString &text, int key)
{
    // Unlike typeCell(), which sets the value on the model, this opens the real editor, so the
    // delegate's reading of the text, the commit and the closing of the editor all take part. Use
    // it where a refusal or the spelling of the digits matters.
    const QModelIndex cell = g->model()->index(0, column);
    g->setCurrentIndex(cell);
    g->edit(cell);
    // For a cell being edited, indexWidget() returns the open editor. A null here means that the
    // cell cannot be edited or that its editor is not a line edit.
    auto *editor = qobject_cast<QLineEdit *>(g->indexWidget(cell));
    ASSERT_NE(editor, nullptr);
    // With the old text selected, the first character typed replaces it. Otherwise "40" typed into
    // a cell that holds 150 would be joined to the old digits.
    editor->selectAll();
    recordtest::typeText(editor, text); // Thai digits too, as a Thai keyboard sends them
    QTest::keyClick(editor, Qt::Key(key));
    // A refusal is told through the event queue, after the key has been handled. Without this wait
    // a caller would count the messages before the message has arrived.
    QTest::qWait(50); // the queued refusal
}

// Shows the score window active on the class-term or grade chosen (-1: the first) and gives its
// grid the keyboard.
RecordGrid *showScores(ScoreWindow &scores, int choice)
{
    // Callers receive the grid with the keyboard but with no particular cell chosen.
    // typeThroughEditor() chooses its own cell; a test that presses keys directly must set the
    // current index first.
    scores.show();
    QApplication::setActiveWindow(&scores);
    // The helper returns a value, so a fatal ASSERT cannot be used in it. A window that does not
    // become active is recorded as a failure and the grid is returned all the same.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&scores));
    // The class-term is chosen before the grid is asked for, so the pointer returned belongs to
    // what is on show after the choice.
    if (choice >= 0)
        scores.choose(choice);
    RecordGrid *g = scores.grid();
    g->setFocus();
    return g;
}

} // namespace

TEST(ScoreWindow, AScoreAboveItsFullMarkIsRefusedOnceAndTheCorrectionIsSaved)
{
    for (const char *cls : {"ม.2", "ม.5"}) {
        SCOPED_TRACE(cls);
        TermWindow f(cls);
        // The full marks are written past the window, 50 + 30 + 20 = 100, so that column 6, SYP,
        // has a bound of 50 to be refused against without typing it first.
        f.db().exec(QStringLiteral("UPDATE %1 SET SYT1 = 50, SYT2 = 30, SYT3 = 20 WHERE SCLINK = '00001' AND EDCODE = 'ท21101'")
                        .arg(db::quoteIdent(f.table("Edu_1A1"))));
        // The dataset was loaded before the UPDATE and knows nothing of it. Without the refresh
        // the grid would check the scores against the old full marks.
        f.win->data().table(1).refresh();
        ScoreWindow scores(*f.win);
        scores.show();
        QApplication::setActiveWindow(&scores);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&scores));
        RecordGrid *g = scores.grid();
        g->setFocus();
        f.prompter.told.clear();
        // Collects Qt's warnings from here to the end of the round. The last expectation looks for
        // "commitData", the function Qt names when it is handed an editor that no longer belongs
        // to the view, as can happen when a refusal closes or reopens an editor in mid-commit.
        testsupport::QtWarnings warnings;
        // SYP over its 50, and below 0, the same way.
        const struct {
            // Both values are tried with Tab and with Enter, because the two keys leave an editor
            // by different paths. That makes four refusals, each followed by its correction.
            const char *typed;
            const char *told;
        } refused[] = {{"150", "วิชา ท21101 ภาษาไทย เกินคะแนนเต็ม 50"},
                       {"-5", "คะแนน SYP \"-5\" ไม่ถูกต้อง: คะแนน -5 ติดลบ คะแนนต้องไม่ต่ำกว่า 0"}};
        for (const auto &r : refused)
            for (const int key : {int(Qt::Key_Tab), int(Qt::Key_Return)}) {
                SCOPED_TRACE(key);
                SCOPED_TRACE(r.typed);
                f.prompter.told.clear();
                typeThroughEditor(g, 6, QLatin1String(r.typed), key);
                // Exactly one message is required. Leaving a cell can commit its value more than
                // once, by the key and again by the loss of focus, and each further commit of a
                // refused value would tell the registrar again.
                ASSERT_EQ(f.prompter.told.size(), 1) << f.prompter.told.join(QLatin1Char('\n')).toStdString();
                EXPECT_TRUE(f.prompter.told[0].contains(QString::fromUtf8(r.told))) << f.prompter.told[0].toStdString();
                // A refused value must leave the stored score as it was. In the first round, "150"
                // with Tab, nothing has been stored yet and the score reads as 0. In the three
                // rounds after it the score is the 40 saved by the correction before. Neither 150
                // nor -5 may appear.
                EXPECT_DOUBLE_EQ(
                    f.value("Edu_1A1", QStringLiteral("SYP"), QStringLiteral("SCLINK = '00001' AND EDCODE = 'ท21101'"))
                        .toDouble(),
                    &r == refused && key == Qt::Key_Tab ? 0 : 40);
                typeThroughEditor(g, 6, QStringLiteral("40"), key); // corrected: saved, nothing told
                // The count still stands at 1 from the refusal, since the messages are not cleared
                // before the correction. A 2 would mean that 40, which is within 50, had been
                // refused as well, or that the old refusal was told late.
                EXPECT_EQ(f.prompter.told.size(), 1) << f.prompter.told.join(QLatin1Char('\n')).toStdString();
                EXPECT_DOUBLE_EQ(
                    f.value("Edu_1A1", QStringLiteral("SYP"), QStringLiteral("SCLINK = '00001' AND EDCODE = 'ท21101'"))
                        .toDouble(),
                    40);
            }
        EXPECT_TRUE(warnings.list.filter(QStringLiteral("commitData")).isEmpty()) << warnings.list.join(QLatin1Char('\n')).toStdString();
        scores.reject();
    }
}

// A column of scores typed with Enter after each, as a registrar types them, at every level: each
// score lands on its own subject, the cursor goes down one subject with credits at a time (the
// one without is passed over), and Qt is never handed an editor the grid has let go.
// Full marks and scores typed with keys into the score window of every level: a full mark below
// 0 is refused with the score checks' message and nothing of it is stored; Thai digits are the
// numbers they are.
TEST(ScoreWindow, NegativeFullMarksAreRefusedAndThaiDigitsLandAtEveryLevel)
{
    // The columns are numbered per level because the grids differ: at ป.6 the first full mark, its
    // score and the second full mark are columns 3, 4 and 5, at the other two levels columns 5, 6
    // and 7. The score column also has another name, SY1 against SYP.
    const struct {
        const char *cls, *table, *code;
        int choice;                   // the class-term or grade chosen, -1 for the first
        int full1, full2, score;      // columns: two full marks of one term and the first score
        const char *full2Column, *scoreColumn;
    } cases[] = {{"ป.6", "Edu_4A", "ท14101", 3, 3, 5, 4, "SYT2", "SY1"},
                 {"ม.2", "Edu_1A1", "ท21101", -1, 5, 7, 6, "SYT2", "SYP"},
                 {"ม.5", "Edu_1A1", "ท21101", -1, 5, 7, 6, "SYT2", "SYP"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cls);
        TermWindow f(c.cls);
        ScoreWindow scores(*f.win);
        RecordGrid *g = showScores(scores, c.choice);
        const QString where = QStringLiteral("SCLINK = '00001' AND EDCODE = '%1'").arg(QString::fromUtf8(c.code));
        const auto stored = [&](const char *column) { return f.value(c.table, QLatin1String(column), where); };
        // The second full mark is read before anything is typed and compared later as it was, so
        // the test needs no assumption about what the fixture put there.
        const QVariant before = stored(c.full2Column);
        f.prompter.told.clear();
        // The first full mark is valid and must pass in silence. The message counted after the
        // next entry can then belong only to the -20.
        typeThroughEditor(g, c.full1, QStringLiteral("20"), Qt::Key_Return);
        typeThroughEditor(g, c.full2, QStringLiteral("-20"), Qt::Key_Return);
        ASSERT_EQ(f.prompter.told.size(), 1) << f.prompter.told.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(f.prompter.told[0].contains(QStringLiteral("\"-20\" ไม่ถูกต้อง: คะแนนเต็ม -20 ติดลบ คะแนนเต็มต้องไม่ต่ำกว่า 0")))
            << f.prompter.told[0].toStdString();
        EXPECT_EQ(stored(c.full2Column), before);
        // The same cell is typed again with a valid value in Thai digits, 20 and then a score of
        // 15. The message count must stay at 1, and the numbers are read back as 20 and 15, which
        // shows that the digits were stored as numbers.
        typeThroughEditor(g, c.full2, QStringLiteral("๒๐"), Qt::Key_Return);
        typeThroughEditor(g, c.score, QStringLiteral("๑๕"), Qt::Key_Return);
        EXPECT_EQ(f.prompter.told.size(), 1) << f.prompter.told.join(QLatin1Char('\n')).toStdString();
        EXPECT_DOUBLE_EQ(stored("SYT1").toDouble(), 20);
        EXPECT_DOUBLE_EQ(stored(c.full2Column).toDouble(), 20);
        EXPECT_DOUBLE_EQ(stored(c.scoreColumn).toDouble(), 15);
        scores.reject();
    }
}

// Scores whose total lies exactly on a band's bound, typed key by key into the score window of
// every level (Thai and full-width digits, blanks pasted around them), Enter or Tab after each:
// the row stores the bound itself and the grade above it, and the student's averages the
// record window computed are those the class's recompute of every student gives.
TEST(ScoreWindow, ScoresOnABoundStoreTheBoundAndTheGradeAboveAtEveryLevel)
{
    const struct {
        const char *cls, *table, *code;
        int choice; // the class-term or grade chosen, -1 for the first
        QList<std::pair<const char *, const char *>> typed;
        double syt;
        const char *gp;
    } cases[] = {
        {"ม.2",
         "Edu_1A1",
         "ท21101",
         -1,
         {{"SYT1", "20"},
          {"SYP", "๘.๔"},
          {"SYT2", "30"},
          {"SYS", "２４.３"},
          {"SYT3", "50"},
          {"SYF", "\u00A017.3\u200B"}},
         50,
         "1"},
        {"ม.5",
         "Edu_1A1",
         "ท21101",
         -1,
         {{"SYT1", "40"}, {"SYP", "35.1"}, {"SYT2", "30"}, {"SYS", "๒๙.๓"}, {"SYT3", "30"}, {"SYF", "\uFEFF15.6"}},
         80,
         "4"},
        {"ป.6",
         "Edu_4A",
         "ท14101",
         3,
         {{"SYT1", "20"}, {"SY1", "๑๙.๓"}, {"SYT2", "20"}, {"SY2", "0.7\u00A0"}},
         50,
         "1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cls);
        TermWindow f(c.cls);
        const QString where = QStringLiteral("SCLINK = '00001' AND EDCODE = '%1'").arg(QString::fromUtf8(c.code));
        // Every mark, the total and the grade of this one row are emptied first. The total can
        // then come only from the marks typed below, and a full mark left by the fixture cannot
        // change the percentage.
        f.db().exec(QStringLiteral("UPDATE %1 SET SYT1 = 0, SYT2 = 0, SYT3 = 0, SYT4 = 0, SY1 = 0, SY2 = 0, SY3 = 0, "
                                   "SY4 = 0, SYP = 0, SYS = 0, SYF = 0, SYT = 0, GP = '' WHERE %2")
                        .arg(db::quoteIdent(f.table(c.table)), where));
        // The UPDATE went past the datasets, and the number of the view that shows the changed
        // table differs from level to level, so all of them are read again. Views count from 1.
        for (int v = 1; v <= f.win->data().tableCount(); ++v)
            f.win->data().table(v).refresh();
        ScoreWindow scores(*f.win);
        RecordGrid *g = showScores(scores, c.choice);
        f.prompter.told.clear();
        int key = Qt::Key_Return;
        // The columns are found by field name, so one loop serves both grid layouts. Each full
        // mark comes before its score in the list, because a score is checked against the full
        // mark already on the row, which the UPDATE set to 0.
        for (const auto &[column, text] : c.typed) {
            typeThroughEditor(g, g->datasetModel()->columnOf(QLatin1String(column)), QString::fromUtf8(text), key);
            // Enter and Tab take turns, so within one row full marks are left with one key and
            // scores with the other, and both ways of leaving a cell must lead to the same total.
            key = key == Qt::Key_Return ? Qt::Key_Tab : Qt::Key_Return;
        }
        EXPECT_TRUE(f.prompter.told.isEmpty()) << f.prompter.told.join(QLatin1Char('\n')).toStdString();
        // Compared with EXPECT_EQ and not EXPECT_DOUBLE_EQ: the latter allows a few units in the
        // last place, which would let a total just below 50 pass, and that difference is what
        // decides the grade.
        EXPECT_EQ(f.value(c.table, QStringLiteral("SYT"), where).toDouble(), c.syt);
        EXPECT_EQ(f.value(c.table, QStringLiteral("GP"), where).toString(), QLatin1String(c.gp));
        scores.reject();
        // The class's recompute of every student finds nothing to change.
        const QString totals =
            QStringLiteral("SELECT quote(LETGP) || '/' || quote(LETUNIT) FROM %1 WHERE SCLINK = '00001'")
                .arg(db::quoteIdent(f.table("Student")));
        // quote() writes NULL as the word NULL and sets texts apart from numbers, so one empty
        // field cannot turn the whole joined text into NULL and hide the others. The inner query
        // orders the rows so that both readings join them in the same order.
        const QString areas =
            QStringLiteral("SELECT group_concat(quote(EDCODE) || quote(GP) || quote(EDUNIT), ' ') FROM "
                           "(SELECT * FROM %1 WHERE SCLINK = '00001' ORDER BY rowid)")
                .arg(db::quoteIdent(f.table("Edu_AB")));
        const QString before = f.scalar(totals).toString() + QLatin1Char(' ') + f.scalar(areas).toString();
        // The window worked out the averages for one student as the scores were typed; this call
        // does it for all students of the class. If the two ways rounded differently, or took in
        // different rows, the text read before and the text read after would not match.
        ASSERT_TRUE(curriculum::recomputeResults(f.db(), f.cw->cohort(), curriculum::kAllStudents).ok);
        EXPECT_EQ(f.scalar(totals).toString() + QLatin1Char(' ') + f.scalar(areas).toString(), before);
    }
}

TEST(ScoreWindow, EnterTypesAColumnOfScoresOnTheirOwnRows)
{
    const struct {
        const char *cls;
        const char *table;
        int choice; // the class-term button
        const char *score;
    } cases[] = {{"ม.2", "Edu_1A1", 0, "SYP"}, {"ม.5", "Edu_1A1", 0, "SYP"}, {"ป.6", "Edu_4A", 3, "SY1"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cls);
        TermWindow f(c.cls);
        // Level A differs in three things below: the class whose rows are filled, the button
        // chosen and the scale of EDUNIT.
        const bool a = f.cw->cohort().shellLevel().isPrimary();
        // Five subjects of the student, the second without credits, each at 5 of 50.
        const QString table = f.table(c.table);
        f.db().exec(QStringLiteral("DELETE FROM %1 WHERE SCLINK = '00001'").arg(db::quoteIdent(table)));
        // Row 1 has 0 and is the one Enter must pass over. For level A each value is multiplied by
        // 40, so 1.5 becomes 60 while 0 stays 0, and the same row is skipped at every level.
        const double units[] = {1.5, 0, 1.5, 1, 2};
        // The row number runs through the sort order, the code and the name, so EduSort 1 to 5
        // fixes the order in the grid and a score on the wrong row can be told from the stored
        // list. SYT1 is 50 and each score starts at 5, a value that is never typed.
        for (int i = 0; i < 5; ++i)
            f.db().exec(
                QStringLiteral(
                    "INSERT INTO %1 (SCLINK, PLLINK, Class, Status, EduSort, DESCODE, EDCODE, DEST, EDUNIT, SYT1, %2) "
                    "VALUES ('00001', '0001', ?, 'A', ?, 'ค', ?, ?, ?, 50, 5)")
                    .arg(db::quoteIdent(table), QLatin1String(c.score)),
                {f.cw->cohort().classText(a ? 4 : 1), i + 1, QStringLiteral("ค2110%1").arg(i),
                 QStringLiteral("วิชาที่ %1").arg(i + 1), a ? units[i] * 40 : units[i]});
        for (int v = 1; v <= f.win->data().tableCount(); ++v)
            f.win->data().table(v).refresh();
        ScoreWindow scores(*f.win);
        scores.show();
        QApplication::setActiveWindow(&scores);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&scores));
        if (c.choice)
            scores.choose(c.choice);
        RecordGrid *g = scores.grid();
        // Must hold before any key is pressed: the expected rows below count on five subjects, and
        // fewer would mean that the class, the status or the refresh did not match the view
        // chosen.
        ASSERT_EQ(g->model()->rowCount(), 5);
        const int column = g->datasetModel()->columnOf(QLatin1String(c.score));
        g->setFocus();
        g->setCurrentIndex(g->model()->index(0, column));
        f.prompter.told.clear();
        testsupport::QtWarnings warnings;
        // From row 0 the first Enter goes to row 2, over the subject at row 1, then to 3 and 4.
        // After the last score the cursor leaves the column, so no row is expected, which -1
        // stands for. The 0 and the 50 are the two ends of the allowed range, and neither may be
        // refused.
        const struct {
            const char *typed;
            int rowAfter;
        } keys[] = {{"18", 2}, {"12", 3}, {"0", 4}, {"50", -1}};
        for (const auto &k : keys) {
            SCOPED_TRACE(k.typed);
            // Only the text is passed, with no grid and no cell. Where a score lands is therefore
            // decided by the place the Enter before it left the keyboard, which is the behaviour
            // under test.
            EXPECT_TRUE(testsupport::typeAndEnter(QLatin1String(k.typed)));
            if (k.rowAfter >= 0) {
                EXPECT_EQ(g->currentIndex().row(), k.rowAfter);
                EXPECT_EQ(g->currentIndex().column(), column);
            }
        }
        QStringList stored;
        for (const QVariantList &r :
             f.db().rows(QStringLiteral("SELECT %1 FROM %2 WHERE SCLINK = '00001' ORDER BY EduSort")
                             .arg(QLatin1String(c.score), db::quoteIdent(table))))
            stored << r.at(0).toString();
        // The second value is still the 5 it started with: the subject without credits was passed
        // over and not overwritten. The 0 is stored as a score and not taken for an empty cell.
        EXPECT_EQ(stored, (QStringList{"18", "5", "12", "0", "50"}));
        EXPECT_TRUE(f.prompter.told.isEmpty()) << f.prompter.told.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(warnings.list.filter(QStringLiteral("commitData")).isEmpty())
            << warnings.list.join(QLatin1Char('\n')).toStdString();
        scores.reject();
    }
}

TEST(ScoreWindow, FullMarksAreTintedAndEveryHeadingShowsWholeAtTheOpeningSize)
{
    for (const char *cls : {"ม.2", "ป.6"}) {
        SCOPED_TRACE(cls);
        TermWindow f(cls);
        ScoreWindow scores(*f.win);
        scores.show();
        QApplication::processEvents();
        RecordGrid *g = scores.grid();
        for (int c = 0; c < g->model()->columnCount(); ++c) {
            const QString field = g->datasetModel()->columns().value(c).field;
            // The length matters as well as the beginning: SYT1 has four characters and is a full
            // mark, while SYT, three characters, is the total and must stay without a tint. The
            // comparison works both ways, so a tint on any other column fails too.
            const bool full = field.startsWith(QLatin1String("SYT")) && field.size() == 4;
            EXPECT_EQ(qobject_cast<curriculum::ui::TintDelegate *>(g->itemDelegateForColumn(c)) != nullptr, full)
                << field.toStdString();
        }
        // Each heading's lines, and each group caption over its two columns, fit their panels.
        auto *band = scores.findChild<curriculum::ui::HeaderBand *>(QStringLiteral("ScoreHeader1"));
        ASSERT_NE(band, nullptr);
        // The window opens wide enough for every panel, as far as the screen allows.
        EXPECT_GE(scores.width(), std::min(band->sizeHint().width(), ui::fitWithin(QSize(100000, 1), ui::freeScreenArea(&scores)).width()));
        const QFontMetrics fm = band->fontMetrics();
        const QList<curriculum::ui::HeaderColumn> &columns = band->columns();
        for (int i = 0; i < columns.size(); ++i) {
            // Headings may have several lines, and each is measured in the band's own font against
            // the width of its column. A longer heading or a larger font fails here with the line
            // that no longer fits.
            for (const QString &line : columns[i].title)
                EXPECT_LE(fm.horizontalAdvance(line), columns[i].width) << line.toStdString();
            // A group caption is drawn across two neighbours that share it, so it is measured
            // against the sum of both widths, at the first of the pair. The i + 1 test comes
            // before columns[i + 1] is read, which keeps the last column from reading past the
            // end.
            if (!columns[i].group.isEmpty() && i + 1 < columns.size() && columns[i + 1].group == columns[i].group) {
                EXPECT_LE(fm.horizontalAdvance(columns[i].group), columns[i].width + columns[i + 1].width)
                    << columns[i].group.toStdString();
            }
        }
        const QString shots = qEnvironmentVariable("ZORV_SCREENSHOTS");
        // Pictures are saved only when the environment variable names a folder. An ordinary run
        // writes nothing, and a picture that could not be saved does not fail the test.
        if (!shots.isEmpty())
            scores.grab().save(shots +
                               QStringLiteral("/score-window-%1.png")
                                   .arg(f.cw->cohort().shellLevel().isPrimary() ? QLatin1Char('a') : QLatin1Char('b')));
        scores.reject();
    }
}

TEST(ScoreWindow, LevelAWalksBasicThenAdditionalSubjectsThenTheNextStudent)
{
    TermWindow f("ป.6");
    // The window under test is built directly below, so the button that opens it for the registrar
    // is checked separately: it must exist and be enabled at level A too.
    auto *button = qobject_cast<QAbstractButton *>(f.c(ids::ScoresButton));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isEnabled());
    ScoreWindow scores(*f.win);
    scores.show();
    QApplication::setActiveWindow(&scores);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&scores));
    scores.choose(3); // ป.4
    EXPECT_EQ(scores.choiceButton(3)->text(), QStringLiteral("ป.4"));
    RecordGrid *basic = scores.grid(0);
    RecordGrid *extra = scores.grid(1);
    EXPECT_EQ(basic->model()->rowCount(), 3);
    EXPECT_EQ(extra->model()->rowCount(), 1);
    basic->setFocus();
    // Column 4 is SY1, the first score. The walk keeps to that column all the way: down the basic
    // subjects, over to the same column of the additional subjects, and then to the next student
    // with the keyboard back in the basic grid.
    basic->setCurrentIndex(basic->model()->index(0, 4));
    QTest::keyClick(basic, Qt::Key_Return);
    EXPECT_EQ(basic->currentIndex().row(), 2); // the subject without hours is passed over
    QTest::keyClick(basic, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), extra);
    EXPECT_EQ(extra->currentIndex().column(), 4);
    QTest::keyClick(extra, Qt::Key_Return);
    EXPECT_EQ(f.cw->students().field(QStringLiteral("SCLINK")).asString(), QStringLiteral("00002"));
    EXPECT_EQ(QApplication::focusWidget(), basic);
    // Typing a mark and leaving the column grades the row with the level's rule.
    f.cw->locateStudent(QStringLiteral("00001"));
    typeCell(basic, 3, QStringLiteral("50")); // SYT1
    // The score follows its full mark, since it is checked against it: 40 of 50 is 80 per cent,
    // for which grade 4 is expected.
    typeCell(basic, 4, QStringLiteral("40")); // SY1
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT GP FROM %1 WHERE SCLINK = '00001' AND EDCODE = 'ท14101'")
                           .arg(db::quoteIdent(f.table("Edu_4A"))))
                  .toString(),
              QStringLiteral("4"));
    scores.reject();
}

TEST(RemarkEditor, AQuickFillSurvivesOpeningAndClosingTheEditorWithoutSaving)
{
    TermWindow f("ป.6");
    f.win->showPage(1);
    QTest::mouseClick(static_cast<QToolButton *>(f.c(ids::FillAssessmentsButton)), Qt::LeftButton);
    // The quick fill must leave the student's row in an open edit, or the rest of the test would
    // prove nothing about pending changes.
    ASSERT_TRUE(f.cw->students().isEditing());
    // The timer is set before openRemark(), which does not return while its modal editor is open.
    // The callback runs inside the editor's own event loop and closes it without saving.
    QTimer::singleShot(0, [] {
        if (QWidget *editor = QApplication::activeModalWidget())
            editor->close();
    });
    f.win->openRemark(0);
    // The two texts are read from the database and not from the open row, so the fill must have
    // been stored by the time the editor has closed. Joining with || gives NULL if either field is
    // NULL, so one missing value fails the comparison as well.
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT ANSUCCESS || '|' || EXSUCCESS FROM %1 WHERE SCLINK = '00001'")
                           .arg(db::quoteIdent(f.table("Student"))))
                  .toString(),
              QStringLiteral("ดี|ผ่าน"));
}

namespace {

// Student 1 of a level-B or level-C class with a full record: eight subjects a term, four
// activities a term, the learning areas, particulars, national test and photo.
void fillTermRecord(recordtest::Fixture &f)
{
    // Everything is written with SQL, past the datasets of the class window, so the function must
    // run before a record window is built on it. It ends with showFilledRecord(), after the last
    // table is written. The rows of Student and Edu_O_NET are only updated, and an UPDATE that
    // matches no row changes nothing without an error, so the fixture must already hold both for
    // student 00001.
    db::Database &db = f.db();
    // The core curriculum's names, numbered by term ("ภาษาไทย 1" … "ภาษาไทย 6").
    const char *subjects[8][3] = {{"ท", "", "ภาษาไทย"},    {"ค", "", "คณิตศาสตร์"},    {"ว", "", "วิทยาศาสตร์"},
                                  {"ส", "", "ประวัติศาสตร์"}, {"พ", "", "สุขศึกษา"},      {"ศ", "", "ศิลปะ"},
                                  {"ง", "", "การงานอาชีพ"}, {"ว", "", "วิทยาการคำนวณ"}};
    const char *grades[8] = {"4", "3.5", "3", "4", "2.5", "4", "3", "3.5"};
    const char *acts[4] = {"แนะแนว", "ลูกเสือ-เนตรนารี", "ชุมนุม", "กิจกรรมเพื่อสังคม"};
    // The level is dereferenced only after the test for primary has ruled level A out. Since &&
    // stops at the first false, the order of the two conditions matters.
    const bool upper = !f.cw->cohort().shellLevel().isPrimary() && *f.cw->cohort().level == school::Level::C();
    // g counts the three classes of the level from 1. classNumber is the number in the class's
    // name, 1 to 3 or 4 to 6, and goes into the activity codes, while the subject codes take the
    // number brought back to 1 to 3.
    for (int g = 1; g <= 3; ++g) {
        const int classNumber = upper ? g + 3 : g;
        for (int term = 1; term <= 2; ++term) {
            const QString subjectsTable = f.cw->cohort().table(f.cw->cohort().subjectSuffix(g, term, false));
            const QString activityTable = f.cw->cohort().table(f.cw->cohort().subjectSuffix(g, term, true));
            // The student's rows from the fixture go first, so that the counts of eight subjects
            // and four activities hold exactly.
            db.exec(QStringLiteral("DELETE FROM %1 WHERE SCLINK = '00001'").arg(db::quoteIdent(subjectsTable)));
            db.exec(QStringLiteral("DELETE FROM %1 WHERE SCLINK = '00001'").arg(db::quoteIdent(activityTable)));
            // The code ends in 2 * (i + 1) + term - 2, in two digits: the first subject gets 01 in
            // term 1 and 02 in term 2, the second 03 and 04, so no code comes twice. The first
            // subject of class 1 is ท21101 at level B and ท31101 at level C. The number after the
            // name is 2 * (g - 1) + term, so class 3, term 2 gives 6. The first seven rows have
            // status A, the eighth has status B.
            for (int i = 0; i < 8; ++i)
                db.exec(QStringLiteral("INSERT INTO %1 (SCLINK, PLLINK, Class, Term, Status, EduSort, DESCODE, EDCODE, DEST, "
                                       "EDUNIT, GP) VALUES ('00001','0001',?,?,?,?,?,?,?,?,?)")
                            .arg(db::quoteIdent(subjectsTable)),
                        {f.cw->cohort().classText(g), QString::number(term), i < 7 ? QStringLiteral("A") : QStringLiteral("B"),
                         i + 1, QString::fromUtf8(subjects[i][0]),
                         QString::fromUtf8(subjects[i][0]) + (upper ? QLatin1Char('3') : QLatin1Char('2')) +
                             QString::number(classNumber > 3 ? classNumber - 3 : classNumber) + (i < 7 ? QLatin1Char('1') : QLatin1Char('2')) +
                             QStringLiteral("%1").arg(2 * (i + 1) + term - 2, 2, 10, QLatin1Char('0')),
                         QString::fromUtf8(subjects[i][2]) + QStringLiteral(" %1").arg(2 * (g - 1) + term),
                         i < 2 ? 1.5 : 1.0, QLatin1String(grades[(i + g + term) % 8])});
            // The code joins the class, the term and 901 upwards: class 1, term 1 starts with
            // ก11901, and class 4, term 2 with ก42901. The third activity has 10 units and the
            // others 20.
            for (int i = 0; i < 4; ++i)
                db.exec(QStringLiteral("INSERT INTO %1 (SCLINK, PLLINK, Class, Term, Status, EduSort, EDCODE, DEST, EDUNIT, GP) "
                                       "VALUES ('00001','0001',?,?,'C',?,?,?,?,'ผ')")
                            .arg(db::quoteIdent(activityTable)),
                        {f.cw->cohort().classText(g), QString::number(term), i + 1,
                         QStringLiteral("ก%1%2").arg(classNumber * 10 + term).arg(901 + i), QString::fromUtf8(acts[i]),
                         i == 2 ? 10 : 20});
        }
    }
    const char *areas[8][2] = {{"ท", "ภาษาไทย"}, {"ค", "คณิตศาสตร์"}, {"ว", "วิทยาศาสตร์และเทคโนโลยี"}, {"ส", "สังคมศึกษา ศาสนาและวัฒนธรรม"},
                               {"พ", "สุขศึกษาและพลศึกษา"}, {"ศ", "ศิลปะ"}, {"ง", "การงานอาชีพ"}, {"อ", "ภาษาต่างประเทศ"}};
    db.exec(QStringLiteral("DELETE FROM %1 WHERE SCLINK = '00001'").arg(db::quoteIdent(f.table("Edu_AB"))));
    for (int i = 0; i < 8; ++i)
        db.exec(QStringLiteral("INSERT INTO %1 (SCLINK, PLLINK, Status, EduSort, EDCODE, DEST) VALUES ('00001','0001','AV',?,?,?)")
                    .arg(db::quoteIdent(f.table("Edu_AB"))),
                {i + 1, QString::fromUtf8(areas[i][0]), QString::fromUtf8(areas[i][1])});
    // The two placeholders are filled in the order they appear, FICLASS first and BYEAR second.
    // Only these two differ between the levels; all other values are the same text for both.
    db.exec(QStringLiteral("UPDATE %1 SET START = '16 พฤษภาคม 2565', FROMSC = 'โรงเรียนบ้านหนองบัว', FROMJUN = 'อุดรธานี', "
                           "FICLASS = ?, BDATE = '5', BMONTH = 'มกราคม', BYEAR = ?, NATION = 'ไทย', RELIGION = 'พุทธ', "
                           "FSNAME = 'นาย', FFNAME = 'สมศักดิ์', FLNAME = 'ใจดี', MSNAME = 'นาง', MFNAME = 'สมใจ', MLNAME = 'ใจดี', "
                           "LEAUNIT = '66', LEAPASS = '66', LEADECIDE = 'ผ่าน', LEBUNIT = '12', LEBPASS = '12', LEBDECIDE = 'ผ่าน', "
                           "ANSUCCESS = 'ดีเยี่ยม', ANDECIDE = 'ผ่าน', QUSUCCESS = 'ดีเยี่ยม', QUDECIDE = 'ผ่าน', "
                           "EXSUCCESS = 'ผ่าน', EXDECIDE = 'ผ่าน', FINISH = '31 มีนาคม 2568', LETPERCENT = 80, LETGP20 = 0.62, "
                           "STUDY = 'ระดับผลการเรียน 4 = ดีเยี่ยม 3.5 = ดีมาก 3 = ดี 2.5 = ค่อนข้างดี 2 = ปานกลาง 1.5 = พอใช้ 1 = ผ่านเกณฑ์ขั้นต่ำ 0 = ต่ำกว่าเกณฑ์', "
                           "MEMO = 'ได้รับรางวัลนักเรียนดีเด่น ปีการศึกษา 2567' WHERE SCLINK = '00001'")
                .arg(db::quoteIdent(f.table("Student"))),
            {upper ? QStringLiteral("ม.3") : QStringLiteral("ป.6"), upper ? QStringLiteral("2550") : QStringLiteral("2553")});
    db.exec(QStringLiteral("UPDATE %1 SET EDCODE1 = '91', DEST1 = 'ภาษาไทย', SYT1 = '100', SYE1 = '62.5', "
                           "EDCODE2 = '93', DEST2 = 'ภาษาอังกฤษ', SYT2 = '100', SYE2 = '38', "
                           "EDCODE3 = '94', DEST3 = 'คณิตศาสตร์', SYT3 = '100', SYE3 = '31.75', "
                           "EDCODE4 = '95', DEST4 = 'วิทยาศาสตร์', SYT4 = '100', SYE4 = '41', "
                           "EDCODE5 = '92', DEST5 = 'สังคมศึกษา', SYT5 = '100', SYE5 = '36.5' WHERE SCLINK = '00001'")
                .arg(db::quoteIdent(f.table("Edu_O_NET"))));
    const QByteArray jpeg = recordtest::passportPhoto();
    // The old picture row is deleted and a new one inserted, so it makes no difference whether the
    // student had a photo before. The image is bound as a parameter, since its bytes cannot be
    // written into the statement's text.
    db.exec(QStringLiteral("DELETE FROM %1 WHERE SCLINK = '00001'").arg(db::quoteIdent(f.table("Student_SubPicture"))));
    db.exec(QStringLiteral("INSERT INTO %1 (SCLINK, Pic3) VALUES ('00001', ?)").arg(db::quoteIdent(f.table("Student_SubPicture"))),
            {jpeg});
    f.showFilledRecord();
}

} // namespace

TEST(TermWindow, PagesOfAFilledStudentAtEverySize)
{
    for (const char *cls : {"ม.2", "ม.5"}) {
        SCOPED_TRACE(cls);
        // The plain fixture is used and not TermWindow, because TermWindow opens its window at
        // once, while here the record has to be filled before the window reads it.
        recordtest::Fixture f(QString::fromUtf8(cls));
        fillTermRecord(f);
        f.cw->locateStudent(QStringLiteral("00001"));
        RecordWindow win(*f.cw);
        win.prepare();
        EXPECT_EQ(win.grid(1)->model()->rowCount(), 8);
        EXPECT_EQ(win.grid(18)->model()->rowCount(), 4);
        // A picture on the label proves that the stored bytes were read back and decoded. Without
        // this check the pages could be examined with an empty photo frame.
        EXPECT_FALSE(static_cast<QLabel *>(win.control(ids::Photo))->pixmap().isNull());
        recordtest::checkPages(win, QStringLiteral("record-") + f.cw->cohort().shellLevel().letter().toLower());
        // On a 1366 × 768 screen every subject name of the front page shows whole.
        win.resize(1366, 768);
        // The size, the page and the layout must be settled before the names are measured: the
        // resize takes effect as events are processed, and computeLayout() then fits the columns
        // to the new size.
        win.showPage(0);
        QApplication::processEvents();
        win.computeLayout();
        // Comparing with an empty list, and not a count with 0, makes a failure print the very
        // names that were cut.
        EXPECT_EQ(recordtest::cutNames<RecordGrid>(win, 6), QStringList());
        win.reject();
    }
}

// Levels B and C as RecordWindow.DISABLED_LongNamedStudentAtALaptopsSize does level A.
TEST(TermWindow, DISABLED_LongNamedStudentAtALaptopsSize)
{
    for (const char *cls : {"ม.2", "ม.5"}) {
        SCOPED_TRACE(cls);
        recordtest::Fixture f(QString::fromUtf8(cls));
        fillTermRecord(f);
        recordtest::giveLongNames(f.db(), f.table("Student"), QStringLiteral("00001"));
        // The long names are written straight into the table, so the student list is read again
        // before the student is located and the window built. The DISABLED_ prefix keeps
        // GoogleTest from running this test unless disabled tests are asked for.
        f.cw->students().refresh();
        f.cw->locateStudent(QStringLiteral("00001"));
        RecordWindow win(*f.cw);
        win.prepare();
        const QString stem =
            QStringLiteral("record-") + f.cw->cohort().shellLevel().letter().toLower() + QStringLiteral("-long-name");
        EXPECT_EQ(recordtest::shootLaptopPages(win, stem), QStringList());
        win.reject();
    }
}

TEST(TermWindow, FieldMenuWritesToEveryStudentAskingOnlyOnLevelC)
{
    const struct {
        const char *cls;
        bool asks;
    } cases[] = {{"ม.2", false}, {"ม.5", true}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.cls);
        TermWindow f(k.cls);
        auto *decision = qobject_cast<QLineEdit *>(f.c("LEBDECIDE"));
        ASSERT_NE(decision, nullptr);
        // The apostrophe in the text is deliberate test data: put unescaped into a statement that
        // writes to every student, it would end the SQL string early.
        decision->setText(QStringLiteral("ผ่าน'ดี"));
        // setText() does not send textEdited, which Qt keeps for changes made by the user. It is
        // sent by hand so that the box counts as edited.
        emit decision->textEdited(decision->text());
        f.prompter.asked.clear();
        // The answer is arranged before fieldMenu() is called, because the call opens the dialog
        // and returns only after it has been answered.
        testsupport::answerNextDialog(ToAll);
        f.win->fieldMenu(QStringLiteral("LEBDECIDE"));
        EXPECT_EQ(f.prompter.asked.size(), k.asks ? 1 : 0);
        // A count of 3 covers every student, the one on show included. The text is bound here, so
        // the apostrophe is compared as typed.
        EXPECT_EQ(f.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE LEBDECIDE = ?").arg(db::quoteIdent(f.table("Student"))),
                           {QStringLiteral("ผ่าน'ดี")})
                      .toInt(),
                  3);
    }
}

TEST(TermWindow, GridMenuOfLevelCDeletesTheStudentsRowsOfTheTerm)
{
    TermWindow f("ม.5");
    RecordGrid *g = f.win->grid(1);
    g->setCurrentIndex(g->model()->index(0, 3));
    QString title, ok;
    // The click is sent to the viewport, because visualRect() gives coordinates within it. The
    // dialog is not open yet when the click returns: it comes up while qWait() runs the event
    // loop, so the answer can still be arranged after the click. The callback copies the title and
    // the button's text before the dialog is answered.
    QTest::mouseClick(g->viewport(), Qt::RightButton, {}, g->visualRect(g->model()->index(0, 3)).center());
    testsupport::answerNextDialog(Other50, [&](QDialog *d) {
        title = d->windowTitle();
        ok = static_cast<ChoiceDialog *>(d)->button(choicedialog::ToDefaultButton)->text();
    });
    QTest::qWait(100);
    EXPECT_EQ(title, QStringLiteral("รายวิชาชั้น ม.4 เทอม 1"));
    EXPECT_EQ(ok, QStringLiteral("ต้องการ สร้างรายวิชาจากค่าเริ่มต้น"));
    // The deletion is limited to the student on show: the row of 00002 in the same table must
    // still be there. The grid has to be empty without an explicit refresh by the test.
    EXPECT_EQ(f.value("Edu_1A1", QStringLiteral("count(*)"), QStringLiteral("SCLINK = '00001'")).toInt(), 0);
    EXPECT_EQ(f.value("Edu_1A1", QStringLiteral("count(*)"), QStringLiteral("SCLINK = '00002'")).toInt(), 1);
    EXPECT_EQ(g->model()->rowCount(), 0);
}

TEST(TermWindow, GridMenuDeletionsAskFirstStandingOnNo)
{
    // Result 6 at both levels and level C's result 50: a No keeps every row; the question names
    // what goes, how many rows and how many of them are graded; a Yes deletes.
    const struct {
        const char *cls;
        int result;
        const char *question;
        const char *where; // the rows that go
    } cases[] = {
        {"ม.2", ToAll, "ต้องการ ลบวิชา ท21101 ภาษาไทย ของนักเรียนทุกคน ออก\nจะลบ 2 รายการ ในจำนวนนี้มีผลการเรียนแล้ว 2 รายการ",
         "EDCODE = 'ท21101'"},
        {"ม.5", ToAll, "ต้องการ ลบวิชา ท21101 ภาษาไทย ของนักเรียนทุกคน ออก\nจะลบ 2 รายการ ในจำนวนนี้มีผลการเรียนแล้ว 2 รายการ",
         "EDCODE = 'ท21101'"},
        {"ม.5", Other50,
         "ต้องการ ลบรายวิชาทั้งหมดของ ม.4 เทอม 1 ของ เด็กชายสมชาย ใจดี ออก\nจะลบ 3 รายการ ในจำนวนนี้มีผลการเรียนแล้ว 2 รายการ",
         "SCLINK = '00001'"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cls);
        TermWindow f(c.cls);
        RecordGrid *g = f.win->grid(1);
        const QModelIndex cell = g->model()->index(0, 3);
        g->setCurrentIndex(cell);
        const QString where = QString::fromUtf8(c.where);
        // Counted under the same condition that describes the rows to go, so the number serves as
        // the expected value after a No and must fall to 0 after a Yes.
        const int before = f.value("Edu_1A1", QStringLiteral("count(*)"), where).toInt();
        // No comes first, because it has to leave the rows in place for the Yes that follows on
        // the same window. The reverse order would leave nothing to keep.
        for (const bool yes : {false, true}) {
            f.prompter.setAnswer(yes);
            f.prompter.standingOnNo.clear();
            QTest::mouseClick(g->viewport(), Qt::RightButton, {}, g->visualRect(cell).center());
            testsupport::answerNextDialog(c.result);
            QTest::qWait(100);
            // The question must be recorded among those standing on No, so that pressing Enter by
            // habit deletes nothing. The whole text is compared, including the number of rows and
            // of graded ones.
            EXPECT_EQ(f.prompter.standingOnNo, QStringList{QString::fromUtf8(c.question)});
            EXPECT_EQ(f.value("Edu_1A1", QStringLiteral("count(*)"), where).toInt(), yes ? 0 : before);
        }
    }
}

// An activity without a code is deleted from every student's rows by its name. Names stored
// before they were read as lines keep the blanks pasted with them (a zero-width space inside, a
// no-break space after); whichever side holds them, every row of the name goes, from the
// registrar's grid menu, and nothing else but the averages changes.
TEST(TermWindow, DeletingANamelessActivityEverywhereFindsItsNameAsRead)
{
    // The three names look alike on the screen but differ as strings, so a plain comparison in SQL
    // would find only one of them. Each case puts another spelling on the row chosen in the grid.
    const QString clean = QStringLiteral("ชุมนุมดนตรี"), zeroWidth = QStringLiteral("ชุมนุม\u200Bดนตรี"),
                  noBreak = QStringLiteral("ชุมนุมดนตรี\u00A0");
    const struct {
        QString shown, second, third; // the names of students 00001 (the row chosen), 00002, 00003
    } cases[] = {{zeroWidth, clean, noBreak}, {clean, zeroWidth, noBreak}, {noBreak, zeroWidth, clean}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.shown.toStdString());
        TermWindow f("ม.2");
        const QString table = f.table("Edu_1C1");
        // The code is an empty text, which leaves the name as the only thing to recognise the
        // activity by. The sort number 3 puts the row of 00001 after the fixture's two activities,
        // hence index 2 further down.
        const auto add = [&](const char *sclink, double sort, const QString &name) {
            f.db().exec(
                QStringLiteral("INSERT INTO %1 (SCLINK, PLLINK, Class, Term, Status, EduSort, EDCODE, DEST, EDUNIT) "
                               "VALUES (?, '0001', ?, '1', 'C', ?, '', ?, 20)")
                    .arg(db::quoteIdent(table)),
                {QLatin1String(sclink), f.cw->cohort().classText(1), sort, name});
        };
        add("00001", 3, k.shown);
        add("00002", 1, k.second);
        add("00003", 1, k.third);
        add("00002", 2, clean + QStringLiteral("ไทย")); // another name: it stays
        RecordGrid *g = f.win->grid(13);
        g->dataset()->refresh();
        ASSERT_EQ(g->model()->rowCount(), 3);
        const QModelIndex cell = g->model()->index(2, 1);
        g->setCurrentIndex(cell);
        // Confirms that the dataset stands on the added row and that the name came through with
        // its blanks. If another row were current, the deletion would apply to the wrong activity.
        ASSERT_EQ(g->dataset()->field(QStringLiteral("DEST")).asString(), k.shown);
        const auto before = testsupport::databaseContents(f.db());
        f.prompter.setAnswer(true);
        f.prompter.standingOnNo.clear();
        QTest::mouseClick(g->viewport(), Qt::RightButton, {}, g->visualRect(cell).center());
        testsupport::answerNextDialog(ToAll);
        QTest::qWait(100);
        ASSERT_EQ(f.prompter.standingOnNo.size(), 1);
        EXPECT_TRUE(f.prompter.standingOnNo[0].endsWith(QStringLiteral("จะลบ 3 รายการ ในจำนวนนี้มีผลการเรียนแล้ว 0 รายการ")))
            << f.prompter.standingOnNo[0].toStdString();
        // The three rows go; besides them only the averages worked again from the rows left change.
        QStringList changed = testsupport::changedTables(before, testsupport::databaseContents(f.db()));
        // removeAll() both checks and takes away the entry: exactly one entry must say that this
        // table lost 3 rows and gained none. What is left in the list is then held against the two
        // tables that may change.
        EXPECT_TRUE(changed.removeAll(table + QStringLiteral(" -3 +0")) == 1) << changed.join(", ").toStdString();
        for (const QString &t : changed)
            EXPECT_TRUE(t.startsWith(f.table("Edu_AB") + ' ') || t.startsWith(f.table("Student") + ' '))
                << t.toStdString();
        // The condition "1" takes in the whole table: the fixture's two activities and the longer
        // name ชุมนุมดนตรีไทย remain, so a match on the beginning of the name would be caught
        // here.
        EXPECT_EQ(f.value("Edu_1C1", QStringLiteral("group_concat(SCLINK || ' ' || DEST, ', ')"), QStringLiteral("1"))
                      .toString(),
                  QStringLiteral("00001 แนะแนว, 00001 ลูกเสือ, 00002 ชุมนุมดนตรีไทย"));
        EXPECT_EQ(g->model()->rowCount(), 2);
    }
}

TEST(TermWindow, BirthPartsInThaiDigitsAreStoredAndARefusedDayKeepsTheWindowOpen)
{
    for (const char *cls : {"ม.2", "ม.5"}) {
        SCOPED_TRACE(cls);
        TermWindow f(cls);
        recordtest::expectBirthPartsReadOrRefusedAsTyped(f);
    }
}

TEST(TermWindow, ANationalIdIsReadAsTypedAndARefusedOneKeepsTheWindowOpen)
{
    for (const char *cls : {"ม.2", "ม.5"}) {
        SCOPED_TRACE(cls);
        TermWindow f(cls);
        recordtest::expectNationalIdReadOrRefusedAsTyped(f);
    }
}

// The print menu follows the cohort year: before 2555 the older form's items ("หน้าแรก 4 แถว",
// "หน้าแรก 3 แถว", "หน้าหลัง"), none of which prints; from 2555 the front, the back and both.
TEST(TermWindow, PrintMenuOfCohortsBefore2555ShowsTheOlderItemsThatPrintNothing)
{
    // The print function belongs to the class and not to one window, so replacing it affects every
    // window. It is put back at the end, because the replacement refers to the local list calls,
    // which is gone once the test returns.
    const RecordWindow::PrintFunction saved = RecordWindow::currentPrintFunction();
    QStringList calls;
    RecordWindow::setPrintFunction([&](RecordWindow &, const QString &pages, const QString &copies) { calls << pages + "/" + copies; });
    const struct {
        const char *cls, *year;
        // The year given to the fixture is not itself the one the menu follows. For ม.5 in 2554
        // the newer menu is expected, and the window's cohort year must not be before 2555 even
        // though the year given is.
        bool older;
    } cases[] = {{"ม.2", "2552", true}, {"ม.5", "2551", true}, {"ม.2", "2567", false}, {"ม.5", "2554", false}};
    for (const auto &k : cases) {
        SCOPED_TRACE(std::string(k.cls) + " " + k.year);
        TermWindow f(k.cls, QString::fromLatin1(k.year));
        // The years are compared as text, which gives the order of the numbers as long as both
        // have four digits.
        EXPECT_EQ(f.win->data().cohort().year.compare("2555") < 0, k.older);
        // What each copy menu shows, in order; separators as "-".
        for (const char *menu : {"ต้นฉบับ", "สำเนา"}) {
            QMenu *sub = nullptr;
            // Both copy menus are found by their title among the submenus of the print menu, as
            // they are told apart by nothing else here. Hidden actions are left out of the list
            // below and disabled ones are marked, so the comparison covers order, visibility and
            // state at once.
            for (QMenu *m : f.win->findChild<QMenu *>(ids::PrintMenu)->findChildren<QMenu *>())
                if (m->title() == QString::fromUtf8(menu))
                    sub = m;
            ASSERT_TRUE(sub) << menu;
            QStringList shown;
            for (QAction *a : sub->actions())
                if (a->isVisible())
                    shown << (a->isSeparator() ? QStringLiteral("-") : a->text() + (a->isEnabled() ? "" : "(off)"));
            const QStringList expected = k.older ? QStringList{"หน้าแรก 4 แถว(off)", "หน้าแรก 3 แถว(off)", "หน้าหลัง(off)"}
                                                 : QStringList{"หน้าแรก", "หน้าหลัง", "-", "หน้าแรกสลับหน้าหลัง"};
            EXPECT_EQ(shown, expected);
        }
        calls.clear();
        // Six items are triggered by name, whether the menu shows them or not. In the older form
        // none may print. In the newer one the two four-row items stay silent and the other four
        // print, which gives the four entries expected, in the order of the calls.
        for (const QLatin1String item : {ids::PrintOriginalFourColumns, ids::PrintOriginalFront, ids::PrintOriginalBack,
                                         ids::PrintOriginalBoth, ids::PrintCopyFourColumns, ids::PrintCopyFront})
            f.win->printItem(item);
        const QStringList printed =
            k.older ? QStringList{} : QStringList{"หน้าแรก/ต้นฉบับ", "หน้าหลัง/ต้นฉบับ", "AB/ต้นฉบับ", "หน้าแรก/สำเนา"};
        EXPECT_EQ(calls, printed);
    }
    RecordWindow::setPrintFunction(saved);
}

TEST(RecordWindow, ANumberAnotherStudentHoldsIsToldAtEveryLevel)
{
    for (const char *cls : {"ม.2", "ม.5"}) {
        SCOPED_TRACE(cls);
        TermWindow f(cls);
        recordtest::expectTakenNumberTold(f);
    }
}

// "ผ" over a term's activities, and over every activity, gives each row "ผ" or none of them:
// a row the database refuses (another program writing the file; here a trigger) is told, and
// the rows filled before it are not kept either; the grid shows what the table holds.
TEST(TermWindow, ActivityFillsAreWrittenWholeOrNotAtAll)
{
    TermWindow f("ม.2");
    // Reads the grades from the database in the order of the grid, with NULL turned into an empty
    // text, so that an activity without a result reads as its code followed by "=".
    const auto results = [&f] {
        QStringList out;
        for (const QVariantList &r :
             f.db().rows(QStringLiteral("SELECT EDCODE, ifnull(GP, '') FROM %1 WHERE SCLINK = '00001' ORDER BY EduSort")
                             .arg(db::quoteIdent(f.table("Edu_1C1")))))
            out << r.value(0).toString() + QLatin1Char('=') + r.value(1).toString();
        return out;
    };
    const QStringList before = results();
    ASSERT_EQ(before, (QStringList{QStringLiteral("ก21901="), QStringLiteral("ก21902=")}));
    // The trigger refuses only the second activity, so the first may already have been written
    // when the refusal comes. ABORT undoes just the statement that was refused; a row written by
    // an earlier statement stays unless the fill itself takes it back.
    f.db().exec(QStringLiteral("CREATE TRIGGER refuse_scout BEFORE UPDATE ON %1 WHEN NEW.EDCODE = 'ก21902' "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                    .arg(db::quoteIdent(f.table("Edu_1C1"))));
    f.win->showPage(1);
    QApplication::processEvents();
    RecordGrid *grid = f.win->grid(13);
    // The button of one term and the one for all activities are both pressed against the same
    // trigger. Each must tell once, leave the table as it was, end the grid's edit and show no
    // result in the last column.
    for (const QString &button : {QString(ids::FillActivitiesButtons[0]), QString(ids::FillAllActivitiesButton)}) {
        SCOPED_TRACE(button.toStdString());
        f.prompter.told.clear();
        auto *fill = f.win->findChild<QToolButton *>(button);
        ASSERT_NE(fill, nullptr);
        QTest::mouseClick(fill, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(f.prompter.told.size(), 1) << f.prompter.told.join(u'\n').toStdString();
        EXPECT_EQ(results(), before);
        ASSERT_EQ(grid->model()->rowCount(), 2);
        EXPECT_FALSE(grid->dataset()->isEditing());
        for (int r = 0; r < 2; ++r)
            EXPECT_EQ(grid->model()->index(r, grid->model()->columnCount() - 1).data().toString(), QString()) << r;
    }
    f.db().exec(QStringLiteral("DROP TRIGGER refuse_scout"));
    // With the trigger gone the same button fills both rows, which shows that the refusals came
    // from the trigger and that the failed attempts left nothing behind to block a later one.
    QTest::mouseClick(f.win->findChild<QToolButton *>(QString(ids::FillActivitiesButtons[0])), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(results(), (QStringList{QStringLiteral("ก21901=ผ"), QStringLiteral("ก21902=ผ")}));
}

// A name typed in the score window and the navigator's next student, while the database refuses
// the student's row (another program writing the file; here a trigger): told once, the program
// goes on and the window stays on the student, nothing of the typing stored; once the database
// takes it the next click stores the name and moves on.
TEST(ScoreWindow, AStudentRowTheDatabaseRefusesOnTheNextStudentIsTold)
{
    TermWindow f("ม.2");
    ScoreWindow scores(*f.win);
    scores.show();
    QApplication::setActiveWindow(&scores);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&scores));
    // The trigger has no condition, so every UPDATE of a student's row fails. It is created after
    // the windows are open, so opening them is not disturbed.
    f.db().exec(
        QStringLiteral("CREATE TRIGGER refuse_student BEFORE UPDATE ON %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
            .arg(db::quoteIdent(f.table("Student"))));
    auto *name = scores.findChild<QLineEdit *>(QLatin1String(record::scorewindow::FirstNameBox));
    ASSERT_NE(name, nullptr);
    name->setFocus();
    name->selectAll();
    recordtest::typeText(name, QStringLiteral("สมหญิง"));
    f.prompter.told.clear();
    auto *next = scores.findChild<QToolButton *>(QLatin1String(record::scorewindow::NextStudentButton));
    QTest::mouseClick(next, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(f.prompter.told.size(), 1) << f.prompter.told.join(u'\n').toStdString();
    // The database's own text has to reach the message, so that the registrar learns the reason
    // and not only that saving failed.
    EXPECT_TRUE(f.prompter.told.first().contains(QStringLiteral("refused")));
    EXPECT_EQ(f.cw->students().field(QStringLiteral("SCLINK")).asString(), QStringLiteral("00001"));
    EXPECT_EQ(f.value("Student", QStringLiteral("FNAME"), QStringLiteral("SCLINK = '00001'")).toString(),
              QStringLiteral("สมชาย"));
    f.db().exec(QStringLiteral("DROP TRIGGER refuse_student"));
    // Nothing is typed again before this second click. The new name can be stored only if the
    // refused edit was kept in the window, so this checks that the typing survives a refusal as
    // well as that the move to 00002 now goes through.
    QTest::mouseClick(next, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(f.value("Student", QStringLiteral("FNAME"), QStringLiteral("SCLINK = '00001'")).toString(),
              QStringLiteral("สมหญิง"));
    EXPECT_EQ(f.cw->students().field(QStringLiteral("SCLINK")).asString(), QStringLiteral("00002"));
    scores.done(1);
}
