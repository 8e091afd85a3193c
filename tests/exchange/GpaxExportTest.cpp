// Level C's cumulative-grade files: the fixed tables, the student, master and subject lines of a
// small cohort (expected lines written by hand), the encoding and line ends, and the job.

#include "ExchangeCohort.h"
#include "core/Cp874.h"
#include "curriculum/TermAverage.h"
#include "exchange/classio/GpaxFiles.h"
#include "exchange/classio/OlderImport.h"
#include "school/Settings.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using exchangetest::CohortDb;
using namespace exchange;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

// Counts the fields of a line (commas outside quotes + 1).
int fieldCount(const QString &line)
{
    int n = 1;
    bool quoted = false;
    for (QChar c : line) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (c == QLatin1Char(',') && !quoted)
            ++n;
    }
    return n;
}


// A level-C cohort of 2566: student 1001 with 43 grade points over 13 credits in the five
// terms, 100 activity hours and a ม.6/2 subject; student 1002 with a quote and a comma in his
// names and no birth date; a graduate who never appears.
struct GpaxCohort : CohortDb {
    GpaxCohort() : CohortDb("3", "2566")
    {
        const QString student = t(QStringLiteral("Student"));
        db.exec(QStringLiteral("INSERT INTO %1 (SCLINK, LICENSE, SNAME, FNAME, LNAME, LeTGP, PLLINK, IDCODE, SEX, BDATE, BMONTH, BYEAR, "
                               "NATION, RELIGION, FSNAME, FFNAME, FLNAME, MSNAME, MFNAME, MLNAME, FROMSC, FROMJUN, FICLASS, START, "
                               "NOBOOK, NOBILL, QUSUCCESS, ANSUCCESS, leAPass, leBPass, leAUnit, leBUnit, Status) VALUES "
                               "('00001', ' 1001 ', 'นาย', 'ก', 'ข', 3.45, '0001', '1234567890123', 'ชาย', '5', 'มกราคม', '2550', "
                               "'ไทย', 'พุทธ', 'นาย', 'พ่อ', 'ข', 'นาง', 'แม่', 'ข', 'โรงเรียนเดิม', 'จังหวัด', 'มัธยมศึกษาปีที่ 3', "
                               "'16 พฤษภาคม 2564', 'B1', '000001', 'ดีเยี่ยม', 'ผ่าน', 30, 10.5, 32, 11, 'นักเรียน')")
                    .arg(student));
        db.exec(QStringLiteral("INSERT INTO %1 (SCLINK, LICENSE, SNAME, FNAME, LNAME, PLLINK, SEX, BDATE, BMONTH, BYEAR, Status) VALUES "
                               "('00002', '1002', 'นาย', 'ก\"ข', 'ค,ง', '0002', 'ชาย ', '', 'มกราคม', '2550', 'นักเรียน'), "
                               "('00003', '1003', 'นาย', 'จ', 'ฉ', '0001', 'หญิง', '1', 'มกราคม', '2550', 'จบการศึกษา')")
                    .arg(student));
        result("Edu_1A1", "ท31101", "3", 3, "A", "ท", 78.5);
        result("Edu_1A1", "ค31101", "4", 4, "B", "ค");
        result("Edu_1C1", "ก1", "ผ", 60, "A", "");
        result("Edu_2A1", "ว32101", "3", 6, "A", "ว", 70);
        result("Edu_2C2", "ก2", "ผ\"", 40, "C", "");
        result("Edu_3A2", "I33201", "0", 10, "A", "I", 90); // ม.6/2: written, never averaged
    }
    void result(const char *table, const char *code, const char *gp, double unit, const char *status, const char *descode,
                const QVariant &syt = {})
    {
        db.exec(QStringLiteral("INSERT INTO %1 (SCLINK, EDCODE, GP, EDUNIT, Status, DESCODE, SYT) VALUES ('00001', ?, ?, ?, ?, ?, ?)")
                    .arg(t(QLatin1String(table))),
                {u(code), u(gp), unit, QLatin1String(status), u(descode), syt});
    }
};

