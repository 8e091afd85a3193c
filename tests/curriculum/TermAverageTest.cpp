// Level C's five-term averages: area membership, letters as 0, exact cuts, flagged terms and
// the report rows.

#include "CohortFixture.h"
#include "curriculum/TermAverage.h"
#include <QLocale>
#include <gtest/gtest.h>

using namespace curriculum;
using curriculumtest::CohortDb;

namespace {
class TermAverage : public ::testing::Test {
protected:
    CohortDb t{QStringLiteral("3")};
    void subject(const char *table, const char *code, const char *gp, double unit, const char *descode = "", const char *who = "00001")
    {
        t.addSubject(QString::fromLatin1(table), QString::fromLatin1(who), QString::fromUtf8(code), QString::fromUtf8(gp), unit,
                     QStringLiteral("A"), QString::fromUtf8(descode));
    }
    double avg(const char *area, const QString &cutAv = QStringLiteral("1"))
    {
        GpaSums sums;
        return subjectAreaAverage(t.db, t.c, QStringLiteral("00001"), QString::fromUtf8(area), reportTermFlags(), sums, cutAv);
    }
};
} // namespace

TEST_F(TermAverage, LettersCountAsZeroAndAreasFollowDescode)
{
    subject("Edu_1A1", "ท31101", "ร", 1);
    subject("Edu_1A1", "ท31102", "4", 1);
    subject("Edu_1A2", "ส31101", "3", 1, "ว"); // counts for ว only
    subject("Edu_2A1", "X1", "4", 2);          // an area outside the nine letters
    subject("Edu_3A2", "ท33102", "0", 5);      // ม.6/2 never counts
    subject("Edu_3A1", "", "0", 5);            // no code: not counted
    EXPECT_DOUBLE_EQ(avg("ท"), 2.0);
    EXPECT_DOUBLE_EQ(avg("ว"), 3.0);
    EXPECT_DOUBLE_EQ(avg("ส"), 0.0);
    EXPECT_DOUBLE_EQ(avg(""), (0 + 4 + 3 + 8) / 5.0); // every subject of the flagged terms

    const QList<GpaxRow> rows = cohortGpaxRows(t.db, t.c, QString(), reportTermFlags(), QStringLiteral("1"));
    ASSERT_EQ(rows.size(), 0); // nobody enrolled yet
    t.addStudent(QStringLiteral("00001"));
    const GpaxRow r = cohortGpaxRows(t.db, t.c, QString(), reportTermFlags(), QStringLiteral("1")).value(0);
    EXPECT_DOUBLE_EQ(r.areas[0], 2.0);
    EXPECT_DOUBLE_EQ(r.areas[2], 3.0);
    EXPECT_DOUBLE_EQ(r.overall, 2.33); // (0 + 4 + 3) / 3: X1 is in no area
}

TEST_F(TermAverage, CutIsExactAndOnlyZeroLeavesItUncut)
{
    for (const char *g : {"2", "2", "2.5", "2.5", "2.5"})
        subject("Edu_1A1", "ค31101", g, 1);
    // (4 × 57 + 3 × 68) / 125 = 3.456: grades are as the grade reader reads them.
    subject("Edu_1A1", "อ31101", "4", 57);
    subject("Edu_1A1", "อ31102", "3", 68);
    const struct { const char *area, *cutAv; double expected; } cases[] = {
        {"ค", "1", 2.30}, {"ค", "Nil", 2.30}, {"อ", "1", 3.45}, {"อ", "2", 3.45}, {"อ", "0", 3.456}, {"อ", " 0", 3.45}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(avg(c.area, QString::fromLatin1(c.cutAv)), c.expected) << c.area << " " << c.cutAv;
    // Credits that sum to awkward binary fractions still cut exactly: (3×0.1 + 2×0.2) / 0.3.
    subject("Edu_2A1", "พ1", "3", 0.1);
    subject("Edu_2A1", "พ2", "2", 0.2);
    EXPECT_DOUBLE_EQ(avg("พ"), 2.33);
}

TEST_F(TermAverage, GradeTextsReadWithoutTheLocale)
{
    const QLocale old;
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_DOUBLE_EQ(gradeValue(QStringLiteral("3.5")), 3.5);
    EXPECT_DOUBLE_EQ(gradeValue(QStringLiteral(" 4 ")), 4);
    EXPECT_DOUBLE_EQ(gradeValue(QStringLiteral("ร")), 0);
    EXPECT_DOUBLE_EQ(gradeValue(QString()), 0);
    QLocale::setDefault(old);
}

TEST_F(TermAverage, ReportRowsOfEnrolledStudentsByLicense)
{
    t.addStudent(QStringLiteral("00001"));
    t.addStudent(QStringLiteral("00002"));
    t.addStudent(QStringLiteral("00003"), QStringLiteral("0001"), QStringLiteral("จบการศึกษา"));
    t.set(QStringLiteral("Student"), QStringLiteral("LICENSE = CASE SCLINK WHEN '00001' THEN '9' ELSE '10' END, SNAME = 'นาย', "
                                                    "FNAME = 'ก', LNAME = 'ข', DEST = CASE SCLINK WHEN '00002' THEN 'วิทย์' ELSE 'ศิลป์' END"));
    const QList<GpaxRow> all = cohortGpaxRows(t.db, t.c, QString(), reportTermFlags(), QStringLiteral("1"));
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].sclink, QStringLiteral("00002")); // "10" before "9" as text
    EXPECT_EQ(all[0].fullName, QStringLiteral("นายก  ข"));
    EXPECT_DOUBLE_EQ(all[1].overall, 0);
    EXPECT_EQ(cohortGpaxRows(t.db, t.c, QStringLiteral("ศิลป์"), reportTermFlags(), QStringLiteral("1")).size(), 1);
    EXPECT_TRUE(cohortGpaxRows(t.db, {school::Level::C(), QStringLiteral("2400")}, QString(), reportTermFlags(),
                               QStringLiteral("1"))
                    .isEmpty());
}

// The report's plan filter finds a student's plan by its name as read on both sides: a name
// stored before names were read keeps the zero-width space or no-break space pasted with it.
TEST_F(TermAverage, ReportRowsOfAPlanFindItsNameAsRead)
{
    const struct {
        const char *sclink, *plan;
    } students[] = {
        {"00001", "ศิลป์\u200Bภาษา"}, {"00002", "ศิลป์ภาษา\u00A0"}, {"00003", "ศิลป์ภาษา"}, {"00004", "ศิลป์คำนวณ"}};
    for (const auto &s : students) {
        t.addStudent(QString::fromLatin1(s.sclink));
        t.set(QStringLiteral("Student"), QStringLiteral("DEST = ? WHERE SCLINK = ?"),
              {QString::fromUtf8(s.plan), QString::fromLatin1(s.sclink)});
    }
    for (const char *asked : {"ศิลป์ภาษา", "ศิลป์\u200Bภาษา", "\u00A0ศิลป์ภาษา"}) {
        SCOPED_TRACE(asked);
        QStringList found;
        for (const GpaxRow &r :
             cohortGpaxRows(t.db, t.c, QString::fromUtf8(asked), reportTermFlags(), QStringLiteral("1")))
            found << r.sclink;
        found.sort();
        EXPECT_EQ(found, (QStringList{QStringLiteral("00001"), QStringLiteral("00002"), QStringLiteral("00003")}));
    }
}
