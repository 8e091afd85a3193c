// The CSV exports of a class: columns, rows and grade tables of the results and averages
// statements, the file written, and the name a chosen file gets.

#include "ExchangeCohort.h"
#include "formats/Spreadsheet.h"
#include "exchange/classio/ClassExports.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace exchange;
using exchangetest::CohortDb;

namespace {

// The file's lines, decoded as the writer wrote them (CP874).
QStringList lines(const QString &file)
{
    QFile f(file);
    // A file that was never written cannot be opened and gives an empty list, which is how
    // exportLines sees that an export wrote nothing.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // The text ends with a line break, so the split leaves one empty entry after the last row. It
    // is dropped so that the size of the list is the heading line plus the student rows.
    QStringList out = formats::decodeTextFile(f.readAll()).split(QStringLiteral("\r\n"));
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

// Takes the item from the cohort's own menu, so the tests export what the menu offers. With
// averages set, grade and term are ignored; grade 0 with term 0 finds the entry for every grade.
// When nothing matches, a default-constructed item comes back.
ClassExportItem item(const curriculum::Cohort &c, int grade, int term, bool averages = false)
{
    const ClassExportMenu m = classExportMenu(c);
    if (averages)
        return m.averages;
    for (const ClassExportItem &i : m.results)
        if (i.grade == grade && i.term == term)
            return i;
    return {};
}

QStringList exportLines(CohortDb &t, const QString &cls, const ClassExportItem &it, const QString &order = QStringLiteral("LICENSE"))
{
    // Each call gets a fresh folder that is deleted on return, so no file of an earlier export can
    // be read by mistake, and the lines must be read before the function ends.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("out.csv"));
    const int rows = exportStatementToCsv(t.db, classExportStatement(t.db, t.c, cls, it, order), file);
    const QStringList out = lines(file);
    // The returned row count and the file must agree: 0 rows goes with no lines at all, not even
    // the headings.
    EXPECT_EQ(rows == 0, out.isEmpty());
    return out;
}

} // namespace

TEST(ClassExports, LevelAResultsOfOneGrade)
{
    CohortDb t("1");
    // The numbers run against the SCLINK order: sorted by LICENSE, 00002 (number 1) comes before
    // 00001 (number 2). On this level the graduated student is listed, while 00003, who left
    // early, is not.
    t.student(QStringLiteral("00001"), QStringLiteral("2"));
    t.student(QStringLiteral("00002"), QStringLiteral("1"), QStringLiteral("จบการศึกษา"));
    t.student(QStringLiteral("00003"), QStringLiteral("3"), QStringLiteral("ออกก่อน"));
    // Adding 0 turns the SCLINK text into a number, so 00001 gets No 1 and 00002 gets No 2. The
    // export of grade 3 must take its ROOM and No from these columns.
    t.exec(QStringLiteral("UPDATE %1 SET Room03 = '2', No_03 = SCLINK + 0"), QStringLiteral("Student"));
    // Inserted first yet expected as the last column: the A subjects come before the B subjects,
    // and the last argument orders them within each kind.
    t.subject(QStringLiteral("ป.3"), {}, QStringLiteral("B"), QStringLiteral("ท13201"), 1);
    t.subject(QStringLiteral("ป.3"), {}, QStringLiteral("A"), QStringLiteral("ค13101"), 2);
    t.subject(QStringLiteral("ป.3"), {}, QStringLiteral("A"), QStringLiteral("ท13101"), 1);
    t.subject(QStringLiteral("ป.3"), {}, QStringLiteral("A"), QStringLiteral("ท13101"), 1); // twice: one column
    t.subject(QStringLiteral("ป.3"), {}, QStringLiteral("A"), QStringLiteral("ส'13101"), 3); // a quote in the code
    t.subject(QStringLiteral("ป.2"), {}, QStringLiteral("A"), QStringLiteral("ท12101"), 1);
    t.row(QStringLiteral("Edu_3A"), QStringLiteral("00001"), QStringLiteral("ท13101"), QStringLiteral("4"));
    // The grade is stored under the code with the quote, so the quote has to survive both in the
    // heading and in the matching of grades to columns.
    t.row(QStringLiteral("Edu_3A"), QStringLiteral("00002"), QStringLiteral("ส'13101"), QStringLiteral("3"));
    t.row(QStringLiteral("Edu_3A"), QStringLiteral("00001"), QStringLiteral("ท13201"), QStringLiteral("2.5"));

    const QStringList out = exportLines(t, QStringLiteral("ป.3"), item(t.c, 3, 0));
    ASSERT_EQ(out.size(), 3);
    EXPECT_EQ(out[0], QStringLiteral("SCLINK,เลขประจำตัวนักเรียน,หน้าชื่อ,ชื่อ,ชื่อสกุล,ROOM,No,ท13101,ค13101,ส'13101,ท13201"));
    // A subject without a grade is written as a single blank, not as an empty cell.
    EXPECT_EQ(out[1], QStringLiteral("00002,1, ,ก,ข,2,2, , ,3, "));
    EXPECT_EQ(out[2], QStringLiteral("00001,2, ,ก,ข,2,1,4, , ,2.5"));

    // From a kindergarten class: no room and number; every grade: a missing grade table gives
    // an empty column.
    t.db.exec(QStringLiteral("DROP TABLE %1").arg(t.t(QStringLiteral("Edu_2A"))));
    // The columns now run through the grades in order, so ท12101 of ป.2 stands before the ป.3
    // subjects. In the row of 00001 its cell is the blank before the 4.
    const QStringList all = exportLines(t, QStringLiteral("อ.2"), item(t.c, 0, 0));
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[0], QStringLiteral("SCLINK,เลขประจำตัวนักเรียน,หน้าชื่อ,ชื่อ,ชื่อสกุล,ท12101,ท13101,ค13101,ส'13101,ท13201"));
    EXPECT_EQ(all[2], QStringLiteral("00001,2, ,ก,ข, ,4, , ,2.5"));
}

