// The registration system's family, subject and grade workbooks.
#include "formats/Spreadsheet.h"
#include "exchange/classio/RegisExports.h"
#include "ExchangeCohort.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct RegisExportTest : ::testing::Test {
    exchangetest::CohortDb a{"1", "2566"};
    void SetUp() override
    {
        a.db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS Std_Regis_Surname (Number, surcode, surname)"));
        a.db.exec(QStringLiteral("INSERT INTO Std_Regis_Surname (surcode, surname) VALUES ('001', 'นาย'), ('002', 'นาง')"));
        a.student(QStringLiteral("00001"), QStringLiteral("9"));
        a.student(QStringLiteral("00002"), QStringLiteral("10"));
        a.student(QStringLiteral("00003"), QStringLiteral("11"), QStringLiteral("ย้าย"));
        a.db.exec(QStringLiteral("UPDATE Y_2566_Std_1_Student SET IDCODE = '1' || SCLINK, FSNAME = 'นาย', FFNAME = 'พ่อ', MSNAME = 'แม่ครู', MFNAME = 'แม่'"));
        const auto subject = [&](const char *table, const char *sclink, const char *code, const char *name, int hours, const char *gp, const char *status, int sort) {
            a.db.exec(QStringLiteral("INSERT INTO %1 (SCLINK, EDCODE, DEST, DESCODE, EdUnit, SYT, GP, Status, EduSort) VALUES (?, ?, ?, 'ท', ?, 78.5, ?, ?, ?)")
                          .arg(a.t(QLatin1String(table))),
                      {QLatin1String(sclink), QString::fromUtf8(code), QString::fromUtf8(name), hours, QString::fromUtf8(gp), QLatin1String(status), sort});
        };
        for (const char *s : {"00001", "00002", "00003"}) {
            subject("Edu_1A", s, "ท11101", "ภาษาไทย", 200, "4", "A", 1);
            subject("Edu_2A", s, "ท11101", "ภาษาไทย", 200, "3", "A", 1);
            subject("Edu_3A", s, "ท11101", "ภาษาไทยใหม่", 200, "2", "A", 2);
            subject("Edu_3A", s, "ค13201", "คณิตเพิ่ม", 40, "1", "B", 1);
            subject("Edu_6A", s, "ท16101", "ภาษาไทย", 160, "4", "A", 1);
        }
    }
};

TEST_F(RegisExportTest, FamilySubjectAndGradeFilesReadBack)
{
    const exchange::RegisFile family = exchange::regisFamilyFile(a.db, a.c);
    ASSERT_EQ(family.rows.size(), 2); // current students only
    EXPECT_EQ(family.rows[0][0], QStringLiteral("100001"));
    EXPECT_EQ(family.rows[0][2], QStringLiteral("001"));
    EXPECT_EQ(family.rows[0][8], QString()); // a title not in the list
    EXPECT_EQ(family.rows[0][9], QStringLiteral("แม่"));

    const exchange::RegisFile subjects = exchange::regisSubjectFile(a.db, a.c, {});
    QStringList codes;
    for (const QStringList &r : subjects.rows)
        codes << r[0];
    // Two grades with one name share rank 1; another name of the code skips to 3.
    EXPECT_EQ(codes, (QStringList{"ค13201-661", "ท11101-661", "ท11101-663", "ท16101-661"}));
    EXPECT_EQ(subjects.rows[0][3], QStringLiteral("1.0"));   // 40 hours ÷ 40
    EXPECT_EQ(subjects.rows[0][4], QStringLiteral("40"));
    EXPECT_EQ(subjects.rows[0][7], QStringLiteral("รายวิชาเพิ่มเติม"));
    EXPECT_EQ(subjects.rows[1][8], QStringLiteral("กลุ่มวิชาภาษาไทย"));

    const exchange::RegisFile five = exchange::regisGradeFile(a.db, a.c, {}, 5);
    const exchange::RegisFile six = exchange::regisGradeFile(a.db, a.c, {}, 6);
    EXPECT_EQ(five.rows.size(), 8);
    EXPECT_EQ(six.rows.size(), 10);
    // Numbers as text: 10 before 9; within a year basic subjects before additional ones.
    EXPECT_EQ(six.rows[0][3], QStringLiteral("10"));
    EXPECT_EQ(six.rows.last()[3], QStringLiteral("9"));
    const QStringList firstRow{"2561", "2", "ท11101-661", "10", "78.5", "4"};
    EXPECT_EQ(six.rows[0], firstRow);
    EXPECT_EQ(six.rows[2][2], QStringLiteral("ท11101-663"));
    EXPECT_EQ(six.rows[3][2], QStringLiteral("ค13201-661"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ImportGrade_primary_6.xlsx"));
    exchange::writeRegisWorkbook(path, exchange::RegisFileKind::Grade, school::Level::A(), six);
    const formats::SheetCells back = formats::readXlsx(path);
    ASSERT_EQ(back.rows, 11);
    EXPECT_EQ(back.at(0, 0), QStringLiteral("ปีการศึกษา *"));
    EXPECT_EQ(back.at(2, 1), QStringLiteral("ท11101-661"));
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".part")));
}