// A stored value as text pasted from elsewhere may keep it: Thai digits between a no-break and a
// zero-width space. Values without digits stay as they are.
QString pasted(const QVariant &value)
{
    QString text = value.toString();
    if (!text.contains(QRegularExpression(QStringLiteral("[0-9]"))))
        return text;
    for (QChar &c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            c = QChar(0x0E50 + (c.unicode() - '0'));
    return QChar(0x00A0) + text + QChar(0x200B);
}

// Rewrites the columns of every row of one of the cohort's tables as pasted text.
void storeAsPasted(CohortDb &t, const char *suffix, const QStringList &columns)
{
    const QString table = t.t(QLatin1String(suffix));
    for (const QString &column : columns)
        for (const QVariantList &r :
             t.db.rows(QStringLiteral("SELECT rowid, %1 FROM %2 WHERE %1 IS NOT NULL").arg(column, table)))
            t.db.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?").arg(table, column),
                      {pasted(r.value(1)), r.value(0)});
}

const char *const kLine1001 =
    R"("","1001","นาย","ก","ข","345","0000","01","01","01","01","1234567890123","2566","6",,"1","330","21","300","22","400",)"
    R"("23","300","24","000","25","000","26","000","27","000","28","000",05/01/2007 0:00:00,"ไทย","ไทย","พุทธ","นายพ่อ ข",)"
    R"("นางแม่ ข","โรงเรียนเดิม","จังหวัด","ม.3",,,,16/05/2021 0:00:00,,,"","2564","1","1","1","B1","000001","",,"3","1",)"
    R"(41,3,"1",43,3,"นาย","พ่อ","ข","นาง","แม่","ข","",,0,,,)";

} // namespace

TEST(GpaxFixedFiles, CountsLengthsAndTheLinesThePartSpellsOut)
{
    const struct { QStringList lines; int count, length; const char *first; } files[] = {
        {gpadeLines(), 252, 81, R"("01","-",0,"ยังไม่ประเมิน",1,0,0,,0,0,0)"},
        {ssbranchLines(), 202, 46, R"("01","00","00","00","ไม่ระบุ",,,,)"},
        {typeLines(), 64, 52, R"("01","11","สาระการเรียนรู้พื้นฐาน","พฐ",0)"},
    };
    for (const auto &f : files) {
        ASSERT_EQ(f.lines.size(), f.count);
        EXPECT_EQ(f.lines.first(), u(f.first).leftJustified(f.length));
        for (const QString &l : f.lines) {
            EXPECT_EQ(l.size(), f.length) << l.toStdString();
            EXPECT_EQ(gpaxFileBytes({l}).size(), f.length + 2) << "one byte a character, then CR LF";
        }
    }
    // The extended grade set of type 05 starts at line 14 × 4 + 1, its "ม.ส." row closes it.
    const QStringList gpade = gpadeLines();
    EXPECT_EQ(gpade[56].trimmed(), u(R"("05","-",0,"ยังไม่ประเมิน",1,0,0,,0,0,0)"));
    EXPECT_EQ(gpade[76].trimmed(), u(R"("05","ม.ส.",0,"ไม่สมบูรณ์",1,1,22,,1,0,0)"));
    EXPECT_EQ(gpade[77].trimmed(), u(R"("06","-",0,"ยังไม่ประเมิน",1,0,0,,0,0,0)"));
    EXPECT_EQ(gpade.last().trimmed(), u(R"("15","ม.ส.",0,"ไม่สมบูรณ์",1,1,22,,1,0,0)"));

    // Branch keys: per first code 8, 15, 8, 9, 20, 9, 5, 43, 1, 28, 1, 34, 18, 1, 2 lines, ascending.
    const QStringList branch = ssbranchLines();
    const int perFirst[] = {8, 15, 8, 9, 20, 9, 5, 43, 1, 28, 1, 34, 18, 1, 2};
    for (int first = 1; first <= 15; ++first) {
        const QString prefix = QStringLiteral("\"%1\",").arg(first, 2, 10, QLatin1Char('0'));
        EXPECT_EQ(std::count_if(branch.begin(), branch.end(), [&](const QString &l) { return l.startsWith(prefix); }), perFirst[first - 1]);
    }
    QStringList sorted = branch;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, branch);
    EXPECT_TRUE(branch.contains(u(R"("05","01","01","00","ไม่ระบุ",,,100.00,)").leftJustified(46)));
    EXPECT_EQ(branch.filter(QStringLiteral("100.00")).size(), 1);

    const QStringList types = typeLines();
    EXPECT_TRUE(types.contains(u(R"("05","60","ฝึกงาน","ฝง",)").leftJustified(52)));
    EXPECT_EQ(std::count_if(types.begin(), types.end(), [](const QString &l) { return l.startsWith(QStringLiteral("\"10\",")); }), 8);
    EXPECT_EQ(types.last().trimmed(), u(R"("15","13","กิจกรรมพัฒนาผู้เรียน","กก",1)"));

    // CP874 bytes, no byte-order mark, CR LF after the last line too.
    const QByteArray first = gpaxFileBytes(gpade).left(83);
    EXPECT_EQ(first, QByteArray("\"01\",\"-\",0,\"\xC2\xD1\xA7\xE4\xC1\xE8\xBB\xC3\xD0\xE0\xC1\xD4\xB9\",1,0,0,,0,0,0") +
                         QByteArray(42, ' ') + "\r\n");
    EXPECT_TRUE(gpaxFileBytes({}).isEmpty());
}

