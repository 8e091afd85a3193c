// The record window's data side on an opened level-A class: new rows, the rules on saving,
// closing, moving between students and the quick commands.
#include "RecordFixture.h"
#include "db/ColumnKinds.h"

#include "record/RecordData.h"
#include "record/RecordWindowIds.h"

#include <gtest/gtest.h>

#include <functional>

using namespace record;
namespace ids = record::recordwindow;
using recordtest::t;

namespace {

// Each test builds its own fixture. RecordData works on the same student dataset as the class
// window, so an edit made through students() is one that data can save, and a move made through cw
// is one that data reacts to. Results are mostly checked with SQL, apart from the datasets, so
// that a value still pending in an edit does not pass for a saved one.
struct DataFixture : recordtest::Fixture {
    core::FixedPrompter answers{true};
    // Built from pointers to the class window's datasets and a reference to answers. As the last
    // member of the derived struct it is destroyed before answers and before the base fixture.
    std::unique_ptr<RecordData> data;

    // The argument is the reply the prompter gives to each question. It replaces the default
    // initializer of answers, and only the tests that meet a question need to pass it.
    explicit DataFixture(bool answer = true) : answers(answer)
    {
        // The student is chosen before open(), so the views start on 00001, the student whose rows
        // stored() reads and whom student() reads by default.
        cw->locateStudent(QStringLiteral("00001"));
        ClassData cd{&cw->students(), cw->dataset(QStringLiteral("Table2")), cw->dataset(QStringLiteral("TableSubPicture"))};
        data = std::make_unique<RecordData>(w.context(), cw->cohort(), cd, answers);
        data->open();
    }
    db::Dataset &students() { return cw->students(); }
    // Moves a view to the row of a subject code.
    void at(int table, const char *code) { ASSERT_TRUE(data->table(table).locate(QStringLiteral("EDCODE"), QString::fromUtf8(code))); }
    // Reads one column of a subject row of student 00001 straight from the database, so it shows
    // only what has been posted. The subject code is bound as a parameter, while the column and
    // table names are put into the text, the table through t() and quoteIdent.
    QVariant stored(const char *table, const char *column, const char *code)
    {
        return scalar(QStringLiteral("SELECT %1 FROM %2 WHERE SCLINK = '00001' AND EDCODE = ?").arg(QLatin1String(column), db::quoteIdent(t(table))),
                      {QString::fromUtf8(code)});
    }
    // The ป.4 subject ท14101 scored 30 and 30 of 50 and 50, with what `more` sets too, and saved.
    void scoreThirtyOfFifty(const std::function<void(db::Dataset &)> &more = {})
    {
        at(4, "ท14101");
        db::Dataset &v = data->table(4);
        v.edit();
        // With full marks 50 + 50 and scores 30 + 30 the row stands at 60 per cent, which the
        // tests expect as SYT 60 and grade "2".
        for (const char *full : {"SYT1", "SYT2"})
            v.setValue(QLatin1String(full), 50);
        v.setValue(QStringLiteral("SY1"), 30);
        v.setValue(QStringLiteral("SY2"), 30);
        // The extra values go in after the scores and before the post, so they belong to the same
        // save. An empty function tests false and is skipped; calling it would throw.
        if (more)
            more(v);
        v.post();
    }
    // Reads a column of the student's stored row by SQL. Unlike stored() it takes the student as
    // an argument, for the tests that move on to another one.
    QVariant student(const char *column, const char *sclink = "00001")
    {
        return scalar(QStringLiteral("SELECT %1 FROM %2 WHERE SCLINK = ?").arg(QLatin1String(column), db::quoteIdent(t("Student"))),
                      {QLatin1String(sclink)});
    }
};

} // namespace

// Views 4 and 10 share the table Edu_4A and are told apart by Status, A for basic and B for
// additional, so a row counted in one must not appear in the other. View 16 reads Edu_4C and view
// 19 reads Edu_AB.
TEST(RecordData, ViewsShowTheStudentsRowsByKind)
{
    DataFixture f;
    EXPECT_EQ(f.data->table(4).rowCount(), 3);  // ป.4 basic
    EXPECT_EQ(f.data->table(10).rowCount(), 1); // ป.4 additional
    EXPECT_EQ(f.data->table(16).rowCount(), 2); // ป.4 activities
    EXPECT_EQ(f.data->table(19).rowCount(), 3); // learning areas
    EXPECT_EQ(f.data->table(4).field(QStringLiteral("EDCODE")).asString(), QStringLiteral("ท14101"));
    // By the usual positive;negative;zero reading of such a format, the third section, a lone
    // blank, leaves a zero grade empty on the screen.
    EXPECT_EQ(f.data->table(19).field(QStringLiteral("GP")).displayFormat(), QStringLiteral("0.00;-0.00; "));
}

