// The grade-entry command offscreen: the window filled from the template row and the students,
// a full-mark change recomputing every row, the room filter, OK and Cancel, and the score sheet.

#include "curriculum/ui/CurriculumIds.h"
#include "core/Feedback.h"
#include "curriculum/GradeEntry.h"
#include "curriculum/ui/GradeEntryCommand.h"
#include "curriculum/ui/ScoreEntryWindow.h"
#include "db/Dataset.h"
#include "printing/TemplateStore.h"
#include "printing/ui/PrintJob.h"
#include "report/Prepared.h"
#include "report/Render.h"
#include "report/Report.h"
#include "report/ui/PreviewWindow.h"
#include "school/AppContext.h"
#include "school/Settings.h"
#include "school/TableEngine.h"
#include "support/DialogAnswers.h"
#include "support/PdfPages.h"
#include "support/TemplateFields.h"
#include "support/TestSupport.h"
#include "ui/DataGrid.h"

#include "ScoreSheetFixture.h"
#include "printing/Pp6Data.h"
#include "support/GridKeys.h"
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace curriculum;
using namespace curriculum::ui;

namespace {

class GradeEntry : public ::testing::Test {
protected:
    testsupport::TempHome home;
    school::AppContext app;
    core::FixedPrompter prompter{true};
    Cohort c{school::Level::A(), QStringLiteral("2569")};

    void SetUp() override
    {
        app.setAppPath(home.path());
        ASSERT_TRUE(app.openDatabase());
        app.setAcademicYear(QStringLiteral("2567"));
        app.enterClass(*school::classInfo(QStringLiteral("ป.5")), 2569);
        app.particulars().name = QStringLiteral("บ้านหนองบัว");
        school::ensureStartupTables(db());
        school::ensureCohortTables(db(), c.shellLevel(), 2569);
        db().exec(QStringLiteral("INSERT INTO %1 (PLLINK, DEST) VALUES ('0001', 'สามัญ')").arg(c.quoted(QStringLiteral("Edu_Plan"))));
        db().exec(QStringLiteral("INSERT INTO %1 (PLLINK, Class, Status, EDCODE, DEST, EDUNIT) VALUES ('0001', 'ป.5', 'A', 'ค15101', 'คณิตศาสตร์', 200)")
                      .arg(c.quoted(QStringLiteral("Edu_00"))));
        const char *const names[] = {"สมชาย", "สมหญิง", "มานี"};
        for (int i = 1; i <= 3; ++i) {
            const QString sc = QStringLiteral("0000%1").arg(i);
            db().exec(QStringLiteral("INSERT INTO %1 (SCLINK, LICENSE, Status, PLLINK, SNAME, FNAME, LNAME, Year05, Room05, No_05) "
                                     "VALUES (?, ?, 'นักเรียน', '0001', 'ด.ช.', ?, 'ใจดี', '2567', ?, ?)")
                          .arg(c.quoted(QStringLiteral("Student"))),
                      {sc, QStringLiteral("10%1").arg(i), QString::fromUtf8(names[i - 1]), i == 3 ? QStringLiteral("2") : QStringLiteral("1"),
                       QString::number(4 - i)});
            db().exec(QStringLiteral("INSERT INTO %1 (SCLINK, PLLINK, Status, EDCODE, DEST, EDUNIT) VALUES (?, '0001', 'A', 'ค15101', 'คณิตศาสตร์', 200)")
                          .arg(c.quoted(QStringLiteral("Edu_5A"))),
                      {sc});
        }
    }
    db::Database &db() { return app.database(); }
    GradeEntryResult run(const std::function<int(ScoreEntryWindow &)> &show)
    {
        GradeEntryHooks hooks;
        hooks.show = show;
        hooks.prompter = &prompter;
        return runGradeEntry(nullptr, app, c, QStringLiteral("ป.5"), QStringLiteral("ค15101"), hooks);
    }
    static void score(ScoreEntryWindow &w, const QString &sclink, QList<double> parts)
    {
        ASSERT_TRUE(w.table().locate(QStringLiteral("SCLINK"), sclink));
        w.table().edit();
        for (int i = 0; i < parts.size(); ++i)
            w.table().setValue(QStringLiteral("SY%1").arg(i + 1), parts[i]);
        w.table().post();
    }
    static void typeMark(ScoreEntryWindow &w, int i, const QString &text)
    {
        QLineEdit *e = w.fullMarkEdit(i);
        e->setText(text);
        emit e->textEdited(text);
    }
    QVariant subject(const QString &col, const QString &sc)
    {
        return db().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE SCLINK = ?").arg(col, c.quoted(QStringLiteral("Edu_5A"))), {sc});
    }
    QString dump()
    {
        QString out;
        for (const char *t : {"Edu_5A", "Edu_00", "Student"})
            for (const QVariantList &r : db().rows(QStringLiteral("SELECT * FROM %1").arg(c.quoted(QLatin1String(t)))))
                for (const QVariant &v : r)
                    out += v.toString() + QLatin1Char('|');
        return out;
    }
};

} // namespace

