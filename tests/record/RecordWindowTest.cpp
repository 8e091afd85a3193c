// The record window offscreen: opening, typing, the Enter chains and closing.
#include "RecordFixture.h"

#include "curriculum/GradePoints.h"
#include "record/RecordWindowIds.h"
#include "record/ui/RecordGrid.h"
#include "record/ui/RecordWindow.h"
#include "school/Settings.h"
#include "support/DatabaseContents.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>

using namespace record;
namespace ids = record::recordwindow;
using recordtest::t;

namespace {

struct WindowFixture : recordtest::Fixture {
    std::unique_ptr<RecordWindow> win;
    explicit WindowFixture(const char *first = "00001")
    {
        cw->locateStudent(QLatin1String(first));
        win = std::make_unique<RecordWindow>(*cw);
        win->prepare();
        win->show();
        QApplication::setActiveWindow(win.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(win.get()));
    }
    ~WindowFixture()
    {
        if (win && win->isVisible())
            win->reject();
        win.reset();
    }
    template <class W = QWidget> W *c(const QString &name) { return qobject_cast<W *>(win->control(name)); }
    QWidget *focus() const { return QApplication::focusWidget(); }
    void enter(QWidget *w) { QTest::keyClick(w, Qt::Key_Return); }
    // Types Thai text as a keyboard would, one character at a time.
    static void type(QWidget *w, const QString &text) { recordtest::typeText(w, text); }
    QVariant student(const char *column, const char *sclink = "00001")
    {
        return scalar(QStringLiteral("SELECT %1 FROM %2 WHERE SCLINK = ?").arg(QLatin1String(column), db::quoteIdent(t("Student"))),
                      {QLatin1String(sclink)});
    }
};

} // namespace

TEST(RecordWindow, OpensOnTheFrontPageWithTheStudentBound)
{
    WindowFixture f;
    EXPECT_EQ(f.win->windowTitle(), QStringLiteral("ประถมศึกษา"));
    EXPECT_EQ(f.win->page(), 0);
    EXPECT_EQ(f.win->subPage(), 1);
    EXPECT_EQ(f.focus(), f.c(ids::FrontBookBox));
    EXPECT_EQ(f.c<QLineEdit>(ids::FirstNameBox)->text(), QStringLiteral("สมชาย"));
    EXPECT_EQ(f.c<QLineEdit>(ids::FrontBookBox)->text(), QStringLiteral("00001"));
    EXPECT_EQ(f.c<QLabel>(ids::SchoolName)->text(), QStringLiteral("โรงเรียนบ้านหนองบัว"));
    EXPECT_EQ(f.c<QLabel>(ids::PlanNameText)->text(), QStringLiteral("สามัญ"));
    EXPECT_EQ(f.win->grid(7)->model()->rowCount(), 3); // ป.4 basic
    EXPECT_EQ(f.win->grid(8)->model()->rowCount(), 1); // ป.4 additional
    // The code column shows a whole code and takes no more than its design 60 pixels.
    RecordGrid *g = f.win->grid(7);
    EXPECT_GE(g->columnWidth(2), g->fontMetrics().horizontalAdvance(QStringLiteral("ค21101")) + 6);
    EXPECT_LE(g->columnWidth(2), 60);
}

TEST(RecordWindow, EnterWalksTheParticularsAndFromMLNAMEToTheFirstGrid)
{
    WindowFixture f;
    f.enter(f.c(ids::FrontBookBox));
    EXPECT_EQ(f.focus(), f.c(ids::FrontNumberBox));
    f.c(ids::BirthYearBox)->setFocus();
    f.enter(f.c(ids::BirthYearBox));
    EXPECT_EQ(f.focus(), f.c(ids::SexBox));
    // Enter outside the chains and Esc neither press a button nor close the window.
    f.c(ids::BackBookBox)->setFocus();
    f.enter(f.c(ids::BackBookBox));
    QTest::keyClick(f.c(ids::BackBookBox), Qt::Key_Escape);
    EXPECT_TRUE(f.win->isVisible());
    f.c(ids::MotherSurnameBox)->setFocus();
    EXPECT_EQ(f.win->subPage(), 1);
    f.enter(f.c(ids::MotherSurnameBox));
    EXPECT_EQ(f.win->subPage(), 0);
    EXPECT_EQ(f.focus(), f.win->grid(1));
}

TEST(RecordWindow, TypingAGradeAndEnterSavesRecomputesAndSkipsRowsWithoutHours)
{
    WindowFixture f;
    RecordGrid *g = f.win->grid(7); // ป.4 basic: ท14101 (200 h), ค14101 (0 h), ค14102 (40 h)
    g->setFocus();
    g->selectColumn(5);
    ASSERT_EQ(g->currentIndex().row(), 0);
    QTest::keyClick(g, Qt::Key_3);
    QWidget *editor = QApplication::focusWidget();
    ASSERT_NE(editor, g);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the cell's value goes in after the key
    // The row was saved on leaving it: graded as typed (no full marks), averages again.
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT GP FROM %1 WHERE EDCODE = 'ท14101' AND SCLINK = '00001'").arg(db::quoteIdent(t("Edu_4A")))).toString(),
              QStringLiteral("3"));
    EXPECT_DOUBLE_EQ(f.student("LETGP").toDouble(), 2.85); // (3 × 5 + 2 + 3) / 7 = 2.857…, cut
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT GP FROM %1 WHERE EDCODE = 'ท' AND SCLINK = '00001'").arg(db::quoteIdent(t("Edu_AB")))).toString(),
              QStringLiteral("3.00"));
    // The row without hours was passed over.
    EXPECT_EQ(g->currentIndex().row(), 2);
    EXPECT_EQ(g->currentIndex().column(), 5);
    // Past the last row: the next grid of the chain, result column.
    QTest::keyClick(g, Qt::Key_Return);
    EXPECT_EQ(f.focus(), f.win->grid(8));
    EXPECT_EQ(f.win->grid(8)->currentIndex().column(), 5);
    // Empty grids are passed at once: ป.5 and ป.6 have no rows, the chain ends on the back page.
    QTest::keyClick(f.win->grid(8), Qt::Key_Return);
    EXPECT_EQ(f.focus(), f.win->grid(9));
    QTest::keyClick(f.win->grid(9), Qt::Key_Return);
    QTest::keyClick(f.win->grid(10), Qt::Key_Return);
    QTest::keyClick(f.win->grid(11), Qt::Key_Return);
    EXPECT_EQ(f.win->page(), 0);
    QTest::keyClick(f.win->grid(12), Qt::Key_Return);
    EXPECT_EQ(f.win->page(), 1);
    EXPECT_EQ(f.focus(), f.win->grid(13));
}

