// Grade point computation: bands, weights, the letter-grade rules, cut versus round, the share
// of the average in the final score, single and all mode, and what a failure leaves behind.

#include "curriculum/GradePoints.h"
#include "CohortFixture.h"
#include "GradePointsBefore.h"
#include "GradePointsSql.h"
#include "school/Settings.h"
#include "support/TestSupport.h"
#include <QFile>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <functional>

using namespace curriculum;
using curriculumtest::CohortDb;

TEST(GradeBands, LowerBoundBelongsToTheBand)
{
    const struct { double p; const char *grade; } cases[] = {
        {0, "0"}, {49.99, "0"}, {50, "1"}, {54.99, "1"}, {55, "1.5"}, {60, "2"}, {65, "2.5"},
        {69.99, "2.5"}, {70, "3"}, {75, "3.5"}, {79.99, "3.5"}, {80, "4"}, {100, "4"}};
    for (const auto &c : cases)
        EXPECT_EQ(gradeFromPercent(c.p), QString::fromUtf8(c.grade)) << c.p;
}

namespace {

// Credits of levels B and C; hours (credits × 40) at level A.
QVariant units(const CohortDb &t, double credits) { return t.c.shellLevel().isPrimary() ? credits * 40 : credits; }

class EveryLevel : public ::testing::TestWithParam<const char *> {
protected:
    CohortDb t{QString::fromLatin1(GetParam())};
    QVariant student(const QString &column, const QString &sclink = QStringLiteral("00001"))
    {
        return t.value(QStringLiteral("SELECT %1 FROM %2 WHERE SCLINK = ?").arg(column, t.c.quoted(QStringLiteral("Student"))), {sclink});
    }
    QVariant area(const QString &column, const QString &code, const QString &sclink = QStringLiteral("00001"))
    {
        return t.value(QStringLiteral("SELECT %1 FROM %2 WHERE SCLINK = ? AND EDCODE = ?").arg(column, t.c.quoted(QStringLiteral("Edu_AB"))),
                       {sclink, code});
    }
    GpaOutcome run(const QString &who = QStringLiteral("00001"), const GpaSettings &s = {})
    {
        return recomputeResultsWith(t.db, t.c, who, s);
    }
};

} // namespace

TEST_P(EveryLevel, WeightedAverageIsCutOrRounded)
{
    t.addStudent(QStringLiteral("00001"));
    t.addArea(QStringLiteral("00001"), QStringLiteral("ท"));
    t.addSubject(t.firstCounted(), QStringLiteral("00001"), QStringLiteral("ท1"), QStringLiteral("3"), units(t, 1));
    t.addSubject(t.firstCounted(), QStringLiteral("00001"), QStringLiteral("ท2"), QStringLiteral("2.5"), units(t, 1));
    t.addSubject(t.firstCounted(), QStringLiteral("00001"), QStringLiteral("ท3"), QStringLiteral("4"), units(t, 1.5), QStringLiteral("B"));

    ASSERT_TRUE(run());
    EXPECT_DOUBLE_EQ(student(QStringLiteral("LeTGP")).toDouble(), 3.28);
    EXPECT_DOUBLE_EQ(student(QStringLiteral("LETUNIT")).toDouble(), 3.5);
    EXPECT_EQ(area(QStringLiteral("GP"), QStringLiteral("ท")).toString(), QStringLiteral("3.28"));
    EXPECT_DOUBLE_EQ(area(QStringLiteral("EDUNIT"), QStringLiteral("ท")).toDouble(), 3.5);
    EXPECT_DOUBLE_EQ(area(QStringLiteral("SYT1"), QStringLiteral("ท")).toDouble(), 2);
    EXPECT_DOUBLE_EQ(area(QStringLiteral("SYT2"), QStringLiteral("ท")).toDouble(), 1.5);

    GpaSettings round;
    round.cutAv = QStringLiteral(" 1"); // only exactly "1" cuts
    ASSERT_TRUE(run(QStringLiteral("00001"), round));
    EXPECT_DOUBLE_EQ(student(QStringLiteral("LeTGP")).toDouble(), 3.29);
    EXPECT_EQ(area(QStringLiteral("GP"), QStringLiteral("ท")).toString(), QStringLiteral("3.29"));
}

TEST_P(EveryLevel, AverageOfExactlyTwoPointThreeStaysWhenCut)
{
    t.addStudent(QStringLiteral("00001"));
    t.addArea(QStringLiteral("00001"), QStringLiteral("ค"));
    for (const char *g : {"2", "2", "2.5", "2.5", "2.5"})
        t.addSubject(t.firstCounted(), QStringLiteral("00001"), QStringLiteral("ค101"), QString::fromLatin1(g), units(t, 1));
    ASSERT_TRUE(run());
    EXPECT_DOUBLE_EQ(student(QStringLiteral("LeTGP")).toDouble(), 2.3);
    EXPECT_EQ(area(QStringLiteral("GP"), QStringLiteral("ค")).toString(), QStringLiteral("2.30"));
}

// Level A with hours that are no exact binary fraction of 40 (36, 44, 52): the averages are the
// exact ones (0.5, 2.0 …, and each area's), whatever order the subject rows were stored in.
TEST(GradePoints, LevelAAveragesOfOddHoursAreExactInAnyRowOrder)
{
    struct Row {
        const char *area;
        int hours;
        const char *grade;
    };
    struct Case {
        QList<Row> rows;
        double average;
        QList<std::pair<const char *, const char *>> areas; // area, its stored GP (cut)
    };
    const Case cases[] = {
        {{{"ท", 36, "0"}, {"ค", 44, "1.5"}, {"ว", 52, "0"}}, 0.5, {{"ท", "0.00"}, {"ค", "1.50"}, {"ว", "0.00"}}},
        {{{"ว", 52, "1.5"}, {"ท", 36, "1"}, {"ท", 44, "0"}, {"ท", 36, "1"}, {"ค", 36, "1.5"}},
         1.0,
         {{"ท", "0.62"}, {"ค", "1.50"}, {"ว", "1.50"}}},
        {{{"ค", 52, "0"}, {"ท", 52, "1"}, {"ค", 52, "3.5"}, {"ว", 36, "1.5"}},
         1.5,
         {{"ท", "1.00"}, {"ค", "1.75"}, {"ว", "1.50"}}},
        {{{"ค", 52, "3.5"}, {"ว", 52, "0"}, {"ว", 36, "2"}, {"ค", 52, "2.5"}}, 2.0, {{"ค", "3.00"}, {"ว", "0.81"}}},
        {{{"ค", 44, "2"}, {"ว", 36, "3.5"}, {"ค", 52, "2.5"}, {"ท", 44, "1"}, {"ว", 52, "3.5"}},
         2.5,
         {{"ท", "1.00"}, {"ค", "2.27"}, {"ว", "3.50"}}},
        {{{"ว", 52, "2.5"}, {"ท", 52, "4"}, {"ท", 36, "2.5"}, {"ว", 36, "4"}, {"ท", 44, "1.5"}, {"ว", 44, "3.5"}},
         3.0,
         {{"ท", "2.75"}, {"ว", "3.24"}}},
    };
    for (const Case &k : cases) {
        // Every rotation of the rows, forwards and backwards.
        for (int start = 0; start < k.rows.size(); ++start)
            for (bool backwards : {false, true})
                for (const char *cut : {"1", "0"}) {
                    CohortDb t(QStringLiteral("1"));
                    t.addStudent(QStringLiteral("00001"));
                    for (const auto &[code, gp] : k.areas)
                        t.addArea(QStringLiteral("00001"), QString::fromUtf8(code));
                    for (int i = 0; i < k.rows.size(); ++i) {
                        const int at = (start + (backwards ? k.rows.size() - 1 - i : i)) % k.rows.size();
                        const Row &r = k.rows.at(at);
                        t.addSubject(t.firstCounted(), QStringLiteral("00001"),
                                     QString::fromUtf8(r.area) + QString::number(21100 + at),
                                     QString::fromLatin1(r.grade), r.hours);
                    }
                    GpaSettings settings;
                    settings.cutAv = QString::fromLatin1(cut);
                    const std::string context = QStringLiteral("average %1 from row %2%3 cut %4")
                                                    .arg(k.average)
                                                    .arg(start)
                                                    .arg(backwards ? QStringLiteral(" backwards") : QString())
                                                    .arg(QLatin1String(cut))
                                                    .toStdString();
                    ASSERT_TRUE(recomputeResultsWith(t.db, t.c, QStringLiteral("00001"), settings)) << context;
                    EXPECT_EQ(t.value(QStringLiteral("SELECT LeTGP FROM %1").arg(t.c.quoted(QStringLiteral("Student"))))
                                  .toDouble(),
                              k.average)
                        << context;
                    for (const auto &[code, gp] : k.areas) { // cut to two decimals
                        if (QLatin1String(cut) != QLatin1String("1"))
                            continue;
                        EXPECT_EQ(t.value(QStringLiteral("SELECT GP FROM %1 WHERE EDCODE = ?")
                                              .arg(t.c.quoted(QStringLiteral("Edu_AB"))),
                                          {QString::fromUtf8(code)})
                                      .toString(),
                                  QString::fromLatin1(gp))
                            << context << " area " << code;
                    }
                }
    }
}

