// The student commands of a class window, offscreen: new, edit, delete, detail rows, status,
// repeating a class, selected students and a repair through its menu item.

#include "classwin/ui/StudentCommands.h"
#include "MainWindowHost.h"
#include "classwin/ClassWindowIds.h"
#include "classwin/ui/ClassWindow.h"
#include "classwin/ui/StudentDialogs.h"
#include "core/Feedback.h"
#include "school/Settings.h"
#include "school/TableEngine.h"
#include "shell/YearChoice.h"
#include "shell/ui/MainWindow.h"
#include "support/DatabaseContents.h"
#include "support/TestSupport.h"
#include "ui/DataGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace classwin;

namespace {

// A prompter whose answer can change between questions.
struct StudentCommandsPrompter : core::Prompter {
    bool answer = true;
    QList<bool> answers; // answers of the next questions, before `answer`
    QStringList asked, told;
    bool ask(const QString &q) override { asked << q; return answers.isEmpty() ? answer : answers.takeFirst(); }
    void inform(const QString &m) override { told << m; }
};

struct StudentCommandsFixture : MainWindowHost<StudentCommandsPrompter> {
    StudentCommandsFixture() : MainWindowHost(QStringLiteral("2564")) {}
    ClassWindow *open(const QString &cls)
    {
        ClassWindow *cw = MainWindowHost::open(cls);
        if (cw)
            commands(cw)->planChooser = [this](const QList<StudyPlan> &plans) {
                ++planQuestions;
                return plans.size() > 1 ? std::optional<StudyPlan>(plans.at(1)) : std::nullopt;
            };
        return cw;
    }
    static StudentCommands *commands(ClassWindow *cw) { return cw->findChild<StudentCommands *>(QStringLiteral("StudentCommands")); }
    int count(const QString &table, const QString &where = QStringLiteral("1"), const QVariantList &v = {})
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(db::quoteIdent(table), where), v).toInt();
    }
    int planQuestions = 0;
};

void addNumberedStudents(db::Database &db, const QString &table, int n)
{
    for (int i = 1; i <= n; ++i)
        db.exec(QStringLiteral("INSERT INTO %1 (SCLINK, LICENSE, IDCODE, FNAME, STATUS) VALUES (?,?,?,?,?)").arg(db::quoteIdent(table)),
                {QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')), QString::number(100 + i), QStringLiteral("11%1").arg(i),
                 QStringLiteral("ชื่อ%1").arg(i), QStringLiteral("นักเรียน")});
}

// The window of ม.2 in 2564 (cohort 2565) with `n` numbered students in its cohort, not yet read.
ClassWindow *openLevelBClass(StudentCommandsFixture &f, int n)
{
    ClassWindow *w = f.open(QStringLiteral("ม.2"));
    if (w)
        addNumberedStudents(f.db(), QStringLiteral("Y_2565_Std_2_Student"), n);
    return w;
}

// The action of the command on the current student: repeating the class, else deleting him.
QAction *currentStudentCommand(ClassWindow *w, bool repeat)
{
    return w->action(repeat ? QLatin1String(ids::StudentItemsByLevel[1].repeatClass) : ids::DeleteStudent);
}

} // namespace

