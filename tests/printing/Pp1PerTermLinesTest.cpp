// The transcript lines of levels B and C, whose grades keep one table per term: year and term
// headings, skipped class-terms, missing grades, column markers per layout and student, and the
// texts and formats of subject and activity lines.
#include "Pp1Fixture.h"
#include "printing/Pp1WorkTables.h"

#include <gtest/gtest.h>

using namespace printing;
using printingtest::Pp1Cohort;

namespace {

// The tests write subject, activity and area rows with their settings into a fresh cohort, then
// call stageStudents and buildLineTables in that order and read the work tables back by rowid,
// which is the order the lines were written in. Subjects are checked in FrxGP, activities in
// FrxGPExp and learning areas in FrxGPT. Two helpers reduce a student's lines to short lists: one
// gives the headings with style and column marker, the other only the classes that start a new
// column. Expected headings are put together from the constants here.
const QString Y1 = QStringLiteral("ปีการศึกษา 2565"), Y2 = QStringLiteral("ปีการศึกษา 2566"), Y3 = QStringLiteral("ปีการศึกษา 2567");
// Term headings have one fixed form, style BB with an empty marker, so the constants include both.
// Year headings vary, so each case adds its own class name and "|B|" or "|B|L".
const QString T1 = QStringLiteral("ภาคเรียนที่ 1|BB|"), T2 = QStringLiteral("ภาคเรียนที่ 2|BB|");

// "text|style|marker" of the heading lines of a student in a line table, and the number of its
// other lines.
QStringList headings(Pp1Cohort &c, const QString &table, const QString &sclink, int *others = nullptr)
{
    QStringList out;
    int n = 0;
    for (const QVariantList &r :
         c.db().rows(QStringLiteral("SELECT Col00, Col40, Col50 FROM %1 WHERE SCLINK = ? ORDER BY rowid").arg(table), {sclink})) {
        // Col40 holds the style, and only headings have one. A NULL reads as an empty string here,
        // so subject and activity lines are counted whether the column is NULL or ''.
        if (r[1].toString().isEmpty())
            ++n;
        else
            out << r[0].toString() + "|" + r[1].toString() + "|" + r[2].toString();
    }
    if (others)
        *others = n;
    return out;
}

// The classes whose year heading starts a new column.
QStringList termBreaks(Pp1Cohort &c, const QString &table, const QString &sclink)
{
    QStringList out;
    // Col40 = 'B' keeps year headings and leaves out the BB of terms; Col50 = 'L' keeps those that
    // start a column. Col18 gives the class, such as ม.2.
    for (const QVariantList &r : c.db().rows(
             QStringLiteral("SELECT Col18 FROM %1 WHERE SCLINK = ? AND Col40 = 'B' AND Col50 = 'L' ORDER BY rowid").arg(table), {sclink}))
        out << r[0].toString();
    return out;
}

} // namespace

