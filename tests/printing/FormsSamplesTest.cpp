// The graduates list, the issuance report and the report card printed to PDF for a fixture class
// and read back with pdftotext.
#include "FormsFixture.h"
#include "PreparedText.h"
#include "printing/AssessmentSheet.h"
#include "printing/Pp3Print.h"
#include "printing/Pp6Data.h"
#include "printing/Pp6Print.h"
#include "report/Render.h"
#include "report/Report.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace printing;
using printingtest::FormsCohort;
using printingtest::pdfPages;
using printingtest::pp3Pages;
using printingtest::squeezed;

namespace {

// Boys' and girls' names alternate, to agree with fillClass, which makes every odd index a girl.
// The list holds 25 names, so a class of more than 25 would start again at an odd index and give
// girls boys' names.
const char *const First[] = {"ธนกฤต", "พิมพ์ชนก", "ณัฐวุฒิ", "กัญญารัตน์", "ภูมิพัฒน์", "ศิริพร", "วรเมธ", "ชนิดา", "กิตติพัฒน์",
                             "อรอุมา", "ปิยะพงษ์", "สุดารัตน์", "อนุชา", "มณีรัตน์", "ศุภกร", "จิราพร", "ธีรเดช", "นภัสสร",
                             "พงศกร", "วิภาวรรณ", "สิทธิชัย", "รัชนีกร", "อภิสิทธิ์", "ปวีณา", "ชยพล"};
const char *const Last[] = {"ศรีสุข", "ใจดี", "บุญมา", "แก้วมณี", "ทองดี"};
const char *const Months[] = {"มกราคม", "กุมภาพันธ์", "มีนาคม", "เมษายน", "พฤษภาคม", "มิถุนายน",
                              "กรกฎาคม", "สิงหาคม", "กันยายน", "ตุลาคม", "พฤศจิกายน", "ธันวาคม"};

// A class of `n` students with particulars, parents, results and (levels B and C) a term of
// subjects with scores, activities and assessments.
void fillClass(FormsCohort &c, int n)
{
    const bool a = !c.level.perTerm();
    // The birth year is the cohort year less 12, 15 or 18 by level. Cohort 2567 of the level with
    // code "2" gives 2552.
    const int born = c.year.toInt() - (a ? 12 : c.level.code() == "2" ? 15 : 18);
    for (int i = 0; i < n; ++i) {
        const bool girl = i % 2 == 1;
        // The number is padded to five digits, 1 becoming "00001". addTerm builds the same key,
        // and the subject rows find their student only while the two agree.
        const QString sc = QStringLiteral("%1").arg(i + 1, 5, 10, QLatin1Char('0'));
        const QString last = QString::fromUtf8(Last[i % 5]);
        // Values vary with the index but are the same on every run. The first IDCODE is 1419900
        // followed by 123456, and the next ones step by 7. The day is 1, 8, 15 or 22, so it exists
        // in every month. Credits are 66 and 15 to 17, so the first student has 81. One student
        // has a remark, and one has no QU22 at all.
        printingtest::Columns cols{
            {"SNAME", a ? (girl ? QStringLiteral("เด็กหญิง") : QStringLiteral("เด็กชาย")) : (girl ? QStringLiteral("นางสาว") : QStringLiteral("นาย"))},
            {"LNAME", last}, {"SEX", girl ? QStringLiteral("หญิง") : QStringLiteral("ชาย")}, {"LICENSE", QString::number(2301 + i)},
            {"IDCODE", QStringLiteral("1419900%1").arg(123456 + 7 * i)}, {"NOBOOK", "00012"},
            {"NOBILL", QStringLiteral("%1").arg(101 + i, 6, 10, QLatin1Char('0'))}, {"NOPP2", QStringLiteral("%1/2567").arg(i + 1)},
            {"BDATE", QString::number(1 + (i * 7) % 28)}, {"BMONTH", QString::fromUtf8(Months[i % 12])}, {"BYEAR", QString::number(born)},
            {"FSNAME", "นาย"}, {"FFNAME", "สมชาย"}, {"FLNAME", last}, {"MSNAME", "นาง"}, {"MFNAME", "สมศรี"}, {"MLNAME", last},
            {"LEAUNIT", 66}, {"LEBUNIT", 15 + i % 3}, {"LEAPASS", 66}, {"LEBPASS", 15 + i % 3}, {"LETGP", 2.5 + (i % 6) * 0.25},
            {"LESUCCESS", 3.12}, {"ANSUCCESS", "ดีเยี่ยม"}, {"QUSUCCESS", i % 4 ? "ดีเยี่ยม" : "ดี"}, {"EXSUCCESS", "ผ่าน"},
            {"FINISH", "31 มีนาคม 2567"}, {"STMEMO", i == 3 ? "ย้ายเข้า ภาคเรียนที่ 2" : ""},
            {"NO_02", i + 1}, {"ROOM02", "1"}, {"YEAR02", "2566"}, {"AN22", 3 - i % 3}, {"QU22", i == 5 ? QVariant() : QVariant(2 + i % 2)},
            {"No_06", i + 1}, {"Room06", "1"}, {"Year06", c.year}};
        c.addStudent(sc, QString::fromUtf8(First[i % 25]), cols);
    }
}

// Gives each student eight subject rows and two activities. Call it after fillClass with no more
// students than were made there, since the rows point to them by SCLINK.
void addTerm(FormsCohort &c, int students)
{
    const char *subjects[][3] = {{"ท22102", "ภาษาไทย 4", "1.5"}, {"ค22102", "คณิตศาสตร์ 4", "1.5"}, {"ว22102", "วิทยาศาสตร์ 4", "1.5"},
                                 {"ส22104", "สังคมศึกษา 4", "1.5"}, {"อ22102", "ภาษาอังกฤษ 4", "1.5"}, {"พ22104", "สุขศึกษาและพลศึกษา 4", "1.0"},
                                 {"ง22102", "การงานอาชีพ 4", "1.0"}, {"อ22202", "ภาษาอังกฤษเพื่อการสื่อสาร", "1.0"}};
    const char *grades[] = {"4", "3.5", "3", "2.5", "2", "3", "4", "1.5"};
    for (int i = 0; i < students; ++i) {
        const QString sc = QStringLiteral("%1").arg(i + 1, 5, 10, QLatin1Char('0'));
        for (int k = 0; k < 8; ++k) {
            // Totals run from 55 to 99 and are split 50, 20 and 30 percent over the three parts.
            // The grade comes from its own cycle and is not worked out from the total: the first
            // student's eighth subject has 90 points and grade 1.5.
            const double syt = 55 + (i * 7 + k * 5) % 45;
            c.insert("Edu_2A2", {{"SCLINK", sc}, {"Status", k < 7 ? "A" : "B"}, {"EDCODE", subjects[k][0]}, {"DEST", QString::fromUtf8(subjects[k][1])},
                                 {"EdUnit", QString::fromLatin1(subjects[k][2]).toDouble()}, {"SYP", syt * 0.5}, {"SYS", syt * 0.2},
                                 {"SYF", syt * 0.3}, {"SYT", syt}, {"SYT1", 50}, {"SYT2", 20}, {"SYT3", 30},
                                 {"GP", grades[(i + k) % 8]}, {"EduSort", k + 1}});
        }
        c.insert("Edu_2C2", {{"SCLINK", sc}, {"EDCODE", "ก22902"}, {"DEST", "กิจกรรมแนะแนว"}, {"EdUnit", 20}, {"GP", "ผ"}, {"EduSort", 1}});
        c.insert("Edu_2C2", {{"SCLINK", sc}, {"EDCODE", "ก22904"}, {"DEST", "ลูกเสือ-เนตรนารี"}, {"EdUnit", 20}, {"GP", "ผ"}, {"EduSort", 2}});
    }
}

// Staging comes first because it fills the tables the report reads and returns the counts that
// fillPp2Issue prints. What is filled and prepared is the print copy, not the loaded template.
report::PreparedReport pp2IssuePages(FormsCohort &c)
{
    const Pp3Counts n = stagePp2Issue(c.db(), c.level, c.year, {});
    report::Report stored;
    stored.loadXml(pp2IssueBuiltInTemplate(c.level));
    auto print = pp2IssuePrintCopy(stored, c.db(), c.level);
    fillPp2Issue(*print, c.app, c.year, n, QDate(2024, 3, 31), schoolHeader(c.app, "ม.3", c.year));
    return print->prepare();
}

// The work tables are made before gatherPp6 writes to them. The result of pp6Columns is
// dereferenced unchecked, so classTerm must be one the level knows, such as "ม.2-2"; its first
// three characters, "ม.2", are the class for the heading.
report::PreparedReport pp6Pages(FormsCohort &c, const QString &classTerm, const QList<qint64> &ids)
{
    makePp6Tables(c.db());
    gatherPp6(c.db(), c.level, c.year, *pp6Columns(c.level, classTerm), ids, QDate(2024, 3, 31), c.app.particulars().name);
    report::Report r;
    r.loadXml(pp6BuiltInTemplate(c.level));
    bindPp6(r, c.app, c.level, c.year, schoolHeader(c.app, classTerm.left(3), c.year));
    return r.prepare();
}

} // namespace