// A class year of blanks (what a spreadsheet's blank cell leaves) is no year, exactly as an
// empty one, for one student's recompute and for the whole class's: for a student whose only
// year it is and for one whose other years are filled.
TEST_P(EveryLevel, ABlankClassYearCountsAsAnEmptyOne)
{
    const int years = t.c.shellLevel().isPrimary() ? 6 : 3;
    const int counted = t.c.shellLevel().isPrimary() ? 4 : 1;
    const auto onlyYear = [&](const QString &value) {
        QString out;
        for (int g = 1; g <= years; ++g)
            out += QStringLiteral("%1Year0%2 = %3")
                       .arg(g > 1 ? QStringLiteral(", ") : QString())
                       .arg(g)
                       .arg(g == counted ? value : QStringLiteral("''"));
        return out;
    };
    const auto oneYear = [&](const QString &value) { return QStringLiteral("Year0%1 = %2").arg(counted).arg(value); };
    const struct {
        const char *name;
        std::function<QString(const QString &)> years;
    } cases[] = {{"only year", onlyYear}, {"one year", oneYear}};
    for (const auto &k : cases)
        for (int whole = 0; whole < 2; ++whole) {
            QString after[2]; // the year empty, the year blanks
            for (int blank = 0; blank < 2; ++blank) {
                CohortDb d(QString::fromLatin1(GetParam()));
                for (const char *s : {"00001", "00002"}) {
                    d.addStudent(QString::fromLatin1(s));
                    d.addArea(QString::fromLatin1(s), QStringLiteral("ท"));
                    d.addSubject(d.firstCounted(), QString::fromLatin1(s), QStringLiteral("ท1"), QStringLiteral("3"),
                                 units(d, 1));
                }
                d.set(QStringLiteral("Student"), QStringLiteral("LETGP = 1.11, LETUNIT = 9"));
                d.set(QStringLiteral("Student"),
                      k.years(blank ? QStringLiteral("'  '") : QStringLiteral("''")) + QStringLiteral(" WHERE SCLINK = '00001'"));
                ASSERT_TRUE(recomputeResultsWith(d.db, d.c, whole ? kAllStudents : QStringLiteral("00001"), {}));
                after[blank] =
                    d.value(QStringLiteral(
                                "SELECT ifnull(s.LeTGP,'-') || '/' || ifnull(s.LETUNIT,'-') || '/' || ifnull(a.GP,'-') "
                                "FROM %1 s JOIN %2 a ON a.SCLINK = s.SCLINK WHERE s.SCLINK = '00001'")
                                .arg(d.c.quoted(QStringLiteral("Student")), d.c.quoted(QStringLiteral("Edu_AB"))))
                        .toString();
            }
            EXPECT_EQ(after[1], after[0]) << k.name << (whole ? " whole class" : " one student");
            EXPECT_FALSE(after[1].startsWith(QStringLiteral("3/"))) << k.name << ": " << after[1].toStdString();
        }
}

TEST_P(EveryLevel, LetterGradesCountAsTheRulesSay)
{
    // "ร" nowhere, "ท" in units only, "มส" in units and as 0; a missing grade in units only at
    // level A and as 0 at levels B and C.
    t.addStudent(QStringLiteral("00001"));
    t.addArea(QStringLiteral("00001"), QStringLiteral("ว"));
    t.addArea(QStringLiteral("00001"), QStringLiteral("ศ"));
    const QString tb = t.firstCounted();
    t.addSubject(tb, QStringLiteral("00001"), QStringLiteral("ว1"), QStringLiteral("4"), units(t, 1));
    t.addSubject(tb, QStringLiteral("00001"), QStringLiteral("ว2"), QStringLiteral("ร"), units(t, 1));
    t.addSubject(tb, QStringLiteral("00001"), QStringLiteral("ว3"), QStringLiteral("ท"), units(t, 1));
    t.addSubject(tb, QStringLiteral("00001"), QStringLiteral("ว4"), QStringLiteral("มส"), units(t, 1));
    t.addSubject(tb, QStringLiteral("00001"), QStringLiteral("ศ1"), QVariant(), units(t, 1));
    ASSERT_TRUE(run());
    EXPECT_DOUBLE_EQ(student(QStringLiteral("LETUNIT")).toDouble(), 4);
    EXPECT_DOUBLE_EQ(area(QStringLiteral("EDUNIT"), QStringLiteral("ว")).toDouble(), 3);
    EXPECT_EQ(area(QStringLiteral("GP"), QStringLiteral("ว")).toString(), QStringLiteral("2.00"));
    if (t.c.shellLevel().isPrimary()) {
        EXPECT_DOUBLE_EQ(student(QStringLiteral("LeTGP")).toDouble(), 2.0);
        EXPECT_EQ(area(QStringLiteral("GP"), QStringLiteral("ศ")).toString(), QStringLiteral("0.00")); // units, no average
    } else {
        EXPECT_DOUBLE_EQ(student(QStringLiteral("LeTGP")).toDouble(), 1.33);
        EXPECT_EQ(area(QStringLiteral("GP"), QStringLiteral("ศ")).toString(), QStringLiteral("0.00"));
    }
}