// A value kept as pasted text from before its reader existed: its digits in Thai, between a
// no-break space and a zero-width space.
QString pastedThai(const char *text)
{
    QString t = QString::fromUtf8(text);
    for (QChar &c : t)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            c = QChar(0x0E50 + (c.unicode() - '0'));
    return QChar(0x00A0) + t + QChar(0x200B);
}

// The family, subject and grade workbooks of each level of a cohort whose values of read kinds
// (identity and student numbers, subject codes, credits, total scores, grades) are kept as
// pasted text: each workbook's cells as written and read back, the same as of the cohort kept
// in Arabic digits (a credit "๑" counts 40 hours, not 0); a grade the reader refuses ("๕") is
// written as it is stored, in both.
TEST(RegisWorkbooks, ValuesKeptAsPastedTextAreWrittenAsTheirReadersReadThem)
{
    using exchange::RegisFileKind;
    const struct {
        const char *level;
        QString hours; // of one credit (level A: its 40 hours, one credit)
        QString credits;
    } levels[] = {{"1", "40", "1.0"}, {"2", "40", "1"}, {"3", "40.0", "1"}};
    for (const auto &lv : levels) {
        SCOPED_TRACE(lv.level);
        const auto workbooks = [&](bool thai) {
            exchangetest::CohortDb b{lv.level, "2566"};
            const auto v = [&](const char *text) { return thai ? pastedThai(text) : QString::fromUtf8(text); };
            b.db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS Std_Regis_Surname (Number, surcode, surname)"));
            b.db.exec(QStringLiteral("INSERT INTO Std_Regis_Surname (surcode, surname) VALUES ('001', 'นาย')"));
            const bool a = b.c.shellLevel().isPrimary();
            const QString subjects = b.t(b.c.subjectSuffix(1, a ? 0 : 1, false));
            const struct {
                const char *sclink, *license, *id;
                QString gp;
            } students[] = {{"00001", "10", "1103700012346", v("3.5")}, {"00002", "9", "", QStringLiteral("๕")}};
            for (const auto &s : students) {
                b.db.exec(QStringLiteral("INSERT INTO %1 (SCLINK, LICENSE, IDCODE, FSNAME, FFNAME, Status) "
                                         "VALUES (?, ?, ?, 'นาย', 'พ่อ', ?)")
                              .arg(b.t(QStringLiteral("Student"))),
                          {QLatin1String(s.sclink), v(s.license), v(s.id), curriculum::kEnrolled});
                b.db.exec(QStringLiteral("INSERT INTO %1 (SCLINK, EDCODE, DEST, DESCODE, EdUnit, SYT, GP, Status, "
                                         "EduSort) VALUES (?, ?, 'ภาษาไทย', 'ท', ?, ?, ?, 'A', 1)")
                              .arg(subjects),
                          {QLatin1String(s.sclink), v("ท21101"), v(a ? "40" : "1"), v("78.5"), s.gp});
            }
            const QList<exchange::ClassTerm> terms{{1, 1}};
            const QList<QPair<RegisFileKind, exchange::RegisFile>> files{
                {RegisFileKind::Family, exchange::regisFamilyFile(b.db, b.c)},
                {RegisFileKind::Subject, exchange::regisSubjectFile(b.db, b.c, terms)},
                {RegisFileKind::Grade, exchange::regisGradeFile(b.db, b.c, terms, 1)}};
            QTemporaryDir dir;
            QList<QList<QStringList>> cells;
            for (const auto &[kind, file] : files) {
                const QString path = dir.filePath(QStringLiteral("%1.xlsx").arg(int(kind)));
                exchange::writeRegisWorkbook(path, kind, b.c.shellLevel(), file);
                cells << formats::readXlsx(path).cells;
            }
            return cells;
        };
        const QList<QList<QStringList>> arabic = workbooks(false);
        EXPECT_EQ(workbooks(true), arabic);
        ASSERT_EQ(arabic.size(), 3);
        ASSERT_EQ(arabic[0].size(), 3);
        EXPECT_EQ(arabic[0][1].mid(0, 3), (QStringList{"1103700012346", "", "001"}));
        ASSERT_EQ(arabic[1].size(), 2);
        EXPECT_EQ(arabic[1][1].mid(0, 5), (QStringList{"ท21101-661", "ภาษาไทย", "", lv.credits, lv.hours}));
        ASSERT_EQ(arabic[2].size(), 3);
        // Student numbers as text: "10" before "9".
        EXPECT_EQ(arabic[2][1].mid(2), (QStringList{"ท21101-661", "10", "78.5", "3.5"}));
        EXPECT_EQ(arabic[2][2].mid(2), (QStringList{"ท21101-661", "9", "78.5", "๕"}));
    }
}