TEST(StudentCommands, NewEditDeleteAndDetailRows)
{
    StudentCommandsFixture f;
    // ม.2 in 2564 is cohort 2565.
    ClassWindow *w = f.open(QStringLiteral("ม.2"));
    ASSERT_NE(w, nullptr);
    const QString student = QStringLiteral("Y_2565_Std_2_Student");
    QStringList activated;
    QObject::connect(w, &ClassWindow::studentActivated, [&](const QString &s) { activated << s; });

    // A double-click on the empty list makes the first student; one plan: no question.
    f.db().exec(QStringLiteral("INSERT INTO Y_2565_Std_2_Edu_00 (PLLINK, Class, Term, Status, EDCODE) VALUES "
                               "('0001', 'ม.1', '1', 'A', 'ท21101')"));
    ui::DataGrid *grid = w->currentGrid();
    ASSERT_NE(grid, nullptr);
    QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(20, 20), QPointF(20, 20), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grid->viewport(), &click);
    EXPECT_EQ(activated, QStringList{QStringLiteral("00001")});
    EXPECT_EQ(f.planQuestions, 0);
    EXPECT_EQ(w->students().rowCount(), 1);
    EXPECT_EQ(w->currentSclink(), QStringLiteral("00001"));
    EXPECT_EQ(f.count(QStringLiteral("Y_2565_Std_2_Edu_1A1"), QStringLiteral("SCLINK = '00001' AND EDCODE = 'ท21101'")), 1);
    EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT NOBILL FROM Y_2565_Std_2_Student")).toString(), QStringLiteral("000001"));

    // Two plans: the chooser is asked; the new student is listed and current, also when the
    // search bar would hide him.
    f.db().exec(QStringLiteral("INSERT INTO Y_2565_Std_2_Edu_Plan (PLLINK, DEST) VALUES ('0002', 'วิทย์')"));
    w->firstSearchText()->setText(QStringLiteral("ไม่มีใครชื่อนี้"));
    w->applyFilter();
    ASSERT_EQ(w->students().rowCount(), 0);
    w->action(ids::NewStudent)->trigger();
    EXPECT_TRUE(w->firstSearchText()->text().isEmpty());
    EXPECT_EQ(f.planQuestions, 1);
    EXPECT_EQ(activated.last(), QStringLiteral("00002"));
    EXPECT_EQ(w->currentSclink(), QStringLiteral("00002"));
    EXPECT_EQ(f.count(student, QStringLiteral("SCLINK = '00002' AND PLLINK = '0002'")), 1);

    // Students the list passes over have one national-test and one English row each.
    addNumberedStudents(f.db(), student, 0);
    f.db().exec(QStringLiteral("INSERT INTO %1 (SCLINK, LICENSE, IDCODE) VALUES ('00003', '77', '3')").arg(student));
    for (int i = 0; i < 3; ++i)
        f.db().exec(QStringLiteral("INSERT INTO Y_2565_Std_2_Edu_O_NET (SCLINK) VALUES ('00003')"));
    w->students().refresh();
    for (w->students().first(); !w->students().eof(); w->students().next()) {
    }
    for (const QString &key : {QStringLiteral("00001"), QStringLiteral("00002"), QStringLiteral("00003")}) {
        EXPECT_EQ(f.count(QStringLiteral("Y_2565_Std_2_Edu_O_NET"), QStringLiteral("SCLINK = ?"), {key}), 1) << key.toStdString();
        EXPECT_EQ(f.count(QStringLiteral("Y_2565_Std_2_StudentEng"), QStringLiteral("SCLINK = ?"), {key}), 1) << key.toStdString();
    }
    EXPECT_EQ(f.count(QStringLiteral("Y_2565_Std_2_StudentEng"), QStringLiteral("SCLINK = '00003' AND LICENSE = '77' AND IDCODE = '3'")), 1);
    // The current student's details show the rows just made or thinned out for him.
    EXPECT_EQ(w->record().onet().rowCount(), 1);
    ASSERT_NE(w->record().english(), nullptr);
    EXPECT_EQ(w->record().english()->rowCount(), 1);
    // An English row appended by hand carries the student's identity.
    ASSERT_TRUE(w->locateStudent(QStringLiteral("00003")));
    db::Dataset *eng = w->record().english();
    ASSERT_NE(eng, nullptr);
    eng->append();
    EXPECT_EQ(eng->value(QStringLiteral("LICENSE")).toString(), QStringLiteral("77"));
    EXPECT_EQ(eng->value(QStringLiteral("SCLINK")).toString(), QStringLiteral("00003"));
    eng->cancel();
    // A filter keystroke that leaves the same student first still makes the rows another
    // command removed from him meanwhile.
    w->applyFilter();
    const QString first = w->currentSclink();
    f.db().exec(QStringLiteral("DELETE FROM Y_2565_Std_2_Edu_O_NET WHERE SCLINK = ?"), {first});
    w->applyFilter();
    ASSERT_EQ(w->currentSclink(), first);
    EXPECT_EQ(f.count(QStringLiteral("Y_2565_Std_2_Edu_O_NET"), QStringLiteral("SCLINK = ?"), {first}), 1);
    EXPECT_EQ(w->record().onet().rowCount(), 1);

    // Delete: "No" keeps everything; "Yes" removes the current student from every table. The
    // question names him by number and name.
    f.db().exec(QStringLiteral("UPDATE %1 SET LICENSE = '6002', SNAME = 'เด็กหญิง', FNAME = 'สมศรี', LNAME = 'รักเรียน' "
                               "WHERE SCLINK = '00002'").arg(student));
    w->students().refresh();
    ASSERT_TRUE(w->locateStudent(QStringLiteral("00002")));
    f.prompter.answer = false;
    w->action(ids::DeleteStudent)->trigger();
    EXPECT_EQ(f.prompter.asked.last(), QStringLiteral("ต้องการลบข้อมูล เลขประจำตัว 6002 เด็กหญิงสมศรี รักเรียน\n"
                                                      "พร้อมผลการเรียนและข้อมูลอื่นทั้งหมดของนักเรียนคนนี้"));
    EXPECT_EQ(f.count(student), 3);
    f.prompter.answer = true;
    ASSERT_TRUE(w->locateStudent(QStringLiteral("00002")));
    w->action(ids::DeleteStudent)->trigger();
    EXPECT_EQ(w->students().rowCount(), 2);
    for (const QString &t : f.db().tables())
        if (t.startsWith(QLatin1String("Y_2565_Std_2_")) && f.db().columns(t).contains(QStringLiteral("SCLINK"), Qt::CaseInsensitive)) {
            EXPECT_EQ(f.count(t, QStringLiteral("SCLINK = '00002'")), 0) << t.toStdString();
        }
}