// A stored grade counts as the grade reader reads it: Thai digits and "4.0" are the grade they
// show; a text the reader refuses ("5", "-1", "มผ") is not counted as 5, -1 or 0 in the average
// (its units still count) and the run tells whose and which.
TEST_P(EveryLevel, StoredGradesCountAsTheGradeReaderReadsThem)
{
    const struct {
        QVariant grade;
        const char *average; // of "4" (1 unit) with this grade (1 unit); "4.00": left out
    } cases[] = {{"2", "3.00"},  {"๒", "3.00"},  {" 2.0 ", "3.00"}, {"มส", "2.00"}, {"5", "4.00"},
                 {"-1", "4.00"}, {"มผ", "4.00"}, {"1.7", "4.00"},   {"ผ", "4.00"}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.grade.toString().toStdString());
        CohortDb u{QString::fromLatin1(GetParam())};
        u.addStudent(QStringLiteral("00001"));
        u.addArea(QStringLiteral("00001"), QStringLiteral("ค"));
        u.addSubject(u.firstCounted(), QStringLiteral("00001"), QStringLiteral("ค1"), QStringLiteral("4"), units(u, 1));
        u.addSubject(u.firstCounted(), QStringLiteral("00001"), QStringLiteral("ค2"), k.grade, units(u, 1));
        const GpaOutcome out = recomputeResultsWith(u.db, u.c, QStringLiteral("00001"), {});
        ASSERT_TRUE(out) << out.error.toStdString();
        EXPECT_EQ(
            u.value(QStringLiteral("SELECT printf('%.2f', LeTGP) FROM %1").arg(u.c.quoted(QStringLiteral("Student"))))
                .toString(),
            QString::fromLatin1(k.average));
        EXPECT_EQ(u.value(QStringLiteral("SELECT GP FROM %1").arg(u.c.quoted(QStringLiteral("Edu_AB")))).toString(),
                  QString::fromLatin1(k.average));
        EXPECT_DOUBLE_EQ(
            u.value(QStringLiteral("SELECT LETUNIT FROM %1").arg(u.c.quoted(QStringLiteral("Student")))).toDouble(), 2);
        const bool refused = QString::fromLatin1(k.average) == QStringLiteral("4.00");
        ASSERT_EQ(out.notes.size(), refused ? 1 : 0) << out.notes.join('\n').toStdString();
        if (refused) {
            EXPECT_TRUE(out.notes[0].contains(QStringLiteral("ค2"))) << out.notes[0].toStdString();
            EXPECT_TRUE(out.notes[0].contains(QStringLiteral("\"%1\"").arg(k.grade.toString().trimmed())))
                << out.notes[0].toStdString();
        }
        // Every student's run says the same.
        const GpaOutcome all = recomputeResultsWith(u.db, u.c, kAllStudents, {});
        EXPECT_EQ(all.notes, out.notes);
    }
}

TEST_P(EveryLevel, AreasWithoutSubjectsAndStudentsWithout)
{
    t.addStudent(QStringLiteral("00001"));
    t.addStudent(QStringLiteral("00002"));
    t.set(QStringLiteral("Student"), QStringLiteral("LETGP20 = 7.5, LETPERCENT = 70, LETGP = 3, LETUNIT = 9"));
    t.addArea(QStringLiteral("00001"), QStringLiteral("ท"));
    t.addArea(QStringLiteral("00001"), QStringLiteral("อ"));
    t.addSubject(t.firstCounted(), QStringLiteral("00001"), QStringLiteral("ท1"), QStringLiteral("3"), units(t, 1));
    t.addSubject(t.firstCounted(), QStringLiteral("00001"), QStringLiteral("อ1"), QStringLiteral("ท"), units(t, 1));
    t.addArea(QStringLiteral("00002"), QStringLiteral("ท"));
    ASSERT_TRUE(run(kAllStudents));
    // An area whose subjects all carry "ท": units but "0.00".
    EXPECT_EQ(area(QStringLiteral("GP"), QStringLiteral("อ")).toString(), QStringLiteral("0.00"));
    EXPECT_EQ(area(QStringLiteral("GP"), QStringLiteral("ท"), QStringLiteral("00002")).toString(), QStringLiteral("-"));
    EXPECT_TRUE(area(QStringLiteral("EDUNIT"), QStringLiteral("ท"), QStringLiteral("00002")).isNull());
    EXPECT_TRUE(area(QStringLiteral("SYT1"), QStringLiteral("ท"), QStringLiteral("00002")).isNull());
    // A student without counted rows: totals NULL, share 0, final score = the national-test part.
    EXPECT_TRUE(student(QStringLiteral("LeTGP"), QStringLiteral("00002")).isNull());
    EXPECT_TRUE(student(QStringLiteral("LETUNIT"), QStringLiteral("00002")).isNull());
    EXPECT_DOUBLE_EQ(student(QStringLiteral("LETGP80"), QStringLiteral("00002")).toDouble(), 0);
    EXPECT_DOUBLE_EQ(student(QStringLiteral("LEGP"), QStringLiteral("00002")).toDouble(), 7.5);
    if (!t.c.shellLevel().isPrimary()) {
        EXPECT_TRUE(student(QStringLiteral("LEAUNIT"), QStringLiteral("00002")).isNull());
    }
}

TEST_P(EveryLevel, ShareOfTheAverageAndFinalScore)
{
    // 4 × 47 + 3 × 53 over 100 units gives 3.47.
    t.addStudent(QStringLiteral("00001"));
    t.addStudent(QStringLiteral("00002"));
    for (const char *s : {"00001", "00002"}) {
        t.addSubject(t.firstCounted(), QString::fromLatin1(s), QStringLiteral("ท1"), QStringLiteral("4"), units(t, 47));
        t.addSubject(t.firstCounted(), QString::fromLatin1(s), QStringLiteral("ค1"), QStringLiteral("3"), units(t, 53));
    }
    t.set(QStringLiteral("Student"), QStringLiteral("LETGP20 = 10.5, LETPERCENT = CASE SCLINK WHEN '00001' THEN 70 ELSE 0 END"));
    ASSERT_TRUE(run(kAllStudents));
    EXPECT_DOUBLE_EQ(student(QStringLiteral("LeTGP")).toDouble(), 3.47);
    EXPECT_DOUBLE_EQ(student(QStringLiteral("LETGP80")).toDouble(), 2.42);
    EXPECT_DOUBLE_EQ(student(QStringLiteral("LEGP")).toDouble(), 12.92);
    EXPECT_DOUBLE_EQ(student(QStringLiteral("LETGP80"), QStringLiteral("00002")).toDouble(), 0);
    EXPECT_DOUBLE_EQ(student(QStringLiteral("LEGP"), QStringLiteral("00002")).toDouble(), 10.5);

    GpaSettings round;
    round.cutAv = QStringLiteral("0");
    ASSERT_TRUE(run(kAllStudents, round));
    EXPECT_DOUBLE_EQ(student(QStringLiteral("LETGP80")).toDouble(), 2.43);
    EXPECT_DOUBLE_EQ(student(QStringLiteral("LEGP")).toDouble(), 12.93);
}

// The share is the two-decimal average times the percent, cut: averages whose floating product
// with the percent lies just below the exact value keep their last hundredth.
TEST_P(EveryLevel, ShareOfTheAverageIsCutFromTheDecimalValues)
{
    const struct {
        double fourUnits; // units of a "4" beside a "0" of 100 − fourUnits units: the average is fourUnits / 25
        double percent;
        double share;
    } cases[] = {{57.5, 100, 2.30}, {28.75, 100, 1.15}, {7.25, 100, 0.29}, {14.5, 50, 0.29}, {17.5, 90, 0.63},
                 {35, 85, 1.19},    {86.75, 70, 2.42},  {100, 100, 4},     {0, 100, 0}};
    int n = 0;
    for (const auto &c : cases) {
        const QString sclink = QStringLiteral("%1").arg(++n, 5, 10, QLatin1Char('0'));
        t.addStudent(sclink);
        t.addSubject(t.firstCounted(), sclink, QStringLiteral("ท1"), QStringLiteral("4"), units(t, c.fourUnits));
        t.addSubject(t.firstCounted(), sclink, QStringLiteral("ค1"), QStringLiteral("0"), units(t, 100 - c.fourUnits));
        t.set(QStringLiteral("Student"), QStringLiteral("LETGP20 = 1, LETPERCENT = ? WHERE SCLINK = '%1'").arg(sclink),
              {c.percent});
    }
    ASSERT_TRUE(run(kAllStudents));
    n = 0;
    for (const auto &c : cases) {
        const QString sclink = QStringLiteral("%1").arg(++n, 5, 10, QLatin1Char('0'));
        EXPECT_DOUBLE_EQ(student(QStringLiteral("LeTGP"), sclink).toDouble(), c.fourUnits / 25) << c.fourUnits;
        EXPECT_DOUBLE_EQ(student(QStringLiteral("LETGP80"), sclink).toDouble(), c.share)
            << c.fourUnits << " " << c.percent;
        EXPECT_DOUBLE_EQ(student(QStringLiteral("LEGP"), sclink).toDouble(), c.share + 1) << c.fourUnits;
    }
}