TEST(GpaxFixedFiles, SchoolLineQuotesWhatItMustAndEndsWithTenEmptyFields)
{
    GpaxSchool s;
    s.name = u(" โรงเรียนทดสอบ ");
    s.subDistrict = u("ในเมือง");
    s.district = u("เมือง");
    s.province = u("ขอนแก่น");
    s.registrar = u("นางทะเบียน");
    s.registrarPosition = u("นายทะเบียน");
    s.director = u("นายผู้อำนวยการ");
    s.directorPosition = u("ผู้อำนวยการ");
    EXPECT_EQ(schoolLine(s), u(R"("","",,"โรงเรียนทดสอบ","ในเมือง","เมือง","ขอนแก่น","","",.00,"นางทะเบียน","นายทะเบียน",)"
                               R"("นายผู้อำนวยการ","ผู้อำนวยการ",,"",,,,,,,,,,)"));
    s.code = QStringLiteral("1040010001");
    s.postcode = QStringLiteral("40000");
    s.name = u("โรงเรียน \"ทดสอบ\", สาขา");
    const QString line = schoolLine(s);
    EXPECT_TRUE(line.startsWith(u(R"("1040010001","",,"โรงเรียน ""ทดสอบ"", สาขา",)")));
    EXPECT_TRUE(line.contains(QStringLiteral("\"\",\"\",40000.00,")));
    EXPECT_EQ(fieldCount(line), 26);
}

TEST(GpaxHelpers, DatesAndClassNames)
{
    const struct { const char *in, *out; } dates[] = {
        {"16 พฤษภาคม 2564", "16/05/2021 0:00:00"}, {"16 พฤษภาคม พ.ศ. 2564", "16/05/2021 0:00:00"}, {"1 ม.ค. 2550", "01/01/2007 0:00:00"},
        {"5 ไม่มีเดือน 2550", "05/00/2007 0:00:00"}, {"16 พฤษภาคม", ""}, {"", ""}, {"วันที่ พฤษภาคม 2564", ""}};
    for (const auto &d : dates)
        EXPECT_EQ(thaiDateToDate(u(d.in)), u(d.out)) << d.in;
    // Every form the date reader takes.
    for (const char *in : {"31 มี.ค. 69", "31 มีค 2569", "31/03/2569", "31/3/2026", "2026-03-31", " ๓๑ มี.ค. ๒๕๖๙\u00A0"})
        EXPECT_EQ(thaiDateToDate(u(in)), QStringLiteral("31/03/2026 0:00:00")) << in;
    const struct { const char *in, *out; } classes[] = {
        {"มัธยมศึกษาปีที่ 3", "ม.3"}, {"ประถมศึกษาปีที่ 6", "ป.6"}, {"ม.3", "ม.3"}, {"มัธยมศึกษาปีที่3", "มัธยมศึกษาปีที่3"}};
    for (const auto &c : classes)
        EXPECT_EQ(shortClass(u(c.in)), u(c.out)) << c.in;
}