TEST(StudentCommands, EnterOnTheDeleteQuestionKeepsTheStudent)
{
    MainWindowHost<ScreenPrompter> f(QStringLiteral("2564"));
    ClassWindow *w = f.open(QStringLiteral("ม.2"));
    ASSERT_NE(w, nullptr);
    addNumberedStudents(f.db(), QStringLiteral("Y_2565_Std_2_Student"), 2);
    w->students().refresh();
    ASSERT_TRUE(w->locateStudent(QStringLiteral("00002")));
    const auto before = testsupport::databaseContents(f.db());
    f.prompter.onScreen = true;
    bool standsOnNo = false;
    testsupport::whenModalShows([&](QWidget *question) {
        if (auto *box = qobject_cast<QMessageBox *>(question))
            standsOnNo = box->defaultButton() && box->standardButton(box->defaultButton()) == QMessageBox::No;
        QTest::keyClick(question, Qt::Key_Return);
    });
    w->action(ids::DeleteStudent)->trigger();
    EXPECT_TRUE(f.prompter.asked.last().startsWith(QStringLiteral("ต้องการลบข้อมูล")))
        << f.prompter.asked.last().toStdString();
    EXPECT_TRUE(standsOnNo);
    EXPECT_EQ(testsupport::changedTables(before, testsupport::databaseContents(f.db())), QStringList());
    EXPECT_EQ(w->students().rowCount(), 2);
    f.prompter.onScreen = false;
}

TEST(StudentCommands, StatusPopupAndRepeatClass)
{
    StudentCommandsFixture f;
    ClassWindow *w = f.open(QStringLiteral("ม.2"));
    ASSERT_NE(w, nullptr);
    const ids::StudentItems &items = ids::StudentItemsByLevel[1];
    // An empty list: a status item stores nobody and asks nothing.
    const qsizetype questions = f.prompter.asked.size();
    w->action(QLatin1String(items.status[1]))->trigger();
    w->action(QLatin1String(items.repeatClass))->trigger();
    EXPECT_EQ(f.count(QStringLiteral("Y_2565_Std_2_Student")), 0);
    EXPECT_EQ(f.prompter.asked.size(), questions);

    addNumberedStudents(f.db(), QStringLiteral("Y_2565_Std_2_Student"), 3);
    w->students().refresh();
    const QMenu *popup = w->menu(ids::StatusPopup);
    QStringList captions;
    for (QAction *a : popup->actions())
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(captions, (QStringList{"นักเรียน", "จบการศึกษา", "ออกก่อน", "ยังไม่จบ", "-", "ซ้ำชั้น"}));

    // A pending edit and the status are posted together.
    ASSERT_TRUE(w->locateStudent(QStringLiteral("00002")));
    w->students().edit();
    w->students().setValue(QStringLiteral("FNAME"), QStringLiteral("แก้แล้ว"));
    w->action(QLatin1String(items.status[2]))->trigger();
    EXPECT_EQ(f.count(QStringLiteral("Y_2565_Std_2_Student"), QStringLiteral("SCLINK = '00002' AND FNAME = 'แก้แล้ว' AND Status = 'ออกก่อน'")), 1);

    // Repeat: the copy lands in cohort 2566 with a new key; the list shows "ซ้ำชั้น", and the
    // message counts the rows the next cohort gained.
    const auto nextRows = [&f] {
        int n = 0;
        for (const auto &[table, rows] : testsupport::databaseContents(f.db()).asKeyValueRange())
            if (table.startsWith(QLatin1String("Y_2566_"), Qt::CaseInsensitive))
                n += int(rows.size());
        return n;
    };
    const int rowsBefore = nextRows();
    w->action(QLatin1String(items.repeatClass))->trigger();
    ASSERT_FALSE(f.prompter.told.isEmpty());
    EXPECT_EQ(f.prompter.told.last(),
              QStringLiteral("คัดลอกข้อมูลนักเรียนซ้ำชั้น %1 ไปชั้น ม.2 ปีการศึกษา 2565 แล้ว %2 แถว")
                  .arg(w->students().value(QStringLiteral("CalName")).toString().trimmed())
                  .arg(nextRows() - rowsBefore));
    EXPECT_GT(nextRows() - rowsBefore, 0);
    EXPECT_EQ(f.prompter.asked.last(),
              QStringLiteral("นักเรียนซ้ำชั้น จะคัดลอกข้อมูลจากชั้น ม.2 ปีการศึกษา 2564 ไปชั้น ม.2 ปีการศึกษา 2565"));
    EXPECT_EQ(f.count(QStringLiteral("Y_2566_Std_2_Student"), QStringLiteral("SCLINK = '00001' AND LICENSE = '102' AND Status = 'นักเรียน'")), 1);
    EXPECT_EQ(w->students().value(QStringLiteral("Status")).toString(), QStringLiteral("ซ้ำชั้น"));
    // Again: refused with the student's name.
    w->action(QLatin1String(items.repeatClass))->trigger();
    ASSERT_FALSE(f.prompter.told.isEmpty());
    EXPECT_TRUE(f.prompter.told.last().startsWith(QStringLiteral("มีนักเรียน ชื่อ ")));
    EXPECT_TRUE(f.prompter.told.last().endsWith(QStringLiteral(" ซ้ำชั้นอยู่แล้ว")));
    EXPECT_EQ(f.count(QStringLiteral("Y_2566_Std_2_Student")), 1);
}