TEST(RecordWindow, EnterInOutprobOnTheLastStudentAddsOneWhenAsked)
{
    WindowFixture f;
    f.cw->students().last();
    const QString last = f.cw->students().field(QStringLiteral("SCLINK")).asString();
    f.win->showPage(1);
    QLineEdit *outprob = f.c<QLineEdit>(ids::LeavingReasonBox);
    outprob->setFocus();
    f.type(outprob, QStringLiteral("ย้าย"));
    f.prompter.asked.clear();
    f.enter(outprob);
    EXPECT_EQ(f.prompter.asked, QStringList{AddStudentQuestion});
    EXPECT_EQ(f.student("OUTPROB", last.toLatin1().constData()).toString(), QStringLiteral("ย้าย"));
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(db::quoteIdent(t("Student")))).toInt(), 4);
    EXPECT_EQ(f.cw->students().field(QStringLiteral("SCLINK")).asString(), QStringLiteral("00004"));
    EXPECT_EQ(f.win->page(), 0);
    EXPECT_EQ(f.win->subPage(), 0);
    EXPECT_EQ(f.focus(), f.c(ids::FrontNumberBox));
    EXPECT_EQ(f.c<QLineEdit>(ids::FirstNameBox)->text(), QStringLiteral("ใหม่"));
}

TEST(RecordWindow, LeavingFieldsSavesAndClosingSavesWhatIsPending)
{
    WindowFixture f;
    // The title decides the sex when the field is left.
    QComboBox *title = f.c<QComboBox>(ids::TitleBox);
    title->lineEdit()->setFocus();
    title->lineEdit()->selectAll();
    f.type(title->lineEdit(), QStringLiteral("ด.ญ."));
    f.c(ids::FirstNameBox)->setFocus();
    EXPECT_EQ(f.student("SEX").toString(), QStringLiteral("หญิง"));
    // The back year box of ป.1 has no exit of its own; that of ป.2 saves and recomputes.
    f.win->showPage(1);
    QLineEdit *year1 = f.c<QLineEdit>(ids::BackYearBoxes[0]);
    year1->setFocus();
    year1->selectAll();
    QTest::keyClicks(year1, "2561");
    f.c(ids::BackYearBoxes[1])->setFocus();
    EXPECT_EQ(f.student("YEAR01").toString(), QStringLiteral("2562"));
    EXPECT_TRUE(f.cw->students().isEditing());
    f.db().exec(QStringLiteral("UPDATE %1 SET LETGP = 0 WHERE SCLINK = '00001'").arg(db::quoteIdent(t("Student"))));
    f.c<QLineEdit>(ids::BackYearBoxes[1])->selectAll();
    QTest::keyClicks(f.c(ids::BackYearBoxes[1]), "2564");
    f.c(ids::BasicSubjectsResultBox)->setFocus();
    EXPECT_EQ(f.student("YEAR01").toString(), QStringLiteral("2561"));
    EXPECT_EQ(f.student("YEAR02").toString(), QStringLiteral("2564"));
    EXPECT_DOUBLE_EQ(f.student("LETGP").toDouble(), 3.57); // computed again: (4 × 5 + 2 + 3) / 7, cut
    f.win->showPage(0);
    // A name typed and not left, an O-NET mark, then the window is closed without "บันทึกออก".
    QLineEdit *name = f.c<QLineEdit>(ids::SurnameBox);
    name->setFocus();
    name->selectAll();
    f.type(name, QStringLiteral("ใจงาม"));
    f.win->reject();
    EXPECT_FALSE(f.win->isVisible());
    EXPECT_EQ(f.student("LNAME").toString(), QStringLiteral("ใจงาม"));
    EXPECT_FALSE(f.win->data().isOpen());
}