TEST(Pp1PerTermLines, YearAndTermHeadings)
{
    struct Case {
        const char *what;
        const school::Level &level;
        bool displayClass;
        QStringList years;
        // The flag number is (grade - 1) * 2 + term: 3 is grade 2 term 1, and 2 and 6 are the
        // second terms of grades 1 and 3.
        QList<int> skipped;          // PGPA01 … PGPA06 set
        QStringList front, back;     // heading lines
        // addGrade writes three subjects and one activity a term, so these are 3 and 1 times the
        // terms printed. Five terms give 15 and 5.
        int frontSubjects, backActivities;
    };
    const QString c4 = QStringLiteral(" ชั้นมัธยมศึกษาปีที่ 4"), c5 = QStringLiteral(" ชั้นมัธยมศึกษาปีที่ 5"),
                  c6 = QStringLiteral(" ชั้นมัธยมศึกษาปีที่ 6"), c1 = QStringLiteral(" ชั้นมัธยมศึกษาปีที่ 1"),
                  c2 = QStringLiteral(" ชั้นมัธยมศึกษาปีที่ 2"), c3 = QStringLiteral(" ชั้นมัธยมศึกษาปีที่ 3");
    // A year heading stays while one of its terms is printed and goes when both are skipped. In
    // the last case grade 1 disappears, so grade 2 becomes the first heading and loses its L
    // marker.
    const Case cases[] = {
        {"B, no third year, years only", school::Level::B(), false, {"2565", "2566", ""}, {},
         {Y1 + "|B|", T1, T2, Y2 + "|B|L", T1, T2}, {Y1 + "|B|", T1, T2, Y2 + "|B|L", T1, T2}, 12, 4},
        {"C, class named, grade 2 term 1 skipped", school::Level::C(), true, {"2565", "2566", "2567"}, {3},
         {Y1 + c4 + "|B|", T1, T2, Y2 + c5 + "|B|L", T2, Y3 + c6 + "|B|L", T1, T2},
         {Y1 + c4 + "|B|", T1, T2, Y2 + c5 + "|B|L", T2, Y3 + c6 + "|B|L", T1, T2}, 15, 5},
        {"B, class named, second terms of grades 1 and 3 skipped", school::Level::B(), true, {"2565", "2566", "2567"}, {2, 6},
         {Y1 + c1 + "|B|", T1, Y2 + c2 + "|B|L", T1, T2, Y3 + c3 + "|B|L", T1},
         {Y1 + c1 + "|B|", T1, Y2 + c2 + "|B|L", T1, T2, Y3 + c3 + "|B|L", T1}, 12, 4},
        {"C, every term of grade 1 skipped", school::Level::C(), false, {"2565", "2566", ""}, {1, 2},
         {Y2 + "|B|", T1, T2}, {Y2 + "|B|", T1, T2}, 6, 2},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        Pp1Cohort c(k.level);
        const qint64 id = c.addStudent("00001", "ก", k.years);
        // All three grades get rows even where the year is empty, so a missing grade in the result
        // comes from the empty year and not from a lack of rows.
        for (int g = 1; g <= 3; ++g)
            c.addGrade(g, "00001");
        // The update has no WHERE clause because the cohort holds this one student.
        for (int flag : k.skipped)
            c.db().exec(QStringLiteral("UPDATE %1 SET PGPA0%2 = 1").arg(db::quoteIdent(c.table("Student"))).arg(flag));
        for (const char *zone : {"A", "B"})
            c.set(k.level.settingsZone(QLatin1String(zone)), "DisplayClass", k.displayClass ? "True" : "False");
        stageStudents(c.db(), c.level, c.year, {id});
        buildLineTables(c.db(), c.level, c.year, BuildMode::PP1);
        int subjects = 0, activities = 0;
        // A student's first heading never starts a column; the markers per layout are checked
        // below.
        QStringList front = headings(c, FrxGP, "00001", &subjects), back = headings(c, FrxGPExp, "00001", &activities);
        EXPECT_EQ(front, k.front);
        EXPECT_EQ(back, k.back);
        EXPECT_EQ(subjects, k.frontSubjects);
        EXPECT_EQ(activities, k.backActivities);
    }
}

TEST(Pp1PerTermLines, TermCaptionsComeFromTheRecordWindowOnTheFrontOnly)
{
    Pp1Cohort c(school::Level::C());
    // Only the first year is filled, so each table should hold exactly one year heading and two
    // term headings.
    const qint64 id = c.addStudent("00001", "ก", {"2565", "", ""});
    c.addGrade(1, "00001");
    // The spaces around this caption are deliberate: the expected heading has them trimmed.
    // Panel10 names the first term and Panel5 the second, and the second also appears on the
    // activity side.
    c.set("SetFrom_3_2567", "Panel10", "  ภาคเรียนแรก ");
    c.set("SetFrom_3_2567", "Panel5", "ภาคเรียนหลัง");
    stageStudents(c.db(), c.level, c.year, {id});
    buildLineTables(c.db(), c.level, c.year, BuildMode::PP1);
    EXPECT_EQ(headings(c, FrxGP, "00001"), (QStringList{Y1 + "|B|", "ภาคเรียนแรก|BB|", "ภาคเรียนหลัง|BB|"}));
    // Activities: the first term always reads "ภาคเรียนที่ 1".
    EXPECT_EQ(headings(c, FrxGPExp, "00001"), (QStringList{Y1 + "|B|", T1, "ภาคเรียนหลัง|BB|"}));
}