TEST_F(GradeEntry, OkStoresScoresGradesFullMarksAndTheAverage)
{
    const GradeEntryResult r = run([](ScoreEntryWindow &w) {
        EXPECT_EQ(w.objectName(), curriculum::ui::ids::scores::window(QStringLiteral("A")));
        EXPECT_EQ(w.findChild<QLabel *>(curriculum::ui::ids::scores::SubjectLabel)->text(), QStringLiteral("ค15101 คณิตศาสตร์"));
        EXPECT_EQ(w.findChild<QLabel *>(curriculum::ui::ids::scores::TimeLabel)->text(), QStringLiteral("200 ชั่วโมง แผน สามัญ"));
        EXPECT_EQ(w.findChild<QLabel *>(curriculum::ui::ids::scores::YearLabel)->text(), QStringLiteral("2567"));
        EXPECT_EQ(w.table().rowCount(), 3);
        typeMark(w, 0, QStringLiteral("20"));
        score(w, QStringLiteral("00001"), {15});    // 15 of 20: 75 → "3.5"
        score(w, QStringLiteral("00002"), {10});    // 50 → "1"
        score(w, QStringLiteral("00003"), {19.9});  // 99.5 → "4"
        EXPECT_DOUBLE_EQ(w.table().value(QStringLiteral("SYP")).toDouble(), double(float(99.5)));
        return int(QDialog::Accepted);
    });
    ASSERT_EQ(r, GradeEntryResult::Saved) << prompter.told.join(QLatin1Char('\n')).toStdString();
    EXPECT_DOUBLE_EQ(subject(QStringLiteral("SYP"), QStringLiteral("00001")).toDouble(), 75);
    EXPECT_EQ(subject(QStringLiteral("GPP"), QStringLiteral("00001")).toString(), QStringLiteral("3.5"));
    EXPECT_EQ(subject(QStringLiteral("GP"), QStringLiteral("00001")).toString(), QStringLiteral("3.5"));
    EXPECT_EQ(subject(QStringLiteral("GP"), QStringLiteral("00002")).toString(), QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(subject(QStringLiteral("SYT1"), QStringLiteral("00003")).toDouble(), 20);
    EXPECT_EQ(findTemplateRow(db(), c, QStringLiteral("ค15101"), QStringLiteral("0001"))->marks, (FullMarks{{20, 0, 0, 0}}));
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT LeTGP FROM %1 WHERE SCLINK = '00001'").arg(c.quoted(QStringLiteral("Student")))).toDouble(), 3.5);
}

// 99 of a full mark of 30 is no score: the row is not posted and the message names the student
// and the full mark.
TEST_F(GradeEntry, AScoreAboveItsFullMarkIsRefused)
{
    run([](ScoreEntryWindow &w) {
        typeMark(w, 0, QStringLiteral("30"));
        EXPECT_TRUE(w.table().locate(QStringLiteral("SCLINK"), QStringLiteral("00001")));
        w.table().edit();
        w.table().setValue(QStringLiteral("SY1"), 99);
        try {
            w.table().post();
            ADD_FAILURE() << "posted";
        } catch (const db::Error &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("สมชาย"))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("คะแนนเต็ม 30"))) << e.message().toStdString();
        }
        w.table().cancel();
        score(w, QStringLiteral("00001"), {30}); // the full mark itself is a score
        EXPECT_EQ(w.table().value(QStringLiteral("GP")).toString(), QStringLiteral("4"));
        return int(QDialog::Rejected);
    });
}

// A full mark lowered below a score typed under the old one: "บันทึก" stores nothing and names
// the student and the new full mark, typed into its box as a registrar does (Thai digits too).
TEST_F(GradeEntry, AFullMarkLoweredBelowATypedScoreIsNotSaved)
{
    for (const QString &lowered : {QStringLiteral("20"), QStringLiteral("๒๐")}) {
        SCOPED_TRACE(lowered.toStdString());
        prompter.told.clear();
        const QString before = dump();
        const GradeEntryResult r = run([&](ScoreEntryWindow &w) {
            typeMark(w, 0, QStringLiteral("30"));
            score(w, QStringLiteral("00001"), {25});
            score(w, QStringLiteral("00002"), {10});
            QLineEdit *e = w.fullMarkEdit(0);
            e->setFocus();
            e->selectAll();
            testsupport::typeText(e, lowered);
            QTest::keyClick(e, Qt::Key_Tab);
            return int(QDialog::Accepted);
        });
        EXPECT_EQ(r, GradeEntryResult::Failed);
        EXPECT_EQ(dump(), before);
        const QString told = prompter.told.join(QLatin1Char('\n'));
        EXPECT_TRUE(told.contains(QStringLiteral("สมชาย")) && told.contains(QStringLiteral("คะแนนเต็ม 20")))
            << told.toStdString();
    }
}

TEST_F(GradeEntry, LeavingWritesNothing)
{
    const QString before = dump();
    EXPECT_EQ(run([](ScoreEntryWindow &w) {
                  typeMark(w, 0, QStringLiteral("20"));
                  score(w, QStringLiteral("00001"), {15});
                  return int(QDialog::Rejected);
              }),
              GradeEntryResult::Left);
    EXPECT_EQ(dump(), before);
}

