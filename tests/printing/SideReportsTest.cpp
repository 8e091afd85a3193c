// The summaries of the report menu: grade distribution (rooms, totals, NULL grades, trimmed
// codes, students who left), GPA bands without gaps, characteristics counting pass decisions,
// and their windows (chosen year, hidden filter, the note kept on close).

#include "printing/SideReports.h"
#include "core/Cp874.h"
#include "core/Feedback.h"
#include "core/ValueReaders.h"
#include "curriculum/Cohort.h"
#include "db/Database.h"
#include "printing/TemplateStore.h"
#include "printing/ui/PrintingIds.h"
#include "printing/ui/SideReportWindows.h"
#include "report/ui/PreviewWindow.h"
#include "school/AppContext.h"
#include "school/TableEngine.h"
#include "support/DialogAnswers.h"
#include "support/GridKeys.h"
#include "support/PdfPages.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

using namespace printing;

namespace {

struct School {
    testsupport::TempHome home;
    school::AppContext app;
    School()
    {
        app.setAppPath(home.path());
        app.openDatabase();
        school::ensureStartupTables(db());
        school::ensureGlobalTables(db());
        app.setAcademicYear(QStringLiteral("2567"));
    }
    db::Database &db() { return app.database(); }
    curriculum::Cohort cohort(const char *level, int year)
    {
        const curriculum::Cohort c{*school::Level::byCode(QLatin1String(level)), QString::number(year)};
        school::ensureCohortTables(db(), c.shellLevel(), year);
        return c;
    }
    void student(const curriculum::Cohort &c, const char *sclink, const char *room, const char *status = "นักเรียน", const char *decide = "")
    {
        db().exec(QStringLiteral("INSERT INTO %1 (SCLINK, Room02, Status, QUDECIDE) VALUES (?, ?, ?, ?)").arg(c.quoted(QStringLiteral("Student"))),
                  {QLatin1String(sclink), QString::fromUtf8(room), QString::fromUtf8(status), QString::fromUtf8(decide)});
    }
    void grade(const curriculum::Cohort &c, const QString &table, const char *sclink, const char *code, const QVariant &gp, double unit = 1,
               int sort = 1)
    {
        db().exec(QStringLiteral("INSERT INTO %1 (SCLINK, EDCODE, DEST, Status, GP, EDUNIT, EduSort) VALUES (?, ?, 'วิชา', 'A', ?, ?, ?)")
                      .arg(c.quoted(table)),
                  {QLatin1String(sclink), QString::fromUtf8(code), gp, unit, sort});
    }
};

// A row of the distribution as "Room|EDCODE|A0..H4|w|x|oth|S|S34|S34Percent".
QString rowText(const QVariantList &r)
{
    QStringList f{r.value(0).toString(), r.value(1).toString()};
    for (int i = 4; i < 17; ++i)
        f << r.value(i).toString();
    f << QString::number(r.value(17).toDouble(), 'f', 2);
    return f.join(QLatin1Char('|'));
}

// The printout of a computed distribution saved through "บันทึกเป็น ▸ PDF" and, on the built-in
// template stored as the form's, through the preview's "ไฟล์ PDF...": the two files.
std::pair<QString, QString> savedAndPrintedPdfs(School &s, ui::DistributionWindow &w)
{
    const QString saved = s.app.appPath() + QStringLiteral("saved.pdf"),
                  printed = s.app.appPath() + QStringLiteral("printed.pdf");
    w.setFileChooser([&](const QString &, const QString &) { return saved; });
    w.saveResult(ui::DistributionWindow::SaveKind::Pdf);
    QFile builtIn(QStringLiteral(":/printing/GradeDistribution.fr3"));
    EXPECT_TRUE(builtIn.open(QIODevice::ReadOnly));
    storeTemplate(s.db(), distributionFamily(false), distributionFamily(false), builtIn.readAll());
    testsupport::answerDialogs([&] { w.print(false); }, {[&](QDialog *preview) {
                                   if (auto *p = qobject_cast<report::ui::PreviewWindow *>(preview))
                                       p->exportPdfTo(printed);
                                   preview->reject();
                               }});
    return {saved, printed};
}

} // namespace