TEST(GpaxStudentFile, LinesOfTheEnrolledStudentsByNumberDescending)
{
    GpaxCohort t;
    const auto out = studentLines(t.db, t.c, QString(), QStringLiteral("Nil"));
    ASSERT_TRUE(out);
    ASSERT_EQ(out->lines.size(), 2); // the graduate 1003 is not written
    EXPECT_TRUE(out->lines[0].startsWith(
        u(R"("","1002","นาย","ก""ข","ค,ง","000","0000","02","02","02","02","","2566","6",,"1",)")))
        << "quotes doubled, a sex stored with a trailing blank read as a line of text";
    EXPECT_TRUE(out->lines[0].contains(u(R"("28","000",,"",)"))) << "an empty birth date writes an empty field";
    EXPECT_EQ(out->lines[1], u(kLine1001));
    for (const QString &l : out->lines)
        EXPECT_EQ(fieldCount(l), 76);
    EXPECT_EQ(out->badBirthDates, QStringList{u("1002 นายก\"ข ค,ง")});
}

// Dates are kept in every form the date readers take, with Thai digits and invisible blanks of
// pasted text: the birth date (field 34), the entry, graduation and leaving dates (46-48) and the
// entry year (50) are the dates the readers read, never their characters.
TEST(GpaxStudentFile, DatesInEveryFormTheReadersTake)
{
    GpaxCohort t;
    const struct {
        const char *bdate, *bmonth, *byear, *start, *finish, *outdate;
        const char *birth, *entry, *graduation, *leaving, *entryYear;
    } cases[] = {
        {"5", "มกราคม", "2550", "16 พฤษภาคม 2564", "", "", "05/01/2007 0:00:00", "16/05/2021 0:00:00", "", "", "2564"},
        {"๐๕", "ม.ค.", "๒๕๕๐\u200B", "1 พ.ค. 64", "31/03/2567", "2024-03-31", "05/01/2007 0:00:00",
         "01/05/2021 0:00:00", "31/03/2024 0:00:00", "31/03/2024 0:00:00", "2564"},
        {"\u00A05\uFEFF", "มีค", "2550", "16 พฤษภาคม พ.ศ. 2564", "31 มีนาคม 2567", "2024-3-31", "05/03/2007 0:00:00",
         "16/05/2021 0:00:00", "31/03/2024 0:00:00", "31/03/2024 0:00:00", "2564"},
        {"5.0", "3", "2550", "16/05/2021", "", "", "05/03/2007 0:00:00", "16/05/2021 0:00:00", "", "", "2564"},
    };
    for (const auto &c : cases) {
        t.db.exec(QStringLiteral("UPDATE %1 SET BDATE = ?, BMONTH = ?, BYEAR = ?, START = ?, FINISH = ?, OUTDATE = ? "
                                 "WHERE SCLINK = '00001'")
                      .arg(t.t(QStringLiteral("Student"))),
                  {u(c.bdate), u(c.bmonth), u(c.byear), u(c.start), u(c.finish), u(c.outdate)});
        const auto out = studentLines(t.db, t.c, QString(), QStringLiteral("1"));
        ASSERT_TRUE(out);
        const QStringList f = out->lines[1].split(QLatin1Char(','));
        ASSERT_EQ(f.size(), 76) << c.start;
        EXPECT_EQ(f[33], u(c.birth)) << c.bdate << " " << c.byear;
        EXPECT_EQ(f[45], u(c.entry)) << c.start;
        EXPECT_EQ(f[46], u(c.graduation)) << c.finish;
        EXPECT_EQ(f[47], u(c.leaving)) << c.outdate;
        EXPECT_EQ(f[49], QLatin1Char('"') + u(c.entryYear) + QLatin1Char('"')) << c.start;
        EXPECT_FALSE(out->badBirthDates.contains(QStringLiteral("1001 นายก ข"))) << c.bdate;
    }
}