TEST(RecordWindow, OnetLayoutAndMarkOrder)
{
    WindowFixture f;
    const QString zone = QStringLiteral("SetFrom_1_A2567");
    for (const char *v : {"8", " 5"}) {
        school::writeSetting(f.db(), zone, QStringLiteral("ONET_5_8"), QLatin1String(v));
        f.win->reject();
        f.win->prepare();
        EXPECT_FALSE(f.c(ids::OnetBoxes[4][3])->isHidden()) << v; // row 3 left: subject 5
        EXPECT_EQ(f.c(ids::OnetBoxes[5][3])->isHidden(), QByteArray(v) == " 5") << v;
    }
    school::writeSetting(f.db(), zone, QStringLiteral("ONET_5_8"), QStringLiteral("4"));
    f.win->reject();
    f.win->prepare();
    f.win->show();
    QApplication::setActiveWindow(f.win.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.win.get()));
    EXPECT_TRUE(f.c(ids::OnetBoxes[4][3])->isHidden()); // row 3 left
    EXPECT_TRUE(f.c(ids::OnetCaptions[4][1])->isHidden());
    EXPECT_FALSE(f.c(ids::OnetBoxes[1][3])->isHidden());
    f.win->showPage(1);
    // Row 1 right shows subject 5 in the four-subject layout.
    QLineEdit *mark = f.c<QLineEdit>(ids::OnetBoxes[1][3]);
    mark->setFocus();
    mark->selectAll();
    QTest::keyClicks(mark, QStringLiteral("42"));
    f.c(ids::OnetBoxes[0][3])->setFocus();
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT SYE5 FROM %1 WHERE SCLINK = '00001'").arg(db::quoteIdent(t("Edu_O_NET")))).toString(),
              QStringLiteral("42"));
    // Down the left column (rows 1, 2), then the right one; hidden rows are passed over.
    f.enter(f.c(ids::OnetBoxes[0][3]));
    EXPECT_EQ(f.focus(), f.c(ids::OnetBoxes[2][3]));
    f.enter(f.c(ids::OnetBoxes[2][3]));
    EXPECT_EQ(f.focus(), f.c(ids::OnetBoxes[1][3]));
    f.enter(f.c(ids::OnetBoxes[1][3]));
    f.enter(f.c(ids::OnetBoxes[3][3]));
    EXPECT_EQ(f.focus(), f.c(ids::TestShareBox));
    // Enter in LETGP20 on the last student: saved, recomputed, still the last, back to the first mark.
    f.cw->students().last();
    const QString last = f.cw->students().field(QStringLiteral("SCLINK")).asString();
    QLineEdit *share = f.c<QLineEdit>(ids::TestShareBox);
    share->setFocus();
    share->selectAll();
    QTest::keyClicks(share, "0.75");
    f.enter(share);
    EXPECT_DOUBLE_EQ(f.student("LETGP20", last.toLatin1().constData()).toDouble(), 0.75);
    EXPECT_EQ(f.cw->students().field(QStringLiteral("SCLINK")).asString(), last);
    EXPECT_EQ(f.focus(), f.c(ids::OnetBoxes[0][3]));
}

// The share of the average in the final grade, typed as a registrar does (the percentage, then
// Tab), is the one the recompute stores for the same average and percentage: averages and
// percentages whose product rounded to three decimals and then cut (0.9996: "1.000", 1.00) or
// left unrounded (CutAV "0") is not the product cut or rounded to two decimals.
TEST(RecordWindow, ShareTypedIsTheOneTheRecomputeStores)
{
    const struct {
        const char *what;
        const char *grade; // of ท14101 (200 hours) beside 2 and 3 (40 hours each)
        const char *typed;
        double percent;
        const char *cutAv;
        double letgp80;
    } cases[] = {
        {"3.57 at 28 per cent is 0.9996, cut", "4", "๒๘", 28, "1", 0.99},
        {"3.57 at 7 per cent is 0.2499, cut", "4", "7", 7, "1", 0.24},
        {"2.85 at 87 per cent is 2.4795, cut", "3", "๘๗", 87, "1", 2.47},
        {"2.14 at 57 per cent is 1.2198, cut", "2", "57", 57, "1", 1.21},
        {"3.57 at 70 per cent is 2.499, rounded", "4", "๗๐", 70, "0", 2.5},
        {"2.86 at 87 per cent is 2.4882, rounded", "3", "87", 87, "0", 2.49},
    };
    WindowFixture f;
    f.win->showPage(1);
    QLineEdit *percent = f.c<QLineEdit>(ids::SchoolPercentBox);
    ASSERT_NE(percent, nullptr);
    const QString student = db::quoteIdent(t("Student"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        school::writeSetting(f.db(), QStringLiteral("SetFrom_1_A"), QStringLiteral("CutAV"), QLatin1String(c.cutAv));
        f.db().exec(QStringLiteral("UPDATE %1 SET GP = ? WHERE SCLINK = '00001' AND EDCODE = 'ท14101'")
                        .arg(db::quoteIdent(t("Edu_4A"))),
                    {QLatin1String(c.grade)});
        f.db().exec(QStringLiteral("UPDATE %1 SET LETPERCENT = ?, LETGP20 = 0.5 WHERE SCLINK = '00001'").arg(student),
                    {c.percent});
        ASSERT_TRUE(bool(curriculum::recomputeResults(f.db(), f.cw->cohort(), QStringLiteral("00001"))));
        const QVariant recomputed = f.student("LETGP80");
        const QVariant finalGrade = f.student("LEGP");
        EXPECT_DOUBLE_EQ(recomputed.toDouble(), c.letgp80);

        f.db().exec(
            QStringLiteral("UPDATE %1 SET LETPERCENT = 0, LETGP80 = 0, LEGP = 0 WHERE SCLINK = '00001'").arg(student));
        f.cw->students().refreshCurrentRow();
        percent->setFocus();
        percent->selectAll();
        f.type(percent, QString::fromUtf8(c.typed));
        QTest::keyClick(percent, Qt::Key_Tab);
        EXPECT_DOUBLE_EQ(f.student("LETPERCENT").toDouble(), c.percent);
        EXPECT_EQ(f.student("LETGP80").toDouble(), recomputed.toDouble());
        EXPECT_EQ(f.student("LEGP").toDouble(), finalGrade.toDouble());
    }
}

TEST(RecordWindow, StudentActivatedShowsTheWindowModally)
{
    recordtest::Fixture f;
    installRecordWindow();
    // A class window opened after the install builds its record window only when a student is
    // first opened, and keeps that one for the next student.
    f.w.mdiArea()->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto *cw = qobject_cast<classwin::ClassWindow *>(f.w.openClass(QStringLiteral("ป.6")));
    ASSERT_NE(cw, nullptr);
    EXPECT_EQ(cw->findChild<RecordWindow *>(), nullptr);
    QList<RecordWindow *> windows;
    for (int round = 0; round < 2; ++round) {
        bool shown = false;
        QTimer::singleShot(0, [&] {
            auto *win = cw->findChild<RecordWindow *>();
            ASSERT_NE(win, nullptr);
            windows << win;
            shown = win->isVisible() && win->isModal();
            static_cast<QPushButton *>(win->control(ids::SaveAndCloseButton))->click();
        });
        emit cw->studentActivated(cw->currentSclink());
        EXPECT_TRUE(shown);
        ASSERT_EQ(windows.size(), round + 1);
        EXPECT_FALSE(windows.last()->isVisible());
        EXPECT_EQ(windows.last()->result(), QDialog::Accepted);
    }
    EXPECT_EQ(windows.first(), windows.last());
    EXPECT_EQ(cw->findChildren<RecordWindow *>().size(), 1);
}

TEST(RecordWindow, DoubleClicksPickFromTheCatalogue)
{
    WindowFixture f;
    const Pickers saved = RecordWindow::currentPickers();
    std::optional<SubjectPick> asked;
    std::optional<AreaPick> askedArea;
    Pickers p;
    p.subject = [&](QWidget *, db::Database &, const curriculum::Cohort &, const SubjectPick &pick) -> std::optional<QVariantMap> {
        asked = pick;
        return QVariantMap{{QStringLiteral("Class"), QStringLiteral("ป.4")}, {QStringLiteral("EDCODE"), QStringLiteral("ส14233")},
                           {QStringLiteral("DESCODE"), QStringLiteral("ส")},  {QStringLiteral("Dest"), QStringLiteral("หน้าที่พลเมือง")},
                           {QStringLiteral("Status"), QStringLiteral("B")},   {QStringLiteral("EDUNIT"), 40.0}};
    };
    p.area = [&](QWidget *, db::Database &, const curriculum::Cohort &, const AreaPick &pick) -> std::optional<QVariantMap> {
        askedArea = pick;
        return std::nullopt; // left with "ออก"
    };
    RecordWindow::setPickers(p);
    RecordGrid *g = f.win->grid(8); // ป.4 additional: ว14201
    g->setCurrentIndex(g->model()->index(0, 2));
    emit g->doubleClicked(g->currentIndex());
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->kind, QStringLiteral("รายวิชาเพิ่มเติม"));
    EXPECT_EQ(asked->classText, QStringLiteral("ป.4"));
    EXPECT_EQ(asked->caption, QStringLiteral("ประถมศึกษาปีที่ 4"));
    EXPECT_EQ(asked->plan, QStringLiteral("0001"));
    EXPECT_EQ(asked->locateValue, QStringLiteral("ว14201"));
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT DEST FROM %1 WHERE EDCODE = 'ส14233'").arg(db::quoteIdent(t("Edu_4A")))).toString(),
              QStringLiteral("หน้าที่พลเมือง"));
    // The sort-number column asks for a learning area; leaving the picker changes nothing.
    g->setCurrentIndex(g->model()->index(0, 0));
    emit g->doubleClicked(g->currentIndex());
    ASSERT_TRUE(askedArea);
    EXPECT_EQ(askedArea->locateCode, QStringLiteral("ส"));
    EXPECT_FALSE(f.win->data().table(10).isEditing());
    // Activities are found by name.
    asked.reset();
    f.win->showPage(1);
    RecordGrid *act = f.win->grid(16);
    act->setCurrentIndex(act->model()->index(1, 0));
    emit act->doubleClicked(act->currentIndex());
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->kind, QStringLiteral("กิจกรรมพัฒนาผู้เรียน"));
    EXPECT_EQ(asked->locateField, QStringLiteral("Dest"));
    EXPECT_EQ(asked->locateValue, QStringLiteral("ลูกเสือ"));
    RecordWindow::setPickers(saved);
}

