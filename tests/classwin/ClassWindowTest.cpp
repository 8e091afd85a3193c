// The class window offscreen, opened from the main window's class menu.
#include "classwin/ui/ClassWindow.h"
#include "MainWindowHost.h"
#include "classwin/ClassWindowIds.h"
#include "core/Feedback.h"
#include "core/TextNumber.h"
#include "school/Settings.h"
#include "school/TableEngine.h"
#include "shell/YearChoice.h"
#include "shell/ui/MainMenu.h"
#include "shell/ui/MainWindow.h"
#include "support/GridKeys.h"
#include "support/TestSupport.h"
#include "ui/CellDelegate.h"
#include "ui/DataGrid.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>

using namespace classwin;

namespace {

struct TestMain : MainWindowHost<core::FixedPrompter> {
    TestMain() : MainWindowHost(QStringLiteral("2567")) {}
};

void addStudents(db::Database &db, const QString &table, int n)
{
    for (int i = 1; i <= n; ++i)
        db.exec(QStringLiteral("INSERT INTO %1 (SCLINK, SEX, FNAME, LNAME, STATUS, ROOM01, NO_01) VALUES (?,?,?,?,?,?,?)")
                    .arg(db::quoteIdent(table)),
                {QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')), i % 2 ? QStringLiteral("ชาย") : QStringLiteral("หญิง"),
                 QStringLiteral("ชื่อ%1").arg(i), QStringLiteral("สกุล"), QStringLiteral("นักเรียน"), QString::number(1 + i % 3), i});
}

} // namespace

