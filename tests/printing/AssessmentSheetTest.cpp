// The level-B assessment sheet: heading rows, grade cells, the averages with CutAV, a subject of
// no credits, a missing row, and the subject template left as it was.
#include "FormsFixture.h"
#include "printing/AssessmentSheet.h"
#include "report/Report.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace printing;
using printingtest::FormsCohort;

TEST(AssessmentSheet, CutAverage)
{
    const struct {
        double value;
        const char *cutAV;
        QString text;
    } cases[] = {{2.999, "1", "2.99"}, {2.996, "0", "3.00"}, {2.996, "1", "2.99"}, {3.99996, "1", "4.00"},
                 {3.5, "Nil", "3.50"}, {2, " 0 ", "2.00"}};
    for (const auto &c : cases)
        EXPECT_EQ(cutAverage(c.value, QString::fromLatin1(c.cutAV)), c.text) << c.value << c.cutAV;
}

namespace {

struct Sheet {
    FormsCohort c{school::Level::B()};
    void subject(const QString &code, const QString &name, double credits, const QString &plan = "0001", const QString &cls = "ม.3",
                 const QString &term = "1", const QString &status = "A")
    {
        c.insert("Edu_00", {{"PLLINK", plan}, {"CLASS", cls}, {"Term", term}, {"Status", status}, {"EDCODE", code}, {"DEST", name},
                            {"EdUnit", credits}, {"GP", "x"}});
    }
    void grade(const QString &sclink, const QString &code, const QString &gp)
    {
        c.insert("Edu_3A1", {{"SCLINK", sclink}, {"EDCODE", code}, {"GP", gp}, {"Status", "A"}});
    }
    // Col00|Col05..Col08|Col50 of each row.
    QStringList rows() { return c.column("Achievement", "Col00||'|'||ifnull(Col05,'')||'|'||ifnull(Col06,'')||'|'||ifnull(Col07,'')||'|'||ifnull(Col08,'')||'|'||ifnull(Col50,'')"); }
};

} // namespace

TEST(AssessmentSheet, GradesAndWeightedAverages)
{
    for (const char *cut : {"0", "1"}) {
        Sheet s;
        s.c.set("SetFrom_2_A", "CutAV", QString::fromLatin1(cut));
        // stored order: ว, ค, ท, แนะแนว (0 credits); listed last stored first
        s.subject("ว23101", "วิทยาศาสตร์", 1.5);
        s.subject("ค23101", "คณิตศาสตร์", 1.5);
        s.subject("ท23101", "ภาษาไทย", 1.0);
        s.subject("ก23901", "แนะแนว", 0);
        s.subject("ท22101", "ภาษาไทย ม.2", 1.0, "0001", "ม.2");
        s.c.addStudent("00001", "ก");
        s.c.addStudent("00002", "ข");
        s.c.addStudent("00003", "ค", {{"STATUS", QStringLiteral("จบการศึกษา")}});
        s.grade("00001", "ก23901", "ผ");
        s.grade("00001", "ท23101", "4");
        s.grade("00001", "ค23101", "3.5");
        s.grade("00001", "ว23101", "2.5");
        s.grade("00002", "ท23101", "ร");
        s.grade("00002", "ค23101", "2");
        s.grade("00003", "ท23101", "1");
        EXPECT_EQ(buildAssessmentSheet(s.c.db(), s.c.year, 3, 1), 4);
        const bool cutting = QLatin1String(cut) == QLatin1String("1");
        // 00001: (4×1 + 3.5×1.5 + 2.5×1.5) / 4 = 3.25; 00002: (0×1 + 2×1.5) / 2.5 = 1.2
        // subjects: ท (4 + 0) / 2 = 2, ค 2.75, ว 2.5; class (2×1 + 2.75×1.5 + 2.5×1.5) / 4 = 2.46875
        EXPECT_EQ(s.rows(), (QStringList{"H|ก23901|ท23101|ค23101|ว23101|", "H|แนะแนว|ภาษาไทย|คณิตศาสตร์|วิทยาศาสตร์|",
                                         "H|-|1|1.5|1.5|4", "S||4|3.5|2.5|3.25", "S|-|ร|2|-|1.20",
                                         QStringLiteral("AV|-|2.00|2.75|2.50|") + (cutting ? "2.46" : "2.47")}))
            << cut;
        EXPECT_EQ(s.c.column(s.c.table("Edu_00"), "GP"), QStringList(5, "x")) << "the template is never rewritten";
        EXPECT_EQ(s.c.column("Achievement", "SCLINK", "WHERE Col00 = 'S'"), (QStringList{"1", "2"}));
    }
}