namespace {

// A whole record: six grades of subjects and activities, learning areas, O-NET, summary, photo.
void fillRecord(recordtest::Fixture &f)
{
    db::Database &db = f.db();
    const char *basic[8][3] = {{"ท", "ท1%1101", "ภาษาไทย"},         {"ค", "ค1%1101", "คณิตศาสตร์"},
                               {"ว", "ว1%1101", "วิทยาศาสตร์และเทคโนโลยี"}, {"ส", "ส1%1101", "สังคมศึกษา ศาสนาและวัฒนธรรม"},
                               {"ส", "ส1%1102", "ประวัติศาสตร์"},       {"พ", "พ1%1101", "สุขศึกษาและพลศึกษา"},
                               {"ศ", "ศ1%1101", "ศิลปะ"},              {"อ", "อ1%1101", "ภาษาอังกฤษ"}};
    const char *grades[] = {"4", "3.5", "3", "4", "2.5", "4", "3", "3.5"};
    const char *acts[4] = {"กิจกรรมแนะแนว", "ลูกเสือ-เนตรนารี", "ชุมนุม", "กิจกรรมเพื่อสังคมและสาธารณประโยชน์"};
    for (const char *table : {"Edu_1A", "Edu_2A", "Edu_3A", "Edu_4A", "Edu_5A", "Edu_6A", "Edu_1C", "Edu_2C", "Edu_3C",
                              "Edu_4C", "Edu_5C", "Edu_6C"})
        db.exec(QStringLiteral("DELETE FROM %1").arg(db::quoteIdent(t(table))));
    for (int g = 1; g <= 6; ++g) {
        const QString a = t(QStringLiteral("Edu_%1A").arg(g).toLatin1().constData());
        const QString c = t(QStringLiteral("Edu_%1C").arg(g).toLatin1().constData());
        for (int i = 0; i < 8; ++i)
            db.exec(QStringLiteral("INSERT INTO %1 (SCLINK, PLLINK, Class, Status, EduSort, DESCODE, EDCODE, DEST, EDUNIT, GP) "
                                   "VALUES ('00001','0001',?,'A',?,?,?,?,?,?)").arg(db::quoteIdent(a)),
                    {QStringLiteral("ป.%1").arg(g), i + 1, QString::fromUtf8(basic[i][0]), QString::fromUtf8(basic[i][1]).arg(g),
                     QString::fromUtf8(basic[i][2]), i < 3 ? 200 : (i == 4 ? 40 : 80), QLatin1String(grades[(i + g) % 8])});
        db.exec(QStringLiteral("INSERT INTO %1 (SCLINK, PLLINK, Class, Status, EduSort, DESCODE, EDCODE, DEST, EDUNIT, GP) "
                               "VALUES ('00001','0001',?,'B',9,'ส',?,'หน้าที่พลเมือง',40,'4')").arg(db::quoteIdent(a)),
                {QStringLiteral("ป.%1").arg(g), QStringLiteral("ส1%1231").arg(g)});
        for (int i = 0; i < 4; ++i)
            db.exec(QStringLiteral("INSERT INTO %1 (SCLINK, PLLINK, Class, Status, EduSort, EDCODE, DEST, EDUNIT, GP) "
                                   "VALUES ('00001','0001',?,'C',?,'',?,?,'ผ')").arg(db::quoteIdent(c)),
                    {QStringLiteral("ป.%1").arg(g), i + 1, QString::fromUtf8(acts[i]), i == 3 ? 10 : 30});
    }
    db.exec(QStringLiteral("DELETE FROM %1 WHERE SCLINK = '00001'").arg(db::quoteIdent(t("Edu_AB"))));
    const char *areas[8][2] = {{"ท", "ภาษาไทย"}, {"ค", "คณิตศาสตร์"}, {"ว", "วิทยาศาสตร์และเทคโนโลยี"}, {"ส", "สังคมศึกษา ศาสนาและวัฒนธรรม"},
                               {"พ", "สุขศึกษาและพลศึกษา"}, {"ศ", "ศิลปะ"}, {"ง", "การงานอาชีพ"}, {"อ", "ภาษาต่างประเทศ"}};
    for (int i = 0; i < 8; ++i)
        db.exec(QStringLiteral("INSERT INTO %1 (SCLINK, PLLINK, Status, EduSort, EDCODE, DEST) VALUES ('00001','0001','AV',?,?,?)")
                    .arg(db::quoteIdent(t("Edu_AB"))),
                {i + 1, QString::fromUtf8(areas[i][0]), QString::fromUtf8(areas[i][1])});
    db.exec(QStringLiteral("UPDATE %1 SET START = '16 พฤษภาคม 2562', FROMSC = 'โรงเรียนอนุบาลหนองบัว', FROMJUN = 'อุดรธานี', "
                           "FICLASS = 'อ.3', BDATE = '5', BMONTH = 'มกราคม', BYEAR = '2556', NATION = 'ไทย', RELIGION = 'พุทธ', "
                           "FSNAME = 'นาย', FFNAME = 'สมศักดิ์', FLNAME = 'ใจดี', MSNAME = 'นาง', MFNAME = 'สมใจ', MLNAME = 'ใจดี', "
                           "LESUCCESS = 'ผ่านทุกรายวิชา', LEDECIDE = 'ผ่าน', ANSUCCESS = 'ดีเยี่ยม', ANDECIDE = 'ผ่าน', "
                           "QUSUCCESS = 'ดีเยี่ยม', QUDECIDE = 'ผ่าน', EXSUCCESS = 'ผ่าน', EXDECIDE = 'ผ่าน', "
                           "FINISH = '31 มีนาคม 2568', LETPERCENT = 80, LETGP20 = 0.62, "
                           "STUDY = 'ระดับผลการเรียน 4 = ดีเยี่ยม 3.5 = ดีมาก 3 = ดี 2.5 = ค่อนข้างดี 2 = ปานกลาง 1.5 = พอใช้ 1 = ผ่านเกณฑ์ขั้นต่ำ 0 = ต่ำกว่าเกณฑ์', "
                           "MEMO = 'ได้รับรางวัลนักเรียนดีเด่น ปีการศึกษา 2567' WHERE SCLINK = '00001'")
                .arg(db::quoteIdent(t("Student"))));
    db.exec(QStringLiteral("UPDATE %1 SET EDCODE1 = '61', DEST1 = 'ภาษาไทย', SYT1 = '100', SYE1 = '62.5', "
                           "EDCODE2 = '62', DEST2 = 'สังคมศึกษา', SYT2 = '100', SYE2 = '48', "
                           "EDCODE3 = '63', DEST3 = 'ภาษาอังกฤษ', SYT3 = '100', SYE3 = '39.75', "
                           "EDCODE4 = '64', DEST4 = 'คณิตศาสตร์', SYT4 = '100', SYE4 = '41', "
                           "EDCODE5 = '65', DEST5 = 'วิทยาศาสตร์', SYT5 = '100', SYE5 = '44.2' WHERE SCLINK = '00001'")
                .arg(db::quoteIdent(t("Edu_O_NET"))));
    const QByteArray jpeg = recordtest::passportPhoto();
    db.exec(QStringLiteral("DELETE FROM %1 WHERE SCLINK = '00001'").arg(db::quoteIdent(t("Student_SubPicture"))));
    db.exec(QStringLiteral("INSERT INTO %1 (SCLINK, Pic6) VALUES ('00001', ?)").arg(db::quoteIdent(t("Student_SubPicture"))), {jpeg});
    school::writeSetting(db, QStringLiteral("SetFrom_1_A2567"), QStringLiteral("ONET_5_8"), QStringLiteral("5"));
    f.showFilledRecord();
}

} // namespace