TEST(Pp1PerTermLines, ColumnMarkersPerLayoutRestartForEveryStudent)
{
    struct Case {
        const school::Level &level;
        int typeColum;
        // Layouts 0 and 1 break before the second and third grades, layout 2 before the third
        // alone. The first grade is never listed, as a student's first heading starts no column.
        QStringList front; // classes starting a new column, the same for each student
    } const cases[] = {
        {school::Level::B(), 0, {"ม.2", "ม.3"}}, // written; the template reads them only for 1 and 2
        {school::Level::B(), 1, {"ม.2", "ม.3"}},
        {school::Level::C(), 1, {"ม.5", "ม.6"}},
        {school::Level::B(), 2, {"ม.3"}},
        {school::Level::C(), 2, {"ม.6"}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.level.code().toStdString() + " TypeColum " + std::to_string(k.typeColum));
        // The run with two students shows that the column state restarts: if it carried over, the
        // second student's first year heading could be marked and ม.1 or ม.4 would join the list.
        for (int students : {1, 2}) {
            Pp1Cohort c(k.level);
            QList<qint64> ids;
            for (int s = 1; s <= students; ++s) {
                const QString sclink = QStringLiteral("0000%1").arg(s);
                ids << c.addStudent(sclink, "ก", {"2565", "2566", "2567"});
                for (int g = 1; g <= 3; ++g)
                    c.addGrade(g, sclink);
            }
            // The layout is set in both zones because the subject and the activity tables are both
            // checked against the same list.
            c.set(k.level.settingsZone("A"), "TypeColum", QString::number(k.typeColum));
            c.set(k.level.settingsZone("B"), "TypeColum", QString::number(k.typeColum));
            stageStudents(c.db(), c.level, c.year, ids);
            buildLineTables(c.db(), c.level, c.year, BuildMode::PP1);
            for (int s = 1; s <= students; ++s) {
                const QString sclink = QStringLiteral("0000%1").arg(s);
                EXPECT_EQ(termBreaks(c, FrxGP, sclink), k.front) << "student " << s;
                EXPECT_EQ(termBreaks(c, FrxGPExp, sclink), k.front) << "student " << s;
                // Only year headings carry markers.
                EXPECT_EQ(c.db().scalar(QStringLiteral("SELECT COUNT(*) FROM FrxGP WHERE SCLINK = ? AND Col50 = 'L' AND Col40 <> 'B'"),
                                       {sclink}).toInt(),
                          0);
            }
        }
    }
}