// The defaults are filled in by append() itself, before any value is set. The sort number comes
// from the whole table and not from the rows in view: student 00001 has three basic rows, yet the
// new one gets 9 + 1 = 10.
TEST(RecordData, NewRowTakesTheTablesLargestSortNumberClassAndKind)
{
    DataFixture f;
    // Edu_4A holds rows of another student up to EduSort 9.
    db::Dataset &basic4 = f.data->table(4);
    basic4.append();
    EXPECT_EQ(basic4.field(QStringLiteral("EduSort")).asFloat(), 10);
    EXPECT_EQ(basic4.field(QStringLiteral("Class")).asString(), QStringLiteral("ป.4"));
    EXPECT_EQ(basic4.field(QStringLiteral("Status")).asString(), QStringLiteral("A"));
    EXPECT_EQ(basic4.field(QStringLiteral("SCLINK")).asString(), QStringLiteral("00001"));
    // The row was needed only for its defaults; cancelling keeps it out of the table.
    basic4.cancel();

    // A new ป.3 additional row in an empty table: EduSort 1, shown only by the additional view.
    db::Dataset &extra3 = f.data->table(9);
    extra3.append();
    EXPECT_EQ(extra3.field(QStringLiteral("EduSort")).asFloat(), 1);
    EXPECT_EQ(extra3.field(QStringLiteral("Class")).asString(), QStringLiteral("ป.3"));
    EXPECT_EQ(extra3.field(QStringLiteral("Status")).asString(), QStringLiteral("B"));
    extra3.setValue(QStringLiteral("EDCODE"), QStringLiteral("อ13201"));
    extra3.post();
    extra3.append();
    // The largest number is looked up afresh for each new row: the row just posted holds 1, so
    // this one gets 2.
    EXPECT_EQ(extra3.field(QStringLiteral("EduSort")).asFloat(), 2);
    extra3.cancel();
    // View 3 reads the same table Edu_3A, so it is refreshed before the count. It must stay empty
    // because the only row there has Status B.
    f.data->table(3).refresh();
    EXPECT_EQ(f.data->table(3).rowCount(), 0);
    // One row after the refresh shows that the cancelled second append stored nothing.
    extra3.refresh();
    EXPECT_EQ(extra3.rowCount(), 1);
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT Class || '/' || Status FROM %1").arg(db::quoteIdent(t("Edu_3A")))).toString(),
              QStringLiteral("ป.3/B"));
}

// A single post sets off the whole chain: the row gets its percentage and grade, the learning area
// in Edu_AB gets its grade from the subject rows, and the student's LETGP gets the weighted
// average. The test follows the result through all three tables and then through the open views.
TEST(RecordData, SavingASubjectRowGradesItAndRecomputesTheAverages)
{
    DataFixture f;
    f.scoreThirtyOfFifty();
    EXPECT_EQ(f.stored("Edu_4A", "GP", "ท14101").toString(), QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(f.stored("Edu_4A", "SYT", "ท14101").toDouble(), 60);
    EXPECT_DOUBLE_EQ(f.stored("Edu_4A", "SYP", "ท14101").toDouble(), 60);
    // Learning area ท and the average: (2 × 5 + 2 × 1 + 3 × 1) / 7 = 2.142… cut to 2.14.
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT GP FROM %1 WHERE SCLINK = '00001' AND EDCODE = 'ท'").arg(db::quoteIdent(t("Edu_AB")))).toString(),
              QStringLiteral("2.00"));
    EXPECT_DOUBLE_EQ(f.student("LETGP").toDouble(), 2.14);
    // The views show it at once.
    EXPECT_DOUBLE_EQ(f.students().field(QStringLiteral("LETGP")).asFloat(), 2.14);
    ASSERT_TRUE(f.data->table(19).locate(QStringLiteral("EDCODE"), QStringLiteral("ท")));
    EXPECT_EQ(f.data->table(19).field(QStringLiteral("GP")).asString(), QStringLiteral("2.00"));
}