TEST(GradeDistribution, RoomsThenTotalsOfCurrentStudents)
{
    School s;
    // ม.5 of academic year 2567 is the cohort 2568; term 2 reads Edu_2A2.
    const curriculum::Cohort c = s.cohort("3", 2568);
    s.student(c, "00001", "1");
    s.student(c, "00002", "1");
    s.student(c, "00003", "10");
    s.student(c, "00004", "");                // no room: counts in the totals only
    s.student(c, "00005", "1", "ออกก่อน");    // left: never counted
    const QString t = QStringLiteral("Edu_2A2");
    s.grade(c, t, "00001", "ท32102", "4", 1, 1);
    s.grade(c, t, "00002", " ท32102 ", QVariant(), 1, 1); // trimmed code, NULL grade
    s.grade(c, t, "00003", "ท32102", "ร", 1, 1);
    s.grade(c, t, "00004", "ท32102", "3.5", 1, 1);
    s.grade(c, t, "00005", "ท32102", "0", 1, 1);
    s.grade(c, t, "00001", "ค32102", "มส", 1, 2);
    s.grade(c, t, "00003", "ค32102", "", 1, 2);

    DistributionRequest r{QStringLiteral("2567"), QStringLiteral("ม.5"), 2, QStringLiteral("ทั้งหมด")};
    const DistributionResult out = runDistribution(s.db(), r);
    ASSERT_TRUE(out.found);
    QStringList rows;
    for (const QVariantList &row : out.rows)
        rows << rowText(row);
    EXPECT_EQ(rows, (QStringList{
                        "1|ท32102|0|0|0|0|0|0|0|1|0|0|0|2|1|50.00",
                        "1|ค32102|0|0|0|0|0|0|0|0|0|1|0|1|0|0.00",
                        "10|ท32102|0|0|0|0|0|0|0|0|1|0|0|1|0|0.00",
                        "10|ค32102|0|0|0|0|0|0|0|0|0|0|1|1|0|0.00",
                        QString::fromUtf8("ทั้งหมด|ท32102|0|0|0|0|0|0|1|1|1|0|0|4|2|50.00"),
                        QString::fromUtf8("ทั้งหมด|ค32102|0|0|0|0|0|0|0|0|0|1|1|2|0|0.00"),
                    }));

    r.term = 1; // no rows in Edu_2A1 yet: found, empty
    EXPECT_TRUE(runDistribution(s.db(), r).found);
    r.classText = QStringLiteral("ม.6"); // cohort 2567 has no tables
    EXPECT_FALSE(runDistribution(s.db(), r).found);
    EXPECT_EQ(distributionTables({QStringLiteral("2567"), QStringLiteral("ป.2"), 1, {}}).subject, QStringLiteral("Y_2571_Std_1_Edu_2A"));
}

// A grade is counted under the grade the grade reader reads it as, the reading every average
// takes: Thai digits, "4.0" and blanks pasted around a grade count as that grade (and as 3 or
// above), not as another text.
TEST(GradeDistribution, GradesAreCountedAsTheGradeReaderReadsThem)
{
    School s;
    const curriculum::Cohort c = s.cohort("3", 2568); // ม.5 of 2567
    const struct {
        const char *sclink, *grade;
    } rows[] = {{"00001", "๔"}, {"00002", "4.0"}, {"00003", " 3.5\u00a0"}, {"00004", "ร\u200b"},
                {"00005", "2"}, {"00006", "5"},   {"00007", "\ufeff๐"}};
    for (const auto &r : rows) {
        s.student(c, r.sclink, "1");
        s.grade(c, QStringLiteral("Edu_2A2"), r.sclink, "ท32102", QString::fromUtf8(r.grade));
    }
    const DistributionResult out =
        runDistribution(s.db(), {QStringLiteral("2567"), QStringLiteral("ม.5"), 2, QStringLiteral("ทั้งหมด")});
    ASSERT_EQ(out.rows.size(), 2);
    // Room|EDCODE|0|1|1.5|2|2.5|3|3.5|4|ร|มส|other ("5", which the reader refuses)|all|3 and above|%
    EXPECT_EQ(rowText(out.rows[0]), QStringLiteral("1|ท32102|1|0|0|1|0|0|1|2|1|0|1|7|3|42.86"));
}

// Rooms an older file left in Thai digits are the rooms they read as: the student of room "๑"
// is counted in room 1, beside the one of room "1", not on a page of a room of his own.
TEST(GradeDistribution, RoomsStoredInThaiDigitsAreTheRoomsTheyReadAs)
{
    School s;
    const curriculum::Cohort c = s.cohort("3", 2568); // ม.5 of 2567
    const struct {
        const char *sclink, *room, *grade;
    } rows[] = {{"00001", "1", "4"}, {"00002", "๑", "3"}, {"00003", "๒", "2"}, {"00004", "2", "1"}};
    for (const auto &r : rows) {
        s.student(c, r.sclink, r.room);
        s.grade(c, QStringLiteral("Edu_2A2"), r.sclink, "ท32102", QString::fromUtf8(r.grade));
    }
    const DistributionResult out =
        runDistribution(s.db(), {QStringLiteral("2567"), QStringLiteral("ม.5"), 2, QStringLiteral("ทั้งหมด")});
    QStringList got;
    for (const QVariantList &row : out.rows)
        got << rowText(row);
    // Room|EDCODE|0|1|1.5|2|2.5|3|3.5|4|ร|มส|other|all|3 and above|%
    EXPECT_EQ(got,
              (QStringList{"1|ท32102|0|0|0|0|0|1|0|1|0|0|0|2|2|100.00", "2|ท32102|0|1|0|1|0|0|0|0|0|0|0|2|0|0.00",
                           QString::fromUtf8("ทั้งหมด|ท32102|0|1|0|1|0|1|0|1|0|0|0|4|2|50.00")}));
}