// Values kept as pasted text (Thai digits between invisible blanks) from before their readers
// existed: the PP3-online list writes what the readers read, sums the credits read and orders
// the numbers read, the same list as of the cohort kept in Arabic digits.
TEST(Pp3OnlineList, ValuesKeptAsPastedTextAreWrittenAsTheirReadersReadThem)
{
    const auto pasted = [](const char *text) {
        QString t = QString::fromUtf8(text);
        for (QChar &c : t)
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                c = QChar(0x0E50 + (c.unicode() - '0'));
        return QChar(0x00A0) + t + QChar(0x200B);
    };
    const auto list = [&](bool thai) {
        exchangetest::CohortDb b{"2", "2566"};
        const auto v = [&](const char *text) {
            return thai ? QVariant(pasted(text)) : QVariant(QString::fromUtf8(text));
        };
        const struct {
            const char *sclink, *license, *book, *day, *year, *aUnit, *bUnit, *aPass, *bPass, *gpa;
        } students[] = {
            {"00001", "10", "000125", "5", "2552", "32", "11", "30", "10.5", "3.45"},
            {"00002", "9", "000126", "31", "2553", "0", "", "0", "", "0"},
        };
        for (const auto &s : students)
            b.db.exec(
                QStringLiteral("INSERT INTO %1 (SCLINK, LICENSE, NoBook, NoBill, NoPP2, FNAME, BDate, BMONTH, BYEAR, "
                               "leAUnit, leBUnit, leAPass, leBPass, LeTGP, Status) VALUES (?, ?, ?, ?, ?, 'ก', ?, "
                               "'ม.ค.', ?, ?, ?, ?, ?, ?, ?)")
                    .arg(b.t(QStringLiteral("Student"))),
                {QLatin1String(s.sclink), v(s.license), v(s.book), v("1"), v("0012"), v(s.day), v(s.year),
                 *s.aUnit ? v(s.aUnit) : QVariant(), *s.bUnit ? v(s.bUnit) : QVariant(), v(s.aPass),
                 *s.bPass ? v(s.bPass) : QVariant(), v(s.gpa), curriculum::kEnrolled});
        return exchange::pp3OnlineFile(b.db, b.c).rows;
    };
    const QList<QStringList> arabic = list(false);
    EXPECT_EQ(list(true), arabic);
    ASSERT_EQ(arabic.size(), 2);
    // Number, student, ID, book, number, PP2, title, first, last, day, month, year … credits, GPA.
    EXPECT_EQ(arabic[0].mid(0, 6), (QStringList{"1", "9", "", "000126", "1", "0012"}));
    EXPECT_EQ(arabic[1].mid(9, 3), (QStringList{"5", "มกราคม", "2552"}));
    EXPECT_EQ(arabic[1].mid(18, 3), (QStringList{"43", "40.5", "3.45"}));
    EXPECT_EQ(arabic[0].mid(18, 3), (QStringList{"0", "0", "0"}));
}

TEST_F(RegisExportTest, ClassTermSuffixes)
{
    const curriculum::Cohort b{school::Level::B(), QStringLiteral("2568")};
    const curriculum::Cohort c{school::Level::C(), QStringLiteral("2568")};
    EXPECT_EQ(exchange::regisClassTermSuffix(b, {{1, 1}, {3, 2}}), QStringLiteral("_11_32"));
    EXPECT_EQ(exchange::regisClassTermSuffix(c, {{1, 1}, {3, 2}}), QStringLiteral("_41_62"));
}

} // namespace