// Levels B and C read the grade table of the grade and term; ม.5 term 2 is Edu_2A2.
TEST(ClassExports, LevelsBAndCReadTheTableOfGradeAndTerm)
{
    for (const char *level : {"2", "3"}) {
        SCOPED_TRACE(level);
        CohortDb t(level);
        t.student(QStringLiteral("00001"), QStringLiteral("1"));
        t.student(QStringLiteral("00002"), QStringLiteral("2"), QStringLiteral("จบการศึกษา")); // not listed on B and C
        const QString cls = t.c.classText(2);
        t.subject(cls, QStringLiteral("2"), QStringLiteral("A"), QStringLiteral("ว22102"));
        // A subject of term 1 in the same class, which must not become a column of the term 2
        // export.
        t.subject(cls, QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("ว22101"));
        t.row(QStringLiteral("Edu_2A2"), QStringLiteral("00001"), QStringLiteral("ว22102"), QStringLiteral("3.5"));
        // The same student and subject with another grade in the term 1 table: a 1 at the end of
        // the row instead of 3.5 would mean the wrong table was read.
        t.row(QStringLiteral("Edu_2A1"), QStringLiteral("00001"), QStringLiteral("ว22102"), QStringLiteral("1"));
        const QStringList out = exportLines(t, cls, item(t.c, 2, 2));
        ASSERT_EQ(out.size(), 2);
        EXPECT_EQ(out[0], QStringLiteral("SCLINK,เลขประจำตัวนักเรียน,หน้าชื่อ,ชื่อ,ชื่อสกุล,ROOM,No,ว22102"));
        EXPECT_TRUE(out[1].endsWith(QStringLiteral(",3.5"))) << out[1].toStdString();
    }
}

TEST(ClassExports, AveragesAreTheLevelsOwnLearningAreas)
{
    CohortDb t("2");
    t.student(QStringLiteral("00001"), QStringLiteral("1"));
    t.exec(QStringLiteral("UPDATE %1 SET LETGP = 3.25"), QStringLiteral("Student"));
    // The areas are inserted in reverse of their EduSort, so the expected headings show that
    // EduSort, not the order of insertion, arranges the columns.
    t.db.exec(QStringLiteral("INSERT INTO %1 (Status, EDCODE, DEST, EduSort) VALUES ('AV', 'ค', 'คณิตศาสตร์', 2), ('AV', 'ท', 'ภาษาไทย', 1)")
                  .arg(t.t(QStringLiteral("Edu_00"))));
    t.db.exec(QStringLiteral("INSERT INTO %1 (SCLINK, EDCODE, GP) VALUES ('00001', 'ท', '3.5'), ('00001', 'ค', '2')")
                  .arg(t.t(QStringLiteral("Edu_AB"))));
    const QStringList out = exportLines(t, QStringLiteral("ม.1"), item(t.c, 0, 0, true));
    ASSERT_EQ(out.size(), 2);
    EXPECT_EQ(out[0], QStringLiteral("SCLINK,เลขประจำตัวนักเรียน,หน้าชื่อ,ชื่อ,ชื่อสกุล,ROOM,No,เฉลี่ย,ภาษาไทย,คณิตศาสตร์"));
    // 3.25 is the student's LETGP under เฉลี่ย; 3.5 and 2 are the GP values matched by EDCODE to ท
    // and ค.
    EXPECT_TRUE(out[1].endsWith(QStringLiteral(",3.25,3.5,2"))) << out[1].toStdString();
}