TEST(RecordWindow, PagesOfAFilledStudent)
{
    recordtest::Fixture f;
    fillRecord(f);
    f.cw->locateStudent(QStringLiteral("00001"));
    RecordWindow win(*f.cw);
    win.resize(1400, 900);
    win.prepare();
    win.show();
    QApplication::processEvents();
    win.computeLayout();
    EXPECT_EQ(win.grid(11)->model()->rowCount(), 8);
    EXPECT_FALSE(static_cast<QLabel *>(win.control(ids::Photo))->pixmap().isNull());
    EXPECT_DOUBLE_EQ(f.cw->students().field(QStringLiteral("LETGP")).asFloat(),
                     f.scalar(QStringLiteral("SELECT LETGP FROM %1 WHERE SCLINK = '00001'").arg(db::quoteIdent(t("Student")))).toDouble());
    recordtest::checkPages(win, QStringLiteral("record-window"));
    win.reject();
}

// Not run in the suite; run it by hand under a virtual screen of 1366 × 768 to look at the
// pages it saves (ZORV_SCREENSHOTS, else the temporary folder): a student whose every field is
// filled and whose name is 56 characters long, both pages at the size the window opens at on a
// school laptop; nothing reaches past the right edge and every box shows its text whole.
TEST(RecordWindow, DISABLED_LongNamedStudentAtALaptopsSize)
{
    recordtest::Fixture f;
    fillRecord(f);
    recordtest::giveLongNames(f.db(), t("Student"), QStringLiteral("00001"));
    f.cw->students().refresh();
    f.cw->locateStudent(QStringLiteral("00001"));
    RecordWindow win(*f.cw);
    win.prepare();
    EXPECT_EQ(recordtest::shootLaptopPages(win, QStringLiteral("record-a-long-name")), QStringList());
    win.reject();
}

