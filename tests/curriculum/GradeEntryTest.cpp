// Class-wide score entry: the score rule of each level, the work table filled from the enrolled
// students, and the save (template full marks, rows, recomputed averages) in one transaction.

#include "CohortFixture.h"
#include "curriculum/GradeEntry.h"
#include "db/Dataset.h"
#include "school/Settings.h"
#include "school/TableEngine.h"
#include "support/TestSupport.h"
#include <gtest/gtest.h>

using namespace curriculum;
using curriculumtest::CohortDb;

TEST(ScoreRule, LevelATermAndOverallPercentages)
{
    // Each row gives full marks, scores, the two term percentages, the overall one and their
    // grades. Parts 1 and 2 form the first term, 3 and 4 the second. In the first row 15 of 20 is
    // 75, and the overall figure is also 75 rather than the mean of 75 and 0, since a term without
    // full marks adds nothing. That empty term still gets percentage 0 and grade "0".
    const struct {
        double f[4];
        double sy[4];
        double p1, p2, pt;
        const char *gpp, *gps, *gp;
    } cases[] = {
        // Only the parts with a full mark count in a term.
        {{20, 0, 0, 0}, {15, 0, 0, 0}, 75, 0, 75, "3.5", "0", "3.5"},
        {{0, 0, 30, 20}, {0, 0, 24, 16}, 0, 80, 80, "0", "4", "4"},
        {{10, 10, 10, 10}, {5, 5, 8, 8}, 50, 80, 65, "1", "4", "2.5"},
        {{0, 40, 0, 0}, {0, 22, 0, 0}, 55, 0, 55, "1.5", "0", "1.5"},
    };
    for (const auto &c : cases) {
        FullMarks m;
        ScoreRow r;
        for (int i = 0; i < 4; ++i) {
            m.f[i] = c.f[i];
            r.sy[i] = c.sy[i];
        }
        applyScoreRule(true, true, m, r);
        // The rule stores percentages rounded to single precision, so both sides are narrowed to
        // float before they are compared.
        EXPECT_FLOAT_EQ(float(r.syp), float(c.p1));
        EXPECT_FLOAT_EQ(float(r.sys), float(c.p2));
        EXPECT_FLOAT_EQ(float(r.syt_), float(c.pt));
        EXPECT_EQ(r.gpp, QString::fromUtf8(c.gpp));
        EXPECT_EQ(r.gps, QString::fromUtf8(c.gps));
        EXPECT_EQ(r.gp, QString::fromUtf8(c.gp));
        // The rule also copies the full marks into the row, so a row carries the marks its
        // percentages were worked out from.
        EXPECT_EQ(r.syt[0], c.f[0]);
        EXPECT_EQ(r.syt[3], c.f[3]);
    }
}

TEST(ScoreRule, PercentagesAreSinglePrecision)
{
    // 2 of 3 is held as the nearest single, not the nearest double.
    FullMarks m{{3, 0, 0, 0}};
    ScoreRow r;
    r.sy[0] = 2;
    applyScoreRule(true, true, m, r);
    // The comparison is exact on purpose: 66.666... rounded to a float and widened again differs
    // from the double in its lower digits. The next check proves that the two values really are
    // different, so that this one cannot pass by accident.
    EXPECT_EQ(r.syp, double(float(2.0 / 3.0 * 100.0)));
    EXPECT_NE(r.syp, 2.0 / 3.0 * 100.0);
}

TEST(ScoreRule, GradesKeptWithoutFullMarksOrWithTheComputationOff)
{
    // Two ways for a typed grade to survive at level A. With all full marks zero the percentage is
    // still recomputed, from 33 to 0, and only the grades stay. With the second argument false the
    // row is not touched at all: 33 stays and no full marks are copied in.
    ScoreRow r;
    r.sy[0] = 12;
    r.syp = 33;
    r.gpp = QStringLiteral("ร");
    r.gp = QStringLiteral("มส");
    // The copy has to be taken before the first call, which overwrites the percentage in r.
    ScoreRow off = r;
    applyScoreRule(true, true, FullMarks{}, r);
    EXPECT_EQ(r.syp, 0);
    EXPECT_EQ(r.gpp, QStringLiteral("ร"));
    EXPECT_EQ(r.gp, QStringLiteral("มส"));

    applyScoreRule(true, false, FullMarks{{20, 20, 20, 20}}, off);
    EXPECT_EQ(off.syp, 33);
    EXPECT_EQ(off.gpp, QStringLiteral("ร"));
    EXPECT_EQ(off.syt[0], 0);
}