TEST(GradeDistribution, WindowUsesTheChosenYearAndHidesTheFilterWithoutItsColumn)
{
    School s;
    const curriculum::Cohort c = s.cohort("2", 2568); // ม.2 of 2567
    s.student(c, "00001", "1");
    s.grade(c, QStringLiteral("Edu_2A1"), "00001", "ท22101", "3");
    // A class window of another cohort is open: the working year is its cohort year.
    s.app.enterClass(*school::classInfo(QStringLiteral("ม.1")));
    core::FixedPrompter prompter;
    ui::DistributionWindow w(s.app, false, prompter);
    w.classBox()->setCurrentIndex(1);
    w.termButton(1)->setChecked(true);
    w.compute();
    EXPECT_TRUE(prompter.told.isEmpty()) << prompter.told.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(w.result().rows.size(), 2);
    EXPECT_TRUE(w.filterGroup()->isHidden());
    EXPECT_EQ(w.grid()->rowCount(), 3); // two rows and the sum row
    EXPECT_EQ(w.grid()->item(2, 6)->text(), QStringLiteral("1")) << "grade 3 summed over the subjects' totals";

    s.db().exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN RankMemo varchar(10)").arg(c.quoted(QStringLiteral("Student"))));
    w.compute();
    EXPECT_FALSE(w.filterGroup()->isHidden());

    w.classBox()->setCurrentIndex(5); // ม.6: nothing there
    w.compute();
    EXPECT_EQ(prompter.told, QStringList{QStringLiteral("ไม่พบแฟ้มข้อมูล")});
    EXPECT_EQ(w.result().rows.size(), 2) << "the last result stays";
}

TEST(GpaBands, RoundedAveragesFallInBandsWithoutGaps)
{
    const struct { double avg; int band; } cases[] = {{0, 0},    {1.5, 0},  {1.504, 0}, {1.505, 1}, {1.51, 1}, {2.5, 1},
                                                      {2.505, 2}, {3.5, 2}, {3.51, 3},  {4.0, 3},   {4.01, -1}, {-0.1, -1}};
    for (const auto &k : cases)
        EXPECT_EQ(gpaBand(k.avg), k.band) << k.avg;
    EXPECT_EQ(countText(0), QStringLiteral(" "));
    EXPECT_EQ(countText(1234), QStringLiteral("1,234"));
    EXPECT_EQ(classSlots(true, false, false).size(), 6);
    const QList<ClassSlot> all = classSlots(true, true, true);
    ASSERT_EQ(all.size(), 18);
    EXPECT_EQ(all[12].label, QStringLiteral("มัธยมศึกษาปีที่ 4 เทอม 1 "));
    EXPECT_EQ(all[17].subject, QStringLiteral("Edu_3A2"));
}

TEST(GpaBands, EveryStudentOfTheClassIsCountedOnce)
{
    School s;
    const curriculum::Cohort c = s.cohort("1", 2567); // ป.6 of 2567
    const struct { const char *sclink; const char *grades[3]; } students[] = {
        {"00001", {"1", "2", ""}},       // 1.5
        {"00002", {"1.5", "1.5", "2"}},  // 1.666…
        {"00003", {"3", "3", "ร"}},      // 2.0: ร counts as 0
        {"00004", {"4", "4", "4"}},
        {"00005", {nullptr, nullptr, nullptr}}, // no subjects: 0
    };
    for (const auto &st : students) {
        s.student(c, st.sclink, "1", "จบการศึกษา"); // any status counts
        for (const char *g : st.grades)
            if (g && *g)
                s.grade(c, QStringLiteral("Edu_6A"), st.sclink, "ท16101", g);
    }
    // 1.5 and 2 give 1.75, in the band above 1.50 ("1.51" is no grade: the grade reader refuses
    // it, so the band edge is no longer reached through a stored grade).
    s.student(c, "00006", "1");
    s.grade(c, QStringLiteral("Edu_6A"), "00006", "ท16101", "1.5");
    s.grade(c, QStringLiteral("Edu_6A"), "00006", "ท16102", "2");
    const QList<SlotRow> rows = gpaBands(s.db(), 2567, classSlots(true, false, false));
    ASSERT_EQ(rows.size(), 1) << "cohorts without tables give no row";
    EXPECT_EQ(rows[0].label, QStringLiteral("ประถมศึกษาปีที่ 6"));
    EXPECT_EQ(rows[0].values, (QStringList{QStringLiteral("2"), QStringLiteral("3"), QStringLiteral(" "), QStringLiteral("1")}));
}

// A subject's credits (at level A its hours) an older file left in Thai digits weigh the average
// as the credit reader reads them: "๒" hours of 4 and one hour of 1 average 3.00, not 1.00.
TEST(GpaBands, CreditsStoredInThaiDigitsWeighTheAverageAsRead)
{
    School s;
    const curriculum::Cohort c = s.cohort("1", 2567); // ป.6 of 2567
    s.student(c, "00001", "1");
    s.grade(c, QStringLiteral("Edu_6A"), "00001", "ท16101", "4", 1);
    s.grade(c, QStringLiteral("Edu_6A"), "00001", "ค16101", "1", 1);
    s.db().exec(
        QStringLiteral("UPDATE %1 SET EDUNIT = '๒' WHERE EDCODE = 'ท16101'").arg(c.quoted(QStringLiteral("Edu_6A"))));
    const QList<SlotRow> rows = gpaBands(s.db(), 2567, classSlots(true, false, false));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].values,
              (QStringList{QStringLiteral(" "), QStringLiteral(" "), QStringLiteral("1"), QStringLiteral(" ")}));
}