// A value longer than its box (a 32-letter surname, a long former school) shows its beginning,
// as the form prints it, not its end: when the window opens and after the navigator went to
// another student and back.
TEST(RecordWindow, ALongValueShowsItsBeginningInItsBox)
{
    recordtest::Fixture f;
    fillRecord(f);
    recordtest::giveLongNames(f.db(), t("Student"), QStringLiteral("00001"));
    f.cw->students().refresh();
    f.cw->locateStudent(QStringLiteral("00001"));
    RecordWindow win(*f.cw);
    win.resize(1366, 768);
    win.prepare();
    win.show();
    QApplication::processEvents();
    for (int pass = 0; pass < 2; ++pass) {
        for (const QLatin1String name :
             {ids::SurnameBox, ids::FatherSurnameBox, ids::MotherSurnameBox, ids::FormerSchoolBox}) {
            auto *box = qobject_cast<QLineEdit *>(win.control(name));
            ASSERT_NE(box, nullptr);
            ASSERT_GT(box->fontMetrics().horizontalAdvance(box->text()), box->width())
                << name.data(); // longer than its box
            EXPECT_EQ(box->cursorPosition(), 0) << name.data() << " pass " << pass;
        }
        QTest::mouseClick(win.findChild<QToolButton *>(ids::StudentNavigator + QLatin1String("Next")), Qt::LeftButton);
        QTest::mouseClick(win.findChild<QToolButton *>(ids::StudentNavigator + QLatin1String("Prior")), Qt::LeftButton);
        QApplication::processEvents();
    }
    win.reject();
}

TEST(RecordWindow, PrintItemsSaveTheStudentAndPrintHisPages)
{
    WindowFixture f;
    const RecordWindow::PrintFunction saved = RecordWindow::currentPrintFunction();
    QStringList calls;
    QString lnameSeen;
    RecordWindow::setPrintFunction([&](RecordWindow &w, const QString &pages, const QString &copies) {
        calls << pages + QLatin1Char('/') + copies;
        lnameSeen = f.student("LNAME").toString();
        EXPECT_EQ(&w, f.win.get());
    });
    QLineEdit *name = f.c<QLineEdit>(ids::SurnameBox);
    name->setFocus();
    name->selectAll();
    f.type(name, QStringLiteral("ใจเย็น"));
    // The items of both menus, as their clicks run them.
    for (const QLatin1String item : {ids::PrintOriginalFront, ids::PrintOriginalBack, ids::PrintOriginalBoth,
                                     ids::PrintCopyFront, ids::PrintCopyBack, ids::PrintCopyBoth})
        f.win->findChild<QAction *>(item)->trigger();
    EXPECT_EQ(calls, (QStringList{QStringLiteral("หน้าแรก/ต้นฉบับ"), QStringLiteral("หน้าหลัง/ต้นฉบับ"), QStringLiteral("AB/ต้นฉบับ"),
                                  QStringLiteral("หน้าแรก/สำเนา"), QStringLiteral("หน้าหลัง/สำเนา"), QStringLiteral("AB/สำเนา")}));
    EXPECT_EQ(lnameSeen, QStringLiteral("ใจเย็น")); // saved before printing
    RecordWindow::setPrintFunction(saved);
}

TEST(RecordWindow, BirthPartsInThaiDigitsAreStoredAndARefusedDayKeepsTheWindowOpen)
{
    WindowFixture f;
    recordtest::expectBirthPartsReadOrRefusedAsTyped(f);
}

TEST(RecordWindow, ANationalIdIsReadAsTypedAndARefusedOneKeepsTheWindowOpen)
{
    WindowFixture f;
    recordtest::expectNationalIdReadOrRefusedAsTyped(f);
}

TEST(RecordWindow, ANumberAnotherStudentHoldsIsTold)
{
    WindowFixture f;
    recordtest::expectTakenNumberTold(f);
}

