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

// Values kept as pasted text from before their readers existed (a no-break space, a zero-width
// space or a byte-order mark around them, Thai digits): a sex counts in its column, as typed
// plainly; the students are ordered by the numbers their readers read, and staged as stored.
TEST(Pp3Staging, ValuesKeptAsPastedTextAreCountedAndOrderedAsTheirReadersReadThem)
{
    FormsCohort c(school::Level::C());
    const QString nbsp(QChar(0x00A0)), zwsp(QChar(0x200B)), bom(QChar(0xFEFF));
    const struct {
        const char *name;
        QString license, sex, book, bill;
    } students[] = {
        {"a", QStringLiteral("10"), QStringLiteral("ชาย"), QStringLiteral("๒"), QStringLiteral("000004")},
        {"b", QStringLiteral("๙"), nbsp + QStringLiteral("ชาย"), QStringLiteral("10"), QStringLiteral("000001")},
        {"c", QStringLiteral("8") + nbsp, QStringLiteral("หญิง") + zwsp, QStringLiteral("2"), QStringLiteral("000002")},
        {"d", zwsp + QStringLiteral("11"), bom + QStringLiteral("หญิง"), QStringLiteral("๒"), QStringLiteral("๐๐๐๐๐๓")},
    };
    for (const auto &s : students)
        c.addStudent(QStringLiteral("0000") + QLatin1String(s.name), QLatin1String(s.name),
                     {{"LICENSE", s.license}, {"SEX", s.sex}, {"NOBOOK", s.book}, {"NOBILL", s.bill}});
    const Pp3Counts n = stagePp3Students(c.db(), c.level, c.year, pp3OrderText(Pp3ByStudentNumber, {}));
    EXPECT_EQ(n.boys, 2);
    EXPECT_EQ(n.girls, 2);
    EXPECT_EQ(n.all, 4);
    EXPECT_EQ(c.column(FrxStudent, "FNAME"), (QStringList{"c", "b", "a", "d"}));
    EXPECT_EQ(c.column(FrxStudent, "LICENSE"),
              (QStringList{QStringLiteral("8") + nbsp, QStringLiteral("๙"), QStringLiteral("10"),
                           zwsp + QStringLiteral("11")}));

    clearWorkTables(c.db());
    stagePp3Students(c.db(), c.level, c.year, pp3OrderText(Pp3ByPp1Number, {}));
    EXPECT_EQ(c.column(FrxStudent, "FNAME"), (QStringList{"c", "d", "a", "b"}));
    // The copies the order was read from are gone: the stored table is read again.
    EXPECT_EQ(
        c.db().scalar(QStringLiteral("SELECT count(*) FROM sqlite_temp_master WHERE name = ?"), {c.table("Student")}),
        0);
}