TEST(Characteristics, PassDecisionsOnlyAndEmptyClasses)
{
    School s;
    const curriculum::Cohort p6 = s.cohort("1", 2567);
    s.student(p6, "00001", "1", "นักเรียน", "ผ่าน");
    s.student(p6, "00002", "1", "ออกก่อน", " ผ่าน ");
    s.student(p6, "00003", "1", "นักเรียน", "ไม่ผ่าน");
    s.cohort("1", 2568); // ป.5: no students
    const QList<SlotRow> rows = characteristics(s.db(), 2567, classSlots(true, false, false));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].label, QStringLiteral("ประถมศึกษาปีที่ 5"));
    EXPECT_EQ(rows[0].values, (QStringList{QString(), QString()}));
    EXPECT_EQ(rows[1].values, (QStringList{QStringLiteral("66.67"), QStringLiteral("ประเมินแล้ว 3 จาก 3 คน")}));
    // Students never assessed (no decision, or a blank one) are left out, not counted as failed,
    // and the count says so.
    s.student(p6, "00004", "1", "นักเรียน", "");
    s.student(p6, "00005", "1", "นักเรียน", " ");
    s.db().exec(QStringLiteral("UPDATE %1 SET QUDECIDE = NULL WHERE SCLINK = '00005'")
                    .arg(p6.quoted(QStringLiteral("Student"))));
    EXPECT_EQ(characteristics(s.db(), 2567, classSlots(true, false, false))[1].values,
              (QStringList{QStringLiteral("66.67"), QStringLiteral("ประเมินแล้ว 3 จาก 5 คน")}));
    s.db().exec(QStringLiteral("UPDATE %1 SET QUDECIDE = ''").arg(p6.quoted(QStringLiteral("Student"))));
    EXPECT_EQ(characteristics(s.db(), 2567, classSlots(true, false, false))[1].values,
              (QStringList{QStringLiteral(" "), QStringLiteral("ประเมินแล้ว 0 จาก 5 คน")}));
}

// The decisions a school types, as the report card reads them (curriculum::decisionOf): the short
// forms and the criteria's words pass or fail like "ผ่าน" and "ไม่ผ่าน", pasted text with invisible
// characters and Thai digits too; a text that says neither is assessed but no pass, and told. The
// window shows the share and the count of each class.
TEST(Characteristics, EveryWordOfADecisionCountsByTheReportCardsRule)
{
    const struct {
        const char *name;
        QStringList decisions;
        QStringList values;
    } classes[] = {
        {"eight of ten pass in words of their own",
         {"ผ", "ผ่านเกณฑ์", "ผ่านเกณฑ์การประเมิน", "ดี", "ดีเยี่ยม", "ผ่าน\u200b", " ผ่าน. ", "๓", "ไม่ผ่าน", "มผ"},
         {"80.00", "ประเมินแล้ว 10 จาก 10 คน"}},
        {"one decision among 57", QStringList{"ผ่าน"} + QStringList(56, QString()), {"100.00", "ประเมินแล้ว 1 จาก 57 คน"}},
        {"fails in words of their own", {"ไม่ผ่านเกณฑ์", "ควรปรับปรุง", "๐", "ผ", ""}, {"25.00", "ประเมินแล้ว 4 จาก 5 คน"}},
        {"a text that says neither", {"ผ", "ร", "ผ่าน"},
         {"66.67", "ประเมินแล้ว 3 จาก 3 คน (ผลที่อ่านไม่ออก 1 คน ไม่นับว่าผ่าน)"}},
    };
    for (const auto &k : classes) {
        SCOPED_TRACE(k.name);
        School s;
        const curriculum::Cohort p6 = s.cohort("1", 2567);
        int n = 0;
        for (const QString &d : k.decisions) {
            s.db().exec(QStringLiteral("INSERT INTO %1 (SCLINK, Status, QUDECIDE) VALUES (?, 'นักเรียน', ?)")
                            .arg(p6.quoted(QStringLiteral("Student"))),
                        {QStringLiteral("%1").arg(++n, 5, 10, QLatin1Char('0')), d});
        }
        const QList<SlotRow> rows = characteristics(s.db(), 2567, classSlots(true, false, false));
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].values, k.values);

        core::FixedPrompter prompter;
        auto *w = new ui::SummaryWindow(s.app, true, prompter);
        w->compute();
        ASSERT_EQ(w->grid()->rowCount(), 1);
        EXPECT_EQ(w->grid()->item(0, 1)->text(), k.values[0]);
        EXPECT_EQ(w->grid()->item(0, 2)->text(), k.values[1]);
        EXPECT_EQ(w->grid()->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("นักเรียนที่ได้รับการประเมิน"));
        delete w;
    }
}

TEST(Characteristics, TheNoteIsKeptWhenTheWindowCloses)
{
    School s;
    core::FixedPrompter prompter;
    {
        auto *w = new ui::SummaryWindow(s.app, true, prompter);
        EXPECT_TRUE(w->note()->toPlainText().contains(QStringLiteral("เกณฑ์ที่สถานศึกษาใช้ประเมินคือ")));
        w->note()->setPlainText(QStringLiteral("เกณฑ์ของโรงเรียน: ผ่านร้อยละ 60"));
        w->close();
    }
    EXPECT_TRUE(QFile::exists(s.app.appPath() + QStringLiteral("Report/Sh_ReportH00.Rtf")));
    auto *again = new ui::SummaryWindow(s.app, true, prompter);
    EXPECT_EQ(again->note()->toPlainText().trimmed(), QStringLiteral("เกณฑ์ของโรงเรียน: ผ่านร้อยละ 60"));
    again->compute(); // an empty database: no rows, no message
    EXPECT_EQ(again->grid()->rowCount(), 0);
    EXPECT_TRUE(prompter.told.isEmpty());
    delete again;
}