// A grade typed into the record window's grid and not yet left when the window is closed (its
// frame's button, or its reject): it is read as its column reads it and saved with
// the window; one abandoned with Escape in the cell is not, and one refused keeps the window
// open with the keyboard in the cell.
TEST(RecordWindow, AGradeBeingTypedIsSavedWithTheWindow)
{
    const struct {
        const char *typed;
        bool escape, frame;
        const char *stored; // nullptr: refused, the window stays open
    } cases[] = {
        {"3", false, true, "3"}, {"๒", false, false, "2"}, {"3", true, true, "4"}, {"ก", false, true, nullptr}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        WindowFixture f;
        RecordGrid *g = f.win->grid(7); // ป.4 basic: ท14101 graded 4
        g->setFocus();
        g->selectColumn(5);
        ASSERT_EQ(g->currentIndex().row(), 0);
        const QString typed = QString::fromUtf8(c.typed);
        recordtest::typeText(g, typed);
        QWidget *editor = f.focus();
        ASSERT_NE(editor, g);
        if (c.escape) {
            QTest::keyClick(editor, Qt::Key_Escape);
            QCoreApplication::processEvents();
        }
        f.prompter.told.clear();
        if (c.frame)
            f.win->close();
        else
            f.win->reject();
        QCoreApplication::processEvents();
        const QString grade = f.scalar(QStringLiteral("SELECT GP FROM %1 WHERE EDCODE = 'ท14101' AND SCLINK = '00001'")
                                           .arg(db::quoteIdent(t("Edu_4A"))))
                                  .toString();
        if (c.stored) {
            EXPECT_FALSE(f.win->isVisible());
            EXPECT_TRUE(f.prompter.told.isEmpty()) << f.prompter.told.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(grade, QString::fromUtf8(c.stored));
            continue;
        }
        EXPECT_TRUE(f.win->isVisible());
        EXPECT_EQ(f.prompter.told.size(), 1);
        EXPECT_EQ(grade, QStringLiteral("4"));
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
        EXPECT_NE(f.focus(), g); // the refused cell's editor has the keyboard again
        EXPECT_EQ(g->currentIndex().row(), 0);
    }
}

