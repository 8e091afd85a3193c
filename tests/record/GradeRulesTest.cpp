// The grade rule of a subject row and the weighted final grade, as tables of cases.
#include "record/GradeRules.h"
#include "core/ValueReaders.h"
#include "curriculum/GradeEntry.h"
#include "curriculum/GradePoints.h"
#include "db/Database.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace record;

namespace {

// Builds the marks of one row from the first slot on: sy takes the scores, syt the full marks, and
// slots that are not listed keep what SubjectMarks starts with. The index is not checked, so
// neither list may be longer than its array. The last argument is the typed SYT, which the rule
// turns to when it cannot compute a percentage.
SubjectMarks marks(std::initializer_list<float> sy, std::initializer_list<float> syt, float stored = 0)
{
    SubjectMarks m;
    int i = 0;
    for (float v : sy)
        m.sy[i++] = v;
    // The second list starts at slot 0 again, so that score and full mark of the same part share
    // an index.
    i = 0;
    for (float v : syt)
        m.syt[i++] = v;
    m.storedSyt = stored;
    return m;
}

} // namespace

TEST(GradeRule, PercentagesAndBands)
{
    struct Case {
        const char *what;
        SubjectMarks m;
        const char *start, *year;
        // An empty optional means that the rule must give no value at all, which is different from
        // 0.0: a term without full marks in a computed row gives 0.0.
        std::optional<double> syp, sys, syt;
        std::optional<QString> gp;
    };
    // The year is not the mean of the terms. With 15 of 20 and 40 of 80 the terms give 75 and 50,
    // but the year is 55 of 100, so 55 and grade 1.5, not 62.5. Expected values that have no exact
    // binary form are written as the widened single-precision number, since they are compared
    // without tolerance: double(49.99f) matches where 49.99 would not.
    const Case cases[] = {
        {"56 of 70 is 80 per cent, grade 4", marks({56}, {70}), "", "2565", 80.0, 0.0, 80.0, QStringLiteral("4")},
        {"49.99 of 100 is grade 0", marks({49.99f}, {100}), "", "2565", double(49.99f), 0.0, double(49.99f), QStringLiteral("0")},
        {"exactly 50 is grade 1", marks({30, 20}, {60, 40}), "", "2565", 50.0, 0.0, 50.0, QStringLiteral("1")},
        {"2 of 3 is kept in single precision", marks({2}, {3}), "", "2565", 66.66666412353516, 0.0, 66.66666412353516,
         QStringLiteral("2.5")},
        {"term 1 with one part: SY1 over SYT1; the year over all four full marks", marks({15, 0, 40, 0}, {20, 0, 80, 0}),
         "", "2565", 75.0, 50.0, 55.0, QStringLiteral("1.5")},
        {"both terms with both parts", marks({20, 30, 25, 25}, {40, 60, 50, 50}), "", "2565", 50.0, 50.0, 50.0,
         QStringLiteral("1")},
        {"only the exam part of term 2 has full marks", marks({0, 0, 0, 45}, {0, 0, 0, 50}), "", "2565", 0.0, 90.0, 90.0,
         QStringLiteral("4")},
        {"no full marks, typed SYT 72.5 gives the grade only", marks({}, {}, 72.5f), "", "2565", {}, {}, {},
         QStringLiteral("3")},
        {"no full marks and SYT 0 leave a typed grade", marks({}, {}, 0), "", "2565", {}, {}, {}, {}},
        {"enrolled in the grade's year: computed", marks({56}, {70}), "16 พฤษภาคม 2552", "2552", 80.0, 0.0, 80.0,
         QStringLiteral("4")},
        {"grade before enrolment, zero SYT: the typed grade stays", marks({56}, {70}, 0), "16 พฤษภาคม 2552", "2551", {},
         {}, {}, {}},
        {"grade before enrolment: the grade follows the stored SYT only", marks({56}, {70}, 61), "16 พฤษภาคม 2552", "2551",
         {}, {}, {}, QStringLiteral("2")},
        {"grade year empty counts as before enrolment", marks({56}, {70}), "16 พฤษภาคม 2552", "", {}, {}, {}, {}},
        {"START with blanks around it", marks({56}, {70}), "  1 มิถุนายน 2552  ", " 2552 ", 80.0, 0.0, 80.0,
         QStringLiteral("4")},
        {"full marks that cancel out give no quotient", marks({5, 5}, {10, -10}), "", "2565", {}, {}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const GradeOutcome out = gradeRule(c.m, QString::fromUtf8(c.start), QString::fromUtf8(c.year));
        // This row is picked out by the start of its label, so the two texts must change together.
        // Only the missing year percentage is checked for it; the comparisons below are skipped.
        if (QByteArray(c.what).startsWith("full marks that cancel")) {
            // The four full marks add up to 0: treated as a row without full marks.
            EXPECT_FALSE(out.syt);
            continue;
        }
        // Stops the test on a mismatch, because the lines below dereference the optionals.
        ASSERT_EQ(out.syp.has_value(), c.syp.has_value());
        if (c.syp) {
            EXPECT_EQ(double(*out.syp), *c.syp);
            EXPECT_EQ(double(*out.sys), *c.sys);
            EXPECT_EQ(double(*out.syt), *c.syt);
        }
        // Compares the optionals themselves, so a grade left alone (empty) does not pass for a
        // grade "0".
        EXPECT_EQ(out.gp, c.gp);
    }
}

TEST(GradeRule, EveryBandBoundBelongsToTheBandAbove)
{
    // The full mark is 100, so the score is the percentage itself. 49.99 must stay "0" and 79.99
    // must stay "3.5": the percentage is not rounded up before its band is chosen.
    const struct {
        float p;
        const char *gp;
    } bands[] = {{0, "0"},    {49.99f, "0"}, {50, "1"},   {54.9f, "1"}, {55, "1.5"}, {60, "2"},
                 {65, "2.5"}, {70, "3"},     {75, "3.5"}, {79.99f, "3.5"}, {80, "4"}, {100, "4"}};
    for (const auto &b : bands)
        EXPECT_EQ(gradeRule(marks({b.p}, {100}), {}, QStringLiteral("2565")).gp, QString::fromLatin1(b.gp)) << b.p;
}

TEST(GradeRule, EnrolmentYearIsTheLastFourCharacters)
{
    EXPECT_EQ(core::dateTextYear(QStringLiteral("16 พฤษภาคม 2552")), QStringLiteral("2552"));
    // Blanks are trimmed first, and a text shorter than four characters comes back whole.
    EXPECT_EQ(core::dateTextYear(QStringLiteral(" 255 ")), QStringLiteral("255"));
    EXPECT_EQ(core::dateTextYear(QString()), QString());
    // The number is padded to two digits, so 3 gives YEAR03 and not YEAR3.
    EXPECT_EQ(gradeYearField(3), QStringLiteral("YEAR03"));
}

TEST(GradeRule, EnrolmentYearIsTheBuddhistYearOfTheStartDate)
{
    // A Common Era year is raised by 543, so 2009 becomes 2552, while a year that is already
    // Buddhist stays. A two-digit 52 is taken as 2552. Thai digits and a no-break space at the end
    // must not stop the text from being read as a date.
    const struct {
        const char *start, *year;
    } cases[] = {
        {"16 พฤษภาคม 2552", "2552"},
        {"1 พ.ค. 52", "2552"},
        {"16/05/2552", "2552"},
        {"16/5/2009", "2552"},
        {"2552-05-16", "2552"},
        {"2009-05-16", "2552"},
        {" ๑๖ พ.ค. ๒๕๕๒\u00A0", "2552"},
        // Not a date: its last four characters, as they always were.
        {"ภาคเรียนที่ 1 ปี 2552", "2552"},
        {" 255 ", "255"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(core::dateTextYear(QString::fromUtf8(c.start)), QLatin1String(c.year)) << c.start;
}

TEST(Weighting, ShareCutOrRoundedToTwoDecimals)
{
    // An in-memory database gives gradeShare the handle it asks for without leaving a file behind.
    db::Database db(QStringLiteral(":memory:"));
    // The share is letgp * percent / 100. For 3.47 at 70 that is 2.429, so cutting gives 2.42 and
    // rounding 2.43. 2.3 has no exact binary form, and 2.3 * 100 comes out just under 230; a bare
    // cut would lose a hundredth and give 2.29.
    const struct {
        const char *what;
        double letgp, percent;
        // Of the values tried here only "1" cuts; "0" and "Nil" both round.
        const char *cutAv;
        double letgp80;
    } cases[] = {
        {"rounded: 3 at 70 per cent", 3, 70, "0", 2.1},
        {"cut: 3 at 70 per cent", 3, 70, "1", 2.1},
        {"rounded: 3.5 at 80 per cent", 3.5, 80, "0", 2.8},
        {"cut: 3.47 at 70 per cent is 2.429", 3.47, 70, "1", 2.42},
        {"rounded: 3.47 at 70 per cent", 3.47, 70, "0", 2.43},
        {"any other CutAV rounds", 3.47, 70, "Nil", 2.43},
        {"cut in whole hundredths: 2.30 at 100 per cent", 2.3, 100, "1", 2.3},
        {"cut, not rounded to three decimals first: 3.57 at 28 per cent is 0.9996", 3.57, 28, "1", 0.99},
        {"no share", 3.9, 0, "1", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The comparison allows a few units in the last binary place, far less than the hundredth
        // that separates a cut share from a rounded one.
        EXPECT_DOUBLE_EQ(curriculum::gradeShare(db, c.letgp, c.percent, QLatin1String(c.cutAv)), c.letgp80);
    }
}

TEST(Weighting, LearningAreaTotalsAreTheWeightedMean)
{
    // The first number of each pair is the weight: 4 + 2 + 0 = 6, and (4 * 3 + 2 * 1.5) / 6 = 2.5.
    // The third pair has weight 0, so its 4 must not pull the mean up.
    const Weighting w = weighting({{4, 3}, {2, 1.5}, {0, 4}});
    EXPECT_DOUBLE_EQ(w.syt1, 6);
    EXPECT_DOUBLE_EQ(w.syt3, 2.5);
    EXPECT_EQ(w.syt2, 0);
    EXPECT_EQ(w.syt4, 0);
}

// Scores whose exact total lies on a band's bound, typed with one decimal: the record window's
// rule and the class-wide score sheet's rule give the same total and the grade above the bound
// (a sum of parts each taken in single precision first lies just below it).
TEST(GradeRule, ScoresOnABoundGiveTheGradeAboveInEveryWindow)
{
    const struct {
        const char *what;
        // Scores are held in double precision, so that 19.3 + 0.7 is not already off before the
        // rules see it.
        double sy[4], syt[4];
        float percent;
        const char *gp;
    } levelA[] = {
        {"19.3 and 0.7 of 20 + 20 is 50", {19.3, 0.7, 0, 0}, {20, 20, 0, 0}, 50, "1"},
        {"18.3 and 5.7 of 40 is 60", {18.3, 5.7, 0, 0}, {20, 20, 0, 0}, 60, "2"},
        {"0.4 and 34.6 of 70 is 50", {0.4, 34.6, 0, 0}, {35, 35, 0, 0}, 50, "1"},
        {"over both terms: 19.3, 0.7, 18.3, 5.7 of 80 is 55", {19.3, 0.7, 18.3, 5.7}, {20, 20, 20, 20}, 55, "1.5"},
        {"49.5 of 100 stays below 50", {49.5, 0, 0, 0}, {100, 0, 0, 0}, 49.5f, "0"},
        {"79.99 of 100 stays below 80", {79.99, 0, 0, 0}, {100, 0, 0, 0}, 79.99f, "3.5"},
        {"0 of 100", {0, 0, 0, 0}, {100, 0, 0, 0}, 0, "0"},
    };
    for (const auto &c : levelA) {
        SCOPED_TRACE(c.what);
        SubjectMarks m;
        curriculum::ScoreRow sheet;
        curriculum::FullMarks full;
        // Both rules get their input from the same row, so a difference in the results can only
        // come from the rules.
        for (int i = 0; i < 4; ++i) {
            m.sy[i] = sheet.sy[i] = c.sy[i];
            m.syt[i] = full.f[i] = c.syt[i];
        }
        const GradeOutcome record = gradeRule(m, {}, QStringLiteral("2567"));
        // The first argument is true for marks by term and part, as here, and false for the
        // three-part marks further down. The results are written back into the sheet row.
        curriculum::applyScoreRule(true, true, full, sheet);
        ASSERT_TRUE(record.syt.has_value());
        EXPECT_EQ(*record.syt, c.percent);
        // Narrowed to single precision first, because the expected value is a float: 79.99 as a
        // double would not equal 79.99f.
        EXPECT_EQ(float(sheet.syt_), c.percent);
        // A missing grade turns into an empty text and fails the comparison, instead of being
        // dereferenced.
        EXPECT_EQ(record.gp.value_or(QString()), QLatin1String(c.gp));
        EXPECT_EQ(sheet.gp, QLatin1String(c.gp));
    }
    // The full marks set below add up to 20 + 30 + 50 = 100, so the sum of the scores is the
    // percentage. A score may exceed the full mark of its part and still counts whole: 34.6
    // against 20 gives 34.6 + 29.8 + 0.6 = 65.
    const struct {
        const char *what;
        double score[3];
        float total;
        const char *gp;
    } levelsBC[] = {
        {"8.4 + 24.3 + 17.3 is 50", {8.4, 24.3, 17.3}, 50, "1"},
        {"8.4 + 23.8 + 22.8 is 55", {8.4, 23.8, 22.8}, 55, "1.5"},
        {"8.4 + 25.3 + 26.3 is 60", {8.4, 25.3, 26.3}, 60, "2"},
        {"34.6 + 29.8 + 0.6 is 65", {34.6, 29.8, 0.6}, 65, "2.5"},
        {"35.1 + 29.3 + 5.6 is 70", {35.1, 29.3, 5.6}, 70, "3"},
        {"35.6 + 28.8 + 10.6 is 75", {35.6, 28.8, 10.6}, 75, "3.5"},
        {"35.1 + 29.3 + 15.6 is 80", {35.1, 29.3, 15.6}, 80, "4"},
        {"20 + 19.5 + 10 is 49.5", {20, 19.5, 10}, 49.5f, "0"},
        {"30 + 29.99 + 20 is 79.99", {30, 29.99, 20}, 79.99f, "3.5"},
        {"0 + 0 + 0", {0, 0, 0}, 0, "0"},
    };
    for (const auto &c : levelsBC) {
        SCOPED_TRACE(c.what);
        TermMarks m;
        m.full[0] = 20;
        m.full[1] = 30;
        m.full[2] = 50;
        curriculum::ScoreRow sheet;
        sheet.syp = m.score[0] = c.score[0];
        sheet.sys = m.score[1] = c.score[1];
        sheet.syf = m.score[2] = c.score[2];
        const TermOutcome record = termGradeRule(m);
        // The three parts use the first three full marks; the fourth is 0 and adds nothing to the
        // total.
        curriculum::applyScoreRule(false, true, curriculum::FullMarks{{20, 30, 50, 0}}, sheet);
        EXPECT_EQ(record.syt, c.total);
        EXPECT_EQ(float(sheet.syt_), c.total);
        EXPECT_EQ(record.gp.value_or(QString()), QLatin1String(c.gp));
        EXPECT_EQ(sheet.gp, QLatin1String(c.gp));
    }
}