// A class whose numbers, rooms and grades were kept as pasted text (Thai digits between invisible
// blanks, "4.00") from before their readers existed: the results file holds what the readers
// read, the same file as of the class kept in Arabic digits.
TEST(ClassExports, ValuesKeptAsPastedTextAreWrittenAsTheirReadersReadThem)
{
    // Builds the same class twice, differing only in how the values passed through v are written,
    // and returns the exported lines.
    const auto exported = [](bool pasted) {
        const auto v = [&](const char *text) {
            QString s = QString::fromUtf8(text);
            if (!pasted)
                return s;
            for (QChar &c : s)
                if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                    c = QChar(0x0E50 + (c.unicode() - '0'));
            return QChar(0x00A0) + s + QChar(0x200B);
        };
        CohortDb t("2");
        t.student(QStringLiteral("00001"), v("0012"));
        t.exec(QStringLiteral("UPDATE %1 SET Room01 = ?, No_01 = 7"), QStringLiteral("Student"), {v("2")});
        t.subject(QStringLiteral("ม.1"), QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("ว21101"), 1);
        t.subject(QStringLiteral("ม.1"), QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("ว21102"), 2);
        t.row(QStringLiteral("Edu_1A1"), QStringLiteral("00001"), QStringLiteral("ว21101"), v("3"));
        t.row(QStringLiteral("Edu_1A1"), QStringLiteral("00001"), QStringLiteral("ว21102"), QStringLiteral("4.00"));
        return exportLines(t, QStringLiteral("ม.1"), item(t.c, 1, 1));
    };
    const QStringList arabic = exported(false);
    EXPECT_EQ(exported(true), arabic);
    ASSERT_EQ(arabic.size(), 2);
    // Comparing the two exports alone would also pass if both were wrong in the same way, so one
    // row is spelled out. The student number keeps its leading zeros, while the grade "4.00"
    // becomes 4.
    EXPECT_EQ(arabic[1], QStringLiteral("00001,0012, ,ก,ข,2,7,3,4"));
}

TEST(ClassExports, NoStudentWritesNoFile)
{
    CohortDb t("1");
    // The only student left early, so the statement has a subject column but no row.
    t.student(QStringLiteral("00001"), QStringLiteral("1"), QStringLiteral("ออกก่อน"));
    t.subject(QStringLiteral("ป.1"), {}, QStringLiteral("A"), QStringLiteral("ท11101"));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("out.csv"));
    EXPECT_EQ(exportStatementToCsv(t.db, classExportStatement(t.db, t.c, QStringLiteral("ป.1"), item(t.c, 1, 0), {}), file), 0);
    EXPECT_FALSE(QFile::exists(file));
}

TEST(ClassExports, NamesOfFiles)
{
    const curriculum::Cohort a{school::Level::A(), QStringLiteral("2570")};
    const curriculum::Cohort b{school::Level::B(), QStringLiteral("2569")};
    const curriculum::Cohort c{school::Level::C(), QStringLiteral("2569")};
    const QString year = QStringLiteral("2567");
    // On level A the name starts with the cohort's own year, 2570, and the year passed in is not
    // used; on B and C below it is the passed year, 2567.
    EXPECT_EQ(exportFileName(a, year, item(a, 3, 0)), QStringLiteral("2570_ผลการเรียนสาระการเรียนรู้ชั้น_ป_3"));
    EXPECT_EQ(exportFileName(b, year, item(b, 1, 2)), QStringLiteral("2567_รายวิชาพื้นฐาน_รายวิชาเพิ่มเติม_ม_1_2"));
    // Grades count within the level, so grade 3 of level C is ม.6.
    EXPECT_EQ(exportFileName(c, year, item(c, 3, 1)), QStringLiteral("2567_รายวิชาพื้นฐาน_รายวิชาเพิ่มเติม_ม_6_1"));
    EXPECT_EQ(exportFileName(c, year, item(c, 0, 0, true)), QStringLiteral("2567_ผลการเรียนเฉลี่ยกลุ่มสาระการเรียนรู้_มัธยมศึกษาตอนปลาย"));
    EXPECT_EQ(particularsFileName(a, QStringLiteral("ชั้นประถมศึกษาปีที่ 3 ปีการศึกษา 2567")),
              QStringLiteral("2570_รายละเอียดของนักเรียน_ชั้นประถมศึกษาปีที่ 3 ปีการศึกษา 2567"));
    // Only the last extension counts. A .csv in any letter case stays, .xls and .xlsx are
    // replaced, and anything else gets .csv added, so "a.csv.bak" becomes "a.csv.bak.csv".
    for (const auto &[chosen, file] : {std::pair{"a", "a.csv"}, {"a.CSV", "a.CSV"}, {"a.txt", "a.txt.csv"}, {"a.csv.bak", "a.csv.bak.csv"},
                                           {"รายชื่อ.xlsx", "รายชื่อ.csv"}, {"a.XLS", "a.csv"}})
        EXPECT_EQ(csvFileFor(QLatin1String(chosen)), QLatin1String(file));
}