TEST(StudentCommands, SelectedStudentsAndRepairs)
{
    StudentCommandsFixture f;
    ClassWindow *w = f.open(QStringLiteral("ม.5"));
    ASSERT_NE(w, nullptr);
    const ids::StudentItems &items = ids::StudentItemsByLevel[2];
    ASSERT_EQ(w->cohortYear(), QStringLiteral("2565"));
    const QString student = QStringLiteral("Y_2565_Std_3_Student");
    addNumberedStudents(f.db(), student, 5);
    w->students().refresh();
    ui::DataGrid *g = w->currentGrid();
    ASSERT_NE(g, nullptr);
    QList<qint64> ids = {w->students().idAt(1), w->students().idAt(3)};
    g->selectIds(ids);
    ASSERT_EQ(w->selectedIds().size(), 2);
    w->action(QLatin1String(items.bulkStatus[1]))->trigger(); // จบการศึกษา
    EXPECT_EQ(f.prompter.asked.last(), QStringLiteral("ต้องการ เปลี่ยนสถานะนักเรียนให้เป็น จบการศึกษา"));
    EXPECT_EQ(f.count(student, QStringLiteral("Status = 'จบการศึกษา'")), 2);
    EXPECT_EQ(f.count(student, QStringLiteral("Status = 'จบการศึกษา' AND STD_ID IN (?, ?)"), {ids[0], ids[1]}), 2);
    // Level C's "ซ้ำชั้น" for selected students copies nobody.
    w->action(QLatin1String(items.bulkStatus[4]))->trigger();
    EXPECT_EQ(f.count(student, QStringLiteral("Status = 'ซ้ำชั้น'")), 2);
    EXPECT_FALSE(f.db().tableExists(QStringLiteral("Y_2566_Std_3_Student")));

    // Plan of the selected students.
    f.db().exec(QStringLiteral("INSERT INTO %1 (PLLINK, DEST) VALUES ('0007', 'ศิลป์')")
                    .arg(db::quoteIdent(w->record().table(QStringLiteral("Edu_Plan")))));
    g->selectIds(ids);
    w->action(QLatin1String(items.changePlan))->trigger();
    EXPECT_EQ(f.count(student, QStringLiteral("PLLINK = '0007' AND DEST = 'ศิลป์'")), 2);

    // The evaluation page's selection changes nobody.
    w->showView(ids::EvaluationPage);
    if (w->currentGrid() && w->currentGrid()->objectName() == ids::EvaluationGrid) {
        w->selectAll();
        w->action(QLatin1String(items.bulkStatus[0]))->trigger();
        EXPECT_EQ(f.count(student, QStringLiteral("Status = 'นักเรียน'")), 3);
    }

    // A repair through its menu item: student numbers as five digits.
    w->action(ids::StudentNumbersFiveDigits)->trigger();
    EXPECT_EQ(f.prompter.asked.last(), QStringLiteral("ต้องการ ปรับ รูปแบบเลขประจำตัวนกเรียน Format('00000',xxx)  5 หลัก"));
    EXPECT_EQ(f.count(student, QStringLiteral("LICENSE LIKE '001__'")), w->students().rowCount());
    EXPECT_TRUE(w->students().value(QStringLiteral("LICENSE")).toString().startsWith(QStringLiteral("001")));

    // Duplicates. A typo gave another student the number 00101: both are listed, nobody goes.
    f.db().exec(QStringLiteral("INSERT INTO %1 (SCLINK, LICENSE, FNAME) VALUES ('00009', '00101', 'ซ้ำ')").arg(student));
    w->action(QLatin1String(items.removeDuplicates))->trigger();
    EXPECT_EQ(f.prompter.asked.last(), QStringLiteral("ค้นหานักเรียก ชื่อซ้ำ"));
    EXPECT_EQ(f.count(student, QStringLiteral("LICENSE = '00101'")), 2);
    ASSERT_FALSE(f.prompter.told.isEmpty());
    EXPECT_TRUE(f.prompter.told.last().contains(QStringLiteral("เลขประจำตัว 00101: ชื่อ1, ซ้ำ"))) << f.prompter.told.last().toStdString();

    // A true copy of the first student goes only after the question that names him.
    f.db().exec(QStringLiteral("INSERT INTO %1 (SCLINK, LICENSE, FNAME, IDCODE, STATUS) SELECT SCLINK, LICENSE, FNAME, IDCODE, "
                               "STATUS FROM %1 WHERE SCLINK = '00001'").arg(student));
    const int rows = f.count(student);
    f.prompter.answers = {true, false};
    w->action(QLatin1String(items.removeDuplicates))->trigger();
    EXPECT_TRUE(f.prompter.asked.last().contains(QStringLiteral("เลขประจำตัว 00101  ชื่อ1  ผลการเรียน 0 รายการ")));
    EXPECT_EQ(f.count(student), rows);
    w->action(QLatin1String(items.removeDuplicates))->trigger();
    EXPECT_EQ(f.count(student), rows - 1);
    EXPECT_EQ(f.count(student, QStringLiteral("SCLINK = '00001'")), 1);
    EXPECT_EQ(f.count(student, QStringLiteral("SCLINK = '00009'")), 1);
    EXPECT_TRUE(f.prompter.told.last().startsWith(QStringLiteral("ลบข้อมูลซ้ำ 1 รายการ\nเลขประจำตัว 00101  ชื่อ1")));
    EXPECT_TRUE(f.prompter.told.last().contains(QStringLiteral("เลขประจำตัว 00101: ชื่อ1, ซ้ำ")));
}