// The year a student entered the school is read from START as the date reader reads it, in
// whichever form the date box takes it: a grade of a year before it keeps the grade typed from
// the former school, one of that year or later is computed from the scores.
TEST(RecordData, TheEnrolmentYearIsReadFromTheDateInAnyFormItsBoxTakes)
{
    // Years are compared in the Buddhist era. 16/05/2009 is 2009 + 543 = 2552, and the two-digit
    // 52 is also 2552. YEAR04 2551 lies before that, so the typed "3" stays; YEAR04 2552 does not,
    // so "2" is computed. An empty START gives no year to compare with, and the grade is computed.
    const struct {
        const char *start, *year04;
        const char *gp; // after the save: "3" as typed, "2" computed from 30 + 30 of 50 + 50
    } cases[] = {
        {"16 พฤษภาคม 2552", "2551", "3"},
        {"1 พ.ค. 52", "2551", "3"},
        {"16/05/2009", "2551", "3"},
        {"2552-05-16", "2552", "2"},
        {"1 พ.ค. 52", "2552", "2"},
        {"๑๖ พ.ค. ๒๕๕๒", "2551", "3"},
        {"", "2551", "2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.start);
        DataFixture f;
        f.students().edit();
        f.students().setValue(QStringLiteral("START"), QString::fromUtf8(c.start));
        f.students().setValue(QStringLiteral("YEAR04"), QLatin1String(c.year04));
        // START and YEAR04 are posted before the subject is scored, because it is the subject's
        // save that compares them.
        f.students().post();
        // The typed grade goes into the same edit as the scores. It differs from the computed one
        // on purpose, so that "3" or "2" tells which rule was applied.
        f.scoreThirtyOfFifty([](db::Dataset &v) {
            v.setValue(QStringLiteral("SYT"), 0);
            v.setValue(QStringLiteral("GP"), QStringLiteral("3"));
        });
        EXPECT_EQ(f.stored("Edu_4A", "GP", "ท14101").toString(), QLatin1String(c.gp));
    }
}

// A score above the full marks stored on the row (99 of 30) is not saved: the message names the
// student and the full marks, and the stored row stays as it was.
TEST(RecordData, AScoreAboveItsFullMarksIsRefused)
{
    DataFixture f;
    f.at(4, "ท14101");
    // Read before the edit, so that the last check compares with what was really stored and not
    // with an assumed value.
    const QVariant before = f.stored("Edu_4A", "SY1", "ท14101");
    db::Dataset &v = f.data->table(4);
    v.edit();
    v.setValue(QStringLiteral("SYT1"), 30);
    v.setValue(QStringLiteral("SY1"), 99);
    // The refusal comes from post(), not from setting the field: 99 is accepted into the edit and
    // compared with the full marks of 30 only on saving. ADD_FAILURE reports a post that went
    // through.
    try {
        v.post();
        ADD_FAILURE() << "posted";
    } catch (const db::Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("คะแนนเต็ม 30"))) << e.message().toStdString();
        const QString name = f.students().field(QStringLiteral("FNAME")).asString().trimmed();
        EXPECT_TRUE(e.message().contains(name)) << e.message().toStdString();
    }
    // The refused values are dropped before the stored score is compared with the earlier one.
    v.cancel();
    EXPECT_EQ(f.stored("Edu_4A", "SY1", "ท14101"), before);
}