// Prints the three forms from one class and reads the text back, so the whole way from staging to
// the PDF is covered. It needs pdftotext on the machine.
TEST(FormsPdf, GraduatesListIssuanceReportAndReportCardReadBack)
{
    FormsCohort c(school::Level::B());
    fillClass(c, 25);
    addTerm(c, 25);
    const QStringList pp3 = pdfPages(pp3Pages(c), c.app.appPath() + "pp3.pdf");
    ASSERT_EQ(pp3.size(), 4);
    EXPECT_TRUE(squeezed(pp3[0]).contains("ปพ.3 : บ"));
    EXPECT_TRUE(pp3[0].contains("นายธนกฤต"));
    EXPECT_TRUE(pp3[0].contains("1419900123456"));
    // Credits taken and passed of the first student: 66 + 15 = 81.
    EXPECT_TRUE(pp3[0].contains("81.0/81.0"));
    // Indexes 0 to 24 hold 13 even ones, the boys, and 12 odd ones, the girls.
    EXPECT_TRUE(squeezed(pp3[0]).contains("13 12 25")) << "boys, girls, all";
    // The 25th and last student stands on the third page, so the list runs on past the first
    // sheet.
    EXPECT_TRUE(pp3[2].contains("นายชยพล"));

    const QStringList issue = pdfPages(pp2IssuePages(c), c.app.appPath() + "issue.pdf");
    ASSERT_EQ(issue.size(), 2);
    // The date passed in is 31 March 2024; the Buddhist year is 2024 + 543 = 2567.
    EXPECT_TRUE(squeezed(issue[0]).contains("31 มีนาคม พ.ศ. 2567"));
    EXPECT_TRUE(issue[0].contains("1/2567"));

    // Two ids give two pages. They are row numbers of the student table, which is new here, so 1
    // and 2 are the first two students added.
    const QStringList pp6 = pdfPages(pp6Pages(c, "ม.2-2", {1, 2}), c.app.appPath() + "pp6.pdf");
    ASSERT_EQ(pp6.size(), 2);
    EXPECT_TRUE(pp6[0].contains("นายธนกฤต"));
    EXPECT_TRUE(squeezed(pp6[1]).contains("ท22102"));
    EXPECT_TRUE(pp6[1].contains("ดีเยี่ยม") || pp6[1].contains("ดี"));
}