// Duplicate removal from the Tools menu: a student entered three times, his number written in
// Thai digits, plain and with a pasted blank, loses the two empty copies and keeps the row with
// his grade and remarks; two copies that each hold a grade are both kept and listed.
TEST(StudentCommands, DuplicateRemovalKeepsTheRowThatHoldsTheGradesAndRemarks)
{
    const struct {
        const char *name;
        std::vector<std::pair<const char *, bool>> rows; // number, graded
        const char *left;                                // keys left, in storage order
        const char *told;                                // a part of what is told at the end
    } cases[] = {
        {"empty copies go", {{"๐๐๑๒", true}, {"12", false}, {"\u00a012", false}}, "00001", "ลบข้อมูลซ้ำ 2 รายการ"},
        {"copies that each hold a grade stay", {{"12", true}, {"๑๒", true}}, "00001,00002", "(รหัส 00001, 00002)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        StudentCommandsFixture f;
        ClassWindow *w = f.open(QStringLiteral("ม.2"));
        ASSERT_NE(w, nullptr);
        const QString student = QStringLiteral("Y_2565_Std_2_Student");
        int n = 0;
        for (const auto &[number, graded] : c.rows) {
            const QString key = QStringLiteral("0000%1").arg(++n);
            f.db().exec(QStringLiteral("INSERT INTO %1 (SCLINK, LICENSE, FNAME, LNAME, STATUS, MEMO) VALUES "
                                       "(?, ?, 'สมชาย', 'ใจดี', 'นักเรียน', ?)")
                            .arg(student),
                        {key, QString::fromUtf8(number), graded ? QStringLiteral("ย้ายมาจากโรงเรียนอื่น") : QString()});
            if (graded)
                f.db().exec(
                    QStringLiteral("INSERT INTO Y_2565_Std_2_Edu_1A1 (SCLINK, EDCODE, GP) VALUES (?, 'ท21101', '3')"),
                    {key});
        }
        w->students().refresh();
        const auto grades = [&f] {
            return testsupport::databaseContents(f.db()).value(QStringLiteral("Y_2565_Std_2_Edu_1A1"));
        };
        const QStringList gradesBefore = grades();
        f.prompter.answer = true;
        w->action(QLatin1String(ids::StudentItemsByLevel[1].removeDuplicates))->trigger();
        QStringList left;
        for (const QVariantList &r : f.db().rows(QStringLiteral("SELECT SCLINK FROM %1 ORDER BY STD_ID").arg(student)))
            left << r.value(0).toString();
        EXPECT_EQ(left.join(u','), QLatin1String(c.left));
        EXPECT_EQ(grades(), gradesBefore);
        EXPECT_EQ(f.count(student, QStringLiteral("MEMO <> ''")), f.count(QStringLiteral("Y_2565_Std_2_Edu_1A1")));
        ASSERT_FALSE(f.prompter.told.isEmpty());
        EXPECT_TRUE(f.prompter.told.last().contains(QString::fromUtf8(c.told))) << f.prompter.told.last().toStdString();
    }
}

TEST(StudentCommands, IdentityRepairStoresWhatTheReaderReadsAndTellsTheRowsLeft)
{
    StudentCommandsFixture f;
    ClassWindow *w = f.open(QStringLiteral("ม.2"));
    ASSERT_NE(w, nullptr);
    const QString student = QStringLiteral("Y_2565_Std_2_Student");
    {
        db::Transaction tx(f.db());
        addNumberedStudents(f.db(), student, 300);
        tx.commit();
    }
    // A class of 300 pasted from a spreadsheet: Thai digits with dashes, a wrong check digit.
    f.db().exec(QStringLiteral("UPDATE %1 SET IDCODE = CASE WHEN LICENSE = '102' THEN '1-2345-67890-12-3' "
                               "ELSE '๓-๑๐๐๗-๐๐๐๐๐-๐๐-๗' END, LNAME = 'ศรีสวัสดิ์เจริญรุ่งเรืองวัฒนาพงศ์ไพบูลย์'")
                    .arg(student));
    w->students().refresh();
    const ids::StudentItems &items = ids::StudentItemsByLevel[1];
    f.prompter.told.clear();
    w->action(QLatin1String(items.idCodesToDigits))->trigger();
    EXPECT_EQ(f.prompter.asked.last(), QStringLiteral("ต้องการ ปรับเลขประจำตัวประชาชน (ทำให้เหลือแค่ตัวเลข 13 หลัก)"));
    EXPECT_EQ(f.count(student, QStringLiteral("IDCODE = '3100700000007'")), 299);
    EXPECT_EQ(f.count(student, QStringLiteral("IDCODE = '1-2345-67890-12-3' AND LICENSE = '102'")), 1);
    ASSERT_EQ(f.prompter.told.size(), 1);
    EXPECT_TRUE(f.prompter.told.last().startsWith(QStringLiteral("แก้ไขข้อมูลแล้ว 299 รายการ\nไม่ได้แก้ไข 1 รายการ")))
        << f.prompter.told.last().toStdString();
    EXPECT_TRUE(f.prompter.told.last().contains(QStringLiteral("เลขประจำตัว 102 ชื่อ2 ศรีสวัสดิ์เจริญรุ่งเรืองวัฒนาพงศ์ไพบูลย์: ")))
        << f.prompter.told.last().toStdString();
    // Again: nothing is left to write, and the row the reader refuses is told again.
    f.prompter.told.clear();
    w->action(QLatin1String(items.idCodesToDigits))->trigger();
    ASSERT_EQ(f.prompter.told.size(), 1);
    EXPECT_TRUE(f.prompter.told.last().startsWith(QStringLiteral("แก้ไขข้อมูลแล้ว 0 รายการ\nไม่ได้แก้ไข 1 รายการ")));
}

TEST(StudentCommands, LevelAItemsAndTheFixerDialog)
{
    StudentCommandsFixture f;
    ClassWindow *w = f.open(QStringLiteral("ป.3"));
    ASSERT_NE(w, nullptr);
    const ids::StudentItems &items = ids::StudentItemsByLevel[0];
    for (const QString &name : QStringList{QLatin1String(items.repeatClass), QLatin1String(items.bulkStatus[0]), QLatin1String(items.changePlan),
                                QLatin1String(items.pp1NumbersAll), QLatin1String(items.pp1NumbersEmpty), ids::StudentNumbersPlain,
                                QLatin1String(items.idCodesToDigits), QLatin1String(items.removeDuplicates),
                                QLatin1String(items.enrolmentYears), QLatin1String(items.birthYears), QLatin1String(items.sexFromTitles),
                                QLatin1String(items.problemFixer), QLatin1String(items.subjectCodes)})
        EXPECT_TRUE(w->action(name) && w->action(name)->isEnabled()) << name.toStdString();
    // Level A has no PP2 numbers.
    EXPECT_EQ(w->action(QLatin1String(ids::StudentItemsByLevel[1].pp2NumbersAll)), nullptr);

    ProblemFixerDialog d(w);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("แก้ไขปัญหาที่พบบ่อย"));
    FixerChoice c = d.choice();
    EXPECT_FALSE(c.results || c.blankRows || c.trim || c.gradesOneToSix);
    d.box(2)->setChecked(true);
    d.box(3)->setChecked(false);
    d.oneToSix()->setChecked(true);
    c = d.choice();
    EXPECT_TRUE(c.blankRows && c.gradesOneToSix);
    EXPECT_EQ(c.grades, (std::array<bool, 6>{false, true, true, true, true, true}));

    f.db().exec(QStringLiteral("INSERT INTO %1 (EDCODE, DEST) VALUES ('', '')").arg(db::quoteIdent(w->record().table(QStringLiteral("Edu_2A")))));
    StudentCommandsFixture::commands(w)->fixerDialog = [c] { return std::optional<FixerChoice>(c); };
    w->action(QLatin1String(items.problemFixer))->trigger();
    EXPECT_EQ(f.count(w->record().table(QStringLiteral("Edu_2A"))), 0);
}