TEST_P(EveryLevel, LeaveOutFlagsYearsAndStatusLimitTheRun)
{
    t.addStudent(QStringLiteral("00001"));
    t.addStudent(QStringLiteral("00002"));
    t.addStudent(QStringLiteral("00003"), QStringLiteral("0001"), QStringLiteral("จบการศึกษา"));
    for (const char *s : {"00001", "00002", "00003"}) {
        t.addSubject(t.firstCounted(), QString::fromLatin1(s), QStringLiteral("ท1"), QStringLiteral("4"), units(t, 1));
        t.addSubject(t.c.shellLevel().isPrimary() ? QStringLiteral("Edu_5A") : QStringLiteral("Edu_2A1"),
                     QString::fromLatin1(s), QStringLiteral("ท2"), QStringLiteral("2"), units(t, 1));
    }
    // Student 1 leaves the second source out by its flag, student 2 by an empty year.
    t.set(QStringLiteral("Student"),
          t.c.shellLevel().isPrimary() ? QStringLiteral("CGPA05 = 1 WHERE SCLINK = '00001'")
                                       : QStringLiteral("CGPA03 = 1 WHERE SCLINK = '00001'"));
    t.set(QStringLiteral("Student"),
          t.c.shellLevel().isPrimary() ? QStringLiteral("Year05 = NULL WHERE SCLINK = '00002'")
                                       : QStringLiteral("Year02 = '' WHERE SCLINK = '00002'"));
    t.set(QStringLiteral("Student"), QStringLiteral("LETGP = 1.11 WHERE SCLINK = '00003'"));
    ASSERT_TRUE(run(kAllStudents));
    EXPECT_DOUBLE_EQ(student(QStringLiteral("LeTGP"), QStringLiteral("00001")).toDouble(), 4);
    EXPECT_DOUBLE_EQ(student(QStringLiteral("LeTGP"), QStringLiteral("00002")).toDouble(), 4);
    EXPECT_DOUBLE_EQ(student(QStringLiteral("LeTGP"), QStringLiteral("00003")).toDouble(), 1.11); // not enrolled
    ASSERT_TRUE(run(QStringLiteral("00003")));
    EXPECT_DOUBLE_EQ(student(QStringLiteral("LeTGP"), QStringLiteral("00003")).toDouble(), 3);
}

TEST_P(EveryLevel, RunningTwiceChangesNothing)
{
    for (const char *s : {"00001", "00002"}) {
        t.addStudent(QString::fromLatin1(s));
        t.addArea(QString::fromLatin1(s), QStringLiteral("ท"));
        t.addArea(QString::fromLatin1(s), QStringLiteral("ส"));
        t.addSubject(t.firstCounted(), QString::fromLatin1(s), QStringLiteral("ท1"), QStringLiteral("3.5"), units(t, 1.5));
        t.addSubject(t.firstCounted(), QString::fromLatin1(s), QStringLiteral("ก1"), QStringLiteral("1"), units(t, 0.5),
                     QStringLiteral("B"), QStringLiteral("ส"));
    }
    t.set(QStringLiteral("Student"), QStringLiteral("LETPERCENT = 80, LETGP20 = 12.25"));
    ASSERT_TRUE(run(kAllStudents));
    const QString students = t.dump(QStringLiteral("Student")), areas = t.dump(QStringLiteral("Edu_AB"));
    ASSERT_TRUE(run(kAllStudents));
    ASSERT_TRUE(run(QStringLiteral("00002")));
    EXPECT_EQ(t.dump(QStringLiteral("Student")), students);
    EXPECT_EQ(t.dump(QStringLiteral("Edu_AB")), areas);
    // The area code of a subject with a DESCODE is its DESCODE, not its first letter.
    EXPECT_EQ(area(QStringLiteral("GP"), QStringLiteral("ส")).toString(), QStringLiteral("1.00"));
}

TEST_P(EveryLevel, FailureRollsBackEverything)
{
    t.addStudent(QStringLiteral("00001"));
    t.addArea(QStringLiteral("00001"), QStringLiteral("ท"));
    t.addSubject(t.firstCounted(), QStringLiteral("00001"), QStringLiteral("ท1"), QStringLiteral("3"), units(t, 1));
    const QString students = t.dump(QStringLiteral("Student")), areas = t.dump(QStringLiteral("Edu_AB"));
    // The last statement fails after the area rows have been written.
    t.db.execScript(QStringLiteral("CREATE TRIGGER stop BEFORE UPDATE OF LETGP80 ON %1 BEGIN SELECT RAISE(ABORT, 'stop'); END")
                        .arg(t.c.quoted(QStringLiteral("Student"))));
    const GpaOutcome out = run(kAllStudents);
    EXPECT_FALSE(out.ok);
    EXPECT_TRUE(out.error.contains(QStringLiteral("stop")));
    EXPECT_EQ(t.dump(QStringLiteral("Student")), students);
    EXPECT_EQ(t.dump(QStringLiteral("Edu_AB")), areas);
    EXPECT_FALSE(t.db.inTransaction());
    // The next run is not hindered by anything the failed one left.
    t.db.execScript(QStringLiteral("DROP TRIGGER stop"));
    EXPECT_TRUE(run(kAllStudents));
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryLevel, ::testing::Values("1", "2", "3"));

TEST(GradePoints, PassedCreditsAtLevelsBAndC)
{
    CohortDb t(QStringLiteral("2"));
    t.addStudent(QStringLiteral("00001"));
    t.addSubject(QStringLiteral("Edu_1A1"), QStringLiteral("00001"), QStringLiteral("ท1"), QStringLiteral("1"), 1.5);
    t.addSubject(QStringLiteral("Edu_1A1"), QStringLiteral("00001"), QStringLiteral("ท2"), QStringLiteral("0"), 1.0);
    t.addSubject(QStringLiteral("Edu_1A2"), QStringLiteral("00001"), QStringLiteral("ท3"), QStringLiteral("มส"), 1.0);
    t.addSubject(QStringLiteral("Edu_3A2"), QStringLiteral("00001"), QStringLiteral("ค1"), QStringLiteral("4"), 0.5, QStringLiteral("B"));
    t.addSubject(QStringLiteral("Edu_3A2"), QStringLiteral("00001"), QStringLiteral("ค2"), QVariant(), QVariant(), QStringLiteral("B"));
    ASSERT_TRUE(recomputeResultsWith(t.db, t.c, QStringLiteral("00001"), {}));
    const auto col = [&](const char *c) {
        return t.value(QStringLiteral("SELECT %1 FROM %2").arg(QLatin1String(c), t.c.quoted(QStringLiteral("Student")))).toDouble();
    };
    EXPECT_DOUBLE_EQ(col("LEAUNIT"), 3.5);
    EXPECT_DOUBLE_EQ(col("LEAPASS"), 1.5);
    EXPECT_DOUBLE_EQ(col("LEBUNIT"), 0.5);
    EXPECT_DOUBLE_EQ(col("LEBPASS"), 0.5);
}