// Only the exact text "False" turns the computation off. With "false" it still runs, and 50 of 100
// replaces the typed "ร" with "1".
TEST(RecordData, CalGpaFalseKeepsWhatWasTyped)
{
    const struct {
        const char *calGpa;
        const char *gp;
    } cases[] = {{"False", "ร"}, {"false", "1"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.calGpa);
        DataFixture f;
        // The setting is written after the views were opened and must still count for the next
        // save, so it cannot be read once at opening and kept.
        school::writeSetting(f.db(), QStringLiteral("SetFrom_1_A"), QStringLiteral("CalGPA"), QLatin1String(c.calGpa));
        f.at(4, "ท14101");
        db::Dataset &v = f.data->table(4);
        v.edit();
        v.setValue(QStringLiteral("SYT1"), 100);
        v.setValue(QStringLiteral("SY1"), 50);
        v.setValue(QStringLiteral("GP"), QStringLiteral("ร"));
        v.post();
        EXPECT_EQ(f.stored("Edu_4A", "GP", "ท14101").toString(), QString::fromUtf8(c.gp));
        // With the computation off, the save leaves more than the grade alone: neither the row's
        // percentage nor the student's average is written.
        if (QByteArray(c.calGpa) == "False") {
            EXPECT_EQ(f.stored("Edu_4A", "SYT", "ท14101").toDouble(), 0);
            EXPECT_EQ(f.student("LETGP").toDouble(), 0);
        }
    }
}

// The grade cells of the record window, with the computation off so that a typed grade stays:
// a subject's grade is one of the eight bands or a letter, an activity's result may also be "ผ"
// or "มผ"; any other text is refused at the field with the field and the text named, and the
// stored grade stays; Thai digits are the grade they show.
TEST(RecordData, GradeCellsTakeOnlyGrades)
{
    // "มผ" is refused in subject view 4 but taken in activity view 16. "1e0" is refused although a
    // general number parser would read it as 1. " 3.50" with a zero-width space after it is
    // cleaned and stored in the short form "3.5".
    const struct {
        int table;
        const char *edu, *code, *typed, *stored; // stored: nullptr when refused
    } cases[] = {{4, "Edu_4A", "ท14101", "5", nullptr},     {4, "Edu_4A", "ท14101", "-1", nullptr},
                 {4, "Edu_4A", "ท14101", "มผ", nullptr},    {4, "Edu_4A", "ท14101", "1e0", nullptr},
                 {4, "Edu_4A", "ท14101", "๔", "4"},         {4, "Edu_4A", "ท14101", " 3.50\u200b", "3.5"},
                 {4, "Edu_4A", "ท14101", "มส", "มส"},        {16, "Edu_4C", "ก14901", "มผ", "มผ"},
                 {16, "Edu_4C", "ก14901", "5", nullptr}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        DataFixture f;
        school::writeSetting(f.db(), QStringLiteral("SetFrom_1_A"), QStringLiteral("CalGPA"), QStringLiteral("False"));
        f.at(c.table, c.code);
        const QVariant before = f.stored(c.edu, "GP", c.code);
        db::Dataset &v = f.data->table(c.table);
        v.edit();
        const QString typed = QString::fromUtf8(c.typed);
        if (c.stored) {
            v.setValue(QStringLiteral("GP"), typed);
            v.post();
            EXPECT_EQ(f.stored(c.edu, "GP", c.code).toString(), QString::fromUtf8(c.stored));
        } else {
            try {
                // Here the refusal comes from setValue(), before any post, unlike a score above
                // its full marks, which is refused on saving.
                v.setValue(QStringLiteral("GP"), typed);
                ADD_FAILURE() << "taken";
            } catch (const db::RefusedValue &e) {
                EXPECT_TRUE(e.message().contains(QStringLiteral("ผลการเรียน"))) << e.message().toStdString();
                // The message quotes the text without its outer blanks, so the expected text is
                // trimmed in the same way.
                EXPECT_TRUE(e.message().contains(QLatin1Char('"') + typed.trimmed() + QLatin1Char('"'))) << e.message().toStdString();
            }
            // The edit is still open after the refusal. Posting it shows that the refused text
            // left nothing behind in the row.
            v.post();
            EXPECT_EQ(f.stored(c.edu, "GP", c.code), before);
        }
    }
}