// The year a registrar types into either summary window is read as every Buddhist-era year is:
// Thai digits and blanks pasted with it (no-break, zero-width, a byte-order mark) give the year,
// which the box then shows; a Christian year, a word or nothing is refused with the reader's
// message and nothing is counted.
TEST(SummaryWindows, TypedYearIsReadAsABuddhistEraYear)
{
    const QString notYear = core::readBuddhistYear(QStringLiteral("ปี")).refusal;
    const QString christian = core::readBuddhistYear(QStringLiteral("2024")).refusal;
    const struct {
        const char *typed;
        QString told; // empty: the year 2567 is counted
    } cases[] = {{"๒๕๖๗", {}},
                 {"2567\u200b", {}},
                 {"\u00a02567 ", {}},
                 {"\ufeff๒๕๖๗", {}},
                 {"2024", QStringLiteral("ปีการศึกษา 2024 ") + christian},
                 {"ปีนี้", QStringLiteral("ปีการศึกษา ปีนี้ ") + notYear},
                 {"\u200b", QStringLiteral("ใส่ปีการศึกษา พ.ศ. เช่น 2567")}};
    for (const bool characteristics : {false, true}) {
        School s;
        const curriculum::Cohort p6 = s.cohort("1", 2567);
        s.student(p6, "00001", "1", "นักเรียน", "ผ่าน");
        s.grade(p6, QStringLiteral("Edu_6A"), "00001", "ท16101", "4");
        for (const auto &k : cases) {
            const QString typed = QString::fromUtf8(k.typed);
            SCOPED_TRACE(typed.toStdString() + (characteristics ? " characteristics" : " averages"));
            core::FixedPrompter prompter;
            auto *w = new ui::SummaryWindow(s.app, characteristics, prompter);
            w->show();
            QLineEdit *edit = w->yearBox()->lineEdit();
            edit->setFocus();
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Delete);
            testsupport::typeText(edit, typed);
            w->findChild<QAction *>(ui::ids::summary::Compute)->trigger();
            if (k.told.isEmpty()) {
                EXPECT_TRUE(prompter.told.isEmpty()) << prompter.told.join(QLatin1Char('\n')).toStdString();
                ASSERT_EQ(w->grid()->rowCount(), 1);
                EXPECT_EQ(w->grid()->item(0, 0)->text(), QStringLiteral("ประถมศึกษาปีที่ 6"));
                EXPECT_EQ(w->grid()->item(0, characteristics ? 1 : 4)->text(), characteristics ? "100.00" : "1");
                EXPECT_EQ(w->yearBox()->currentText(), QStringLiteral("2567"));
            } else {
                EXPECT_EQ(prompter.told, QStringList{k.told});
                EXPECT_EQ(w->grid()->rowCount(), 0);
            }
            delete w;
        }
    }
}