TEST(GpaxStudentFile, CutAvZeroRoundsTheGpaxInsteadOfCuttingIt)
{
    GpaxCohort t;
    const struct { const char *cutAv, *gpax; } cases[] = {{"Nil", "\"330\""}, {"1", "\"330\""}, {"2", "\"330\""}, {"0", "\"331\""}};
    for (const auto &c : cases) {
        const QStringList f = studentLines(t.db, t.c, QString(), QLatin1String(c.cutAv))->lines[1].split(QLatin1Char(','));
        EXPECT_EQ(f[16], QLatin1String(c.gpax)) << c.cutAv;
    }
    // 11.5 points over 5 credits is 2.30 exactly, not one hundredth less.
    t.db.exec(QStringLiteral("DELETE FROM %1").arg(t.t(QStringLiteral("Edu_2A1"))));
    t.db.exec(QStringLiteral("UPDATE %1 SET EDUNIT = 1, GP = '2'").arg(t.t(QStringLiteral("Edu_1A1"))));
    t.result("Edu_1A2", "ท31102", "2.5", 3, "A", "ท"); // ท: (2 + 7.5) / 4; all: (2 + 2 + 7.5) / 5
    const QStringList f = studentLines(t.db, t.c, QString(), QStringLiteral("1"))->lines[1].split(QLatin1Char(','));
    EXPECT_EQ(f[16], QStringLiteral("\"230\""));
    EXPECT_EQ(f[18], QStringLiteral("\"237\""));
}

// Numbers, grades and student numbers kept as pasted text (Thai digits, invisible blanks) are
// written and counted as their readers read them: the files and the five-term report say of
// such a cohort exactly what they say of the same cohort kept in Arabic digits.
TEST(GpaxFiles, ValuesKeptAsPastedTextWriteWhatTheirReadersRead)
{
    GpaxCohort arabic, thai;
    for (CohortDb *t : {static_cast<CohortDb *>(&arabic), static_cast<CohortDb *>(&thai)})
        t->db.exec(
            QStringLiteral("INSERT INTO %1 (PLLINK, EDCODE, DEST, Status, DESCODE, EDUNIT) VALUES "
                           "('0001', 'ท31101', 'ภาษาไทย 1', 'A', 'ท', 1.5), ('0001', 'ก1', 'แนะแนว', 'C', '', 40)")
                .arg(t->t(QStringLiteral("Edu_00"))));
    storeAsPasted(
        thai, "Student",
        QStringLiteral("LICENSE LeTGP BDATE BYEAR NOBILL leAPass leBPass leAUnit leBUnit").split(QLatin1Char(' ')));
    for (const char *table : {"Edu_1A1", "Edu_1C1", "Edu_2A1", "Edu_2C2", "Edu_3A2", "Edu_00"})
        storeAsPasted(thai, table, {QStringLiteral("EDUNIT"), QStringLiteral("GP"), QStringLiteral("SYT")});
    ASSERT_TRUE(thai.value(QStringLiteral("Student"), QStringLiteral("LeTGP"), QStringLiteral("SCLINK = '00001'"))
                    .toString()
                    .contains(QChar(0x0E53)));

    const auto expected = studentLines(arabic.db, arabic.c, QString(), QStringLiteral("1"));
    const auto written = studentLines(thai.db, thai.c, QString(), QStringLiteral("1"));
    ASSERT_TRUE(expected && written);
    EXPECT_EQ(written->lines, expected->lines);
    EXPECT_EQ(written->lines.value(1), u(kLine1001));
    EXPECT_EQ(masterLines(thai.db, thai.c), masterLines(arabic.db, arabic.c));
    EXPECT_EQ(subjectLines(thai.db, thai.c), subjectLines(arabic.db, arabic.c));
    EXPECT_EQ(subjectLines(thai.db, thai.c).value(0), u(R"("01","ท31101","ภาษาไทย 1","11","1",1.5,1,1)"));

    const auto report = [](GpaxCohort &t) {
        QStringList out;
        for (const curriculum::GpaxRow &r :
             curriculum::cohortGpaxRows(t.db, t.c, QString(), curriculum::reportTermFlags(), QStringLiteral("1")))
            out << QStringLiteral("%1 %2 %3").arg(r.license.trimmed()).arg(r.areas[0]).arg(r.overall);
        return out;
    };
    EXPECT_EQ(report(thai), report(arabic));
    EXPECT_EQ(report(arabic).value(0), QStringLiteral("1001 3 3.3"));
}