// SYT1 of an area is its weight and SYT3 its grade. The student's totals become 4 + 2 = 6 and (4 ×
// 3 + 2 × 1.5) / 6 = 2.5. The final grade takes 70 per cent of LETGP, 3 × 0.7 = 2.1, and adds
// LETGP20 as it stands: 2.1 + 0.5 = 2.6.
TEST(RecordData, SavingALearningAreaWeighsTheFinalGrade)
{
    DataFixture f;
    f.db().exec(QStringLiteral("UPDATE %1 SET LETGP = 3, LETGP20 = 0.5, LETPERCENT = 70 WHERE SCLINK = '00001'").arg(db::quoteIdent(t("Student"))));
    // The row was changed by SQL behind the dataset, so it is read again before the save works
    // with it.
    f.students().refreshCurrentRow();
    f.db().exec(QStringLiteral("UPDATE %1 SET SYT1 = 4, SYT3 = 3 WHERE EDCODE = 'ท'").arg(db::quoteIdent(t("Edu_AB"))));
    f.db().exec(QStringLiteral("UPDATE %1 SET SYT1 = 2, SYT3 = 1.5 WHERE EDCODE = 'ค'").arg(db::quoteIdent(t("Edu_AB"))));
    db::Dataset &areas = f.data->table(19);
    areas.refresh();
    areas.edit();
    // The text itself does not matter to the totals; it gives the row a change to save, and the
    // save is what recomputes the student.
    areas.setValue(QStringLiteral("DEST"), QStringLiteral("ภาษาไทย"));
    areas.post();
    EXPECT_DOUBLE_EQ(f.student("SYT1").toDouble(), 6);
    EXPECT_DOUBLE_EQ(f.student("SYT3").toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(f.student("LETGP80").toDouble(), 2.1);
    EXPECT_DOUBLE_EQ(f.student("LEGP").toDouble(), 2.6);

    // A student without learning areas: totals 0, the weighting all the same.
    f.cw->locateStudent(QStringLiteral("00003"));
    // Deleted after the move and not before it, because moving to a student without learning areas
    // fills them in again from the plan.
    f.db().exec(QStringLiteral("DELETE FROM %1 WHERE SCLINK = '00003'").arg(db::quoteIdent(t("Edu_AB"))));
    // SYT1 starts at 9 so that the expected 0 proves the total was written and not merely left
    // alone.
    f.db().exec(QStringLiteral("UPDATE %1 SET LETGP = 3.5, LETGP20 = 0, SYT1 = 9 WHERE SCLINK = '00003'").arg(db::quoteIdent(t("Student"))));
    f.students().refreshCurrentRow();
    school::writeSetting(f.db(), QStringLiteral("SetFrom_1_A"), QStringLiteral("CutAV"), QStringLiteral("0"));
    // Called directly, since without an area row there is no post to set off the recomputation.
    // The expected 2.8 is 80 per cent of 3.5.
    ASSERT_TRUE(f.data->areasSaved());
    EXPECT_EQ(f.student("SYT1", "00003").toDouble(), 0);
    EXPECT_DOUBLE_EQ(f.student("LETGP80", "00003").toDouble(), 2.8); // rounded to two decimals
}

// Five edits are left open at once: the student's and one in each of four views, two of which
// share the table Edu_4A. close() has to post them all before it shuts the datasets.
TEST(RecordData, ClosingSavesTheStudentAndEveryView)
{
    DataFixture f;
    db::Dataset &s = f.students();
    s.edit();
    s.setValue(QStringLiteral("FNAME"), QStringLiteral("สมชาติ"));
    f.at(4, "ค14101");
    db::Dataset &basic = f.data->table(4);
    basic.edit();
    basic.setValue(QStringLiteral("GP"), QStringLiteral("ร"));
    db::Dataset &activities = f.data->table(16);
    activities.edit();
    activities.setValue(QStringLiteral("GP"), QStringLiteral("มผ"));
    db::Dataset &extra = f.data->table(10);
    extra.edit();
    extra.setValue(QStringLiteral("DEST"), QStringLiteral("คอมพิวเตอร์"));
    db::Dataset &areas = f.data->table(19);
    areas.edit();
    areas.setValue(QStringLiteral("DEST"), QStringLiteral("กลุ่มภาษาไทย"));

    f.data->close();
    EXPECT_FALSE(f.data->isOpen());
    // The reference is still used after close(): the views are closed, not destroyed.
    EXPECT_FALSE(basic.isOpen());
    EXPECT_EQ(f.student("FNAME").toString(), QStringLiteral("สมชาติ"));
    EXPECT_EQ(f.stored("Edu_4A", "GP", "ค14101").toString(), QStringLiteral("ร")); // no full marks, no SYT: kept
    EXPECT_EQ(f.stored("Edu_4C", "GP", "ก14901").toString(), QStringLiteral("มผ"));
    EXPECT_EQ(f.stored("Edu_4A", "DEST", "ว14201").toString(), QStringLiteral("คอมพิวเตอร์"));
    // Exactly one row, so the new text went to the current area and not to the student's other
    // ones.
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE DEST = 'กลุ่มภาษาไทย'").arg(db::quoteIdent(t("Edu_AB")))).toInt(), 1);
}

// The question depends on the position: on the last student it is whether to add one, elsewhere
// whether to go on. A refusal leaves the position as it was, and the outcome tells which question
// was refused.
TEST(RecordData, NextStudentAsksAndAddsAtTheEnd)
{
    {
        DataFixture f(false);
        f.students().last();
        const QString last = f.students().field(QStringLiteral("SCLINK")).asString();
        EXPECT_EQ(f.data->nextStudent(), RecordData::NextOutcome::StayedLast);
        // Comparing the whole list also proves that nothing else was asked. The list keeps
        // growing, so the next check looks at its last entry.
        EXPECT_EQ(f.answers.asked, QStringList{AddStudentQuestion});
        EXPECT_EQ(f.students().field(QStringLiteral("SCLINK")).asString(), last);
        f.students().first();
        const QString first = f.students().field(QStringLiteral("SCLINK")).asString();
        EXPECT_EQ(f.data->nextStudent(), RecordData::NextOutcome::StayedSame);
        EXPECT_EQ(f.answers.asked.last(), NextStudentQuestion);
        EXPECT_EQ(f.students().field(QStringLiteral("SCLINK")).asString(), first);
    }
    {
        DataFixture f(true);
        f.students().last();
        // The edit is left open on purpose: nextStudent() must save it before it adds the new row.
        f.students().edit();
        f.students().setValue(QStringLiteral("OUTPROB"), QStringLiteral("ย้ายตามผู้ปกครอง"));
        EXPECT_EQ(f.data->nextStudent(), RecordData::NextOutcome::Added);
        // Three students before, four now. The new one takes the next number, 00004, and is
        // already posted, as the check on isEditing() shows.
        EXPECT_EQ(f.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(db::quoteIdent(t("Student")))).toInt(), 4);
        EXPECT_EQ(f.students().field(QStringLiteral("SCLINK")).asString(), QStringLiteral("00004"));
        EXPECT_EQ(f.students().field(QStringLiteral("FNAME")).asString(), QStringLiteral("ใหม่"));
        EXPECT_FALSE(f.students().isEditing());
        // One match means that the pending text was saved with the old student and was not carried
        // over to the new one.
        EXPECT_EQ(f.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE OUTPROB = 'ย้ายตามผู้ปกครอง'").arg(db::quoteIdent(t("Student")))).toInt(), 1);
    }
}

// Only the class window is told to move; RecordData notices the change of student itself and fills
// the missing rows while it is open. Besides the learning areas the student also gets one row in
// Edu_O_NET.
TEST(RecordData, MovingToAStudentWithoutLearningAreasGivesHimThoseOfHisPlan)
{
    DataFixture f;
    const int templates = f.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE Status = 'AV' AND PLLINK = '0001'").arg(db::quoteIdent(t("Edu_00")))).toInt();
    // Without templates the comparison below would hold as 0 = 0 and prove nothing.
    ASSERT_GT(templates, 0);
    f.cw->locateStudent(QStringLiteral("00002"));
    EXPECT_EQ(f.data->table(19).rowCount(), templates);
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE SCLINK = '00002'").arg(db::quoteIdent(t("Edu_O_NET")))).toInt(), 1);
    // Closed, the views no longer fill anything.
    f.data->close();
    f.cw->locateStudent(QStringLiteral("00003"));
    // The move after close() changes no tables: 00003 has no learning areas and gets none.
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE SCLINK = '00003'").arg(db::quoteIdent(t("Edu_AB")))).toInt(), 0);
}

// The first two cases start from the wrong sex, so the correction is visible. "นาง" is not among
// the titles that set the sex, so the value entered beside it stays as it was.
TEST(RecordData, LeavingAParticularsFieldSetsTheSexOfTheTitleAndSaves)
{
    const struct {
        const char *title, *sexBefore, *sexAfter;
    } cases[] = {{"ด.ญ.", "ชาย", "หญิง"}, {"นาย", "หญิง", "ชาย"}, {"นาง", "ชาย", "ชาย"}};
    DataFixture f;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        db::Dataset &s = f.students();
        s.edit();
        s.setValue(QStringLiteral("SNAME"), QString::fromUtf8(c.title));
        s.setValue(QStringLiteral("SEX"), QString::fromUtf8(c.sexBefore));
        // Leaving the field corrects SEX and also posts the student, so both values can be read
        // from the database at once.
        f.data->particularsLeft();
        EXPECT_FALSE(s.isEditing());
        EXPECT_EQ(f.student("SEX").toString(), QString::fromUtf8(c.sexAfter));
        EXPECT_EQ(f.student("SNAME").toString(), QString::fromUtf8(c.title));
    }
}