// Escape in a field being typed shows the field's value again and writes nothing of the typing,
// whatever it holds: a name, a day its reader refuses, an O-NET mark. Leaving the field and
// "บันทึกออก" afterwards store the value as it was; the window stays open at the Escape.
TEST(RecordWindow, EscapeDropsTheTypingAndWritesNothing)
{
    WindowFixture f;
    const auto onetMark = [&f] {
        return f
            .scalar(QStringLiteral("SELECT SYE1 FROM %1 WHERE SCLINK = '00001'").arg(db::quoteIdent(t("Edu_O_NET"))))
            .toString();
    };
    const struct {
        QString box;
        int page;
        QString typed;
        std::function<QString()> stored;
    } cases[] = {
        {ids::FirstNameBox, 0, QStringLiteral("ทดสอบ"), [&f] { return f.student("FNAME").toString(); }},
        {ids::BirthDayBox, 0, QStringLiteral("๔๕"), [&f] { return f.student("BDATE").toString(); }},
        {ids::OnetBoxes[0][3], 1, QStringLiteral("๔๒"), onetMark},
    };
    QStringList before;
    for (const auto &c : cases) {
        f.win->showPage(c.page);
        auto *box = f.c<QLineEdit>(c.box);
        ASSERT_NE(box, nullptr) << c.box.toStdString();
        before << c.stored();
        const QString shown = box->text();
        box->setFocus();
        box->selectAll();
        f.type(box, c.typed);
        QTest::keyClick(box, Qt::Key_Escape);
        EXPECT_TRUE(f.win->isVisible());
        EXPECT_EQ(box->text(), shown) << c.box.toStdString();
        QTest::keyClick(box, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(c.stored(), before.last()) << c.box.toStdString();
    }
    f.prompter.told.clear();
    QTest::mouseClick(f.c<QPushButton>(ids::SaveAndCloseButton), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(f.win->isVisible());
    EXPECT_TRUE(f.prompter.told.isEmpty()) << f.prompter.told.join(u'\n').toStdString();
    EXPECT_EQ(f.student("FNAME").toString(), QStringLiteral("สมชาย"));
    for (qsizetype i = 0; i < before.size(); ++i)
        EXPECT_EQ(cases[i].stored(), before[i]) << cases[i].box.toStdString();
}

// The entry date is printed as it is kept: typed key by key (Thai digits too) into its box and
// left with Enter, a date in the Christian era is stored as the same day in the Buddhist era and
// a Buddhist date as written, as "บันทึกออก" saves it; a four-digit year of neither era is
// refused in Thai and writes nothing.
TEST(RecordWindow, TypedDatesOfTheChristianEraAreStoredInTheBuddhistEra)
{
    const struct {
        QString typed;
        const char *stored; // nullptr: refused
    } cases[] = {
        {QStringLiteral("31/03/2026"), "31 มีนาคม 2569"},   {QStringLiteral("31/3/2569"), "31/3/2569"},
        {QStringLiteral("๓๑/๐๓/๒๕๖๙"), "31/03/2569"},      {QStringLiteral("31 มีนาคม 2026"), "31 มีนาคม 2569"},
        {QStringLiteral("๓๑ มี.ค. ๒๐๒๖"), "31 มีนาคม 2569"}, {QStringLiteral("31/03/1850"), nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        WindowFixture f;
        auto *box = f.c<QLineEdit>(ids::StartDateBox);
        ASSERT_NE(box, nullptr);
        const QString table = t("Student");
        const QMap<QString, QStringList> before = testsupport::databaseContents(f.db());
        const QString startBefore = f.student("START").toString();
        f.prompter.told.clear();
        box->setFocus();
        box->selectAll();
        f.type(box, c.typed);
        ASSERT_EQ(box->text(), c.typed);
        f.enter(box);
        QApplication::processEvents();
        if (!c.stored) {
            EXPECT_EQ(f.prompter.told.size(), 1);
            EXPECT_TRUE(f.prompter.told.value(0).contains(QStringLiteral("ต้องเป็นปี พ.ศ. (ค.ศ. + 543)")))
                << f.prompter.told.join(u'\n').toStdString();
            QTest::keyClick(box, Qt::Key_Escape);
            EXPECT_EQ(f.student("START").toString(), startBefore);
            EXPECT_EQ(testsupport::databaseContents(f.db()), before);
            continue;
        }
        QTest::mouseClick(f.c<QPushButton>(ids::SaveAndCloseButton), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_FALSE(f.win->isVisible());
        EXPECT_TRUE(f.prompter.told.isEmpty()) << f.prompter.told.join(u'\n').toStdString();
        EXPECT_EQ(f.student("START").toString(), QString::fromUtf8(c.stored));
        EXPECT_EQ(testsupport::changedTables(before, testsupport::databaseContents(f.db())),
                  QStringList{table + QStringLiteral(" -1 +1")});
    }
}

// A name, a religion or a parent's name pasted from a web page or a chat brings invisible blanks
// with it: each is typed (or pasted with Ctrl+V) into the focused box, left with Enter or Tab,
// and saved with "บันทึกออก". The student's row then holds the text as a line reads it (blanks
// around it dropped, zero-width characters and byte-order marks dropped inside it, a no-break
// space inside it an ordinary one, ordinary spaces kept); nothing else of the database changed.
TEST(RecordWindow, PastedInvisibleBlanksAreNotStoredWithATypedName)
{
    const struct {
        QString box;
        const char *column;
        QString typed;
        const char *stored;
        bool paste;
        Qt::Key leave;
    } cases[] = {
        {ids::FirstNameBox, "FNAME", QStringLiteral("\u00A0สมหญิง\u00A0"), "สมหญิง", false, Qt::Key_Return},
        {ids::SurnameBox, "LNAME", QStringLiteral("\u200Bใจ\u200Bงาม\uFEFF"), "ใจงาม", false, Qt::Key_Tab},
        {ids::FirstNameBox, "FNAME", QStringLiteral("\uFEFFMary\u00A0Ann\u200D "), "Mary Ann", false, Qt::Key_Return},
        {ids::ReligionBox, "Religion", QStringLiteral("พุทธ\u200B\u00A0"), "พุทธ", false, Qt::Key_Tab},
        {ids::FatherFirstNameBox, "FFNAME", QStringLiteral("สม  ศักดิ์"), "สม  ศักดิ์", false, Qt::Key_Return},
        {ids::FirstNameBox, "FNAME", QStringLiteral("\u200Bมานี\u00A0"), "มานี", true, Qt::Key_Tab},
        {ids::SurnameBox, "LNAME", QStringLiteral("\u00A0\u200B\uFEFF"), "", true, Qt::Key_Return},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.column + (" \"" + c.typed.toStdString() + '"'));
        WindowFixture f;
        auto *box = f.c<QLineEdit>(c.box);
        ASSERT_NE(box, nullptr);
        const QString table = t("Student");
        const auto row = [&f, &table] {
            return f.db()
                .rows(QStringLiteral("SELECT * FROM %1 WHERE SCLINK = '00001'").arg(db::quoteIdent(table)))
                .value(0);
        };
        const QMap<QString, QStringList> before = testsupport::databaseContents(f.db());
        const QVariantList rowBefore = row();
        box->setFocus();
        box->selectAll();
        if (c.paste) {
            QApplication::clipboard()->setText(c.typed);
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        } else {
            f.type(box, c.typed);
        }
        ASSERT_EQ(box->text(), c.typed); // the editor took every character given
        QTest::keyClick(box, c.leave);
        QTest::mouseClick(f.c<QPushButton>(ids::SaveAndCloseButton), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_FALSE(f.win->isVisible());
        EXPECT_EQ(f.student(c.column).toString(), QString::fromUtf8(c.stored));
        EXPECT_EQ(testsupport::changedTables(before, testsupport::databaseContents(f.db())),
                  QStringList{table + QStringLiteral(" -1 +1")});
        const QVariantList rowAfter = row();
        const QStringList columns = f.db().columns(table);
        ASSERT_EQ(rowAfter.size(), rowBefore.size());
        for (qsizetype i = 0; i < rowAfter.size(); ++i) {
            if (columns.value(i).compare(QLatin1String(c.column), Qt::CaseInsensitive) != 0) {
                EXPECT_EQ(rowAfter[i], rowBefore[i]) << columns.value(i).toStdString();
            }
        }
    }
}

// A grade typed into a subject grid's cell (Thai digits too), then a click on the student
// navigator, which takes no focus: the grade goes to the student it was typed for before the
// window moves, and nothing reaches the student moved to. A grade its reader refuses is told and
// written nowhere.
TEST(RecordWindow, TypingLeftForTheNavigatorIsSavedForTheStudentItWasTypedFor)
{
    const struct {
        const char *step, *typed, *stored; // stored nullptr: refused
    } cases[] = {{"Next", "๒", "2"}, {"Last", "3.5", "3.5"}, {"Insert", "1", "1"}, {"Next", "ก", nullptr}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        WindowFixture f;
        const auto grades = [&f] {
            QStringList out;
            for (const QVariantList &r :
                 f.db().rows(QStringLiteral(
                                 "SELECT SCLINK, EDCODE, GP FROM %1 WHERE SCLINK <= '00003' ORDER BY SCLINK, EduSort")
                                 .arg(db::quoteIdent(t("Edu_4A")))))
                out << r.value(0).toString() + QLatin1Char('/') + r.value(1).toString() + QLatin1Char('=') +
                        r.value(2).toString();
            return out;
        };
        QStringList expected = grades();
        ASSERT_EQ(expected.first(), QStringLiteral("00001/ท14101=4"));
        if (c.stored)
            expected.first() = QStringLiteral("00001/ท14101=") + QLatin1String(c.stored);
        RecordGrid *g = f.win->grid(7); // ป.4 basic of student 00001
        g->setFocus();
        g->selectColumn(5);
        const QString typed = QString::fromUtf8(c.typed);
        f.type(g, typed.left(1)); // opens the cell's editor, which takes the rest
        ASSERT_NE(f.focus(), g);
        f.type(f.focus(), typed.mid(1));
        f.prompter.told.clear();
        QTest::mouseClick(f.win->findChild<QToolButton *>(ids::StudentNavigator + QLatin1String(c.step)),
                          Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(grades(), expected);
        if (!c.stored) {
            EXPECT_EQ(f.prompter.told.size(), 1);
            continue;
        }
        EXPECT_TRUE(f.prompter.told.isEmpty()) << f.prompter.told.join(u'\n').toStdString();
        f.win->reject();
        QApplication::processEvents();
        EXPECT_EQ(grades(), expected);
    }
}