// Grades are read as every average reads them: Thai digits are the grade they show; a text the
// grade reader refuses ("5") prints blank and no average counts it.
TEST(AssessmentSheet, GradesAreReadByTheGradeReader)
{
    Sheet s;
    s.subject("ท23101", "ภาษาไทย", 1.0);
    s.subject("ค23101", "คณิตศาสตร์", 1.0);
    s.c.addStudent("00001", "ก");
    s.grade("00001", "ท23101", "๔");
    s.grade("00001", "ค23101", "5");
    EXPECT_EQ(buildAssessmentSheet(s.c.db(), s.c.year, 3, 1), 2);
    // "๔" prints as the 4 it reads as; "5", refused, prints blank.
    EXPECT_EQ(s.rows().mid(3), (QStringList{"S||4|||4.00", "AV|-|4.00|||4.00"}));
}

// Credits and grades an older file left in Thai digits print and weigh as their readers read
// them: the plan's "๑.๕" credits are 1.5 (not "-" and left out), a grade "๓.๕" prints "3.5".
TEST(AssessmentSheet, CreditsAndGradesStoredInThaiDigitsPrintAndWeighAsRead)
{
    Sheet s;
    s.subject("ท23101", "ภาษาไทย", 1.0);
    s.subject("ค23101", "คณิตศาสตร์", 1.0);
    s.c.db().exec(QStringLiteral("UPDATE %1 SET EDUNIT = '๑.๕' WHERE EDCODE = 'ค23101'")
                      .arg(db::quoteIdent(s.c.table("Edu_00"))));
    s.c.addStudent("00001", "ก");
    s.grade("00001", "ท23101", "2");
    s.grade("00001", "ค23101", "๓.๕");
    EXPECT_EQ(buildAssessmentSheet(s.c.db(), s.c.year, 3, 1), 2);
    // (3.5×1.5 + 2×1) / 2.5 = 2.9
    EXPECT_EQ(s.rows().mid(2), (QStringList{"H|1.5|1|||2.5", "S|3.5|2|||2.90", "AV|3.50|2.00|||2.90"}));
}

TEST(AssessmentSheet, NoEnrolledStudentAndTwoPlans)
{
    Sheet s;
    s.subject("ท23101", "ภาษาไทย", 1.0, "0001");
    s.subject("ท23101", "ภาษาไทย", 1.0, "0002");
    s.subject("อ23201", "ภาษาอังกฤษ", 1.0, "0002", "ม.3", "1", "B");
    s.subject("ส23101", "สังคม", 1.0, "0001", "ม.3", "2");
    EXPECT_EQ(buildAssessmentSheet(s.c.db(), s.c.year, 3, 1), 3);
    EXPECT_EQ(s.rows().mid(3), QStringList{"AV|-|-|-||-"});
}

// The two template files the sheet prints through are put where it looks for them, each only
// when missing: 15 subjects on a portrait page, 25 on a landscape one.
TEST(AssessmentSheet, TemplateFilesAreInstalledWhenMissing)
{
    testsupport::TempHome home;
    const QString app = home.path();
    const QStringList written = installAssessmentTemplates(app);
    ASSERT_EQ(written.size(), 2);
    for (const bool landscape : {false, true}) {
        SCOPED_TRACE(landscape);
        const QString path = assessmentTemplatePath(app, landscape);
        EXPECT_TRUE(written.contains(path));
        report::Report r;
        r.loadFile(path);
        ASSERT_EQ(r.pages().size(), 1);
        EXPECT_EQ(r.pages()[0]->attr("Orientation"), landscape ? "poLandscape" : "poPortrait");
        const int subjects = landscape ? 25 : 15;
        EXPECT_TRUE(r.find(QStringLiteral("Sub%1").arg(subjects)));
        EXPECT_FALSE(r.find(QStringLiteral("Sub%1").arg(subjects + 1)));
        // The widest sheet still fits its page.
        EXPECT_LE(r.find("CapAvg")->left() + r.find("CapAvg")->width(), r.find("PageHeader1")->width() + 0.5);
    }
    // A school's own file stays as it is.
    QFile own(assessmentTemplatePath(app, false));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly | QIODevice::Truncate));
    own.write("<TfrxReport Name=\"own\"/>");
    own.close();
    EXPECT_TRUE(installAssessmentTemplates(app).isEmpty());
    ASSERT_TRUE(own.open(QIODevice::ReadOnly));
    EXPECT_EQ(own.readAll(), QByteArray("<TfrxReport Name=\"own\"/>"));
}