TEST(RecordData, QuickFillsAndDates)
{
    DataFixture f;
    // The argument is the class year, not the number of a view: 4 fills the ป.4 activities in
    // Edu_4C, which are shown by view 16. The result is stored at once, unlike the student fills
    // further down.
    f.data->fillActivities(4);
    EXPECT_EQ(f.stored("Edu_4C", "GP", "ก14901").toString(), QStringLiteral("ผ"));
    EXPECT_TRUE(f.stored("Edu_4C", "GP", "ก14902").isNull()); // no hours: left as it was

    db::Dataset &s = f.students();
    f.data->fillAssessments();
    f.data->fillDecisions();
    EXPECT_TRUE(s.isEditing()); // saved by the next exit or the closing
    EXPECT_EQ(s.field(QStringLiteral("LESUCCESS")).asString(), QStringLiteral("ผ่านทุกรายวิชา"));
    EXPECT_EQ(s.field(QStringLiteral("ANSUCCESS")).asString(), QStringLiteral("ดี"));
    // The birth date is split over three columns, with the year in the Buddhist era: 2011 + 543 =
    // 2554. The start date is written as one text, "16 พฤษภาคม 2552".
    f.data->writeDate(RecordData::DateField::Birth, QDate(2011, 1, 5));
    f.data->writeDate(RecordData::DateField::Start, QDate(2009, 5, 16));
    f.data->finishDash();
    // Posts the student row that the fills and dates left in edit; only then can the values be
    // read by SQL.
    f.data->close();
    for (const auto &[column, value] : std::initializer_list<std::pair<const char *, const char *>>{
             {"LEDECIDE", "ผ่าน"}, {"EXDECIDE", "ผ่าน"}, {"EXSUCCESS", "ผ่าน"}, {"QUSUCCESS", "ดี"},
             {"BDATE", "5"}, {"BMONTH", "มกราคม"}, {"BYEAR", "2554"}, {"START", "16 พฤษภาคม 2552"}, {"FINISH", "-"}})
        EXPECT_EQ(f.student(column).toString(), QString::fromUtf8(value)) << column;
}