TEST_F(GradeEntry, AFullMarkChangeRecomputesEveryRowHiddenOnesToo)
{
    run([](ScoreEntryWindow &w) {
        typeMark(w, 0, QStringLiteral("20"));
        score(w, QStringLiteral("00001"), {10});
        score(w, QStringLiteral("00003"), {10});
        // A room is its number however it is written: "๑" and "01" are room 1.
        for (const char *room : {"๑", "01", "1"}) {
            w.setRoomFilter(QString::fromUtf8(room));
            EXPECT_EQ(w.table().rowCount(), 2) << room;
        }
        typeMark(w, 0, QStringLiteral("10"));
        w.table().locate(QStringLiteral("SCLINK"), QStringLiteral("00001"));
        EXPECT_EQ(w.table().value(QStringLiteral("GP")).toString(), QStringLiteral("4"));
        // The grid never appends a row of its own.
        EXPECT_THROW(w.table().append(), db::Abort);
        w.setRoomFilter(QStringLiteral("ทั้งหมด"));
        EXPECT_FALSE(w.table().isFiltered());
        EXPECT_EQ(w.findChild<QComboBox *>(curriculum::ui::ids::scores::RoomFilter)->currentText(), QStringLiteral("ทั้งหมด"));
        EXPECT_EQ(w.table().rowCount(), 3);
        EXPECT_TRUE(w.table().locate(QStringLiteral("SCLINK"), QStringLiteral("00003")));
        EXPECT_EQ(w.table().value(QStringLiteral("GP")).toString(), QStringLiteral("4"));
        w.setRoomFilter(QStringLiteral("1"));
        return int(QDialog::Accepted);
    });
    // Saving under the room filter writes every room: the hidden row's score is not lost.
    EXPECT_EQ(subject(QStringLiteral("GP"), QStringLiteral("00001")).toString(), QStringLiteral("4"));
    EXPECT_EQ(subject(QStringLiteral("GP"), QStringLiteral("00003")).toString(), QStringLiteral("4"));
}