// "เลขที่ ปพ.๑ อัตโนมัติ" stands in the PP1 numbers submenu of every level with its check mark on;
// each choice turns the mark off or on and writes nothing.
TEST(StudentCommands, AutomaticPp1NumberItemIsACheckMarkEachChoiceTurns)
{
    const struct {
        const char *cls;
        int level;
    } cases[] = {{"ป.3", 0}, {"ม.2", 1}, {"ม.5", 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cls);
        StudentCommandsFixture f;
        ClassWindow *w = f.open(QString::fromUtf8(c.cls));
        ASSERT_NE(w, nullptr);
        QMenu *pp1 = w->menu(QLatin1String(ids::StudentItemsByLevel[c.level].pp1NumbersMenu));
        ASSERT_NE(pp1, nullptr);
        QAction *automatic = w->action(ids::AutomaticPp1NumbersItem);
        ASSERT_NE(automatic, nullptr);
        EXPECT_TRUE(pp1->actions().contains(automatic));
        EXPECT_EQ(automatic->text(), QStringLiteral("เลขที่ ปพ.๑ อัตโนมัติ"));
        EXPECT_TRUE(automatic->isEnabled());
        EXPECT_TRUE(automatic->isCheckable());
        EXPECT_TRUE(automatic->isChecked());
        const QString table = w->cohort().table(QStringLiteral("Student"));
        addNumberedStudents(f.db(), table, 2);
        w->students().refresh();
        const auto students = [&] {
            QString out;
            for (const QVariantList &r : f.db().rows(QStringLiteral("SELECT * FROM %1").arg(db::quoteIdent(table))))
                for (const QVariant &v : r)
                    out += v.toString() + QLatin1Char('|');
            return out;
        };
        const QString before = students();
        const int questions = f.prompter.asked.size();
        for (bool expected : {false, true, false}) {
            automatic->trigger();
            EXPECT_EQ(automatic->isChecked(), expected);
        }
        EXPECT_EQ(students(), before);
        EXPECT_EQ(f.prompter.asked.size(), questions);
        f.closeAll();
    }
}