// The choice overwrites the current row and saves it, so ว14201 becomes ส14231 and is looked up by
// the new code from then on. Columns the choice does not name, such as GP, keep their values.
TEST(RecordData, ChosenCatalogueRowIsCopiedFieldByField)
{
    DataFixture f;
    f.at(10, "ว14201");
    const QVariantMap choice{{QStringLiteral("Class"), QStringLiteral("ป.4")},
                             {QStringLiteral("Term"), QStringLiteral("1")},
                             {QStringLiteral("EDCODE"), QStringLiteral("ส14231")},
                             {QStringLiteral("DESCODE"), QStringLiteral("ส")},
                             {QStringLiteral("Dest"), QStringLiteral("หน้าที่พลเมือง")},
                             {QStringLiteral("Status"), QStringLiteral("B")},
                             {QStringLiteral("EDUNIT"), QStringLiteral("สี่สิบ")}};
    f.data->applyCatalogueChoice(10, choice);
    EXPECT_FALSE(f.data->table(10).isEditing());
    EXPECT_EQ(f.stored("Edu_4A", "DEST", "ส14231").toString(), QStringLiteral("หน้าที่พลเมือง"));
    EXPECT_EQ(f.stored("Edu_4A", "DESCODE", "ส14231").toString(), QStringLiteral("ส"));
    EXPECT_EQ(f.stored("Edu_4A", "Term", "ส14231").toString(), QStringLiteral("1"));
    EXPECT_EQ(f.stored("Edu_4A", "Status", "ส14231").toString(), QStringLiteral("B"));
    EXPECT_EQ(f.stored("Edu_4A", "EDUNIT", "ส14231").toDouble(), 40); // a value that is no number is passed over
    EXPECT_EQ(f.stored("Edu_4A", "GP", "ส14231").toString(), QStringLiteral("3"));
    // Hours kept in the catalogue in Thai digits, or with the blanks of a paste, are read as the
    // credits reader reads them; blank hours are passed over.
    const struct {
        const char *hours;
        double stored;
    } hours[] = {{"๘๐", 80}, {"\u00a060 ", 60}, {"", 60}};
    // The cases build on each other because they write to the same row: the blank hours of the
    // last one leave the 60 stored by the case before it. Changing their order changes what is
    // expected.
    for (const auto &h : hours) {
        QVariantMap again = choice;
        again.insert(QStringLiteral("EDUNIT"), QString::fromUtf8(h.hours));
        f.data->applyCatalogueChoice(10, again);
        EXPECT_EQ(f.stored("Edu_4A", "EDUNIT", "ส14231").toDouble(), h.stored) << h.hours;
    }

    f.at(4, "ค14102");
    // Sets only the learning area code of the current subject and saves it at once.
    f.data->applyAreaChoice(4, QStringLiteral("ว"));
    EXPECT_EQ(f.stored("Edu_4A", "DESCODE", "ค14102").toString(), QStringLiteral("ว"));
}

