// The shared steps of the column-mapping imports: loading, proposals, the student-number column
// and the look-up of students.

#include "ExchangeCohort.h"
#include "exchange/ColumnMapping.h"
#include "formats/ReadError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace exchange;
using exchangetest::grid;
using exchangetest::writeXlsx;

TEST(ColumnMapping, PlainProposalComparesTrimmedTextsExactly)
{
    formats::StringGrid g = grid({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")},
                        {QStringLiteral("เลขประจำตัวนักเรียน"), QStringLiteral("  ท11101 "), QStringLiteral("th101"),
                         QStringLiteral("หมายเหตุ")},
                        {});
    proposeTargets(g, {kStudentNumberTarget, QStringLiteral("ท11101"), QStringLiteral("TH101")});
    EXPECT_EQ(g.cell(1, 0), kStudentNumberTarget);
    EXPECT_EQ(g.cell(2, 0), QStringLiteral("ท11101")); // blanks around the heading do not matter
    EXPECT_EQ(g.cell(3, 0), QStringLiteral("C"));      // letter case does: the reader's letter stays
    EXPECT_EQ(g.cell(4, 0), QStringLiteral("D"));
}

TEST(ColumnMapping, SchoolMisHeadings)
{
    formats::StringGrid g = grid({}, {QStringLiteral("ลำดับ"), QStringLiteral(" รหัสนักเรียน"), QStringLiteral("ท11101 ภาษาไทย 1"),
                             QStringLiteral("ค11101"), QStringLiteral("ว99999 วิทย์")},
                        {{QStringLiteral("1"), QStringLiteral("'01234"), QStringLiteral("80")},
                         {QStringLiteral("2"), QStringLiteral("1235"), QStringLiteral("70")},
                         {QStringLiteral("3"), QStringLiteral("a'b'777"), QStringLiteral("60")}});
    proposeMisTargets(g, {kStudentNumberTarget, QStringLiteral("ท11101"), QStringLiteral("ค11101")});
    EXPECT_EQ(g.cell(2, 0), kStudentNumberTarget);
    EXPECT_EQ(g.cell(2, 2), QStringLiteral("01234"));
    EXPECT_EQ(g.cell(2, 3), QStringLiteral("1235"));
    EXPECT_EQ(g.cell(2, 4), QStringLiteral("777")); // up to the last apostrophe
    EXPECT_EQ(g.cell(3, 0), QStringLiteral("ท11101"));
    EXPECT_EQ(g.cell(4, 0), QString()); // a code alone, without a name, maps to nothing
    EXPECT_EQ(g.cell(5, 0), QString()); // a code not in the list
    EXPECT_EQ(g.cell(1, 2), QStringLiteral("1")); // other columns keep their cells
}

// Headings as a school's sheet gives them: typed with Thai digits (the digit row of a Thai
// keyboard), pasted from a web page with a zero-width or a no-break space inside, or with a tab.
// A heading names the code the code reader reads in it, in the plain proposal and in the School
// MIS headings alike; letter case still tells two codes apart.
TEST(ColumnMapping, HeadingsPastedOrTypedInThaiDigitsNameTheirCode)
{
    const QString zw = QStringLiteral("\u200B"), nb = QStringLiteral("\u00A0");
    const QStringList targets{kStudentNumberTarget, QStringLiteral("ท11101"), QStringLiteral("TH101"),
                              QStringLiteral("ป.1 ห้อง")};
    struct Case {
        QString heading;
        QString plain; // the plain proposal's target; empty: none
        QString mis;   // the School MIS headings' target; empty: none
    };
    const Case cases[] = {
        {QStringLiteral("ท๑๑๑๐๑"), QStringLiteral("ท11101"), {}},
        {QStringLiteral("ท11") + zw + QStringLiteral("101"), QStringLiteral("ท11101"), {}},
        {nb + QStringLiteral("ท11101") + nb, QStringLiteral("ท11101"), {}},
        {QStringLiteral("ท๑๑๑๐๑ ภาษาไทย"), {}, QStringLiteral("ท11101")},
        {QStringLiteral("ท11101") + nb + QStringLiteral("ภาษาไทย"), {}, QStringLiteral("ท11101")},
        {QStringLiteral("ท11") + zw + QStringLiteral("101 ภาษาไทย"), {}, QStringLiteral("ท11101")},
        {QStringLiteral("ท11101\tภาษาไทย"), {}, QStringLiteral("ท11101")},
        {QStringLiteral("เลขประจำตัว") + zw + QStringLiteral("นักเรียน"), kStudentNumberTarget, {}},
        {QStringLiteral("รหัส") + zw + QStringLiteral("นักเรียน"), {}, kStudentNumberTarget},
        {QStringLiteral("ป.๑ ห้อง"), QStringLiteral("ป.1 ห้อง"), {}},
        {QStringLiteral("ป.1") + nb + QStringLiteral("ห้อง"), QStringLiteral("ป.1 ห้อง"), {}},
        {QStringLiteral("th101"), {}, {}},
        {QStringLiteral("th๑๐๑ ไทย"), {}, {}},
        {QStringLiteral("ท11101 1"), {}, QStringLiteral("ท11101")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.heading.toStdString());
        formats::StringGrid plain = grid({}, {c.heading}, {{QStringLiteral("1")}});
        proposeTargets(plain, targets);
        EXPECT_EQ(plain.cell(1, 0), c.plain);
        formats::StringGrid mis = grid({}, {c.heading}, {{QStringLiteral("1")}});
        proposeMisTargets(mis, targets);
        EXPECT_EQ(mis.cell(1, 0), c.mis);
    }
}

TEST(ColumnMapping, StudentNumberColumnStatusAndChooserTexts)
{
    formats::StringGrid g = grid({QStringLiteral("x"), QStringLiteral(" เลขประจำตัวนักเรียน "), kStudentNumberTarget},
                        {QStringLiteral("ชื่อ"), QStringLiteral("เลขที่"), QStringLiteral("รหัส")}, {{}, {}, {}, {}, {}, {}});
    EXPECT_EQ(studentNumberColumn(g), 2); // the leftmost of the two
    EXPECT_EQ(cellStatusText(g, 3, 7), QStringLiteral("3/7/") + kStudentNumberTarget);
    EXPECT_EQ(chooserLabel(g, 1), QStringLiteral("ชื่อ ->>"));
    g.setCell(2, 0, QString());
    g.setCell(3, 0, QString());
    EXPECT_EQ(studentNumberColumn(g), -1);
}

TEST(ColumnMapping, StudentLookUp)
{
    exchangetest::CohortDb t("1");
    t.student(QStringLiteral("00001"), QStringLiteral("01234"));
    t.student(QStringLiteral("00002"), QStringLiteral("AB12"));
    t.student(QStringLiteral("00003"), QString()); // no number: found by nobody
    t.student(QStringLiteral("00004"), QStringLiteral("ab12"));
    const StudentIndex idx(t.db, t.c.table(QStringLiteral("Student")));
    // One key whatever form of the number: zeros, digit scripts, invisible blanks, "1234.0". "AB12"
    // and "ab12" are one number written twice: it finds neither student and is shared.
    struct Case {
        const char *number;
        const char *sclink; // nullptr: nobody
        bool shared;
    } cases[] = {
        {"01234", "00001", false},  {"1234", "00001", false},       {"001234", "00001", false},
        {"๑๒๓๔", "00001", false},   {"１２３４.0", "00001", false}, {"\u00A01234\u200B", "00001", false},
        {"ab12", nullptr, true},    {"AB12", nullptr, true},        {"", nullptr, false},
        {"\u200B", nullptr, false}, {"9999", nullptr, false},       {"1234.5", nullptr, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number);
        const auto s = idx.find(QString::fromUtf8(c.number));
        ASSERT_EQ(s.has_value(), c.sclink != nullptr);
        if (s) {
            EXPECT_EQ(s->sclink, QString::fromUtf8(c.sclink));
        }
        EXPECT_EQ(idx.shared(QString::fromUtf8(c.number)), c.shared);
    }
}

// The kind of file is told by its extension in any letter case; a folder name does not count.
TEST(ColumnMapping, LoadsCsvAndWorkbooksByExtension)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("csvfiles")));
    const QString csv = dir.filePath(QStringLiteral("คะแนน.CSV"));
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\xEF\xBB\xBF" "เลขประจำตัวนักเรียน,ท11101\r\n01234,75\r\n");
    f.close();
    const QString xlsx = dir.filePath(QStringLiteral("csvfiles/คะแนน.xlsx"));
    writeXlsx(xlsx, {{QStringLiteral("เลขประจำตัวนักเรียน"), QStringLiteral("ท11101")}, {QStringLiteral("01234"), QStringLiteral("75")}});
    for (const QString &file : {csv, xlsx}) {
        SCOPED_TRACE(file.toStdString());
        formats::StringGrid g;
        loadImportFile(g, file);
        EXPECT_EQ(g.cell(1, 1), kStudentNumberTarget);
        EXPECT_EQ(g.cell(2, 2), QStringLiteral("75"));
    }
}

TEST(ColumnMapping, UnreadableFileIsAThaiErrorAndLeavesTheGrid)
{
    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("เสีย.xlsx"));
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a workbook");
    f.close();
    for (const QString &file : {bad, dir.filePath(QStringLiteral("ไม่มี.csv"))}) {
        formats::StringGrid g(2, 2);
        g.setCell(1, 1, QStringLiteral("เดิม"));
        try {
            loadImportFile(g, file);
            ADD_FAILURE() << "no error for " << file.toStdString();
        } catch (const formats::ReadError &e) {
            EXPECT_TRUE(e.message().contains(QFileInfo(file).fileName())) << e.message().toStdString();
        }
        EXPECT_EQ(g.cell(1, 1), QStringLiteral("เดิม"));
    }
}