TEST(GpaxStudentFile, NoStudentTableNoFileAndNoStudentsEmptyFile)
{
    CohortDb empty("3", "2566");
    const auto none = studentLines(empty.db, empty.c, QString(), QStringLiteral("1"));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->lines.isEmpty());
    EXPECT_TRUE(masterLines(empty.db, empty.c).isEmpty());
    EXPECT_TRUE(subjectLines(empty.db, empty.c).isEmpty());
    empty.db.exec(QStringLiteral("DROP TABLE %1").arg(empty.t(QStringLiteral("Student"))));
    EXPECT_FALSE(studentLines(empty.db, empty.c, QString(), QStringLiteral("1")));
}

TEST(GpaxMasterFile, TermByTermSubjectsThenActivitiesOfEachStudent)
{
    GpaxCohort t;
    const QStringList expected = {
        u(R"("1001","2564","1",,"01","ท31101",78.50,"11","1","3","1",0)"),
        u(R"("1001","2564","1",,"01","ค31101",0.00,"12","2","4","1",0)"),
        u(R"("1001","2564","1",,"01","ก1",0.00,"13",,"ผ","1",,)"),
        u(R"("1001","2565","1",,"01","ว32101",70.00,"11","3","3","1",0)"),
        u(R"("1001","2565","2",,"01","ก2",0.00,"13",,"ผ""","1",,)"),
        u(R"("1001","2566","2",,"01","I33201",90.00,"11","","0","1",0)"),
    };
    EXPECT_EQ(masterLines(t.db, t.c), expected);
}

TEST(GpaxSubjectFile, CatalogueRowsInTableOrder)
{
    CohortDb t("3", "2566");
    t.db.exec(QStringLiteral("DELETE FROM %1").arg(t.t(QStringLiteral("Edu_00"))));
    t.db.exec(QStringLiteral("INSERT INTO %1 (PLLINK, EDCODE, DEST, Status, DESCODE, EDUNIT) VALUES "
                             "('0001', ' ท31101 ', 'ภาษาไทย 1', 'A', 'ท', 1.5), ('0002', 'ค31101', 'คณิต, \"พื้นฐาน\"', 'B', 'ค', 1), "
                             "('0001', 'ท', 'ภาษาไทย', 'AV', '', 0.5), ('0001', 'ก1', 'แนะแนว', 'C', 'ท ', NULL)")
                  .arg(t.t(QStringLiteral("Edu_00"))));
    const QStringList expected = {
        u(R"("01","ท31101","ภาษาไทย 1","11","1",1.5,1,1)"),
        u(R"("02","ค31101","คณิต, ""พื้นฐาน""","12","2",1,1,1)"),
        u(R"("01","ท","ภาษาไทย","","",0.5,1,1)"),
        u(R"("01","ก1","แนะแนว","13","",,1,1)"),
    };
    EXPECT_EQ(subjectLines(t.db, t.c), expected);
}