// Not a check: the picture of the distribution window over a class of two rooms. Runs only when
// ZORV_SCREENSHOTS names a folder, under a real display (scripts/make-onet-pictures).
// The window's grid sorts by the clicked column (counts as numbers, rooms as text numbers; again:
// the other way round) with the totals row kept last; its printout closes every room with the
// footer "รวม" of that room's sums; "บันทึกเป็น" and Tools write the rows as shown.
TEST(GradeDistribution, GridSortsByColumnAndThePrintoutTotalsEachRoom)
{
    School s;
    const curriculum::Cohort c = s.cohort("2", 2568); // ม.2 of 2567
    s.student(c, "00001", "2");
    s.student(c, "00002", "10");
    s.student(c, "00003", "10");
    s.student(c, "00004", "2");
    const QString t = QStringLiteral("Edu_2A1");
    s.grade(c, t, "00001", "ท22101", "4", 1, 1);
    s.grade(c, t, "00002", "ท22101", "3", 1, 1);
    s.grade(c, t, "00003", "ท22101", "3", 1, 1);
    s.grade(c, t, "00004", "ท22101", "1", 1, 1);
    s.grade(c, t, "00002", "ค22101", "2", 1, 2);
    core::FixedPrompter prompter;
    ui::DistributionWindow w(s.app, false, prompter);
    w.classBox()->setCurrentIndex(1);
    w.termButton(1)->setChecked(true);
    w.compute();
    ASSERT_EQ(w.result().rows.size(), 5); // rooms 2 and 10, then the totals
    auto column = [&](int c) {
        QStringList out;
        for (int r = 0; r < w.grid()->rowCount(); ++r)
            out << (w.grid()->item(r, c) ? w.grid()->item(r, c)->text() : QString());
        return out;
    };
    // Grade 3 (grid column 6): rising, then falling; the totals row stays last.
    w.sortBy(6);
    EXPECT_EQ(column(6), (QStringList{"", "", "", "2", "2", "2"}));
    EXPECT_EQ(column(0).last(), "รวม");
    w.sortBy(6);
    EXPECT_EQ(column(6), (QStringList{"2", "2", "", "", "", "2"}));
    // Rooms as text numbers: 2 before 10, "ทั้งหมด" last of the rooms.
    w.sortBy(0);
    EXPECT_EQ(column(0), (QStringList{"2", "10", "10", "ทั้งหมด", "ทั้งหมด", "รวม"}));
    EXPECT_EQ(sortedDistributionRows(w.result().rows, 0, true).first().value(0).toString(), "ทั้งหมด");

    // The printout: each room closes with its sums.
    const DistributionPrintRows print = distributionPrintRows(w.result());
    const int room = int(print.fields.indexOf("Room")), sum3 = int(print.fields.indexOf("S3G")), total = int(print.fields.indexOf("TotalG")),
              pct = int(print.fields.indexOf("PctG"));
    for (const QVariantList &r : print.rows) {
        const QString name = r.value(room).toString();
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(r.value(total).toString(), name == "10" ? "3" : name == "2" ? "2" : "5");
        EXPECT_EQ(r.value(sum3).toString(), name == "10" ? "2" : name == "2" ? "1" : "3");
        EXPECT_EQ(r.value(pct).toString(), name == "10" ? "66.67" : name == "2" ? "50.00" : "60.00");
    }

    // Saved as shown: CSV (titles and the totals row), one workbook, a workbook of every room, a PDF.
    QStringList asked;
    w.setFileChooser([&](const QString &proposed, const QString &) {
        asked << QFileInfo(proposed).fileName();
        return proposed;
    });
    w.saveResult(ui::DistributionWindow::SaveKind::Csv);
    w.saveResult(ui::DistributionWindow::SaveKind::Workbook);
    w.saveResult(ui::DistributionWindow::SaveKind::WorkbookPerRoom);
    w.saveResult(ui::DistributionWindow::SaveKind::Pdf);
    EXPECT_EQ(asked, (QStringList{"สรุปเกรด ม.2 เทอม 1 2567.csv", "สรุปเกรด ม.2 เทอม 1 2567.xlsx",
                                  "สรุปเกรด ม.2 เทอม 1 2567 ทุกห้องเรียน.xlsx", "สรุปเกรด ม.2 เทอม 1 2567.pdf"}));
    ASSERT_EQ(prompter.told.size(), 4) << prompter.told.join('\n').toStdString();
    for (const QString &f : asked)
        EXPECT_TRUE(QFileInfo(s.app.appPath() + f).size() > 0) << f.toStdString();
    // The PDF carries its document's title, as a viewer shows it.
    EXPECT_EQ(testsupport::pdfTitle(s.app.appPath() + asked[3]), QStringLiteral("สรุปเกรด ม.2 เทอม 1 2567"));
    QFile csv(s.app.appPath() + asked[0]);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QStringList lines = core::decodeCp874(csv.readAll()).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 7);
    EXPECT_TRUE(lines[0].startsWith("ห้อง,รหัส,วิชา,ประเภท,ผลการเรียน 4")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("2,")) << "the rows as sorted last";
    EXPECT_TRUE(lines[5].startsWith("ทั้งหมด,")) << lines[5].toStdString();
    EXPECT_TRUE(lines[6].startsWith("รวม,")) << lines[6].toStdString();
    const QString pdf = testsupport::pdfLayoutText(s.app.appPath() + asked[3]);
    EXPECT_EQ(pdf.count("รวม"), 3 + 3) << pdf.toStdString(); // a header "รวม" and a footer "รวม" per room
    // "พิมพ์" runs the family's print job: its one stored template straight into the preview, whose
    // export holds the printout of the saved PDF.
    QFile builtIn(QStringLiteral(":/printing/GradeDistribution.fr3"));
    ASSERT_TRUE(builtIn.open(QIODevice::ReadOnly));
    storeTemplate(s.db(), distributionFamily(false), distributionFamily(false), builtIn.readAll());
    const QString printed = s.app.appPath() + QStringLiteral("printed.pdf");
    QStringList dialogs;
    testsupport::answerDialogs([&] { w.print(false); }, {[&](QDialog *preview) {
                                   dialogs << preview->metaObject()->className();
                                   if (auto *p = qobject_cast<report::ui::PreviewWindow *>(preview))
                                       p->exportPdfTo(printed);
                                   preview->reject();
                               }});
    EXPECT_EQ(dialogs, QStringList{"report::ui::PreviewWindow"});
    // The same texts in the same order (the page number's line may break otherwise).
    const auto words = [](QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); };
    EXPECT_EQ(words(testsupport::pdfLayoutText(printed)), words(pdf));
    EXPECT_EQ(prompter.told.size(), 4) << prompter.told.join('\n').toStdString();
    // Before any result nothing is saved.
    ui::DistributionWindow fresh(s.app, false, prompter);
    fresh.setFileChooser([&](const QString &proposed, const QString &) { asked << proposed; return proposed; });
    fresh.saveResult(ui::DistributionWindow::SaveKind::Csv);
    EXPECT_EQ(asked.size(), 4);
}