TEST(GradePoints, LevelAGradesCountedBySetting)
{
    CohortDb t(QStringLiteral("1"));
    t.addStudent(QStringLiteral("00001"));
    t.addSubject(QStringLiteral("Edu_1A"), QStringLiteral("00001"), QStringLiteral("ท1"), QStringLiteral("1"), 40);
    t.addSubject(QStringLiteral("Edu_6A"), QStringLiteral("00001"), QStringLiteral("ท6"), QStringLiteral("4"), 40);
    const auto gpa = [&] { return t.value(QStringLiteral("SELECT LeTGP FROM %1").arg(t.c.quoted(QStringLiteral("Student")))).toDouble(); };
    GpaSettings s;
    ASSERT_TRUE(recomputeResultsWith(t.db, t.c, QStringLiteral("00001"), s));
    EXPECT_DOUBLE_EQ(gpa(), 4);
    s.calGpa16 = QStringLiteral(" 16 ");
    ASSERT_TRUE(recomputeResultsWith(t.db, t.c, QStringLiteral("00001"), s));
    EXPECT_DOUBLE_EQ(gpa(), 2.5);
}

TEST(GradePoints, SwitchedOffOnlyByExactFalse)
{
    CohortDb t(QStringLiteral("3"));
    t.addStudent(QStringLiteral("00'1"));
    t.addSubject(QStringLiteral("Edu_1A1"), QStringLiteral("00'1"), QStringLiteral("ท1"), QStringLiteral("3"), 1);
    const auto gpa = [&] { return t.value(QStringLiteral("SELECT LeTGP FROM %1").arg(t.c.quoted(QStringLiteral("Student")))).toDouble(); };
    GpaSettings s;
    s.calGpa = QStringLiteral("False");
    const GpaOutcome off = recomputeResultsWith(t.db, t.c, QStringLiteral("00'1"), s);
    EXPECT_FALSE(off.ok);
    EXPECT_TRUE(off.error.isEmpty());
    EXPECT_DOUBLE_EQ(gpa(), 0);
    s.calGpa = QStringLiteral("false");
    ASSERT_TRUE(recomputeResultsWith(t.db, t.c, QStringLiteral("00'1"), s)); // a key with an apostrophe works
    EXPECT_DOUBLE_EQ(gpa(), 3);
}