// Texts come from two settings groups, one for the level and one for the cohort year. CalGPA16 is
// compared as text: "016" gives the span of three years, ป.4-6, and "16" the span of six, ป.1-6.
TEST(RecordData, CaptionsFollowTheSpanAndTheStoredTexts)
{
    DataFixture f;
    school::writeSetting(f.db(), QStringLiteral("SetFrom_1_A"), QStringLiteral("CalGPA16"), QStringLiteral("016"));
    school::writeSetting(f.db(), QStringLiteral("SetFrom_1_2567"), QStringLiteral("Panel10"), QStringLiteral("รายวิชาหลัก"));
    QHash<QString, QString> c = f.data->captions();
    EXPECT_EQ(c.value(ids::BackAreasTotalCaption), QStringLiteral("ผลการเรียนเฉลี่ยตลอด 3 ปี (ป.4-6)"));
    EXPECT_EQ(c.value(ids::BasicSubjectsHeadings[0]), QStringLiteral("รายวิชาหลัก"));
    // A heading without a stored text is left out of the result. contains() is used because
    // value() returns an empty string both for a missing key and for an empty text.
    EXPECT_FALSE(c.contains(ids::AdditionalSubjectsHeadings[0]));
    EXPECT_EQ(c.value(ids::SchoolName), QStringLiteral("โรงเรียนบ้านหนองบัว"));
    EXPECT_EQ(c.value(ids::ServiceAreaCaption), QStringLiteral("สำนักงานเขตพื้นที่การศึกษา"));
    EXPECT_EQ(c.value(ids::SignatureDate), QStringLiteral("วันที่...................................."));
    school::writeSetting(f.db(), QStringLiteral("SetFrom_1_A"), QStringLiteral("CalGPA16"), QStringLiteral("16"));
    // The captions are built again from the settings on each call, so the changed span shows
    // without reopening the data.
    c = f.data->captions();
    EXPECT_EQ(c.value(ids::SchoolSpanCaption), QStringLiteral("ของผลการเรียนเฉลี่ยตลอด 6 ปี (ป.1-6)"));
    EXPECT_EQ(c.value(ids::FrontAreasTotalCaption), QStringLiteral("รวม / เฉลี่ย (ป.1 - ป.6)"));
    EXPECT_TRUE(f.data->printable());
    // Cohorts up to 2554 print nothing.
    ClassData cd{&f.cw->students(), nullptr, nullptr};
    // These two objects are never opened, so null datasets are enough: the answer here depends on
    // the cohort year, with the limit between 2554 and 2555.
    EXPECT_FALSE(RecordData(f.w.context(), {school::Level::A(), QStringLiteral("2554")}, cd, f.answers).printable());
    EXPECT_TRUE(RecordData(f.w.context(), {school::Level::A(), QStringLiteral("2555")}, cd, f.answers).printable());
}