TEST(Pp1PerTermLines, SubjectAndActivityLineTexts)
{
    Pp1Cohort c(school::Level::B());
    const qint64 id = c.addStudent("00001", "ก", {"2565", "", ""});
    struct Row {
        bool activity;
        const char *code, *name;
        // Subject credits keep at least one decimal (1 gives "1.0", 1.25 stays "1.25"), while
        // activity credits print whole (20 gives "20"). Zero prints as empty text for both.
        double credits;
        const char *grade;
        const char *text, *creditText;
        // Null where the grade is no number, such as ร or ผ; a grade of "0" must still give 0.0.
        QVariant gradeNumber;
    } const rows[] = {
        {false, "ท21101-2", "ภาษาไทย", 1.5, "3.5", "ท21101 ภาษาไทย", "1.5", 3.5},
        {false, "ค21101", "คณิตศาสตร์", 1, "ร", "ค21101 คณิตศาสตร์", "1.0", QVariant()},
        {false, "ว21101", "วิทยาศาสตร์", 0, "0", "ว21101 วิทยาศาสตร์", "", 0.0},
        {false, "ส21101", "สังคมศึกษา", 1.25, "4", "ส21101 สังคมศึกษา", "1.25", 4.0},
        {true, "ก21901-1", "แนะแนว", 20, "ผ", "ก21901 แนะแนว", "20", QVariant()},
        {true, "ก21902", "ชุมนุม", 1, "ผ", "ก21902 ชุมนุม", "1", QVariant()},
        {true, "ก21903", "ลูกเสือ", 0, "มผ", "ก21903 ลูกเสือ", "", QVariant()},
    };
    // The sort number rises through the whole list, and the subjects stand before the activities,
    // so the lines read back match rows[] by index.
    int sort = 0;
    for (const Row &r : rows)
        c.addTermSubject(1, 1, r.activity, "00001", r.code, r.name, r.credits, r.grade, ++sort);
    stageStudents(c.db(), c.level, c.year, {id});
    buildLineTables(c.db(), c.level, c.year, BuildMode::PP1);
    QList<QVariantList> got =
        c.db().rows("SELECT Col00, Col10, Col20, Edu04, EDCODE FROM FrxGP WHERE Col40 IS NULL OR Col40 = '' ORDER BY rowid");
    // Activity lines are appended after the subject lines, the same order as in rows[].
    got << c.db().rows("SELECT Col00, Col10, Col20, Edu04, EDCODE FROM FrxGPExp WHERE Col40 IS NULL OR Col40 = '' ORDER BY rowid");
    ASSERT_EQ(got.size(), int(std::size(rows)));
    for (int i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(rows[i].code);
        EXPECT_EQ(got[i][0].toString(), QString::fromUtf8(rows[i].text));
        EXPECT_EQ(got[i][1].toString(), QString::fromUtf8(rows[i].creditText));
        EXPECT_EQ(got[i][2].toString(), QString::fromUtf8(rows[i].grade));
        // Null is compared first, because a null variant converts to 0.0 and would look the same
        // as the real grade 0.
        EXPECT_EQ(got[i][3].isNull(), rows[i].gradeNumber.isNull());
        if (!rows[i].gradeNumber.isNull()) {
            EXPECT_DOUBLE_EQ(got[i][3].toDouble(), rows[i].gradeNumber.toDouble());
        }
        // The printed text drops the suffix after the dash ("ท21101-2" prints as "ท21101"), but
        // EDCODE keeps the full code.
        EXPECT_EQ(got[i][4].toString(), QString::fromUtf8(rows[i].code)); // the source row travels whole
    }
}

TEST(Pp1PerTermLines, LearningAreasFollowEachStudent)
{
    Pp1Cohort c(school::Level::C());
    const qint64 a = c.addStudent("00001", "ก", {"2565", "2566", "2567"});
    const qint64 b = c.addStudent("00002", "ข", {"2565", "2566", "2567"});
    c.addArea("00002", "61", "ภาษาไทย", 6, "3.5", 1);
    c.addArea("00001", "62", "คณิตศาสตร์", 0, "", 1);
    // Student 00002 is staged first, against both number and id order, and both areas have sort 1.
    // The expected rows follow the staging order.
    stageStudents(c.db(), c.level, c.year, {b, a});
    buildLineTables(c.db(), c.level, c.year, BuildMode::PP1);
    const QList<QVariantList> rows = c.db().rows("SELECT SCLINK, Col00, Col10, Col20 FROM FrxGPT ORDER BY rowid");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], (QVariantList{"00002", "ภาษาไทย", "6.0", "3.5"}));
    // Zero credits and an empty grade print as dashes in the learning areas, unlike the subject
    // lines, where zero credits leave the text empty.
    EXPECT_EQ(rows[1], (QVariantList{"00001", "คณิตศาสตร์", "-", "-"}));
}