TEST(GradePoints, MakerScriptIsKeptButNeverBlocks)
{
    testsupport::TempHome home;
    CohortDb t(QStringLiteral("1"));
    t.addStudent(QStringLiteral("00001"));
    t.addSubject(QStringLiteral("Edu_4A"), QStringLiteral("00001"), QStringLiteral("ท1"), QStringLiteral("3"), 40);
    MakerScript maker{home.path(), QStringLiteral("^^^^^^")};
    ASSERT_TRUE(recomputeResultsWith(t.db, t.c, QStringLiteral("00001"), {}, maker));
    QFile f(home.path() + QStringLiteral("SQLScript/ED_PP1_A_คำนวณผลการเรียนทั้งหมด.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains(QStringLiteral("'00001'")));

    // A data folder where SQLScript cannot be made (a file stands in its way).
    QFile blocker(home.path() + QStringLiteral("blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    t.set(QStringLiteral("Student"), QStringLiteral("LETGP = 0"));
    MakerScript stuck{home.path() + QStringLiteral("blocked/"), QStringLiteral("^^^^^^")};
    EXPECT_TRUE(recomputeResultsWith(t.db, t.c, QStringLiteral("00001"), {}, stuck));
    EXPECT_DOUBLE_EQ(t.value(QStringLiteral("SELECT LeTGP FROM %1").arg(t.c.quoted(QStringLiteral("Student")))).toDouble(), 3);
}

TEST(GradePoints, StoredSettingsOfTheLevelZone)
{
    CohortDb t(QStringLiteral("2"));
    t.addStudent(QStringLiteral("00001"));
    t.addSubject(QStringLiteral("Edu_1A1"), QStringLiteral("00001"), QStringLiteral("ท1"), QStringLiteral("3"), 1.0);
    t.addSubject(QStringLiteral("Edu_1A1"), QStringLiteral("00001"), QStringLiteral("ท2"), QStringLiteral("2.5"), 1.0);
    t.addSubject(QStringLiteral("Edu_1A1"), QStringLiteral("00001"), QStringLiteral("ท3"), QStringLiteral("4"), 1.5);
    const auto gpa = [&] { return t.value(QStringLiteral("SELECT LeTGP FROM %1").arg(t.c.quoted(QStringLiteral("Student")))).toDouble(); };
    ASSERT_TRUE(recomputeResults(t.db, t.c, QStringLiteral("00001"))); // nothing stored: "Nil" computes and rounds
    EXPECT_DOUBLE_EQ(gpa(), 3.29);
    school::writeSetting(t.db, QStringLiteral("SetFrom_2_A"), QStringLiteral("CutAV"), QStringLiteral("1"));
    school::writeSetting(t.db, QStringLiteral("SetFrom_3_A"), QStringLiteral("CalGPA"), QStringLiteral("False")); // another level
    ASSERT_TRUE(recomputeResults(t.db, t.c, QStringLiteral("00001")));
    EXPECT_DOUBLE_EQ(gpa(), 3.28);
    school::writeSetting(t.db, QStringLiteral("SetFrom_2_A"), QStringLiteral("CalGPA"), QStringLiteral("False"));
    EXPECT_FALSE(recomputeResults(t.db, t.c, QStringLiteral("00001")).ok);
}

TEST(GradePoints, EmptyYearHintNamesTheCountedGradesWithoutAYear)
{
    const Cohort a{school::Level::A(), QStringLiteral("2564")};
    const Cohort b{school::Level::B(), QStringLiteral("2567")};
    GpaSettings from4, from1;
    from1.calGpa16 = QStringLiteral(" 16 ");
    struct Case {
        const Cohort &cohort;
        const GpaSettings &settings;
        QStringList years; // Year01 …
        const char *names; // the grades the hint names; "" for no hint
    };
    const Case cases[] = {
        {a, from4, {"", "", "", "2567", "2568", "2569"}, ""},
        {a, from4, {"2564", "2565", "2566", "2567", "", " "}, "ป.5, ป.6"}, // blanks are no year
        {a, from1, {"", "2565", "2566", "2567", "2568", "2569"}, "ป.1"},
        {b, from4, {"2567", "", "2569"}, "ม.2"},
    };
    for (const Case &c : cases) {
        const QString hint = emptyYearHint(c.cohort, c.settings, [&](int g) { return c.years.value(g - 1); });
        if (!*c.names) {
            EXPECT_TRUE(hint.isEmpty()) << hint.toStdString();
            continue;
        }
        EXPECT_EQ(hint, QStringLiteral("ยังไม่นับผลการเรียนชั้น %1 ในผลรวมและผลการเรียนเฉลี่ย เพราะยังไม่ได้กรอกปีการศึกษาของชั้นนั้น")
                            .arg(QString::fromUtf8(c.names)));
    }
}

namespace {

// A class as a school has one: 60 students of every kind the computation tells apart. Some have
// left or finished, some skip a grade from the average or lack a class year, some have no year
// at all or no subject row; subjects are graded, ungraded (NULL or ''), "ร", "มส", "ท" or a text
// that only starts like a number, with and without a DESCODE and a unit. Level A's hours are
// those schools give (multiples of 10: weights of exact binary fractions); with hours such as
// 36 the last bit of a sum follows the order of its terms, which SQLite's plan chose before.
// The same seed fills the same class.
void fillClass(CohortDb &t, quint32 seed)
{
    QRandomGenerator rng(seed);
    const char *grades[] = {"0", "1", "1.5", "2", "2.5", "3", "3.5", "4", "4.0", " 3 ", "ร", "มส", "ท", ""};
    const char *areas[] = {"ท", "ค", "ว", "ส", "พ", "ศ", "ง", "อ", "I"};
    const QVariant unitsA[] = {40, 80, 120, 160, 20, 60, 30, 10, 0, QVariant()};
    const QVariant unitsB[] = {0.5, 1.0, 1.5, 2.0, 3, 0, QVariant()};
    const int years = t.c.shellLevel().isPrimary() ? 6 : 3;
    db::Transaction tx(t.db);
    for (int n = 1; n <= 60; ++n) {
        const QString key = QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0'));
        t.addStudent(key, QStringLiteral("0001"), n % 17 == 0 ? QStringLiteral("จบการศึกษา") : n % 23 == 0 ? QStringLiteral("ย้าย") : curriculum::kEnrolled);
        const QString stu = t.c.quoted(QStringLiteral("Student"));
        t.db.exec(QStringLiteral("UPDATE %1 SET LETPERCENT = ?, LETGP20 = ? WHERE SCLINK = ?").arg(stu),
                  {n % 5 ? QVariant(80) : QVariant(), n % 3 ? QVariant(12.25 + n % 7) : QVariant(), key});
        if (n % 7 == 0) // a grade left out of the average
            t.db.exec(QStringLiteral("UPDATE %1 SET CGPA0%2 = '1' WHERE SCLINK = ?").arg(stu).arg(1 + n % 6), {key});
        if (n % 11 == 0) // a class year not entered
            t.db.exec(QStringLiteral("UPDATE %1 SET Year0%2 = '' WHERE SCLINK = ?").arg(stu).arg(1 + n % years), {key});
        if (n % 29 == 0) // no class year at all
            t.db.exec(QStringLiteral("UPDATE %1 SET Year01 = '', Year02 = ' ', Year03 = NULL, Year04 = '', Year05 = '', Year06 = '' "
                                     "WHERE SCLINK = ?").arg(stu),
                      {key});
        for (int k = 0; k < (n % 13 ? 9 : 5); ++k)
            t.addArea(key, QString::fromUtf8(areas[k]));
        t.addArea(key, QStringLiteral("X")); // an area no subject belongs to
        if (n % 19 == 0)
            continue; // no subject row at all
        QStringList tables;
        for (int g = 1; g <= years; ++g)
            for (int term = t.c.shellLevel().isPrimary() ? 0 : 1; term <= (t.c.shellLevel().isPrimary() ? 0 : 2);
                 ++term)
                tables << t.c.subjectSuffix(g, term, false);
        for (const QString &table : tables)
            for (int k = 0; k < 8; ++k) {
                const int g = int(rng.bounded(int(std::size(grades)) + 3));
                const QVariant grade = g < int(std::size(grades)) ? QVariant(QString::fromUtf8(grades[g]))
                                                                   : g == int(std::size(grades)) ? QVariant() : QVariant(QStringLiteral("3"));
                const QVariant unit = t.c.shellLevel().isPrimary() ? unitsA[rng.bounded(int(std::size(unitsA)))]
                                                                   : unitsB[rng.bounded(int(std::size(unitsB)))];
                const QString code = QString::fromUtf8(areas[rng.bounded(9)]) + QString::number(21100 + k);
                const QString descode = rng.bounded(5) == 0 ? QString::fromUtf8(areas[rng.bounded(9)]) : QString();
                t.addSubject(table, key, code, grade, unit, rng.bounded(4) ? QStringLiteral("A") : QStringLiteral("B"), descode);
            }
    }
    tx.commit();
}

} // namespace

// The one-pass computation gives, value for value and type for type, what the former
// computation gave on a class with every kind of student and subject row, at each level, cut
// or rounded, for the whole class, one student and a list of students.
TEST(GradePoints, OnePassMatchesTheFormerComputation)
{
    using curriculumtest::Scope;
    const QString one = QStringLiteral("00014");
    const QStringList listed = {QStringLiteral("00003"), QStringLiteral("00011"), QStringLiteral("00029"), QStringLiteral("00034"),
                                QStringLiteral("00038")};
    for (const char *level : {"1", "2", "3"})
        for (const char *cut : {"1", "0"})
            for (const char *from : {"46", "16"})
                for (Scope scope : {Scope::All, Scope::One, Scope::Listed}) {
                    if (QLatin1String(level) != QLatin1String("1") && QLatin1String(from) == QLatin1String("16"))
                        continue;
                    GpaSettings s;
                    s.cutAv = QString::fromLatin1(cut);
                    s.calGpa16 = QString::fromLatin1(from);
                    CohortDb before(QString::fromLatin1(level)), after(QString::fromLatin1(level));
                    fillClass(before, 42);
                    fillClass(after, 42);
                    ASSERT_EQ(before.dump(QStringLiteral("Student")), after.dump(QStringLiteral("Student")));
                    curriculumtest::recomputeResultsBefore(before.db, before.c, scope, s, one, listed);
                    const GpaOutcome out = scope == Scope::All
                        ? recomputeResultsWith(after.db, after.c, kAllStudents, s)
                        : scope == Scope::One ? recomputeResultsWith(after.db, after.c, one, s)
                                              : recomputeResultsOf(after.db, after.c, listed, s);
                    ASSERT_TRUE(out) << out.error.toStdString();
                    const auto typed = [](CohortDb &t, const QString &table, const QString &columns) {
                        QString text;
                        for (const QVariantList &r : t.db.rows(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(columns, t.c.quoted(table))))
                            for (const QVariant &v : r)
                                text += v.toString() + QLatin1Char('|');
                        return text;
                    };
                    const QString context = QStringLiteral("level %1 cut %2 from %3 scope %4").arg(QLatin1String(level), QLatin1String(cut),
                                                                                          QLatin1String(from)).arg(int(scope));
                    EXPECT_EQ(before.dump(QStringLiteral("Student")), after.dump(QStringLiteral("Student"))) << context.toStdString();
                    EXPECT_EQ(before.dump(QStringLiteral("Edu_AB")), after.dump(QStringLiteral("Edu_AB"))) << context.toStdString();
                    // Types too: a total that became text or an integer that became real would read the same above.
                    const QString totals =
                        QStringLiteral("typeof(LeTGP), typeof(LETUNIT), typeof(LETGP80), typeof(LEGP)") +
                        (after.c.shellLevel().isPrimary()
                             ? QString()
                             : QStringLiteral(", typeof(LEAUNIT), typeof(LEBUNIT), typeof(LEAPASS), typeof(LEBPASS)"));
                    const QString areaTypes = QStringLiteral("typeof(GP), typeof(EDUNIT), typeof(SYT1), typeof(SYT2)");
                    EXPECT_EQ(typed(before, QStringLiteral("Student"), totals), typed(after, QStringLiteral("Student"), totals)) << context.toStdString();
                    EXPECT_EQ(typed(before, QStringLiteral("Edu_AB"), areaTypes), typed(after, QStringLiteral("Edu_AB"), areaTypes))
                        << context.toStdString();
                }
}

namespace {

// On top of fillClass, every kind of row whose sums the C++ computation must take as the SQL
// computation took them: grades the reader refuses ("5", "มผ", "-1", "1.7"), Thai digits, "ร"
// and "ท" with blanks around them, "ขส", a grade of blanks; scores of 0; units stored as text
// ("1,5", "abc", ""), negative units, level A's odd hours (36, 44, 52: no exact binary fraction
// of 40, so the last bit of a sum follows the order of its terms); a subject without a code (no
// learning area), one with a code "" and one with a DESCODE of blanks; areas of Thai and Latin
// codes side by side; a row of a student who is not in the class and one without a key; two
// student rows of one key; students numbered "7", "10" and none (the notes' order); a NULL
// leave-out flag; an area row without a code; codes, a grade and a status stored as blobs.
void addEdges(CohortDb &t, quint32 seed)
{
    QRandomGenerator rng(seed);
    const char *grades[] = {"5", "มผ", "-1", "1.7", "๓", "๒.๕", " ร ", " ท", "ขส", "  ", "0", "4", "2.5", "มส"};
    const QVariant unitsA[] = {36, 44, 52, 40, QStringLiteral("1,5"), QStringLiteral("abc"), QString(), -40, 0.5};
    const QVariant unitsB[] = {0.5, 1.5, QStringLiteral("1,5"), QStringLiteral("abc"), QString(), -1, 1.0 / 3, 2};
    const char *areas[] = {"ท", "ค", "I", "ส", "X"};
    const bool a = t.c.shellLevel().isPrimary();
    const QString stu = t.c.quoted(QStringLiteral("Student"));
    db::Transaction tx(t.db);
    t.addStudent(QStringLiteral("00002"), QStringLiteral("0001")); // a second row of student 2
    t.db.exec(QStringLiteral("UPDATE %1 SET LICENSE = CASE SCLINK WHEN '00004' THEN '7' WHEN '00005' THEN '10' "
                             "WHEN '00006' THEN NULL ELSE LICENSE END, CGPA0%2 = CASE SCLINK WHEN '00008' THEN NULL "
                             "ELSE CGPA0%2 END")
                  .arg(stu)
                  .arg(a ? 5 : 2));
    t.addArea(QStringLiteral("00004"), QString());
    QStringList tables;
    for (int g = 1; g <= (a ? 6 : 3); ++g)
        for (int term = a ? 0 : 1; term <= (a ? 0 : 2); ++term)
            tables << t.c.subjectSuffix(g, term, false);
    for (const QString &table : tables)
        for (int n = 1; n <= 10; ++n) {
            const QString key = n == 9 ? QStringLiteral("99999") : QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0'));
            for (int k = 0; k < 6; ++k) {
                const QVariant grade = QString::fromUtf8(grades[rng.bounded(int(std::size(grades)))]);
                const QVariant unit =
                    a ? unitsA[rng.bounded(int(std::size(unitsA)))] : unitsB[rng.bounded(int(std::size(unitsB)))];
                const int kind = int(rng.bounded(8));
                const QVariant code = kind == 0 ? QVariant()
                    : kind == 1                 ? QVariant(QString())
                                : QVariant(QString::fromUtf8(areas[rng.bounded(5)]) + QStringLiteral("2110%1").arg(k));
                const QVariant descode = kind == 2 ? QVariant(QStringLiteral("  ")) : QVariant();
                t.db.exec(QStringLiteral("INSERT INTO %1 (SCLINK, EDCODE, DEST, GP, EDUNIT, Status, DESCODE) VALUES "
                                         "(?, ?, ?, ?, ?, ?, ?)")
                              .arg(t.c.quoted(table)),
                          {n == 10 ? QVariant() : QVariant(key), code, QStringLiteral("วิชาที่ %1").arg(k), grade, unit,
                           rng.bounded(3) ? QStringLiteral("A") : QStringLiteral("B"), descode});
            }
        }
    // Values stored as blobs (what a careless import could leave): a code, a learning area and a grade.
    for (const QString &table : tables)
        t.db.exec(
            QStringLiteral(
                "INSERT INTO %1 (SCLINK, EDCODE, DESCODE, GP, EDUNIT, Status) VALUES "
                "('00003', ?, NULL, '3', 1, 'A'), ('00003', 'ท2', ?, '2', 2, 'A'), ('00003', 'ท3', NULL, ?, 1, ?)")
                .arg(t.c.quoted(table)),
            {QByteArray("\xe0\xb8\x84x"), QByteArray("I"), QByteArray("4"), QByteArray("A")});
    t.db.exec(QStringLiteral("INSERT INTO %1 (Status, SCLINK, EDCODE) VALUES ('AV', '00003', ?)")
                  .arg(t.c.quoted(QStringLiteral("Edu_AB"))),
              {QByteArray("I")});
    tx.commit();
}

// Every value and type stored in the student and learning-area rows, and every note.
QString results(CohortDb &t, const GpaOutcome &out)
{
    QString text = t.dump(QStringLiteral("Student")) + t.dump(QStringLiteral("Edu_AB"));
    const QString totals = t.c.shellLevel().isPrimary()
        ? QStringLiteral("typeof(LeTGP), typeof(LETUNIT), typeof(LETGP80), typeof(LEGP)")
        : QStringLiteral("typeof(LeTGP), typeof(LETUNIT), typeof(LETGP80), typeof(LEGP), typeof(LEAUNIT), "
                         "typeof(LEBUNIT), typeof(LEAPASS), typeof(LEBPASS)");
    for (const auto &[table, columns] :
         {std::pair{QStringLiteral("Student"), totals},
          std::pair{QStringLiteral("Edu_AB"),
                    QStringLiteral("typeof(GP), typeof(EDUNIT), typeof(SYT1), typeof(SYT2)")}})
        for (const QVariantList &r :
             t.db.rows(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(columns, t.c.quoted(table))))
            for (const QVariant &v : r)
                text += v.toString() + QLatin1Char('|');
    // The notes go by the student's number; one student's notes the SQL computation gave in the
    // order its plan met them, so they are compared as a set, their students as a sequence.
    QStringList notes = out.notes, whose;
    for (const QString &n : std::as_const(out.notes))
        whose << n.section(QStringLiteral(" ของ "), 1).section(QStringLiteral(" คือ "), 0, 0);
    notes.sort();
    return text + QLatin1Char('\n') + whose.join(QLatin1Char('\n')) + QLatin1Char('\n') +
        notes.join(QLatin1Char('\n')) + QLatin1Char('\n') + out.error;
}

} // namespace

// The computation that sums in C++ stores, value for value (to the last bit) and type for type,
// what the SQL computation stored, and tells the same refused grades in the same order: on a
// class with every kind of student and subject row, at each level, cut or rounded, for the
// whole class, one student and a list of students.
TEST(GradePoints, SumsInCppMatchTheSqlComputation)
{
    using curriculumtest::Scope;
    const QStringList listed = {QStringLiteral("00002"), QStringLiteral("00004"), QStringLiteral("00006"),
                                QStringLiteral("00011"), QStringLiteral("00029"), QStringLiteral("00038"),
                                QStringLiteral("77777")};
    int refusedNotes = 0;
    for (const char *level : {"1", "2", "3"})
        for (const char *cut : {"1", "0"})
            for (const char *from : {"46", "16"})
                for (Scope scope : {Scope::All, Scope::One, Scope::Listed})
                    for (const char *one : {"00002", "00006", "00019"}) {
                        if ((QLatin1String(level) != QLatin1String("1") &&
                             QLatin1String(from) == QLatin1String("16")) ||
                            (scope != Scope::One && QLatin1String(one) != QLatin1String("00002")))
                            continue;
                        GpaSettings s;
                        s.cutAv = QString::fromLatin1(cut);
                        s.calGpa16 = QString::fromLatin1(from);
                        CohortDb before(QString::fromLatin1(level)), after(QString::fromLatin1(level));
                        for (CohortDb *t : {&before, &after}) {
                            fillClass(*t, 42);
                            addEdges(*t, 7);
                        }
                        const QString key = QString::fromLatin1(one);
                        const GpaOutcome sql =
                            curriculumtest::recomputeResultsSql(before.db, before.c, scope, s, key, listed);
                        const GpaOutcome cpp = scope == Scope::All
                            ? recomputeResultsWith(after.db, after.c, kAllStudents, s)
                            : scope == Scope::One ? recomputeResultsWith(after.db, after.c, key, s)
                                                  : recomputeResultsOf(after.db, after.c, listed, s);
                        ASSERT_TRUE(sql) << sql.error.toStdString();
                        ASSERT_TRUE(cpp) << cpp.error.toStdString();
                        refusedNotes += int(cpp.notes.size());
                        EXPECT_EQ(results(before, sql).toStdString(), results(after, cpp).toStdString())
                            << "level " << level << " cut " << cut << " from " << from << " scope " << int(scope) << " "
                            << one;
                    }
    EXPECT_GT(refusedNotes, 20); // the class does hold refused grades
}

namespace {

// The table made again with its number columns of no declared type (a file made elsewhere):
// SQLite then stores a number there as it is given, an integer 6 apart from a real 6.0.
void dropNumberTypes(CohortDb &t, const QString &suffix)
{
    const QString table = t.c.quoted(suffix);
    QStringList columns;
    for (const QVariantList &c :
         t.db.rows(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), {table.mid(1).chopped(1)})) {
        const QString type = c.value(1).toString();
        columns << db::quoteIdent(c.value(0).toString()) +
                (type.startsWith(QLatin1String("decimal"), Qt::CaseInsensitive) ? QString() : QLatin1Char(' ') + type);
    }
    t.db.execScript(QStringLiteral("CREATE TABLE untyped (%1); INSERT INTO untyped SELECT * FROM %2; DROP TABLE %2; "
                                   "ALTER TABLE untyped RENAME TO %2")
                        .arg(columns.join(QStringLiteral(", ")), table));
}

// Results and grades changed after a run, the same way in every file: results of another value,
// the same value of another type (a blob; an integer for a whole real, which only an untyped
// column keeps apart), emptied ones, a changed share, a changed score part that only the final
// score takes (LETGP20) and changed grades.
void changeStoredResults(CohortDb &t)
{
    const QString areas = t.c.quoted(QStringLiteral("Edu_AB")), students = t.c.quoted(QStringLiteral("Student"));
    t.db.execScript(
        QStringLiteral(
            "UPDATE %1 SET GP = '9.99' WHERE rowid % 7 = 0; UPDATE %1 SET GP = CAST(GP AS BLOB) WHERE rowid % 7 = 1; "
            "UPDATE %1 SET EDUNIT = 'x' WHERE rowid % 7 = 2; UPDATE %1 SET SYT1 = NULL, SYT2 = SYT2 + 1 WHERE rowid % "
            "7 = 3; "
            "UPDATE %1 SET EDUNIT = CAST(EDUNIT AS INTEGER) WHERE rowid % 7 = 4 AND EDUNIT = CAST(EDUNIT AS INTEGER); "
            "UPDATE %1 SET SYT1 = CAST(SYT1 AS INTEGER) WHERE rowid % 7 = 5 AND SYT1 = CAST(SYT1 AS INTEGER); "
            "UPDATE %2 SET LeTGP = CAST(LeTGP AS BLOB) WHERE rowid % 5 = 0; "
            "UPDATE %2 SET LETUNIT = NULL, LEGP = 'abc' WHERE rowid % 5 = 1; "
            "UPDATE %2 SET LETUNIT = CAST(LETUNIT AS INTEGER) WHERE rowid % 5 = 2 AND LETUNIT = CAST(LETUNIT AS "
            "INTEGER); "
            "UPDATE %2 SET LETGP80 = CAST(LETGP80 AS INTEGER) WHERE rowid % 5 = 4 AND LETGP80 = CAST(LETGP80 AS "
            "INTEGER); "
            "UPDATE %2 SET LETPERCENT = 70 WHERE rowid % 5 = 3; UPDATE %2 SET LETGP20 = ifnull(LETGP20, 0) + 2.5 "
            "WHERE rowid % 5 = 4; UPDATE %3 SET GP = '4' WHERE rowid % 9 = 0")
            .arg(areas, students, t.c.quoted(t.firstCounted())));
}

} // namespace

// A run over results stored before (which leaves alone the rows that hold what it would write)
// stores, value for value and type for type, what the SQL computation (which writes every row)
// stores over the same results: after results and grades were changed in every way, at each
// level, for the whole class, one student and a list, in the program's tables and in tables
// whose number columns have no declared type. A run over its own results writes no row of the
// program's tables.
TEST(GradePoints, RunOverStoredResultsStoresWhatAFullWriteStores)
{
    using curriculumtest::Scope;
    const QStringList listed = {QStringLiteral("00002"), QStringLiteral("00004"), QStringLiteral("00011"),
                                QStringLiteral("00029")};
    const QString one = QStringLiteral("00002");
    for (const char *level : {"1", "2", "3"})
        for (const bool typed : {true, false})
            for (Scope scope : {Scope::All, Scope::One, Scope::Listed}) {
                GpaSettings s;
                CohortDb before(QString::fromLatin1(level)), after(QString::fromLatin1(level));
                for (CohortDb *t : {&before, &after}) {
                    fillClass(*t, 42);
                    addEdges(*t, 7);
                    if (!typed)
                        for (const char *table : {"Edu_AB", "Student"})
                            dropNumberTypes(*t, QString::fromLatin1(table));
                }
                const auto cpp = [&] {
                    return scope == Scope::All ? recomputeResultsWith(after.db, after.c, kAllStudents, s)
                        : scope == Scope::One  ? recomputeResultsWith(after.db, after.c, one, s)
                                               : recomputeResultsOf(after.db, after.c, listed, s);
                };
                const std::string context = std::string("level ") + level + (typed ? " typed" : " untyped") +
                    " scope " + std::to_string(int(scope));
                ASSERT_TRUE(curriculumtest::recomputeResultsSql(before.db, before.c, scope, s, one, listed)) << context;
                ASSERT_TRUE(cpp()) << context;
                changeStoredResults(before);
                changeStoredResults(after);
                const GpaOutcome sql = curriculumtest::recomputeResultsSql(before.db, before.c, scope, s, one, listed);
                const GpaOutcome again = cpp();
                ASSERT_TRUE(sql) << context;
                ASSERT_TRUE(again) << context;
                EXPECT_EQ(results(before, sql).toStdString(), results(after, again).toStdString()) << context;
                const qint64 written = after.db.totalChanges();
                const QString stored = results(after, again);
                ASSERT_TRUE(cpp()) << context;
                if (typed) { // untyped columns are always written: a number there is stored as given
                    EXPECT_EQ(after.db.totalChanges(), written) << context;
                }
                EXPECT_EQ(results(after, again).toStdString(), stored.toStdString()) << context;
            }
}