TEST(Screenshot, DISABLED_GradeDistributionWindow)
{
    const QString out = qEnvironmentVariable("ZORV_SCREENSHOTS");
    if (out.isEmpty() || QGuiApplication::platformName() == QLatin1String("offscreen"))
        GTEST_SKIP() << "set ZORV_SCREENSHOTS and run under xvfb-run";
    School s;
    s.app.particulars().name = QStringLiteral("โรงเรียนบ้านดอนวิทยา");
    const curriculum::Cohort c = s.cohort("2", 2568); // ม.2 of 2567
    static const char *subjects[][2] = {{"ท22101", "ภาษาไทย 3"}, {"ค22101", "คณิตศาสตร์ 3"}, {"ว22101", "วิทยาศาสตร์ 3"},
                                        {"ส22101", "สังคมศึกษา 3"}, {"อ22101", "ภาษาอังกฤษ 3"}, {"พ22101", "สุขศึกษา 3"}};
    static const char *grades[] = {"4", "3.5", "3", "2.5", "2", "1.5", "1", "0", "4", "3", "ร", "3.5", "มส", "4", "2"};
    db::Transaction tx(s.db());
    for (int i = 1; i <= 60; ++i) {
        const QByteArray sclink = QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')).toUtf8();
        s.student(c, sclink.constData(), i <= 30 ? "1" : "2", i == 13 ? "ออกก่อน" : "นักเรียน");
        for (int k = 0; k < 6; ++k)
            s.db().exec(QStringLiteral("INSERT INTO %1 (SCLINK, EDCODE, DEST, Status, GP, EDUNIT, EduSort) VALUES (?, ?, ?, 'A', ?, 1.5, ?)")
                            .arg(c.quoted(QStringLiteral("Edu_2A1"))),
                        {QString::fromLatin1(sclink), QString::fromUtf8(subjects[k][0]), QString::fromUtf8(subjects[k][1]),
                         QString::fromUtf8(grades[(i * 7 + k * 3) % 15]), k + 1});
    }
    tx.commit();
    core::FixedPrompter prompter;
    ui::DistributionWindow w(s.app, false, prompter);
    w.setWindowTitle(QStringLiteral("ข้อมูลผลสัมฤทธิ์ทางการเรียนที่เป็นระดับผลการเรียน"));
    w.resize(1360, 640);
    w.classBox()->setCurrentIndex(1);
    w.termButton(1)->setChecked(true);
    w.show();
    w.compute();
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 500)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    QDir().mkpath(out);
    EXPECT_TRUE(w.grab().save(out + QStringLiteral("/grade-distribution.png")));
}

// Three rooms of twelve subjects and the totals: the printout starts each on a page of its own
// with the school line, the title and the column heads, and no room runs onto a second page;
// "บันทึกเป็น ▸ PDF" writes the same pages, the page number on one line as printed.
TEST(GradeDistribution, EachRoomPrintsOnAPageOfItsOwnWithItsHeads)
{
    School s;
    const curriculum::Cohort c = s.cohort("2", 2568); // ม.2 of 2567
    const QString t = QStringLiteral("Edu_2A1");
    static const char *grades[] = {"4", "3.5", "3", "2.5", "2", "1.5", "1", "0"};
    int n = 0;
    for (const char *room : {"1", "2", "3"})
        for (int k = 0; k < 3; ++k) {
            const QByteArray sclink = QByteArray::number(10001 + n++);
            s.student(c, sclink.constData(), room);
            for (int subject = 1; subject <= 12; ++subject)
                s.grade(c, t, sclink.constData(),
                        QStringLiteral("ท2210%1").arg(subject, 2, 10, QLatin1Char('0')).toUtf8().constData(),
                        QLatin1String(grades[(n + subject) % 8]), 1, subject);
        }
    core::FixedPrompter prompter;
    ui::DistributionWindow w(s.app, false, prompter);
    w.classBox()->setCurrentIndex(1);
    w.termButton(1)->setChecked(true);
    w.compute();
    ASSERT_EQ(w.result().rows.size(), 4 * 12);

    const auto [saved, printed] = savedAndPrintedPdfs(s, w);
    // (pdftotext gives "ทั้งหมด" broken into pieces.)
    const QStringList rooms{"1\\s", "2\\s", "3\\s", "ทั"};
    for (const QString &pdf : {saved, printed}) {
        SCOPED_TRACE(QFileInfo(pdf).fileName().toStdString());
        QStringList pages = testsupport::pdfLayoutText(pdf).split(QLatin1Char('\f'));
        if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
            pages.removeLast();
        ASSERT_EQ(pages.size(), 4) << testsupport::pdfLayoutText(pdf).toStdString();
        for (int p = 0; p < pages.size(); ++p) {
            SCOPED_TRACE("page " + std::to_string(p + 1));
            const QString &text = pages[p];
            EXPECT_EQ(text.count(QStringLiteral("สรุปเกรดสาระการเรียน")), 1);
            EXPECT_EQ(text.count(QStringLiteral("ระดับเกรด")), 1);
            for (int r = 0; r < rooms.size(); ++r)
                EXPECT_EQ(text.contains(QRegularExpression(QStringLiteral("ห้อง\\s+") + rooms[r])), r == p)
                    << text.toStdString();
            // Every subject of the room under its heads, and its sums.
            EXPECT_EQ(text.count(QStringLiteral("ท2210")), 12) << text.toStdString();
            EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("หน้า %1/4\\s*$").arg(p + 1))))
                << text.toStdString();
        }
    }
    EXPECT_EQ(testsupport::pdfLayoutText(saved), testsupport::pdfLayoutText(printed));
}