TEST(ClassWindow, ClassMenuOpensTheWindowWithItsContextAndClosingRestoresTheYear)
{
    TestMain t;
    ASSERT_TRUE(t.w.action(shell::menu::classItem(*school::classInfo(QStringLiteral("ม.1"))))->isEnabled());
    ClassWindow *w = t.open(QStringLiteral("ม.1"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->objectName(), QStringLiteral("ED_PP1_B"));
    EXPECT_EQ(w->cohortYear(), QStringLiteral("2569"));
    EXPECT_EQ(w->academicYear(), QStringLiteral("2567"));
    EXPECT_EQ(w->classText(), QStringLiteral("ม.1"));
    EXPECT_EQ(w->titleText(), QStringLiteral("ชั้นมัธยมศึกษาปีที่ 1 ปีการศึกษา 2567"));
    EXPECT_EQ(t.w.context().year(), QStringLiteral("2569"));
    EXPECT_EQ(w->currentView(), FirstView);
    // Items of later work are there, disabled, and can be given a command.
    ASSERT_NE(w->action(ids::TakeOverLeavers), nullptr);
    EXPECT_FALSE(w->action(ids::TakeOverLeavers)->isEnabled());
    bool ran = false;
    w->setCommand(ids::TakeOverLeavers, [&] { ran = true; });
    w->action(ids::TakeOverLeavers)->trigger();
    EXPECT_TRUE(ran);
    ASSERT_NE(w->menu(ids::GradeEntryMenu), nullptr);
    QAction *takeOver = w->action(ids::TakeOverLeavers);
    ASSERT_NE(takeOver, nullptr);
    EXPECT_TRUE(takeOver->isVisible());
    EXPECT_EQ(takeOver->text(), QStringLiteral("นำเข้าข้อมูลจาก ชั้น ป.6 ปีการศึกษา 2566"));
    t.closeAll();
    EXPECT_EQ(t.w.childCount(), 0);
    EXPECT_EQ(t.w.context().year(), QStringLiteral("2567"));
    EXPECT_FALSE(t.w.context().classOpen());

    ClassWindow *m2 = t.open(QStringLiteral("ม.2"));
    ASSERT_NE(m2, nullptr);
    EXPECT_FALSE(m2->action(ids::TakeOverLeavers)->isVisible());
    t.closeAll();
}

TEST(ClassWindow, FailedOpeningLeavesNoWindowAndRestoresTheYear)
{
    TestMain t;
    // The digit pictures cannot be written: a file stands where their folder belongs.
    QFile blocker(t.home.path() + QStringLiteral("REPPP1"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(t.open(QStringLiteral("ม.4")), nullptr);
    EXPECT_EQ(t.w.childCount(), 0);
    EXPECT_EQ(t.w.context().year(), QStringLiteral("2567"));
    ASSERT_FALSE(t.prompter.told.isEmpty());
    EXPECT_TRUE(t.prompter.told.last().startsWith(QStringLiteral("เปิดข้อมูลชั้นเรียนไม่สำเร็จ")));
}

TEST(ClassWindow, SearchBarCountsSelectAllActivationAndFindStudent)
{
    TestMain t;
    school::ensureCohortTables(t.db(), school::Level::B(), 2569);
    addStudents(t.db(), QStringLiteral("Y_2569_Std_2_Student"), 40);
    ClassWindow *w = t.open(QStringLiteral("ม.1"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->countText(0), QStringLiteral("20"));
    EXPECT_EQ(w->countText(2), QStringLiteral("40"));
    w->statusBox()->setCurrentText(QStringLiteral("ออกก่อน"));
    EXPECT_EQ(w->students().rowCount(), 0);
    EXPECT_EQ(w->countText(2), QStringLiteral("0"));
    w->statusBox()->setCurrentText(QStringLiteral("ทั้งหมด"));
    w->firstSearchText()->setText(QStringLiteral("ชื่อ1"));
    w->applyFilter();
    EXPECT_EQ(w->students().rowCount(), 11); // 1, 10-19
    w->firstSearchText()->clear();
    w->applyFilter();

    // A student number typed in Thai digits, or pasted with invisible blanks, finds him.
    t.db().exec(QStringLiteral("UPDATE Y_2569_Std_2_Student SET LICENSE = '50' || SCLINK"));
    w->students().refresh();
    w->firstSearchText()->setFocus();
    testsupport::typeText(w->firstSearchText(), QStringLiteral("๕๐๐๐๐๑๗"));
    EXPECT_EQ(w->firstSearchText()->text(), QStringLiteral("๕๐๐๐๐๑๗"));
    w->applyFilter();
    ASSERT_EQ(w->students().rowCount(), 1);
    EXPECT_EQ(w->currentSclink(), QStringLiteral("00017"));
    w->firstSearchText()->clear();
    w->firstSearchText()->insert(QStringLiteral("\u200b5000023\u00a0"));
    w->applyFilter();
    ASSERT_EQ(w->students().rowCount(), 1);
    EXPECT_EQ(w->currentSclink(), QStringLiteral("00023"));
    w->firstSearchText()->clear();
    w->applyFilter();

    // Select all keeps the current row.
    w->students().setRow(5);
    const qint64 current = w->students().currentId();
    w->selectAll();
    EXPECT_EQ(w->selectedIds().size(), 40);
    EXPECT_EQ(w->students().currentId(), current);

    // Double-click / edit announce the current student; find-student moves the list.
    QString activated;
    QObject::connect(w, &ClassWindow::studentActivated, [&](const QString &s) { activated = s; });
    ASSERT_TRUE(QMetaObject::invokeMethod(w, "locateStudent", Q_ARG(QString, QStringLiteral("00031"))));
    w->action(ids::EditStudent)->trigger();
    EXPECT_EQ(activated, QStringLiteral("00031"));

    // The room view: its edit filters.
    w->showView(QStringLiteral("rooms"));
    w->roomEdit(ids::roomEdits(w->level()).first())->setText(QStringLiteral("3"));
    EXPECT_EQ(w->students().rowCount(), 13);
    t.closeAll();
}

TEST(ClassWindow, RightButtonOnTheEvaluationGridWritesTheValueToEveryone)
{
    TestMain t;
    school::ensureCohortTables(t.db(), school::Level::B(), 2569);
    addStudents(t.db(), QStringLiteral("Y_2569_Std_2_Student"), 5);
    t.db().exec(QStringLiteral("UPDATE Y_2569_Std_2_Student SET QU21 = 3 WHERE SCLINK = '00002'"));
    ClassWindow *w = t.open(QStringLiteral("ม.1"));
    ASSERT_NE(w, nullptr);
    w->showView(QStringLiteral("evaluation"));
    ui::DataGrid *g = w->grid(ids::EvaluationGrid);
    ASSERT_EQ(w->currentGrid(), g);
    w->locateStudent(QStringLiteral("00002"));
    // The name column: nothing happens.
    g->setCurrentIndex(g->model()->index(g->currentIndex().row(), 1));
    w->writeFocusedValueToAll();
    EXPECT_EQ(t.db().scalar(QStringLiteral("SELECT COUNT(*) FROM Y_2569_Std_2_Student WHERE QU21 = 3")).toInt(), 1);
    g->setCurrentIndex(g->model()->index(g->currentIndex().row(), 8)); // QU21
    w->writeFocusedValueToAll();
    EXPECT_EQ(t.prompter.asked.last(), QStringLiteral("ต้องการ ใช้\"3\" ให้กับ ทุกคน"));
    EXPECT_EQ(t.db().scalar(QStringLiteral("SELECT COUNT(*) FROM Y_2569_Std_2_Student WHERE QU21 = 3")).toInt(), 5);
    t.closeAll();
}

TEST(ClassWindow, ImpossibleParticularsInTheGridsAreToldAndKept)
{
    TestMain t;
    school::ensureCohortTables(t.db(), school::Level::B(), 2569);
    addStudents(t.db(), QStringLiteral("Y_2569_Std_2_Student"), 2);
    t.db().exec(QStringLiteral("UPDATE Y_2569_Std_2_Student SET IDCODE = '1103700012346', LICENSE = '502' WHERE SCLINK = '00002'"));
    ClassWindow *w = t.open(QStringLiteral("ม.1"));
    ASSERT_NE(w, nullptr);
    w->showView(QStringLiteral("pp1"));
    ui::DataGrid *g = w->currentGrid();
    ASSERT_NE(g, nullptr);
    struct Case {
        const char *field, *value, *told; // told: "" when nothing is told
        const char *stored;               // what the row holds afterwards: nullptr when the value
    };
    // An ID its reader refuses (a wrong check digit, a number too short) is told and never
    // stored; one that reads but is odd (another student's) is told and kept.
    const Case cases[] = {
        {"IDCODE", "1234567890121", "", nullptr},
        {"IDCODE", "1234567890122", "เลขประจำตัวประชาชน \"1234567890122\" ไม่ถูกต้อง", "1234567890121"},
        {"IDCODE", "110370001234", "เลขประจำตัวประชาชนต้องเป็นตัวเลข 13 หลัก", "1234567890121"},
        {"IDCODE", "๑๒๓๔๕๖๗๘๙๐๑๒๑", "", "1234567890121"},
        {"IDCODE", "1103700012346", "ซ้ำกับของนักเรียนอีกคน: ชื่อ2 สกุล เลขประจำตัว 502", nullptr},
        {"IDCODE", "A0012", "", nullptr},
        {"FNAME", "", "ชื่อ ว่างอยู่", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        w->locateStudent(QStringLiteral("00001"));
        const int column = g->datasetModel()->columnOf(QString::fromLatin1(c.field));
        ASSERT_GE(column, 0);
        t.prompter.told.clear();
        EXPECT_EQ(g->model()->setData(g->model()->index(g->currentIndex().row(), column), QString::fromUtf8(c.value)),
                  c.stored == nullptr || !*c.told);
        QApplication::processEvents();
        if (*c.told) {
            ASSERT_EQ(t.prompter.told.size(), 1);
            EXPECT_TRUE(t.prompter.told.first().contains(QString::fromUtf8(c.told))) << t.prompter.told.first().toStdString();
        } else {
            EXPECT_TRUE(t.prompter.told.isEmpty());
        }
        // Kept: nothing stops the row from being saved.
        w->students().post();
        EXPECT_EQ(t.db().scalar(QStringLiteral("SELECT %1 FROM Y_2569_Std_2_Student WHERE SCLINK = '00001'")
                                    .arg(QString::fromLatin1(c.field))).toString(),
                  QString::fromUtf8(c.stored ? c.stored : c.value));
    }
    t.closeAll();
}

// Rooms and national IDs typed with keys into the class list's cells, as a registrar types them
// (Thai digits too, then Enter): a text the column's reader refuses is told, naming the field and
// the text, and the stored value stays; one it reads is stored as read.
TEST(ClassWindow, RoomAndIdCellsTypedWithKeysStoreOnlyWhatTheirReadersRead)
{
    TestMain t;
    school::ensureCohortTables(t.db(), school::Level::B(), 2569);
    addStudents(t.db(), QStringLiteral("Y_2569_Std_2_Student"), 2);
    t.db().exec(QStringLiteral("UPDATE Y_2569_Std_2_Student SET IDCODE = '1234567890121', Room01 = '3' WHERE SCLINK = '00001'"));
    ClassWindow *w = t.open(QStringLiteral("ม.1"));
    ASSERT_NE(w, nullptr);
    const struct {
        const char *view, *field, *typed, *told, *stored; // told: "" when nothing is told
    } cases[] = {
        {"rooms", "Room01", "ก", "ม.1 ห้อง \"ก\" ไม่ถูกต้อง", "3"},
        {"rooms", "Room01", "1/1", "\"1/1\" ไม่ถูกต้อง", "3"},
        {"rooms", "Room01", "๒", "", "2"},
        {"pp1", "IDCODE", "1234567890122", "\"1234567890122\" ไม่ถูกต้อง", "1234567890121"},
        {"pp1", "IDCODE", "๑๑๐๓๗๐๐๐๑๒๓๔๖", "", "1103700012346"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        w->showView(QString::fromLatin1(c.view));
        ui::DataGrid *g = w->currentGrid();
        ASSERT_NE(g, nullptr);
        w->locateStudent(QStringLiteral("00001"));
        const int column = g->datasetModel()->columnOf(QString::fromLatin1(c.field));
        ASSERT_GE(column, 0);
        QApplication::setActiveWindow(g->window());
        g->setFocus();
        g->setCurrentIndex(g->model()->index(g->currentIndex().row(), column));
        t.prompter.told.clear();
        EXPECT_TRUE(testsupport::typeAndEnter(QString::fromUtf8(c.typed)));
        if (*c.told) {
            ASSERT_EQ(t.prompter.told.size(), 1) << t.prompter.told.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(t.prompter.told.first().contains(QString::fromUtf8(c.told))) << t.prompter.told.first().toStdString();
            // The refused cell's editor is open again with the text: Escape leaves it.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            testsupport::runQueued();
        } else {
            EXPECT_TRUE(t.prompter.told.isEmpty()) << t.prompter.told.join(QLatin1Char('\n')).toStdString();
        }
        if (w->students().isEditing())
            w->students().post();
        EXPECT_EQ(t.db().scalar(QStringLiteral("SELECT %1 FROM Y_2569_Std_2_Student WHERE SCLINK = '00001'")
                                    .arg(QString::fromLatin1(c.field))).toString(),
                  QString::fromUtf8(c.stored));
    }
    t.closeAll();
}

// A title typed over the one a student has, in the class list's title column (a drop-down of
// titles), replaces it: the typed text never runs on after the old one ("เด็กชายนาย").
TEST(ClassWindow, TypingOverAPickListCellReplacesWhatItHolds)
{
    TestMain t;
    school::ensureCohortTables(t.db(), school::Level::B(), 2569);
    addStudents(t.db(), QStringLiteral("Y_2569_Std_2_Student"), 2);
    t.db().exec(QStringLiteral("UPDATE Y_2569_Std_2_Student SET SNAME = 'เด็กชาย'"));
    ClassWindow *w = t.open(QStringLiteral("ม.1"));
    ASSERT_NE(w, nullptr);
    w->showView(QStringLiteral("pp1"));
    ui::DataGrid *g = w->currentGrid();
    ASSERT_NE(g, nullptr);
    w->locateStudent(QStringLiteral("00001"));
    const int column = g->datasetModel()->columnOf(QStringLiteral("SNAME"));
    ASSERT_GE(column, 0);
    QApplication::setActiveWindow(g->window());
    g->setFocus();
    g->setCurrentIndex(g->model()->index(g->currentIndex().row(), column));
    const QString typed = QStringLiteral("นาย");
    testsupport::typeCharacter(g, typed.at(0));
    QWidget *editor = QApplication::focusWidget();
    ASSERT_NE(editor, g);
    testsupport::typeText(editor, typed.mid(1));
    g->commitPendingEdit();
    w->students().post();
    EXPECT_EQ(t.db().scalar(QStringLiteral("SELECT SNAME FROM Y_2569_Std_2_Student WHERE SCLINK = '00001'")).toString(),
              typed);
    t.closeAll();
}

// Keys typed into a room box filter the list at once; the details (photo, national test,
// English particulars, as the record window and the views hold them) follow the first student
// once the list has been repainted, also after keys that come in one burst, and his detail rows
// are made. A room typed into the grid is stored for its own student before the list moves.
TEST(ClassWindow, DetailsFollowTheFirstStudentAfterKeysInTheRoomBox)
{
    TestMain t;
    school::ensureCohortTables(t.db(), school::Level::B(), 2569);
    addStudents(t.db(), QStringLiteral("Y_2569_Std_2_Student"), 40); // rooms 2, 3, 1, 2, 3, 1, …
    for (const char *table : {"Y_2569_Std_2_Student_SubPicture", "Y_2569_Std_2_Edu_O_NET"})
        t.db().exec(QStringLiteral("INSERT INTO %1 (SCLINK) SELECT SCLINK FROM Y_2569_Std_2_Student")
                        .arg(QLatin1String(table)));
    ClassWindow *w = t.open(QStringLiteral("ม.1"));
    ASSERT_NE(w, nullptr);
    w->showView(QStringLiteral("rooms"));
    // The details as a view or the record window holds them: read without asking the class.
    QList<db::Dataset *> details{&w->record().photo(), &w->record().onet(), w->record().english()};
    ASSERT_NE(details.last(), nullptr);
    const auto shownKeys = [&] {
        QStringList keys;
        for (db::Dataset *d : details)
            keys << (d->rowCount() == 1 ? d->field(QStringLiteral("SCLINK")).asString()
                                        : QStringLiteral("%1 rows").arg(d->rowCount()));
        return keys;
    };
    const auto rowsOf = [&](const QString &table, const QString &key) {
        return t.db().scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE SCLINK = ?").arg(table), {key}).toInt();
    };

    // A room typed into the grid for student 00005, then keys in the room box.
    ui::DataGrid *g = w->currentGrid();
    ASSERT_TRUE(w->locateStudent(QStringLiteral("00005")));
    QApplication::setActiveWindow(g->window());
    g->setFocus();
    g->setCurrentIndex(
        g->model()->index(g->currentIndex().row(), g->datasetModel()->columnOf(QStringLiteral("Room01"))));
    EXPECT_TRUE(testsupport::typeAndEnter(QStringLiteral("๑")));
    QLineEdit *room = w->roomEdit(ids::roomEdits(w->level()).first());
    room->setFocus();
    struct Burst {
        std::function<void()> keys;
        const char *first; // the first student listed after them
    } bursts[] = {
        {[&] { QTest::keyClicks(room, QStringLiteral("1")); }, "00003"},
        {[&] {
             QTest::keyClick(room, Qt::Key_Backspace);
             QTest::keyClicks(room, QStringLiteral("3"));
         },
         "00002"},
        {[&] {
             QTest::keyClick(room, Qt::Key_Backspace);
             QTest::keyClicks(room, QStringLiteral("1"));
             QTest::keyClick(room, Qt::Key_Backspace);
         },
         "00001"},
    };
    for (const Burst &b : bursts) {
        SCOPED_TRACE(b.first);
        b.keys();
        testsupport::runQueued();
        const QString first = QString::fromLatin1(b.first);
        ASSERT_EQ(w->currentSclink(), first);
        EXPECT_EQ(shownKeys(), QStringList(3, first));
        EXPECT_EQ(rowsOf(QStringLiteral("Y_2569_Std_2_StudentEng"), first), 1);
        EXPECT_EQ(rowsOf(QStringLiteral("Y_2569_Std_2_Edu_O_NET"), first), 1);
    }
    EXPECT_EQ(
        t.db().scalar(QStringLiteral("SELECT Room01 FROM Y_2569_Std_2_Student WHERE SCLINK = '00005'")).toString(),
        QStringLiteral("1"));
    // Student 00005, now of room 1, is listed under "1" after 00003.
    QTest::keyClicks(room, QStringLiteral("1"));
    testsupport::runQueued();
    EXPECT_EQ(w->students().rowCount(), 14);
    t.closeAll();
}

// A room typed into the room view's grid moves its student between the listings of the room box:
// after each edit and keys in the box, the list (in the stored order) and its count are what the
// box's text finds in the stored rooms (a Thai digit typed into the box finds none of the rooms
// stored in Arabic digits, as before).
TEST(ClassWindow, ARoomTypedIntoTheGridMovesItsStudentBetweenTheRoomBoxListings)
{
    TestMain t;
    school::ensureCohortTables(t.db(), school::Level::B(), 2569);
    addStudents(t.db(), QStringLiteral("Y_2569_Std_2_Student"), 12); // rooms 2, 3, 1, 2, 3, 1, …
    ClassWindow *w = t.open(QStringLiteral("ม.1"));
    ASSERT_NE(w, nullptr);
    w->showView(QStringLiteral("rooms"));
    ui::DataGrid *g = w->currentGrid();
    ASSERT_NE(g, nullptr);
    QLineEdit *box = w->roomEdit(ids::roomEdits(w->level()).first());
    ASSERT_NE(box, nullptr);
    const auto found = [&] {
        const QString order = w->students().orderBy();
        QStringList keys;
        for (const QVariantList &r : t.db().rows(
                 QStringLiteral("SELECT SCLINK FROM Y_2569_Std_2_Student WHERE instr(Room01, ?) > 0 ORDER BY %1")
                     .arg(order.isEmpty() ? QStringLiteral("rowid") : order),
                 {core::arabicDigits(box->text())}))
            keys << r[0].toString();
        return keys.join(QLatin1Char(' '));
    };
    const auto listed = [&] {
        QStringList keys;
        const int f = w->students().fieldIndex(QStringLiteral("SCLINK"));
        for (int r = 0; r < w->students().rowCount(); ++r)
            keys << w->students().valueAt(r, f).toString();
        return keys.join(QLatin1Char(' '));
    };
    struct Step {
        const char *student, *typed; // typed into his room cell ("" for none)
        const char *box;             // then typed into the room box after clearing it
        const char *listed;
    };
    const auto walk = [&](const Step &s) {
        SCOPED_TRACE(std::string(s.student) + " " + s.typed + " | " + s.box);
        if (*s.student) {
            ASSERT_TRUE(w->locateStudent(QString::fromLatin1(s.student)));
            QApplication::setActiveWindow(g->window());
            g->setFocus();
            g->setCurrentIndex(
                g->model()->index(g->currentIndex().row(), g->datasetModel()->columnOf(QStringLiteral("Room01"))));
            EXPECT_TRUE(testsupport::typeAndEnter(QString::fromUtf8(s.typed)));
        }
        box->setFocus();
        while (!box->text().isEmpty())
            QTest::keyClick(box, Qt::Key_Backspace);
        testsupport::typeText(box, QString::fromUtf8(s.box));
        testsupport::runQueued();
        EXPECT_EQ(listed(), found());
        EXPECT_EQ(listed(), QString::fromLatin1(s.listed));
        EXPECT_EQ(w->countText(2), QString::number(w->students().rowCount()));
    };
    const Step steps[] = {
        {"", "", "2", "00001 00004 00007 00010"},
        {"00004", "๓", "3", "00002 00004 00005 00008 00011"},
        {"00004", "12", "1", "00003 00004 00006 00009 00012"},
        {"00006", "2", "2", "00001 00004 00006 00007 00010"},
        {"", "", "๑", "00003 00004 00009 00012"}, // a room typed in Thai digits is that room
    };
    for (const Step &s : steps)
        walk(s);
    // Sorted by room: a room typed into the grid moves the student within the list too.
    w->record().setSortOrder(QStringLiteral("Length(ROOM01) ,ROOM01 ,Length(NO_01) , NO_01"));
    walk({"", "", "1", "00003 00009 00012 00004"});
    walk({"00004", "1", "1", "00003 00004 00009 00012"});
    t.closeAll();
}

// The class list's cells kept as pictures (ui::CellDelegate) are the pixels the style draws:
// each view's grid, drawn once by the style and twice with the pictures (made, then copied), is
// the same picture, long Thai names cut short, shaded columns and the current row among them;
// then again with three rows picked and the keyboard in the search bar (selected cells, none
// focused).
TEST(ClassWindow, GridCellsKeptAsPicturesAreThePixelsTheStyleDraws)
{
    TestMain t;
    school::ensureCohortTables(t.db(), school::Level::B(), 2569);
    addStudents(t.db(), QStringLiteral("Y_2569_Std_2_Student"), 30);
    t.db().exec(QStringLiteral("UPDATE Y_2569_Std_2_Student SET FNAME = 'ประสิทธิ์ศักดิ์ชัยมงคลวิวัฒน์' || SCLINK,"
                               " LNAME = 'ศรีสุวรรณวัฒนาพิทักษ์กุลธรรม', SNAME = 'เด็กชาย', LICENSE = '0' || NO_01,"
                               " STATUS = CASE WHEN NO_01 % 4 = 0 THEN 'ออกก่อน' ELSE 'นักเรียน' END"));
    ClassWindow *w = t.open(QStringLiteral("ม.1"));
    ASSERT_NE(w, nullptr);
    w->resize(1366, 768);
    w->show();
    for (const ListView &v : w->views()) {
        SCOPED_TRACE(v.name.toStdString());
        w->showView(v.name);
        ui::DataGrid *g = w->currentGrid();
        ASSERT_NE(g, nullptr);
        auto *cells = qobject_cast<ui::CellDelegate *>(g->itemDelegate());
        ASSERT_NE(cells, nullptr);
        w->locateStudent(QStringLiteral("00003"));
        g->setFocus();
        const auto samePixels = [&] {
            testsupport::runQueued();
            cells->setKeepsPictures(false);
            const QImage drawn = g->viewport()->grab().toImage();
            cells->setKeepsPictures(true);
            const QImage made = g->viewport()->grab().toImage(), copied = g->viewport()->grab().toImage();
            EXPECT_FALSE(drawn.isNull());
            EXPECT_TRUE(made == drawn);
            EXPECT_TRUE(copied == drawn);
        };
        samePixels();
        g->selectIds({w->students().idAt(1), w->students().idAt(2), w->students().idAt(4)});
        w->firstSearchText()->setFocus();
        samePixels();
    }
    t.closeAll();
}

// Keys typed into a room box repaint only what they change (the box, the list, the counts; the
// current row kept as pictures, typed into elsewhere): after each key, what the screen shows is
// what the window draws whole, and the list and its counts are what the box finds.
TEST(ClassWindow, KeysInTheRoomBoxLeaveOnTheScreenWhatTheWholeWindowDraws)
{
    TestMain t;
    school::ensureCohortTables(t.db(), school::Level::B(), 2569);
    addStudents(t.db(), QStringLiteral("Y_2569_Std_2_Student"), 30); // rooms 2, 3, 1, 2, 3, 1, …
    t.db().exec(QStringLiteral("UPDATE Y_2569_Std_2_Student SET FNAME = 'ประสิทธิ์ศักดิ์ชัยมงคลวิวัฒน์' || SCLINK,"
                               " LNAME = 'ศรีสุวรรณวัฒนาพิทักษ์กุลธรรม', SNAME = 'เด็กชาย', LICENSE = '0' || NO_01"));
    const int flashTime = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0); // a blinking cursor would differ between the two pictures
    t.w.resize(1366, 768);
    t.w.show();
    ClassWindow *w = t.open(QStringLiteral("ม.1"));
    ASSERT_NE(w, nullptr);
    w->showView(QStringLiteral("rooms"));
    ui::DataGrid *g = w->currentGrid();
    QLineEdit *box = w->roomEdit(ids::roomEdits(w->level()).first());
    ASSERT_NE(box, nullptr);
    QApplication::setActiveWindow(&t.w);
    const auto screenShowsTheWhole = [&] {
        testsupport::runQueued();
        const QImage shown = QGuiApplication::primaryScreen()->grabWindow(t.w.winId()).toImage();
        const QImage whole = t.w.grab().toImage();
        return !shown.isNull() &&
            shown.convertToFormat(QImage::Format_RGB32) == whole.convertToFormat(QImage::Format_RGB32);
    };
    struct Step {
        const char *name;
        std::function<void()> keys;
        int listed; // students listed after the keys (30 in rooms 1, 2, 3 in turn)
    };
    const Step steps[] = {
        {"1", [&] { testsupport::typeText(box, QStringLiteral("1")); }, 10},
        {"Backspace", [&] { QTest::keyClick(box, Qt::Key_Backspace); }, 30},
        {"2", [&] { testsupport::typeText(box, QStringLiteral("2")); }, 10},
        {"Thai 2", [&] { testsupport::typeText(box, QStringLiteral("๒")); }, 0},
        {"Enter", [&] { QTest::keyClick(box, Qt::Key_Return); }, 0},
        {"Escape", [&] { QTest::keyClick(box, Qt::Key_Escape); }, 0},
        {"two erased",
         [&] {
             QTest::keyClick(box, Qt::Key_Backspace);
             QTest::keyClick(box, Qt::Key_Backspace);
         },
         30},
        {"3, rows picked in the grid",
         [&] {
             g->setFocus();
             g->selectIds({w->students().idAt(2), w->students().idAt(4), w->students().idAt(5)});
             box->setFocus();
             testsupport::typeText(box, QStringLiteral("3"));
         },
         10},
        {"Tab", [&] { QTest::keyClick(box, Qt::Key_Tab); }, 10},
    };
    box->setFocus();
    EXPECT_TRUE(screenShowsTheWhole());
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        s.keys();
        EXPECT_TRUE(screenShowsTheWhole());
        EXPECT_EQ(w->students().rowCount(), s.listed);
        EXPECT_EQ(w->countText(2), classwin::countText(s.listed));
    }
    QApplication::setCursorFlashTime(flashTime);
    t.closeAll();
}