// What the registrar was typing into the student's details (his O-NET scores and English
// particulars here; on the record window also his subjects) when he chose a command is written
// before the command works on the student: the copy of a repeated class carries it, a deletion
// takes it away with him, and no detail is left in edit on a row that is no longer there.
TEST(StudentCommands, DetailsBeingTypedAreWrittenBeforeTheCommandWorksOnTheStudent)
{
    const struct {
        const char *name;
        const char *key; // the student the command works on
        bool repeat;     // else delete
    } cases[] = {
        {"delete", "00001", false},
        {"repeat", "00002", true},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        StudentCommandsFixture f;
        ClassWindow *w = openLevelBClass(f, 3);
        ASSERT_NE(w, nullptr);
        for (const char *table : {"Y_2565_Std_2_Edu_O_NET", "Y_2565_Std_2_StudentEng"})
            f.db().exec(
                QStringLiteral("INSERT INTO %1 (SCLINK, LICENSE) SELECT SCLINK, LICENSE FROM Y_2565_Std_2_Student")
                    .arg(QLatin1String(table)));
        w->students().refresh();
        const QString key = QLatin1String(k.key);
        ASSERT_TRUE(w->locateStudent(key));
        db::Dataset &onet = w->record().onet();
        db::Dataset *english = w->record().english();
        ASSERT_NE(english, nullptr);
        ASSERT_EQ(onet.rowCount(), 1);
        ASSERT_EQ(english->rowCount(), 1);
        // The open cohort without the student's own rows.
        const auto others = [&] {
            auto all = testsupport::databaseContents(f.db());
            for (auto it = all.begin(); it != all.end();) {
                if (!it.key().startsWith(QLatin1String("Y_2565_Std_2_"))) {
                    it = all.erase(it);
                    continue;
                }
                it.value().removeIf([&](const QString &row) { return row.split(QLatin1Char('|')).contains(key); });
                ++it;
            }
            return all;
        };
        const auto othersBefore = others();
        // His O-NET score and English name, typed and not yet saved.
        onet.edit();
        onet.setValue(QStringLiteral("SYE1"), QStringLiteral("77"));
        english->edit();
        english->setValue(QStringLiteral("FNAME"), QStringLiteral("Somchai"));
        const qsizetype told = f.prompter.told.size();
        currentStudentCommand(w, k.repeat)->trigger();

        EXPECT_FALSE(onet.isEditing());
        EXPECT_FALSE(english->isEditing());
        const int left = k.repeat ? 1 : 0;
        EXPECT_EQ(
            f.count(QStringLiteral("Y_2565_Std_2_Edu_O_NET"), QStringLiteral("SCLINK = ? AND SYE1 = '77'"), {key}),
            left);
        EXPECT_EQ(f.count(QStringLiteral("Y_2565_Std_2_StudentEng"), QStringLiteral("SCLINK = ? AND FNAME = 'Somchai'"),
                          {key}),
                  left);
        if (k.repeat) {
            const QString copy =
                f.db()
                    .scalar(QStringLiteral("SELECT SCLINK FROM Y_2566_Std_2_Student WHERE LICENSE = ?"),
                            {QString::number(100 + key.toInt())})
                    .toString();
            ASSERT_FALSE(copy.isEmpty());
            EXPECT_EQ(f.db()
                          .scalar(QStringLiteral("SELECT SYE1 FROM Y_2566_Std_2_Edu_O_NET WHERE SCLINK = ?"), {copy})
                          .toString(),
                      QStringLiteral("77"));
        } else {
            for (const QString &t : f.db().tables())
                if (t.startsWith(QLatin1String("Y_2565_Std_2_")) &&
                    f.db().columns(t).contains(QStringLiteral("SCLINK"), Qt::CaseInsensitive)) {
                    EXPECT_EQ(f.count(t, QStringLiteral("SCLINK = ?"), {key}), 0) << t.toStdString();
                }
        }
        // Nobody else's rows changed, and the list goes on to the others without a word (the
        // copy's own message aside).
        EXPECT_EQ(testsupport::changedTables(othersBefore, others()), QStringList());
        EXPECT_NO_THROW({
            for (w->students().first(); !w->students().eof(); w->students().next()) {}
        });
        QStringList said = f.prompter.told.mid(told);
        if (k.repeat && !said.isEmpty() && said.first().startsWith(QStringLiteral("คัดลอกข้อมูลนักเรียนซ้ำชั้น ")))
            said.removeFirst();
        EXPECT_EQ(said, QStringList());
    }
}