// A room of 56 subjects runs onto a second page: that page starts with the school line, the
// title naming the room and the column heads again, its subjects under them; the same for the
// totals of the class ("ทั้งหมด"). Saved through "บันทึกเป็น ▸ PDF" and through the preview.
TEST(GradeDistribution, ARoomLongerThanAPageHasItsHeadsOnEachPage)
{
    School s;
    const curriculum::Cohort c = s.cohort("2", 2568); // ม.2 of 2567
    const QString t = QStringLiteral("Edu_2A1");
    for (int k = 0; k < 2; ++k) {
        const QByteArray sclink = QByteArray::number(10001 + k);
        s.student(c, sclink.constData(), "1");
        for (int subject = 1; subject <= 56; ++subject)
            s.grade(c, t, sclink.constData(),
                    QStringLiteral("ท22%1").arg(subject, 3, 10, QLatin1Char('0')).toUtf8().constData(),
                    QLatin1String(k ? "4" : "2.5"), 1, subject);
    }
    core::FixedPrompter prompter;
    ui::DistributionWindow w(s.app, false, prompter);
    w.classBox()->setCurrentIndex(1);
    w.termButton(1)->setChecked(true);
    w.compute();
    ASSERT_EQ(w.result().rows.size(), 2 * 56);

    const auto [saved, printed] = savedAndPrintedPdfs(s, w);
    for (const QString &pdf : {saved, printed}) {
        SCOPED_TRACE(QFileInfo(pdf).fileName().toStdString());
        QStringList pages = testsupport::pdfLayoutText(pdf).split(QLatin1Char('\f'));
        if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
            pages.removeLast();
        ASSERT_EQ(pages.size(), 4) << testsupport::pdfLayoutText(pdf).toStdString();
        int subjects = 0;
        for (int p = 0; p < pages.size(); ++p) {
            SCOPED_TRACE("page " + std::to_string(p + 1));
            const QString &text = pages[p];
            EXPECT_EQ(text.count(QStringLiteral("สรุปเกรดสาระการเรียน")), 1) << text.toStdString();
            EXPECT_EQ(text.count(QStringLiteral("ระดับเกรด")), 1);
            // Rooms 1 and 1 again, then the class's totals ("ทั้งหมด" comes out of pdftotext in pieces).
            EXPECT_TRUE(
                text.contains(QRegularExpression(p < 2 ? QStringLiteral("ห้อง\\s+1\\s") : QStringLiteral("ห้อง\\s+ทั"))))
                << text.toStdString();
            // The heads stand above the page's first subject.
            EXPECT_LT(text.indexOf(QStringLiteral("ระดับเกรด")), text.indexOf(QStringLiteral("ท22")))
                << text.toStdString();
            subjects += int(text.count(QStringLiteral("ท22")));
        }
        EXPECT_EQ(subjects, 2 * 56);
    }
}

// A subject name of 56 characters shrinks within its row of the printout: no text runs over the
// next row (the layout keeps no overflow record and the preview tells none), on the built-in
// template and on one stored before the built-in template let the name shrink. The next subject
// is printed whole under it.
TEST(GradeDistribution, ALongSubjectNameStaysWithinItsRow)
{
    School s;
    const curriculum::Cohort c = s.cohort("2", 2568); // ม.2 of 2567
    const QString t = QStringLiteral("Edu_2A1");
    const QString longName = QStringLiteral("การออกแบบและเทคโนโลยีเพื่อพัฒนาผลิตภัณฑ์ชุมชนท้องถิ่นไทย");
    ASSERT_EQ(longName.size(), 56);
    for (const char *sclink : {"10001", "10002"}) {
        s.student(c, sclink, "1");
        s.db().exec(QStringLiteral("INSERT INTO %1 (SCLINK, EDCODE, DEST, Status, GP, EDUNIT, EduSort) VALUES (?, 'ว22104', ?, 'A', '3', 1, 1)")
                        .arg(c.quoted(t)),
                    {QLatin1String(sclink), longName});
        s.grade(c, t, sclink, "ท22101", "4", 1, 2);
    }
    core::FixedPrompter prompter;
    ui::DistributionWindow w(s.app, false, prompter);
    w.classBox()->setCurrentIndex(1);
    w.termButton(1)->setChecked(true);
    w.compute();
    ASSERT_EQ(w.result().rows.size(), 4);

    QFile builtIn(QStringLiteral(":/printing/GradeDistribution.fr3"));
    ASSERT_TRUE(builtIn.open(QIODevice::ReadOnly));
    const QByteArray current = builtIn.readAll();
    QByteArray older = current;
    older.replace(R"(Name="DSubject" AutoShrink="FontSize")", R"(Name="DSubject")");
    ASSERT_NE(older, current) << "the built-in subject cell shrinks";
    const struct {
        const char *name;
        QByteArray xml;
    } templates[] = {{"built-in", current}, {"stored before", older}};
    for (const auto &k : templates) {
        SCOPED_TRACE(k.name);
        s.db().exec(QStringLiteral("DELETE FROM Std_System_Form"));
        storeTemplate(s.db(), distributionFamily(false), distributionFamily(false), k.xml);
        const QString pdf = s.app.appPath() + QLatin1String(k.name) + QStringLiteral(".pdf");
        int overflows = -1;
        bool noted = true;
        testsupport::answerDialogs([&] { w.print(false); }, {[&](QDialog *preview) {
                                       if (auto *p = qobject_cast<report::ui::PreviewWindow *>(preview)) {
                                           overflows = p->overflowCount();
                                           const auto *note = p->findChild<QLabel *>("overflowNote");
                                           noted = note && !note->isHidden();
                                           p->exportPdfTo(pdf);
                                       }
                                       preview->reject();
                                   }});
        EXPECT_EQ(overflows, 0);
        EXPECT_FALSE(noted);
        const QString text = testsupport::pdfLayoutText(pdf);
        EXPECT_EQ(text.count(QStringLiteral("ว22104")), 2) << text.toStdString();
        EXPECT_EQ(text.count(QStringLiteral("ท22101")), 2) << text.toStdString();
    }
}
