// Staging of the graduates list: which students, in which order, their counts by sex and the
// blank rows that fill the last sheet.
#include "FormsFixture.h"
#include "printing/Pp1WorkTables.h"
#include "printing/Pp3Staging.h"

#include <gtest/gtest.h>

using namespace printing;
using printingtest::FormsCohort;

TEST(Pp3Staging, PaddingFillsWholeSheets)
{
    const struct {
        int students, rows;
    } cases[] = {{0, 0}, {1, 24}, {23, 24}, {24, 24}, {25, 48}, {48, 48}};
    for (const auto &c : cases)
        EXPECT_EQ(c.students + pp3Padding(c.students), c.rows) << c.students;

    FormsCohort co;
    appendBlankStudents(co.db(), 3);
    EXPECT_EQ(co.column(FrxStudent, "coalesce(SCLINK, '') || coalesce(FNAME, '')"), (QStringList{"", "", ""}));
}

TEST(Pp3Staging, OnlyEnrolledStudentsAreListedAndCountedBySex)
{
    for (const school::Level *lv : school::Level::all()) {
        FormsCohort c(*lv);
        c.addStudent("00001", "ก");
        c.addStudent("00002", "ข", {{"SEX", QStringLiteral("หญิง")}});
        c.addStudent("00003", "ค", {{"SEX", QString()}});
        c.addStudent("00004", "ง", {{"SEX", QStringLiteral("หญิง")}, {"ROOM01", "2"}});
        for (const char *other : {"จบการศึกษา", "ออกก่อน", "ยังไม่จบ", "ซ้ำชั้น", "นักเรียน "})
            c.addStudent("0009" + QString::number(c.column(c.table("Student"), "SCLINK").size()), "x",
                         {{"STATUS", QString::fromUtf8(other)}});
        const Pp3Counts n = stagePp3Students(c.db(), c.level, c.year, QString());
        EXPECT_EQ(n.boys, 1) << qPrintable(lv->code());
        EXPECT_EQ(n.girls, 2);
        EXPECT_EQ(n.all, 4);
        EXPECT_EQ(c.column(FrxStudent, "SCLINK"), (QStringList{"00001", "00002", "00003", "00004"}));
    }
}

TEST(Pp3Staging, EachSortOrderOrdersNumbersByLengthThenText)
{
    FormsCohort c(school::Level::C());
    // student number, PP1 book and number, identity number
    c.addStudent("00001", "a", {{"LICENSE", "10"}, {"NOBOOK", "2"}, {"NOBILL", "000010"}, {"IDCODE", "300"}});
    c.addStudent("00002", "b", {{"LICENSE", "9"}, {"NOBOOK", "10"}, {"NOBILL", "000001"}, {"IDCODE", "1000"}});
    c.addStudent("00003", "c", {{"LICENSE", "100"}, {"NOBOOK", "2"}, {"NOBILL", "000002"}, {"IDCODE", "99"}});
    const struct {
        int result;
        QString listOrder;
        QStringList names;
    } cases[] = {
        {Pp3ByStudentNumber, {}, {"b", "a", "c"}},
        {Pp3ByPp1Number, {}, {"c", "a", "b"}},
        {Pp3ByIdCode, {}, {"c", "a", "b"}},
        {Pp3AsListed, "FNAME DESC", {"c", "b", "a"}},
        {Pp3AsListed, {}, {"b", "a", "c"}},     // no stored order: the student number
        {0, "FNAME DESC", {"b", "a", "c"}},     // the dialog closed otherwise
    };
    for (const auto &k : cases) {
        clearWorkTables(c.db());
        stagePp3Students(c.db(), c.level, c.year, pp3OrderText(k.result, k.listOrder));
        EXPECT_EQ(c.column(FrxStudent, "FNAME"), k.names) << k.result;
    }
}

TEST(Pp3Staging, FinishFilterAndMissingTable)
{
    FormsCohort c;
    c.addStudent("00001", "a", {{"FINISH", "31 มีนาคม 2567"}});
    c.addStudent("00002", "b", {{"FINISH", "it's"}});
    EXPECT_EQ(stagePp3Students(c.db(), c.level, c.year, {}, QStringLiteral(" it's ")).all, 1);
    EXPECT_EQ(c.column(FrxStudent, "FNAME"), QStringList{"b"});
    EXPECT_THROW(stagePp3Students(c.db(), c.level, "2500", {}), db::Error);
    EXPECT_EQ(c.column(FrxStudent, "FNAME"), QStringList{"b"});
}