TEST(GpaxJob, WritesSevenFilesOrNoneAndListsBadBirthDates)
{
    QTemporaryDir dir;
    const QString folder = gpaxFolder(dir.path() + QLatin1Char('/'));
    GpaxCohort t;
    GpaxOutcome out = writeGpaxFiles(t.db, t.c, folder, {});
    ASSERT_TRUE(out.ok) << out.error.toStdString();
    EXPECT_EQ(out.written, (QStringList{QStringLiteral("GPADE61.TXT"), QStringLiteral("MASTER61.TXT"), QStringLiteral("SCHOOL61.TXT"),
                                        QStringLiteral("SSBRANCH61.TXT"), QStringLiteral("STUDENT61.TXT"), QStringLiteral("SUBJECT61.TXT"),
                                        QStringLiteral("TYPE61.TXT")}));
    const QByteArray student = testsupport::readFile(folder + QStringLiteral("STUDENT61.TXT"));
    EXPECT_TRUE(student.endsWith(core::encodeCp874(u(kLine1001)) + "\r\n"));
    EXPECT_EQ(student.count("\r\n"), 2);
    EXPECT_TRUE(out.message(folder).contains(u("1002 นายก\"ข ค,ง")));

    // A missing term table: nothing is written, the files of the last run stay whole.
    t.db.exec(QStringLiteral("DROP TABLE %1").arg(t.t(QStringLiteral("Edu_3C2"))));
    out = writeGpaxFiles(t.db, t.c, folder, {});
    EXPECT_FALSE(out.ok);
    EXPECT_TRUE(out.written.isEmpty());
    EXPECT_FALSE(out.error.isEmpty());
    EXPECT_EQ(testsupport::readFile(folder + QStringLiteral("STUDENT61.TXT")), student);

    // A cohort without students: empty student, master and subject files.
    CohortDb empty("3", "2566");
    empty.db.exec(QStringLiteral("DELETE FROM %1").arg(empty.t(QStringLiteral("Edu_00"))));
    ASSERT_TRUE(writeGpaxFiles(empty.db, empty.c, folder, {}).ok);
    for (const char *name : {"STUDENT61.TXT", "MASTER61.TXT", "SUBJECT61.TXT"})
        EXPECT_TRUE(testsupport::readFile(folder + QLatin1String(name)).isEmpty()) << name;
    EXPECT_EQ(testsupport::readFile(folder + QStringLiteral("TYPE61.TXT")).size(), 64 * 54);
}

// The seven files go to the admission system as one set: when one of them cannot be written
// (here a folder holds its name) no file of the set is replaced, so no new file stands beside
// older ones, and the message says the export failed and that no file was written anew.
TEST(GpaxJob, AFileThatCannotBeWrittenReplacesNoneOfTheSet)
{
    QTemporaryDir dir;
    const QString folder = gpaxFolder(dir.path() + QLatin1Char('/'));
    GpaxCohort t;
    ASSERT_TRUE(writeGpaxFiles(t.db, t.c, folder, {}).ok);
    QMap<QString, QByteArray> before;
    for (const QString &name : QDir(folder).entryList(QDir::Files))
        before.insert(name, testsupport::readFile(folder + name));
    ASSERT_EQ(before.size(), 7);
    ASSERT_TRUE(QFile::remove(folder + QStringLiteral("SUBJECT61.TXT")));
    before.remove(QStringLiteral("SUBJECT61.TXT"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("SUBJECT61.TXT")));

    // Another cohort, whose files differ from the ones in the folder.
    CohortDb empty("3", "2566");
    empty.db.exec(QStringLiteral("DELETE FROM %1").arg(empty.t(QStringLiteral("Edu_00"))));
    const GpaxOutcome out = writeGpaxFiles(empty.db, empty.c, folder, {});
    EXPECT_FALSE(out.ok);
    EXPECT_TRUE(out.written.isEmpty());
    EXPECT_TRUE(out.message(folder).startsWith(
        QStringLiteral("ส่งออกข้อมูล GPAX ไม่สำเร็จ: เขียนแฟ้ม %1SUBJECT61.TXT ไม่ได้: ").arg(folder)))
        << out.message(folder).toStdString();
    EXPECT_TRUE(out.message(folder).contains(QStringLiteral("แฟ้มที่เขียนใหม่แล้ว: ไม่มี")))
        << out.message(folder).toStdString();
    QMap<QString, QByteArray> after;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        after.insert(name, testsupport::readFile(folder + name));
    EXPECT_EQ(after, before);
}