// A command on the current student chosen while the list stands on a new row appended in the
// grid: a row left untouched is dropped and nobody else is deleted or copied in its place; a row
// with a name typed is the student the question names and the command takes.
TEST(StudentCommands, ANewRowOfTheGridIsTheStudentACommandTakes)
{
    const struct {
        const char *name;
        bool repeat;       // else delete
        const char *typed; // FNAME typed into the new row; none: untouched
    } cases[] = {
        {"delete untouched", false, nullptr},
        {"repeat untouched", true, nullptr},
        {"delete typed", false, "ใหม่พิมพ์"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        StudentCommandsFixture f;
        ClassWindow *w = openLevelBClass(f, 3);
        ASSERT_NE(w, nullptr);
        w->students().refresh();
        w->students().last();
        const auto before = testsupport::databaseContents(f.db());
        w->students().append();
        if (k.typed)
            w->students().setValue(QStringLiteral("FNAME"), QString::fromUtf8(k.typed));
        const qsizetype asked = f.prompter.asked.size();
        currentStudentCommand(w, k.repeat)->trigger();

        EXPECT_FALSE(w->students().isEditing());
        if (k.typed) {
            ASSERT_GT(f.prompter.asked.size(), asked);
            EXPECT_TRUE(f.prompter.asked.at(asked).contains(QString::fromUtf8(k.typed)))
                << f.prompter.asked.at(asked).toStdString();
        }
        // The three students keep every row; the new one is gone.
        EXPECT_EQ(f.count(QStringLiteral("Y_2565_Std_2_Student")), 3);
        const auto after = testsupport::databaseContents(f.db());
        QStringList changed;
        for (const QString &t : testsupport::changedTables(before, after))
            if (!t.startsWith(QLatin1String("sqlite_sequence")))
                changed << t;
        EXPECT_EQ(changed, QStringList());
        EXPECT_EQ(w->students().rowCount(), 3);
    }
}

// A row appended in the grid whose saving failed and was then dropped leaves no key behind: the
// next student saved in the list (here one made meanwhile through the menu, who got that same
// key) keeps his subjects and grades.
TEST(StudentCommands, AnAppendedRowThatWasNotSavedGivesNoRowsLater)
{
    StudentCommandsFixture f;
    ClassWindow *w = openLevelBClass(f, 3);
    ASSERT_NE(w, nullptr);
    w->students().refresh();
    db::Dataset &list = w->students();
    list.last();
    list.append();
    list.setValue(QStringLiteral("FNAME"), QStringLiteral("ใหม่พิมพ์"));
    f.db().exec(QStringLiteral(
        "CREATE TRIGGER stop BEFORE INSERT ON Y_2565_Std_2_Student BEGIN SELECT RAISE(ABORT, 'locked'); END"));
    EXPECT_THROW(list.post(), db::Error);
    list.cancel();
    f.db().exec(QStringLiteral("DROP TRIGGER stop"));

    const QString key = StudentCommandsFixture::commands(w)->newStudent();
    ASSERT_EQ(key, QStringLiteral("00004"));
    f.db().exec(QStringLiteral("UPDATE Y_2565_Std_2_Edu_1A1 SET GP = '4' WHERE SCLINK = ?"), {key});
    const int graded =
        f.count(QStringLiteral("Y_2565_Std_2_Edu_1A1"), QStringLiteral("SCLINK = ? AND GP = '4'"), {key});
    ASSERT_GT(graded, 0);
    // Another student's name corrected and saved.
    ASSERT_TRUE(w->locateStudent(QStringLiteral("00001")));
    const auto before = testsupport::databaseContents(f.db());
    list.edit();
    list.setValue(QStringLiteral("LNAME"), QStringLiteral("แก้นามสกุล"));
    list.post();
    EXPECT_EQ(f.count(QStringLiteral("Y_2565_Std_2_Edu_1A1"), QStringLiteral("SCLINK = ? AND GP = '4'"), {key}),
              graded);
    EXPECT_EQ(testsupport::changedTables(before, testsupport::databaseContents(f.db())),
              QStringList{QStringLiteral("Y_2565_Std_2_Student -1 +1")});
}