TEST(ScoreRule, LevelsBAndCSumTheTypedScores)
{
    // Levels B and C add up syp, sys and syf as they are: 60 + 20 + 25 = 105, with no cap at 100
    // and no scaling to a percentage.
    ScoreRow r;
    r.syp = 60;
    r.sys = 20;
    r.syf = 25;
    r.gp = QStringLiteral("ผ");
    applyScoreRule(false, true, FullMarks{}, r);
    EXPECT_EQ(r.syt_, 105);
    EXPECT_EQ(r.gp, QStringLiteral("ผ"));                        // no full marks: the grade stays
    applyScoreRule(false, false, FullMarks{{60, 20, 20, 0}}, r); // no switch on B and C
    EXPECT_EQ(r.gp, QStringLiteral("4"));
    EXPECT_EQ(r.syt[2], 20);
    // 30 + 10 + 9.99 = 49.99 falls just short of the 50 that earns "1" at level A, so this fails
    // if the total is rounded before its grade is chosen.
    r.syp = 30;
    r.sys = 10;
    r.syf = 9.99;
    applyScoreRule(false, true, FullMarks{{60, 20, 20, 0}}, r);
    EXPECT_EQ(r.gp, QStringLiteral("0"));
}

// At levels B and C a grade set by hand that the record window keeps stays on the sheet too,
// blanks around it or not; any other text gives way to the band of the scores.
TEST(ScoreRule, LevelsBAndCKeepTheGradesTheRecordWindowKeeps)
{
    // The scores are the same in each case, 30 + 20 + 22 = 72 with full marks adding up to 100,
    // which gives "3". Only the typed text varies. The case with blanks shows that they are
    // ignored when the grade is recognised but are left in the stored text.
    const struct {
        const char *typed, *after;
    } cases[] = {{"ร", "ร"}, {"มส", "มส"}, {"ขส", "ขส"}, {" มส ", " มส "},
                 {"ผ", "3"}, {"มผ", "3"},  {"4", "3"},   {"", "3"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        ScoreRow r;
        r.syp = 30;
        r.sys = 20;
        r.syf = 22;
        r.gp = QString::fromUtf8(c.typed);
        applyScoreRule(false, true, FullMarks{{40, 30, 30, 0}}, r);
        EXPECT_EQ(r.syt_, 72);
        EXPECT_EQ(r.gp, QString::fromUtf8(c.after));
    }
}

TEST(ScoreRule, ScoresBelowZeroOrAboveTheirFullMarksAreFound)
{
    // Level A checks sy[0..3] against the four full marks, while levels B and C check syp, sys and
    // syf against the first three. A full mark of 0 means no upper limit, yet a negative score is
    // refused even then, with a message that names no maximum.
    struct Case {
        const char *name;
        bool levelA;
        FullMarks marks;
        ScoreRow row;
        const char *found; // part of the message, nullptr for none
    };
    ScoreRow a;
    a.sy[2] = 21;
    ScoreRow b;
    b.syf = 41;
    ScoreRow within;
    // A score equal to its full mark is allowed. The 80 in syp is far above every full mark here
    // and must be ignored, because the level-A check looks only at sy.
    within.sy[0] = 20;
    within.syp = 80; // not a level-A part
    ScoreRow negativeA;
    negativeA.sy[1] = -5;
    ScoreRow negativeB;
    negativeB.sys = -0.5;
    const Case cases[] = {
        {"level A third part", true, {{20, 30, 20, 30}}, a, "คะแนน 21 ของ ก ข เกินคะแนนเต็ม 20"},
        {"no full mark limits nothing", true, {{20, 30, 0, 30}}, a, nullptr},
        {"level B final", false, {{20, 40, 40, 0}}, b, "คะแนน 41 ของ ก ข เกินคะแนนเต็ม 40"},
        {"the full mark itself", true, {{20, 30, 20, 30}}, within, nullptr},
        {"level A below zero",
         true,
         {{20, 30, 20, 30}},
         negativeA,
         "คะแนน -5 ของ ก ข ติดลบ คะแนนต้องอยู่ระหว่าง 0 ถึงคะแนนเต็ม 30"},
        {"below zero without a full mark",
         true,
         {{20, 0, 20, 30}},
         negativeA,
         "คะแนน -5 ของ ก ข ติดลบ คะแนนต้องไม่ต่ำกว่า 0"},
        {"level B midterm below zero",
         false,
         {{20, 40, 40, 0}},
         negativeB,
         "คะแนน -0.5 ของ ก ข ติดลบ คะแนนต้องอยู่ระหว่าง 0 ถึงคะแนนเต็ม 40"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The name is passed with blanks around it, while the expected messages hold it trimmed.
        const std::optional<QString> m = scoreOutsideFullMarks(c.levelA, c.marks, c.row, QStringLiteral(" ก ข "));
        if (c.found)
            EXPECT_EQ(m.value_or(QString()), QString::fromUtf8(c.found));
        else
            EXPECT_FALSE(m.has_value()) << m->toStdString();
    }
    // With the subject: the message names it after the student.
    EXPECT_EQ(
        scoreOutsideFullMarks(false, {{20, 40, 40, 0}}, b, QStringLiteral("ก ข"), QStringLiteral(" ท21101 ภาษาไทย "))
            .value_or(QString()),
        QStringLiteral("คะแนน 41 ของ ก ข วิชา ท21101 ภาษาไทย เกินคะแนนเต็ม 40"));
}

TEST(SheetClass, TwelveClassesOnly)
{
    // A class name outside the known ones gives an empty optional, so callers have to test the
    // result before they dereference it.
    EXPECT_FALSE(sheetClass(QStringLiteral("2569"), QStringLiteral("อ.2")));
    EXPECT_FALSE(sheetClass(QStringLiteral("2569"), QStringLiteral("ป.7")));
    const auto b = sheetClass(QStringLiteral("2569"), QStringLiteral("ม.2"));
    ASSERT_TRUE(b);
    // The suffix joins the level and the term: ม.2 in term 2 gives Edu_2A2, and ม.6 in term 1
    // gives Edu_3A1, where the 3 goes with level C and not with the class number.
    EXPECT_EQ(b->subjectSuffix(QStringLiteral("2")), QStringLiteral("Edu_2A2"));
    EXPECT_EQ(b->ending, QStringLiteral("02"));
    const auto c = sheetClass(QStringLiteral("2569"), QStringLiteral("ม.6"));
    ASSERT_TRUE(c);
    // The level is compared by address: the cohort must point at the one shared Level::C() object,
    // not at an equal copy.
    EXPECT_EQ(c->cohort.level.get(), &school::Level::C());
    EXPECT_EQ(c->subjectSuffix(QStringLiteral("1")), QStringLiteral("Edu_3A1"));
}

namespace {

// A level-A cohort with the subject ท'14101 of plan 0001 in ป.4 and the students of the sheet.
class Sheet : public ::testing::Test {
protected:
    // Declared before edu, so that it is destroyed after it: the dataset is built on t.db and must
    // not outlive it.
    CohortDb t{QStringLiteral("1")};
    const QString code = QStringLiteral("ท'14101"); // an apostrophe in the code must not matter
    std::unique_ptr<db::Dataset> edu;
    SheetClass sheet = *sheetClass(QStringLiteral("2569"), QStringLiteral("ป.4"));
    // The beforePost hook reads these through this at each post, so a change made here applies to
    // the rows posted afterwards.
    FullMarks marks{{20, 30, 20, 30}};

    void SetUp() override
    {
        // The template starts with full marks of 10 for each part, unlike the 20, 30, 20, 30 in
        // marks, so a test can tell whether a save has replaced them.
        t.db.exec(QStringLiteral("INSERT INTO %1 (PLLINK, Class, Status, EDCODE, DEST, EDUNIT, SY1, SY2, SY3, SY4) "
                                 "VALUES ('0001', 'ป.4', 'A', ?, 'ภาษาไทย', 160, 10, 10, 10, 10)")
                      .arg(t.c.quoted(QStringLiteral("Edu_00"))),
                  {code});
        // Room 1: 00003 (no. 1), 00001 (no. 2), 00002 (no. 10); room 2: 00006 (no. 1).
        const struct { const char *sc, *room, *no; } students[] = {
            {"00001", "1", "2"}, {"00002", "1", "10"}, {"00003", "1", "1"}, {"00006", "2", "1"}};
        // Room and number are chosen so that the order of the codes, the order of insertion and
        // the order on the sheet all differ. Number 10 in room 1 also tells a numeric sort from a
        // text sort.
        for (const auto &s : students) {
            t.addStudent(QLatin1String(s.sc));
            t.set(QStringLiteral("Student"), QStringLiteral("Room04 = ?, No_04 = ?, Sname = 'ด.ช.', Fname = 'สมชาย', Lname = ? WHERE SCLINK = ?"),
                  {QLatin1String(s.room), QLatin1String(s.no), QLatin1String(s.sc), QLatin1String(s.sc)});
            addRow(QLatin1String(s.sc));
        }
        // Left out: a student who has left, one without a year for ป.4, one of another plan.
        t.addStudent(QStringLiteral("00004"), QStringLiteral("0001"), QStringLiteral("จบ"));
        addRow(QStringLiteral("00004"));
        t.addStudent(QStringLiteral("00005"));
        t.set(QStringLiteral("Student"), QStringLiteral("Year04 = '' WHERE SCLINK = '00005'"));
        addRow(QStringLiteral("00005"));
        t.addStudent(QStringLiteral("00007"), QStringLiteral("0002"));
        addRow(QStringLiteral("00007"), QStringLiteral("0002"));

        // The work table must exist before the dataset opens it. The hook is set before any row is
        // appended, so the rows that fill() adds go through the score rule as well.
        school::makeWorkTable(t.db, QStringLiteral("EDU"));
        edu = std::make_unique<db::Dataset>(t.db);
        edu->setTable(QStringLiteral("EDU"));
        edu->events.beforePost = [this](db::Dataset &d) { applyScoreRule(true, true, marks, d); };
        edu->open();
    }
    void addRow(const QString &sclink, const QString &plan = QStringLiteral("0001"))
    {
        // The stored grade starts as ร and there are no scores, so a test can see whether a row
        // was rewritten or left alone.
        t.db.exec(QStringLiteral("INSERT INTO %1 (SCLINK, PLLINK, Status, EDCODE, DEST, EDUNIT, GP) VALUES (?, ?, 'A', ?, 'ภาษาไทย', 160, 'ร')")
                      .arg(t.c.quoted(QStringLiteral("Edu_4A"))),
                  {sclink, plan, code});
    }
    // ASSERT_EQ returns only from this helper, not from the test that called it. After a failed
    // count the calling test therefore runs on, and its later failures may be mere consequences.
    void fill()
    {
        LeftOut leftOut;
        // The term is empty because level A keeps one subject table for the whole year. Of the
        // seven students four are appended: 00004 has left, 00005 has no year for the class, and
        // 00007 has the subject only under plan 0002.
        ASSERT_EQ(appendSheetStudents(t.db, sheet, QString(), code, QStringLiteral("0001"), *edu, nullptr, &leftOut),
                  4);
        // The student who has left is not counted; the other two are, each with the reason.
        EXPECT_EQ(leftOut.withoutYear, 1);
        EXPECT_EQ(leftOut.withoutSubject, 1);
        EXPECT_EQ(leftOutHint(leftOut, QStringLiteral("ป.4")),
                  QStringLiteral("ไม่แสดงนักเรียน 1 คน ยังไม่ได้กรอกปีการศึกษาของชั้น ป.4 (กรอกให้ทั้งชั้นได้ในหน้าต่างชั้นเรียน: "
                                 "เปิดระเบียนนักเรียนคนใดก็ได้ คลิกขวาที่ช่องปีการศึกษาของชั้น ป.4 แล้วเลือก \"ใช้กับนักเรียนทุกคน\") "
                                 "และ 1 คน ไม่มีรายวิชานี้ในแผนการเรียนที่เลือก"));
        EXPECT_TRUE(leftOutHint(LeftOut{}, QStringLiteral("ป.4")).isEmpty());
        // Row numbers passed to score() count in this order: 0 is 00003, 1 is 00001, 2 is 00002
        // and 3 is 00006.
        edu->setOrderBy(sheetOrderBy());
    }
    void score(int row, double a, double b, double c, double d)
    {
        // The row must be selected before edit(), since the values go to the current row. post()
        // then runs the score rule, so percentages and grades follow from these four scores. Only
        // the work table changes; the subject table waits for the save.
        edu->setRow(row);
        edu->edit();
        edu->setValue(QStringLiteral("SY1"), a);
        edu->setValue(QStringLiteral("SY2"), b);
        edu->setValue(QStringLiteral("SY3"), c);
        edu->setValue(QStringLiteral("SY4"), d);
        edu->post();
    }
    // Looks the template row up at the moment of the call and dereferences the result unchecked,
    // so the row must still exist. A test that deletes it has to call this first.
    GradeSave save() { return GradeSave{sheet, QString(), *findTemplateRow(t.db, t.c, code, QStringLiteral("0001")), marks}; }
    QVariant subject(const QString &column, const QString &sclink)
    {
        // The column and table names are put in as text because SQL cannot bind identifiers; the
        // student code is bound as a value.
        return t.value(QStringLiteral("SELECT %1 FROM %2 WHERE SCLINK = ? AND PLLINK = '0001'").arg(column, t.c.quoted(QStringLiteral("Edu_4A"))),
                       {sclink});
    }
    QVariant student(const QString &column, const QString &sclink)
    {
        return t.value(QStringLiteral("SELECT %1 FROM %2 WHERE SCLINK = ?").arg(column, t.c.quoted(QStringLiteral("Student"))), {sclink});
    }
};

} // namespace

TEST_F(Sheet, ListsTheEnrolledStudentsInRoomAndNumberOrder)
{
    fill();
    QStringList order;
    for (int r = 0; r < edu->rowCount(); ++r) {
        edu->setRow(r);
        order << edu->value(QStringLiteral("SCLINK")).toString();
    }
    // Room comes first, then the number as a number: 1, 2, 10. Compared as text, "10" would come
    // before "2" and put 00002 ahead of 00001.
    EXPECT_EQ(order, (QStringList{QStringLiteral("00003"), QStringLiteral("00001"), QStringLiteral("00002"), QStringLiteral("00006")}));
    edu->first();
    // The prefix and the first name are joined without a blank, and one blank goes before the last
    // name, which the fixture sets to the student code.
    EXPECT_EQ(edu->value(QStringLiteral("CalNAME")).toString(), QStringLiteral("ด.ช.สมชาย 00003"));
    // The fill posted every row through the rule: full marks and percentages already there.
    EXPECT_EQ(edu->value(QStringLiteral("SYT2")).toDouble(), 30);
    // The stored ร has given way to "0": at level A, once there are full marks, the computed grade
    // replaces the typed one, and no scores means 0 percent.
    EXPECT_EQ(edu->value(QStringLiteral("GP")).toString(), QStringLiteral("0"));
}

TEST_F(Sheet, SaveStoresScoresFullMarksAndTheRecomputedAverage)
{
    const QString before = t.dump(QStringLiteral("Edu_4A"));
    fill();
    score(0, 15, 25, 16, 24); // 00003: 40/50, 40/50 → 80 → "4"
    score(1, 10, 15, 10, 15); // 00001: 50% → "1"
    score(2, 14, 22, 14, 22); // 00002: 72% → "3"
    // Leaving the sheet without saving writes nothing.
    EXPECT_EQ(t.dump(QStringLiteral("Edu_4A")), before);

    marks = FullMarks{{20, 30, 20, 30}};
    const BulkOutcome out = saveGradeEntry(t.db, save(), *edu);
    ASSERT_TRUE(out) << out.error.toStdString();
    // 00006 got no scores in this test but is on the sheet, so it is written and counted too.
    EXPECT_EQ(out.students, 4);
    EXPECT_EQ(subject(QStringLiteral("GP"), QStringLiteral("00003")).toString(), QStringLiteral("4"));
    EXPECT_EQ(subject(QStringLiteral("GPP"), QStringLiteral("00001")).toString(), QStringLiteral("1"));
    EXPECT_EQ(subject(QStringLiteral("GP"), QStringLiteral("00002")).toString(), QStringLiteral("3"));
    EXPECT_DOUBLE_EQ(subject(QStringLiteral("SY2"), QStringLiteral("00002")).toDouble(), 22);
    // For 00002 both terms are 36 of 50, and the whole is 72 of 100, so SYT holds 72.
    EXPECT_DOUBLE_EQ(subject(QStringLiteral("SYT"), QStringLiteral("00002")).toDouble(), 72);
    EXPECT_DOUBLE_EQ(subject(QStringLiteral("SYT4"), QStringLiteral("00002")).toDouble(), 30);
    // The template row keeps the full marks for the next sheet.
    EXPECT_EQ(findTemplateRow(t.db, t.c, code, QStringLiteral("0001"))->marks, (FullMarks{{20, 30, 20, 30}}));
    // The grade point average is the computation's, not a raw total.
    EXPECT_DOUBLE_EQ(student(QStringLiteral("LeTGP"), QStringLiteral("00003")).toDouble(), 4);
    EXPECT_DOUBLE_EQ(student(QStringLiteral("LeTGP"), QStringLiteral("00002")).toDouble(), 3);
    // The EDUNIT of 160 turns up as 4 in the student's credit total, so this value comes from a
    // conversion and is not a copy of the column.
    EXPECT_DOUBLE_EQ(student(QStringLiteral("LETUNIT"), QStringLiteral("00002")).toDouble(), 4);
    // Students not on the sheet are untouched.
    EXPECT_EQ(subject(QStringLiteral("GP"), QStringLiteral("00005")).toString(), QStringLiteral("ร"));
}

// Scores, credits and full marks kept before their readers existed, in Thai digits or with a
// pasted blank: the sheet shows them as the numbers they are, and a save that types nothing for
// the student keeps them, not 0.
TEST_F(Sheet, ScoresAndCreditsKeptInThaiDigitsAreShownAndKept)
{
    t.set(QStringLiteral("Edu_4A"),
          QStringLiteral("SY1 = '๑๕', SY2 = '25\u200b', EDUNIT = '๑๖๐', GP = '' WHERE SCLINK = '00001'"));
    // There is no WHERE because the template table holds a single row. SY3 and SY4 keep the 10
    // from the set-up, which is why the marks read back are 20, 30, 10, 10.
    t.set(QStringLiteral("Edu_00"), QStringLiteral("SY1 = '๒๐', SY2 = '\u00a030', EDUNIT = '๑๖๐'"));
    const TemplateRow row = *findTemplateRow(t.db, t.c, code, QStringLiteral("0001"));
    EXPECT_EQ(row.marks, (FullMarks{{20, 30, 10, 10}}));
    EXPECT_DOUBLE_EQ(row.unit, 160);
    fill();
    edu->setRow(1);
    ASSERT_EQ(edu->value(QStringLiteral("SCLINK")).toString(), QStringLiteral("00001"));
    EXPECT_DOUBLE_EQ(edu->value(QStringLiteral("SY1")).toDouble(), 15);
    EXPECT_DOUBLE_EQ(edu->value(QStringLiteral("SY2")).toDouble(), 25);
    EXPECT_DOUBLE_EQ(edu->value(QStringLiteral("EdUnit")).toDouble(), 160);
    const BulkOutcome out = saveGradeEntry(t.db, save(), *edu);
    ASSERT_TRUE(out) << out.error.toStdString();
    // The save writes back what the sheet shows, so the Thai digits and the pasted blank are
    // replaced in the table by plain numbers.
    EXPECT_EQ(subject(QStringLiteral("SY1"), QStringLiteral("00001")), QVariant(15));
    EXPECT_EQ(subject(QStringLiteral("SY2"), QStringLiteral("00001")), QVariant(25));
    EXPECT_EQ(subject(QStringLiteral("EDUNIT"), QStringLiteral("00001")), QVariant(160));
}

TEST_F(Sheet, RoomAndNumberChangesReachTheStudent)
{
    fill();
    // The first row is 00003, number 1 in room 1. Its room and number belong to the Student table,
    // in the columns for ป.4, so the save has to write there as well as to the subject rows.
    edu->first();
    edu->edit();
    edu->setValue(QStringLiteral("Room"), QStringLiteral("3"));
    edu->setValue(QStringLiteral("No"), 7);
    edu->post();
    { const BulkOutcome o = saveGradeEntry(t.db, save(), *edu); ASSERT_TRUE(o) << o.error.toStdString(); }
    EXPECT_EQ(student(QStringLiteral("Room04"), QStringLiteral("00003")).toString(), QStringLiteral("3"));
    EXPECT_EQ(student(QStringLiteral("No_04"), QStringLiteral("00003")).toString(), QStringLiteral("7"));
}

// The room the sheet shows limits no write: the rows of the other rooms, typed before the room
// was chosen, are written too, and the sheet shows the same room after.
TEST_F(Sheet, RoomFilterDoesNotLimitTheWriteBack)
{
    fill();
    for (int r = 0; r < 4; ++r)
        score(r, 20, 30, 20, 30);
    // The filter goes on after all four rows are scored and leaves only 00006, the one student in
    // room 2. The grade of 00001 in room 1 then proves that hidden rows are saved too.
    edu->events.filterRecord = [](db::Dataset &d) { return d.value(QStringLiteral("Room")).toString() == QLatin1String("2"); };
    edu->setFiltered(true);
    const int shown = edu->rowCount();
    { const BulkOutcome o = saveGradeEntry(t.db, save(), *edu); ASSERT_TRUE(o) << o.error.toStdString(); }
    EXPECT_EQ(subject(QStringLiteral("GP"), QStringLiteral("00006")).toString(), QStringLiteral("4"));
    EXPECT_EQ(subject(QStringLiteral("GP"), QStringLiteral("00001")).toString(), QStringLiteral("4"));
    EXPECT_TRUE(edu->isFiltered());
    EXPECT_EQ(edu->rowCount(), shown);
}

TEST_F(Sheet, AFailedSaveChangesNothing)
{
    fill();
    for (int r = 0; r < 4; ++r)
        score(r, 20, 30, 20, 30);
    // The trigger lets the other students through and aborts on 00002, so whatever was written
    // before that point has to be rolled back. It is created after the scoring, which touches only
    // the work table.
    t.db.execScript(QStringLiteral("CREATE TRIGGER stop BEFORE UPDATE ON %1 WHEN NEW.SCLINK = '00002' "
                                   "BEGIN SELECT RAISE(ABORT, 'ห้ามแก้ไข'); END;")
                        .arg(t.c.quoted(QStringLiteral("Edu_4A"))));
    // Three tables are compared because one save writes all three: the subject rows, the students
    // and the template.
    const QString rows = t.dump(QStringLiteral("Edu_4A")), students = t.dump(QStringLiteral("Student")),
                  templ = t.dump(QStringLiteral("Edu_00"));
    const BulkOutcome out = saveGradeEntry(t.db, save(), *edu);
    EXPECT_FALSE(out);
    EXPECT_TRUE(out.error.contains(QStringLiteral("00002")));
    EXPECT_EQ(t.dump(QStringLiteral("Edu_4A")), rows);
    EXPECT_EQ(t.dump(QStringLiteral("Student")), students);
    EXPECT_EQ(t.dump(QStringLiteral("Edu_00")), templ);
}

namespace {

// The sql text holds %1 where the quoted table name goes, and named is the part of the error that
// must identify the missing row.
struct GoneRow {
    const char *what, *table, *sql, *named;
};

// GoogleTest finds this overload by argument lookup when it prints a parameter. Without it the
// struct would be shown as raw bytes, here mere pointer values.
void PrintTo(const GoneRow &row, std::ostream *os) { *os << row.what; }

// Sheet already derives from Test, so only the parameter interface is added; this lets the same
// fixture serve both TEST_F and TEST_P.
class SheetRowGone : public Sheet, public ::testing::WithParamInterface<GoneRow> {};

} // namespace

// A row the sheet was filled from is gone when the sheet is saved (another program deleted it,
// or a trigger skips its write): the save fails whole and names what is missing, instead of
// dropping the student's typed scores and closing the sheet as saved.
TEST_P(SheetRowGone, FailsTheSaveWhole)
{
    const GoneRow &c = GetParam();
    fill();
    for (int r = 0; r < 4; ++r)
        score(r, 20, 30, 20, 30);
    // Built before the SQL runs, because save() dereferences the template row that one of the
    // cases deletes.
    const GradeSave s = save();
    t.db.execScript(QString::fromUtf8(c.sql).arg(t.c.quoted(QLatin1String(c.table))));
    // The dumps are taken after the damage, so they show that the failed save itself changed
    // nothing more.
    const QString rows = t.dump(QStringLiteral("Edu_4A")), students = t.dump(QStringLiteral("Student")),
                  templ = t.dump(QStringLiteral("Edu_00"));
    const BulkOutcome out = saveGradeEntry(t.db, s, *edu);
    EXPECT_FALSE(out);
    EXPECT_EQ(out.students, 0);
    EXPECT_TRUE(out.error.startsWith(QStringLiteral("บันทึกผลการเรียนไม่สำเร็จ"))) << out.error.toStdString();
    EXPECT_TRUE(out.error.contains(QStringLiteral("ไม่มีข้อมูลใดถูกบันทึก"))) << out.error.toStdString();
    EXPECT_TRUE(out.error.contains(QString::fromUtf8(c.named))) << out.error.toStdString();
    EXPECT_EQ(t.dump(QStringLiteral("Edu_4A")), rows);
    EXPECT_EQ(t.dump(QStringLiteral("Student")), students);
    EXPECT_EQ(t.dump(QStringLiteral("Edu_00")), templ);
}

// In the skipped-write case RAISE(IGNORE) makes SQLite drop the update without an error while the
// row stays in the table. The statement succeeds with no row changed, and the save must report
// that like a deleted row. The last argument turns what into the test name, so those texts must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, SheetRowGone,
    ::testing::Values(
        GoneRow{"SubjectRowDeleted", "Edu_4A", "DELETE FROM %1 WHERE SCLINK = '00002'",
                "ไม่พบรายวิชา ท'14101 ของนักเรียนรหัส 00002"},
        GoneRow{"StudentDeleted", "Student", "DELETE FROM %1 WHERE SCLINK = '00002'", "ไม่พบแถวของนักเรียนรหัส 00002"},
        GoneRow{"SubjectWriteSkipped", "Edu_4A",
                "CREATE TRIGGER skip BEFORE UPDATE ON %1 WHEN OLD.SCLINK = '00002' BEGIN SELECT RAISE(IGNORE); END",
                "ไม่พบรายวิชา ท'14101 ของนักเรียนรหัส 00002"},
        GoneRow{"TemplateRowDeleted", "Edu_00", "DELETE FROM %1", "ไม่พบรายวิชา ท'14101 ในแผนการเรียนแล้ว"}),
    [](const ::testing::TestParamInfo<GoneRow> &i) { return std::string(i.param.what); });

TEST(SheetB, TermTableAndSumRule)
{
    // The level-B path from end to end: a table for each term, three full marks read from SYP, SYS
    // and SYF, and a fourth that stays 0.
    CohortDb t{QStringLiteral("2")};
    t.db.exec(QStringLiteral("INSERT INTO %1 (PLLINK, Class, Term, Status, EDCODE, DEST, EDUNIT, SYP, SYS, SYF) "
                             "VALUES ('0001', 'ม.2', '2', 'A', 'ค22102', 'คณิตศาสตร์', 1.5, 60, 20, 20)")
                  .arg(t.c.quoted(QStringLiteral("Edu_00"))));
    t.addStudent(QStringLiteral("00001"));
    t.db.exec(QStringLiteral("INSERT INTO %1 (SCLINK, PLLINK, Status, EDCODE, EDUNIT) VALUES ('00001', '0001', 'A', 'ค22102', 1.5)")
                  .arg(t.c.quoted(QStringLiteral("Edu_2A2"))));
    const TemplateRow row = *findTemplateRow(t.db, t.c, QStringLiteral("ค22102"), QStringLiteral("0001"));
    EXPECT_EQ(row.marks, (FullMarks{{60, 20, 20, 0}}));
    // Class, term, code and plan are all taken from the template row that was found, so the sheet
    // cannot differ from it.
    const SheetClass sheet = *sheetClass(t.c.year, row.cls);
    school::makeWorkTable(t.db, QStringLiteral("EDU"));
    db::Dataset edu(t.db);
    edu.setTable(QStringLiteral("EDU"));
    // The hook captures row by reference. row is declared before edu, so it outlives the dataset
    // that calls the hook.
    edu.events.beforePost = [&](db::Dataset &d) { applyScoreRule(false, true, row.marks, d); };
    edu.open();
    ASSERT_EQ(appendSheetStudents(t.db, sheet, row.term, row.edcode, row.plan, edu), 1);
    // There is no setRow() here: with one student appended, that row is the current one.
    edu.edit();
    edu.setValue(QStringLiteral("SYP"), 45);
    edu.setValue(QStringLiteral("SYS"), 15);
    edu.setValue(QStringLiteral("SYF"), 12);
    edu.post();
    ASSERT_TRUE(saveGradeEntry(t.db, GradeSave{sheet, row.term, row, FullMarks{{60, 20, 20, 0}}}, edu));
    // 45 + 15 + 12 = 72 gives "3". SQLite would join a REAL as 72.0, so the text also shows that
    // the total is not kept as one.
    EXPECT_EQ(t.value(QStringLiteral("SELECT GP || '|' || SYT FROM %1").arg(t.c.quoted(QStringLiteral("Edu_2A2")))).toString(),
              QStringLiteral("3|72"));
    // With a single subject the average equals its grade, 3.
    EXPECT_DOUBLE_EQ(t.value(QStringLiteral("SELECT LeTGP FROM %1").arg(t.c.quoted(QStringLiteral("Student")))).toDouble(), 3);
}