TEST_F(GradeEntry, WithTheComputationOffTypedGradesStay)
{
    school::writeSetting(db(), QStringLiteral("SetFrom_1_A"), QStringLiteral("CalGPA"), QStringLiteral("False"));
    run([](ScoreEntryWindow &w) {
        typeMark(w, 0, QStringLiteral("20"));
        w.table().locate(QStringLiteral("SCLINK"), QStringLiteral("00003"));
        w.table().edit();
        w.table().setValue(QStringLiteral("SY1"), 5);
        w.table().setValue(QStringLiteral("GP"), QStringLiteral("ร"));
        w.table().post();
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(subject(QStringLiteral("GP"), QStringLiteral("00003")).toString(), QStringLiteral("ร"));
    EXPECT_EQ(subject(QStringLiteral("SYT1"), QStringLiteral("00003")).toDouble(), 0);
}

TEST_F(GradeEntry, NoPlanOrNoSubjectEndsWithoutAWindow)
{
    GradeEntryHooks hooks;
    hooks.prompter = &prompter;
    bool shown = false;
    hooks.show = [&](ScoreEntryWindow &) { shown = true; return int(QDialog::Accepted); };
    hooks.choosePlan = [] { return std::optional<PlanRef>(); };
    EXPECT_EQ(runGradeEntry(nullptr, app, c, QStringLiteral("ป.5"), QStringLiteral("ค15101"), hooks), GradeEntryResult::NoPlan);
    hooks.choosePlan = [] { return std::optional<PlanRef>(PlanRef{QStringLiteral("0002"), QStringLiteral("อื่น")}); };
    EXPECT_EQ(runGradeEntry(nullptr, app, c, QStringLiteral("ป.5"), QStringLiteral("ค15101"), hooks), GradeEntryResult::NoSubject);
    EXPECT_FALSE(shown);
}

TEST_F(GradeEntry, TheBuiltInSheetPrintsHeaderAndRows)
{
    run([this](ScoreEntryWindow &w) {
        typeMark(w, 0, QStringLiteral("20"));
        typeMark(w, 1, QStringLiteral("30"));
        score(w, QStringLiteral("00001"), {15, 25});
        report::Report rep;
        rep.loadXml(builtInScoreSheet(c));
        const SheetHeader h = scoreSheetHeader(db(), app.particulars(), w.yearText(), c, QStringLiteral("ป.5"), w.subjectText(),
                                               w.studyTimeText(), w.fullMarks());
        bindScoreSheet(rep, h, w.table());
        const report::PreparedReport out = rep.prepare();
        QStringList texts;
        for (const report::PreparedPage &p : out.pages)
            for (const report::DisplayItem &i : p.items)
                texts << i.plainText();
        const QString all = texts.join(QLatin1Char('|'));
        EXPECT_TRUE(all.contains(QStringLiteral("โรงเรียนบ้านหนองบัว"))) << all.toStdString();
        EXPECT_TRUE(all.contains(QStringLiteral("ชั้น ประถมศึกษาปีที่ 5")));
        EXPECT_TRUE(all.contains(QStringLiteral("(20)")));
        EXPECT_TRUE(all.contains(QStringLiteral("(50)"))); // the two full marks of term 1 added up
        EXPECT_TRUE(all.contains(QStringLiteral("ด.ช.สมชาย ใจดี")));
        EXPECT_TRUE(all.contains(QStringLiteral("80.00")));
        return int(QDialog::Rejected);
    });
}

// The score sheet is a print job: the template is chosen before a score being typed is posted
// (a cancelled library leaves it being typed, nothing shown), and the sheet the preview exports
// is the built-in sheet bound with the window's header and rows.
TEST_F(GradeEntry, ScoreSheetIsChosenThenPostedThenPreviewed)
{
    school::ensureGlobalTables(db()); // the template store
    printing::storeTemplate(db(), scoreSheetFamily(c), scoreSheetFamily(c), builtInScoreSheet(c));
    run([this](ScoreEntryWindow &w) {
        typeMark(w, 0, QStringLiteral("20"));
        typeMark(w, 1, QStringLiteral("30"));
        score(w, QStringLiteral("00001"), {15, 25});
        EXPECT_TRUE(w.table().locate(QStringLiteral("SCLINK"), QStringLiteral("00002")));
        w.table().edit();
        w.table().setValue(QStringLiteral("SY1"), 9);
        const printing::ui::PrintSite site{app, &w, &prompter, printing::ui::PrintAction::Preview};

        bool shown = true;
        testsupport::answerDialogs([&] { shown = printScoreSheet(site, c, QStringLiteral("ป.5"), w); },
                                   {[](QDialog *library) { library->reject(); }});
        EXPECT_FALSE(shown);
        EXPECT_TRUE(w.table().isEditing()) << "nothing is posted before a template is chosen";

        const QString printed = home.path() + QStringLiteral("printed.pdf");
        QStringList dialogs;
        testsupport::answerDialogs([&] { shown = printScoreSheet(site, c, QStringLiteral("ป.5"), w); },
                                   {[&](QDialog *library) {
                                        dialogs << library->metaObject()->className();
                                        library->accept();
                                    },
                                    [&](QDialog *preview) {
                                        dialogs << preview->metaObject()->className();
                                        if (auto *p = qobject_cast<report::ui::PreviewWindow *>(preview))
                                            p->exportPdfTo(printed);
                                        preview->reject();
                                    }});
        EXPECT_TRUE(shown);
        EXPECT_EQ(dialogs, (QStringList{"printing::ui::TemplateLibraryDialog", "report::ui::PreviewWindow"}));
        EXPECT_FALSE(w.table().isEditing());
        EXPECT_TRUE(prompter.told.isEmpty()) << prompter.told.join(QLatin1Char('\n')).toStdString();

        report::Report rep;
        rep.loadXml(builtInScoreSheet(c));
        bindScoreSheet(rep,
                       scoreSheetHeader(db(), app.particulars(), w.yearText(), c, QStringLiteral("ป.5"), w.subjectText(),
                                        w.studyTimeText(), w.fullMarks()),
                       w.table());
        const QString direct = home.path() + QStringLiteral("direct.pdf");
        report::exportPdf(rep.prepare(), direct);
        const QString text = testsupport::pdfLayoutText(printed);
        EXPECT_TRUE(text.contains(QStringLiteral("บ้านหนองบัว"))) << text.toStdString();
        EXPECT_EQ(text, testsupport::pdfLayoutText(direct));
        return int(QDialog::Rejected);
    });
}

TEST_F(GradeEntry, EnterPostsAndMovesDownTheColumn)
{
    run([](ScoreEntryWindow &w) {
        ::ui::DataGrid *g = w.grid();
        const int col = g->datasetModel()->columnOf(QStringLiteral("SY1"));
        g->setCurrentIndex(g->model()->index(0, col));
        w.table().edit();
        w.table().setValue(QStringLiteral("SY1"), 7);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(g, &enter);
        EXPECT_FALSE(w.table().isEditing());
        EXPECT_EQ(g->currentIndex().row(), 1);
        EXPECT_EQ(g->currentIndex().column(), col);
        g->setCurrentIndex(g->model()->index(2, col));
        QApplication::sendEvent(g, &enter);
        EXPECT_EQ(g->currentIndex().row(), 2); // past the last row the cursor stays
        return int(QDialog::Rejected);
    });
}

using scoresheettest::SheetLevel;
using scoresheettest::SheetOfLevel;

// A column of scores typed with Enter after each, as a registrar types them: each score lands on
// its own student and the cursor goes down one row at a time (and stays on the last), at every
// level; Qt is never handed an editor the grid has already let go.
TEST_P(SheetOfLevel, EnterTypesAColumnOfScoresOnTheirOwnRows)
{
    testsupport::QtWarnings warnings;
    const GradeEntryResult r = run([](ScoreEntryWindow &w) {
        typeFullMark(w, QStringLiteral("30"));
        openAtFirstScore(w);
        ::ui::DataGrid *g = w.grid();
        const int column = g->currentIndex().column();
        const char *const scores[] = {"20", "14", "0", "30"};
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(testsupport::typeAndEnter(QLatin1String(scores[i]))) << i;
            EXPECT_EQ(g->currentIndex().row(), qMin(i + 1, 3)) << "after the score of row " << i;
            EXPECT_EQ(g->currentIndex().column(), column);
        }
        EXPECT_FALSE(w.table().isEditing());
        return int(QDialog::Accepted);
    });
    ASSERT_EQ(r, GradeEntryResult::Saved) << prompter.told.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(stored(QString::fromLatin1(GetParam().firstPart)), (QStringList{"20", "14", "0", "30"}));
    EXPECT_TRUE(prompter.told.isEmpty()) << prompter.told.join(QLatin1Char('\n')).toStdString();
    for (const QString &m : testsupport::QtWarnings::list)
        EXPECT_FALSE(m.contains(QStringLiteral("commitData"))) << m.toStdString();
}

// The level's built-in score sheet, bound as the print job binds it from the open window, reads
// only fields the binding gives it (the school header's and the rows'), and the binding fills no
// object by name that the sheet lacks: a field renamed on either side would print an empty box.
TEST_P(SheetOfLevel, BuiltInSheetReadsOnlyFieldsItsBindingGives)
{
    run([this](ScoreEntryWindow &w) {
        report::Report rep;
        rep.loadXml(builtInScoreSheet(c));
        const SheetHeader h =
            scoreSheetHeader(db(), app.particulars(), w.yearText(), c, QString::fromUtf8(GetParam().cls),
                             w.subjectText(), w.studyTimeText(), w.fullMarks());
        bindScoreSheet(rep, h, w.table());
        EXPECT_EQ(testsupport::unboundFields(rep), QStringList());
        EXPECT_EQ(rep.missingNames(), QStringList());
        return int(QDialog::Rejected);
    });
}

// After a refusal (a score over its full mark, below zero, not a number) the keyboard is back in
// the refused cell's editor: the next keys correct it and Enter goes on down the column. Neither
// the refusal's Enter nor the next keys reach the room box or a button of the window.
TEST_P(SheetOfLevel, ARefusalLeavesTheKeyboardInTheRefusedCell)
{
    const struct {
        const char *typed;
        const char *told; // a part of the message
    } refusals[] = {{"45", "เกินคะแนนเต็ม 30"}, {"-5", "ติดลบ"}, {"ก", "ไม่ใช่ตัวเลข"}};
    for (const auto &refusal : refusals) {
        const QString typed = QString::fromUtf8(refusal.typed);
        int printed = 0;
        QString told;
        const GradeEntryResult r = run([&](ScoreEntryWindow &w) {
            w.setPrintHandler([&printed](bool) { ++printed; });
            typeFullMark(w, QStringLiteral("30"));
            openAtFirstScore(w);
            const int column = firstScoreColumn(w);
            // The message is answered as a registrar does: Enter on its button.
            testsupport::whenModalShows([&told](QWidget *box) {
                for (const QLabel *l : box->findChildren<QLabel *>())
                    told += l->text();
                QTest::keyClick(box, Qt::Key_Return);
            });
            EXPECT_TRUE(testsupport::typeAndEnter(typed));
            EXPECT_TRUE(settles([&] { return editedCell(w).isValid(); })) << refusal.typed;
            EXPECT_EQ(editedCell(w).row(), 0) << refusal.typed;
            EXPECT_EQ(editedCell(w).column(), column) << refusal.typed;
            typeIntoOpenEditor(QStringLiteral("25"));
            EXPECT_EQ(w.grid()->currentIndex().row(), 1) << refusal.typed;
            EXPECT_EQ(w.grid()->currentIndex().column(), column);
            EXPECT_EQ(w.findChild<QComboBox *>(curriculum::ui::ids::scores::RoomFilter)->currentText(),
                      QStringLiteral("ทั้งหมด"));
            EXPECT_EQ(w.table().rowCount(), 4);
            return int(QDialog::Accepted);
        });
        ASSERT_EQ(r, GradeEntryResult::Saved) << refusal.typed;
        EXPECT_TRUE(told.contains(QString::fromUtf8(refusal.told))) << refusal.typed << ": " << told.toStdString();
        EXPECT_EQ(printed, 0) << refusal.typed;
        EXPECT_EQ(stored(QString::fromLatin1(GetParam().firstPart)).value(0), QStringLiteral("25")) << refusal.typed;
    }
}

// Scores typed in every room, then another room chosen in the room box: the question comes
// (standing on "ใช่"); "ใช่" writes every typed row at once, "ไม่ใช่" writes nothing yet and
// "บันทึก" later writes them all, the rooms not shown included.
TEST_P(SheetOfLevel, ARoomChangeWithTypedScoresAsksAndEverySaveWritesEveryRoom)
{
    const QString column = QString::fromLatin1(GetParam().firstPart);
    const auto typeColumn = [](ScoreEntryWindow &w, const QStringList &scores) {
        typeFullMark(w, QStringLiteral("30"));
        openAtFirstScore(w);
        for (const QString &s : scores)
            EXPECT_TRUE(testsupport::typeAndEnter(s));
    };
    const auto chooseRoomByKeys = [](ScoreEntryWindow &w, const QString &room) {
        auto *box = w.findChild<QComboBox *>(curriculum::ui::ids::scores::RoomFilter);
        box->setFocus();
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), room);
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        testsupport::runQueued();
    };

    // "ไม่ใช่": nothing written at the question; "บันทึก" with room 1 shown writes room 2 too.
    prompter.setAnswer(false);
    QString atQuestion;
    const QString before = dumpSubjects();
    GradeEntryResult r = run([&](ScoreEntryWindow &w) {
        typeColumn(w, {QStringLiteral("20"), QStringLiteral("14"), QStringLiteral("0"), QStringLiteral("30")});
        chooseRoomByKeys(w, QStringLiteral("1"));
        atQuestion = dumpSubjects();
        EXPECT_EQ(w.table().rowCount(), 2);
        return int(QDialog::Accepted);
    });
    ASSERT_EQ(r, GradeEntryResult::Saved);
    ASSERT_EQ(prompter.asked.size(), 1);
    EXPECT_TRUE(prompter.asked.first().contains(QStringLiteral("ยังไม่ได้บันทึก"))) << prompter.asked.first().toStdString();
    EXPECT_TRUE(prompter.standingOnNo.isEmpty()); // the question stands on "ใช่"
    EXPECT_EQ(atQuestion, before);
    EXPECT_EQ(stored(column), (QStringList{"20", "14", "0", "30"}));

    // "ใช่": every typed row written at the question; leaving afterwards keeps them.
    prompter.asked.clear();
    prompter.setAnswer(true);
    r = run([&](ScoreEntryWindow &w) {
        typeColumn(w, {QStringLiteral("21"), QStringLiteral("15"), QStringLiteral("1"), QStringLiteral("29")});
        chooseRoomByKeys(w, QStringLiteral("2"));
        atQuestion = dumpSubjects();
        EXPECT_EQ(w.table().rowCount(), 2);
        // Nothing typed since: another room asks nothing.
        chooseRoomByKeys(w, QStringLiteral("1"));
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(r, GradeEntryResult::Left);
    EXPECT_EQ(prompter.asked.size(), 1);
    EXPECT_EQ(stored(column), (QStringList{"21", "15", "1", "29"}));
    EXPECT_EQ(atQuestion, dumpSubjects());
}

// Two students of four scored (one of them 0), then saved: the two get their grades, the two not
// scored get none, and the report card's class statistics take the two scored only.
TEST_P(SheetOfLevel, APartlyTypedClassGradesOnlyTheTypedRows)
{
    const GradeEntryResult r = run([](ScoreEntryWindow &w) {
        typeFullMark(w, QStringLiteral("100"));
        openAtFirstScore(w);
        EXPECT_TRUE(testsupport::typeAndEnter(QStringLiteral("75")));
        EXPECT_TRUE(testsupport::typeAndEnter(QString())); // passed over
        EXPECT_TRUE(testsupport::typeAndEnter(QStringLiteral("0")));
        return int(QDialog::Accepted);
    });
    ASSERT_EQ(r, GradeEntryResult::Saved) << prompter.told.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(stored(QStringLiteral("ifnull(GP, '')")), (QStringList{"3.5", "", "0", ""}));

    const school::Level &level = c.shellLevel();
    const QString card =
        level.perTerm() ? QString::fromUtf8(GetParam().cls) + QStringLiteral("-1") : QString::fromUtf8(GetParam().cls);
    const std::optional<printing::Pp6Columns> columns = printing::pp6Columns(level, card);
    ASSERT_TRUE(columns);
    printing::makePp6Tables(db());
    QList<qint64> ids;
    for (const QVariantList &row :
         db().rows(QStringLiteral("SELECT STD_ID FROM %1 ORDER BY SCLINK").arg(c.quoted(QStringLiteral("Student")))))
        ids << row.at(0).toLongLong();
    ASSERT_EQ(printing::gatherPp6(db(), level, c.year, *columns, ids, QDate(2025, 3, 1), QStringLiteral("บ้านหนองบัว")),
              4);
    // The average of the total: level A's third statistic (Col13), levels B and C's only (Col07).
    const QString average = level.isPrimary() ? QStringLiteral("Col13") : QStringLiteral("Col07");
    const QString highest = level.isPrimary() ? QStringLiteral("Col11") : QStringLiteral("Col05");
    const QString lowest = level.isPrimary() ? QStringLiteral("Col12") : QStringLiteral("Col06");
    const QVariantList stats =
        db().rows(QStringLiteral("SELECT %1, %2, %3 FROM Student002 WHERE SCLINK = '00002' AND Col01 = ?")
                      .arg(average, highest, lowest),
                  {QString::fromUtf8(GetParam().code)})
            .value(0);
    ASSERT_EQ(stats.size(), 3);
    EXPECT_DOUBLE_EQ(stats.at(0).toString().remove(QLatin1Char(',')).toDouble(), 37.5)
        << stats.at(0).toString().toStdString();
    EXPECT_DOUBLE_EQ(stats.at(1).toString().remove(QLatin1Char(',')).toDouble(), 75);
    EXPECT_DOUBLE_EQ(stats.at(2).toString().remove(QLatin1Char(',')).toDouble(), 0);
}

// A grade the teacher set by hand that the record window of levels B and C keeps ("ร" pending,
// "มส" and "ขส" not admitted to the final) is kept by the class's score sheet too: opening the
// sheet, typing another student's score and saving leaves it, scores and all. Level A replaces
// every letter by the band of the row's scores, in both windows alike.
TEST_P(SheetOfLevel, KeptGradesSurviveTheSheetAsTheyDoTheRecordWindow)
{
    const bool levelA = c.shellLevel().isPrimary();
    const char *letters[] = {"มส", "ร", "ขส"};
    for (int i = 0; i < 3; ++i)
        db().exec(QStringLiteral("UPDATE %1 SET %2 = 10, GP = ? WHERE SCLINK = ?")
                      .arg(c.quoted(subjectTable), QString::fromLatin1(GetParam().firstPart)),
                  {QString::fromUtf8(letters[i]), QStringLiteral("0000%1").arg(i + 2)});
    const GradeEntryResult r = run([](ScoreEntryWindow &w) {
        typeFullMark(w, QStringLiteral("๑๐๐"));
        openAtFirstScore(w);
        EXPECT_TRUE(testsupport::typeAndEnter(QStringLiteral("75")));
        return int(QDialog::Accepted);
    });
    ASSERT_EQ(r, GradeEntryResult::Saved) << prompter.told.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(stored(QStringLiteral("GP")),
              levelA ? (QStringList{"3.5", "0", "0", "0"}) : (QStringList{"3.5", "มส", "ร", "ขส"}));
    EXPECT_EQ(stored(QString::fromLatin1(GetParam().firstPart)), (QStringList{"75", "10", "10", "10"}));
}

// Tab walks the cells scores are typed into, row after row, with an editor open or not; the
// room and number cells stay editable by a click; Enter in the room box or a full-mark box
// presses no button of the window.
TEST_P(SheetOfLevel, TabWalksTheScoreCellsAndEnterPressesNoButton)
{
    int printed = 0;
    run([&](ScoreEntryWindow &w) {
        w.setPrintHandler([&printed](bool) { ++printed; });
        openAtFirstScore(w);
        typeFullMark(w, QStringLiteral("30"));
        QTest::keyClick(w.fullMarkEdit(0), Qt::Key_Return);
        auto *room = w.findChild<QComboBox *>(curriculum::ui::ids::scores::RoomFilter);
        room->setFocus();
        QTest::keyClick(room->lineEdit(), Qt::Key_Return);
        testsupport::runQueued();
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(printed, 0);

        openAtFirstScore(w);
        ::ui::DataGrid *g = w.grid();
        const QStringList parts = GetParam().level == std::string("1")
            ? QStringList{QStringLiteral("SY1"), QStringLiteral("SY2"), QStringLiteral("SY3"), QStringLiteral("SY4")}
            : QStringList{QStringLiteral("SYP"), QStringLiteral("SYS"), QStringLiteral("SYF")};
        QStringList walked;
        for (int i = 0; i < parts.size() + 1; ++i) {
            const QModelIndex at = g->currentIndex();
            walked << QStringLiteral("%1:%2").arg(at.row()).arg(g->datasetModel()->columns().value(at.column()).field);
            if (i == 1) { // typed, then Tab from the open editor
                testsupport::typeCharacter(g, QLatin1Char('7'));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            } else {
                QTest::keyClick(g, Qt::Key_Tab);
            }
            testsupport::runQueued();
        }
        QStringList expected;
        for (const QString &p : parts)
            expected << QStringLiteral("0:") + p;
        expected << QStringLiteral("1:") + parts.first();
        EXPECT_EQ(walked, expected);
        // Room and number: a double-click opens their editors.
        for (const char *field : {"ROOM", "NO"}) {
            const QModelIndex cell = g->model()->index(2, g->datasetModel()->columnOf(QLatin1String(field)));
            EXPECT_TRUE(g->model()->flags(cell) & Qt::ItemIsEditable) << field;
        }
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(printed, 0);
    EXPECT_EQ(stored(QString::fromLatin1(GetParam().level == std::string("1") ? "SY2" : "SYS")).value(0),
              QStringLiteral("7"));
}

// A full mark typed with a decimal comma ("12,5") is refused when its box is left, once: it is
// never read as 125, and the scores stay judged by the last full mark read ("12") until it is
// mended.
TEST_P(SheetOfLevel, AFullMarkWithADecimalCommaIsRefusedNeverReadAsAnotherNumber)
{
    const GradeEntryResult r = run([this](ScoreEntryWindow &w) {
        typeFullMark(w, QStringLiteral("20"));
        typeFullMark(w, QStringLiteral("12,5"));
        QTest::keyClick(w.fullMarkEdit(0), Qt::Key_Return);
        testsupport::runQueued();
        EXPECT_EQ(prompter.told.size(), 1) << prompter.told.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(prompter.told.value(0).contains(QStringLiteral("คะแนนเต็ม \"12,5\" ไม่ถูกต้อง")))
            << prompter.told.value(0).toStdString();
        EXPECT_DOUBLE_EQ(w.fullMarks().f[0], 12); // as far as it was read: "12", never 125
        EXPECT_FALSE(w.fullMarkRefusal().isEmpty());
        typeFullMark(w, QStringLiteral("12.5"));
        EXPECT_TRUE(w.fullMarkRefusal().isEmpty());
        openAtFirstScore(w);
        EXPECT_TRUE(testsupport::typeAndEnter(QStringLiteral("12")));
        return int(QDialog::Accepted);
    });
    ASSERT_EQ(r, GradeEntryResult::Saved) << prompter.told.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(prompter.told.size(), 1) << prompter.told.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(stored(QStringLiteral("SYT1")).value(0), QStringLiteral("12.5"));
    EXPECT_EQ(stored(QString::fromLatin1(GetParam().firstPart)).value(0), QStringLiteral("12"));
}

// A full mark typed in Thai digits, as a Thai keyboard gives them, is taken as its number: the
// scores are checked against it and it is kept as the subject's full mark.
TEST_P(SheetOfLevel, AFullMarkTypedInThaiDigitsIsItsNumber)
{
    const GradeEntryResult r = run([](ScoreEntryWindow &w) {
        typeFullMark(w, QStringLiteral("๔๐"));
        EXPECT_EQ(w.fullMarkEdit(0)->text(), QStringLiteral("40"));
        openAtFirstScore(w);
        for (const char *s : {"38", "14", "0", "40"})
            EXPECT_TRUE(testsupport::typeAndEnter(QLatin1String(s))) << s;
        return int(QDialog::Accepted);
    });
    ASSERT_EQ(r, GradeEntryResult::Saved) << prompter.told.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(prompter.told.isEmpty()) << prompter.told.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(stored(QString::fromLatin1(GetParam().firstPart)), (QStringList{"38", "14", "0", "40"}));
    EXPECT_EQ(stored(QStringLiteral("SYT1")), (QStringList{"40", "40", "40", "40"}));
    EXPECT_EQ(findTemplateRow(db(), c, QString::fromUtf8(GetParam().code), QStringLiteral("0001"))->marks.f[0], 40);
}

INSTANTIATE_TEST_SUITE_P(Levels, SheetOfLevel,
                         ::testing::Values(SheetLevel{"1", "2569", "ป.5", "ค15101", "SY1"},
                                           SheetLevel{"2", "2566", "ม.2", "ค22101", "SYP"},
                                           SheetLevel{"3", "2566", "ม.5", "ค32101", "SYP"}),
                         [](const ::testing::TestParamInfo<SheetLevel> &info) {
                             return std::string("Level") + info.param.level;
                         });

// "บันทึก" while another program writes the school's file: the save is refused and told, and the
// window stays open with the scores typed, nothing written; once the other program is done,
// "บันทึก" again stores them.
TEST_F(GradeEntry, ASaveTheDatabaseRefusesKeepsTheWindowAndTheTypedScores)
{
    const QString before = dump();
    db::Database other(db().path());
    bool keptOpen = false;
    const GradeEntryResult r = run([&](ScoreEntryWindow &w) {
        w.show();
        typeMark(w, 0, QStringLiteral("20"));
        score(w, QStringLiteral("00001"), {15});
        auto *save = w.findChild<QPushButton *>(curriculum::ui::ids::scores::Save);
        EXPECT_NE(save, nullptr);
        if (!save)
            return int(QDialog::Rejected);
        other.execScript(QStringLiteral("BEGIN IMMEDIATE; CREATE TABLE other_program (x)"));
        save->click();
        QCoreApplication::processEvents();
        keptOpen = w.isVisible();
        EXPECT_EQ(prompter.told.size(), 1);
        EXPECT_EQ(dump(), before);
        EXPECT_TRUE(w.table().locate(QStringLiteral("SCLINK"), QStringLiteral("00001")));
        EXPECT_DOUBLE_EQ(w.table().value(QStringLiteral("SY1")).toDouble(), 15);
        other.execScript(QStringLiteral("ROLLBACK"));
        if (keptOpen)
            save->click();
        return w.result();
    });
    EXPECT_TRUE(keptOpen);
    ASSERT_EQ(r, GradeEntryResult::Saved) << prompter.told.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(prompter.told.size(), 1);
    EXPECT_DOUBLE_EQ(subject(QStringLiteral("SY1"), QStringLiteral("00001")).toDouble(), 15);
    EXPECT_EQ(subject(QStringLiteral("GP"), QStringLiteral("00001")).toString(), QStringLiteral("3.5"));
}