// A grade its reader refuses counts in no average of the student file, credits included, as in
// the five-term report: the job's message tells each such grade, whose it is and what it holds.
TEST(GpaxJob, TellsTheGradesTheAveragesLeftOut)
{
    QTemporaryDir dir;
    const QString folder = gpaxFolder(dir.path() + QLatin1Char('/'));
    GpaxCohort t;
    t.result("Edu_1A1", "ท31102", "5", 2, "A", "ท");
    const GpaxOutcome out = writeGpaxFiles(t.db, t.c, folder, {});
    ASSERT_TRUE(out.ok) << out.error.toStdString();
    ASSERT_EQ(out.leftOutGrades.size(), 1);
    EXPECT_TRUE(out.leftOutGrades[0].contains(QStringLiteral("ท31102"))) << out.leftOutGrades[0].toStdString();
    EXPECT_TRUE(out.leftOutGrades[0].contains(QStringLiteral("(1001)"))) << out.leftOutGrades[0].toStdString();
    EXPECT_TRUE(out.message(folder).endsWith(QLatin1Char('\n') + out.leftOutGrades[0]));
    EXPECT_TRUE(testsupport::readFile(folder + QStringLiteral("STUDENT61.TXT"))
                    .endsWith(core::encodeCp874(u(kLine1001)) + "\r\n"));
    GpaxCohort clean;
    EXPECT_TRUE(writeGpaxFiles(clean.db, clean.c, folder, {}).leftOutGrades.isEmpty());
}

// The files are CP874: a name holding a character the code page lacks is written with "?", and
// the final message names the student so that the school can correct the name.
TEST(GpaxJob, NamesTheStudentsWhoseNamesTheCodePageAltered)
{
    QTemporaryDir dir;
    const QString folder = gpaxFolder(dir.path() + QLatin1Char('/'));
    GpaxCohort t;
    t.db.exec(QStringLiteral("UPDATE %1 SET LNAME = ? WHERE SCLINK = '00001'").arg(t.t(QStringLiteral("Student"))),
              {QStringLiteral("Zoë") + QChar(0x0E01)});
    const GpaxOutcome out = writeGpaxFiles(t.db, t.c, folder, {});
    ASSERT_TRUE(out.ok) << out.error.toStdString();
    EXPECT_EQ(out.alteredNames, QStringList{QStringLiteral("1001 นายก Zoëก")});
    EXPECT_TRUE(testsupport::readFile(folder + QStringLiteral("STUDENT61.TXT")).contains("\"Zo?\xA1\""));
    const QString message = out.message(folder);
    EXPECT_TRUE(message.contains(QStringLiteral("\"?\""))) << message.toStdString();
    EXPECT_TRUE(message.endsWith(QStringLiteral("\n1001 นายก Zoëก"))) << message.toStdString();
    // Thai and ASCII names alter nothing.
    GpaxCohort clean;
    EXPECT_TRUE(writeGpaxFiles(clean.db, clean.c, folder, {}).alteredNames.isEmpty());
}

// A folder or file name is the registrar's own text: a "%1" or "%2" in it stays as written in
// the messages that name it, and the figures land where the message puts them.
TEST(ExchangeMessages, NamesHoldingPercentPlaceholdersAreToldAsWritten)
{
    const QString folder = QStringLiteral("/ส่งออก/%2 และ %1");
    GpaxOutcome out;
    out.ok = true;
    out.written = QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt")};
    EXPECT_EQ(out.message(folder), QStringLiteral("ส่งออกข้อมูล GPAX ไว้ที่ /ส่งออก/%2 และ %1 แล้ว 2 แฟ้ม\na.txt\nb.txt"));
    EXPECT_EQ(olderTableOkLine(folder, 7), QStringLiteral("แฟ้ม /ส่งออก/%2 และ %1 Ok 7"));
    EXPECT_EQ(olderTableWarnedLine(folder, 7), QStringLiteral("แฟ้ม /ส่งออก/%2 และ %1 นำเข้า 7 ระเบียน มีคำเตือน:"));
}
