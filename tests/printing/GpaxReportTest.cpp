// Level C's five-term GPAX report: the staged rows (cut or uncut by CutAV), the built-in
// template printed to PDF and read back, the command's empty-cohort message.

#include "printing/GpaxReport.h"
#include "core/Feedback.h"
#include "db/Database.h"
#include "printing/TemplateStore.h"
#include "printing/ui/GpaxCommands.h"
#include "report/Render.h"
#include "report/Report.h"
#include "school/AppContext.h"
#include "school/Settings.h"
#include "school/TableEngine.h"
#include "support/PdfPages.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// ม.6 of 2566: three enrolled students and one who left; the first has 43 grade points over
// 13 credits in the counted terms and a ม.6/2 subject that never counts.
struct GpaxClass {
    // Members are destroyed in reverse order, so app and its open database go before the home
    // folder they live in.
    testsupport::TempHome home;
    school::AppContext app;
    curriculum::Cohort c{school::Level::C(), QStringLiteral("2566")};

    // The order is fixed: the path is needed to open the database, the startup and global tables
    // come next, and the cohort's tables must exist before the first student is inserted.
    GpaxClass()
    {
        app.setAppPath(home.path());
        app.openDatabase();
        school::ensureStartupTables(db());
        school::ensureGlobalTables(db());
        app.particulars().name = QStringLiteral("ศรีสะเกษวิทยาลัย");
        app.particulars().st[3] = QStringLiteral("เมืองใต้");
        app.particulars().st[4] = QStringLiteral("เมืองศรีสะเกษ");
        app.particulars().st[5] = QStringLiteral("ศรีสะเกษ");
        app.particulars().st[6] = QStringLiteral("มัธยมศึกษาศรีสะเกษ ยโสธร");
        school::ensureCohortTables(db(), c.shellLevel(), 2566);
        student("00001", "60001", "นาย", "ธนกฤต", "ใจดี", "1339900011111");
        student("00002", "60002", "นางสาว", "พิมพ์ชนก", "รักเรียน", "1339900022222");
        student("00003", "60003", "นาย", "ณัฐวุฒิ", "ขยัน", "1339900033333");
        // The only student whose status is not the default. All counts of three in these tests
        // depend on this row being left out.
        student("00004", "60004", "นาย", "ออกแล้ว", "ไปก่อน", "1339900044444", "ออกก่อน");
        // Points are grade times credits: 3 × 3 + 4 × 4 + 3 × 6 = 43 over 3 + 4 + 6 = 13.
        subject("00001", "Edu_1A1", "ท31101", "3", 3, "ท");
        subject("00001", "Edu_1A2", "ค31101", "4", 4, "ค");
        subject("00001", "Edu_2A1", "ว32101", "3", 6, "ว");
        // Grade 0 over 10 credits in ม.6/2. If this term counted, the average would fall to 43 /
        // 23, about 1.87, so the mistake could not be missed.
        subject("00001", "Edu_3A2", "ส33101", "0", 10, "ส");
        // Thai alone averages (2 + 2.5) / 2 = 2.25. The ร below adds a credit and no points, which
        // makes the whole 4.5 / 3 = 1.5; left out of the sum, it would have stayed 2.25.
        subject("00002", "Edu_1A1", "ท31101", "2", 1, "ท");
        subject("00002", "Edu_1A1", "ท31102", "2.5", 1, "ท");
        subject("00002", "Edu_3A1", "อ33101", "ร", 1, "อ");
    }
    db::Database &db() { return app.database(); }
    void student(const char *sclink, const char *license, const char *sname, const char *fname, const char *lname, const char *id,
                 const char *status = "นักเรียน")
    {
        db().exec(QStringLiteral("INSERT INTO %1 (SCLINK, LICENSE, SNAME, FNAME, LNAME, IDCODE, Status) VALUES (?, ?, ?, ?, ?, ?, ?)")
                      .arg(c.quoted(QStringLiteral("Student"))),
                  {QString::fromUtf8(sclink), QString::fromUtf8(license), QString::fromUtf8(sname), QString::fromUtf8(fname),
                   QString::fromUtf8(lname), QString::fromUtf8(id), QString::fromUtf8(status)});
    }
    // The grade is passed as text because it may be a letter such as ร. The status is fixed to
    // 'A', and the last argument is the area whose average the subject enters.
    void subject(const char *sclink, const char *table, const char *code, const char *gp, double unit, const char *area)
    {
        db().exec(QStringLiteral("INSERT INTO %1 (SCLINK, EDCODE, GP, EDUNIT, Status, DESCODE) VALUES (?, ?, ?, ?, 'A', ?)")
                      .arg(c.quoted(QLatin1String(table))),
                  {QString::fromUtf8(sclink), QString::fromUtf8(code), QString::fromUtf8(gp), unit, QString::fromUtf8(area)});
    }
    // The tests read these columns by position: 3 to 7 are area averages (EDU01 to EDU04, then
    // EDU08) and 9 is the overall average. A column added in the middle would shift them all.
    QList<QVariantList> staged()
    {
        return db().rows(QStringLiteral("SELECT Col01, Col02, Col05, EDU01, EDU02, EDU03, EDU04, EDU08, EDU10, EDUAV FROM Student001 "
                                        "ORDER BY STD_ID"));
    }
    // Stages the rows again on every call, so a CutAV written between two calls takes effect in
    // the second.
    report::PreparedReport print()
    {
        report::Report r;
        r.loadXml(printing::gpaxBuiltInTemplate());
        printing::stageGpax(db(), c);
        printing::prepareGpaxReport(r, app, c);
        return r.prepare();
    }
};

} // namespace

// Checks the staged table itself, before any template formats the numbers, first with no CutAV
// written by the test and then with CutAV 0.
TEST(GpaxReport, StagesEnrolledStudentsByNumberWithCutOrUncutAverages)
{
    GpaxClass t;
    EXPECT_EQ(printing::stageGpax(t.db(), t.c), 3);
    QList<QVariantList> rows = t.staged();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].value(0).toString(), QStringLiteral("60001"));
    EXPECT_EQ(rows[0].value(1).toString(), QStringLiteral("นายธนกฤต  ใจดี"));
    EXPECT_EQ(rows[0].value(2).toString(), QStringLiteral("1339900011111"));
    // The areas stand in fixed columns: ท in EDU01, ค in EDU02, ว in EDU03, ส in EDU04. Each holds
    // one subject here, so its average is that subject's grade.
    EXPECT_DOUBLE_EQ(rows[0].value(3).toDouble(), 3.0);
    EXPECT_DOUBLE_EQ(rows[0].value(4).toDouble(), 4.0);
    EXPECT_DOUBLE_EQ(rows[0].value(5).toDouble(), 3.0);
    EXPECT_DOUBLE_EQ(rows[0].value(6).toDouble(), 0.0) << "ม.6/2 never counts";
    EXPECT_DOUBLE_EQ(rows[0].value(8).toDouble(), 0.0);
    // 43 / 13 is 3.3077; cutting after two decimals leaves 3.30, where rounding would give 3.31.
    EXPECT_DOUBLE_EQ(rows[0].value(9).toDouble(), 3.30) << "43 / 13 cut";
    EXPECT_DOUBLE_EQ(rows[1].value(3).toDouble(), 2.25);
    EXPECT_DOUBLE_EQ(rows[1].value(7).toDouble(), 0.0) << "ร counts as 0 with its credit";
    EXPECT_DOUBLE_EQ(rows[1].value(9).toDouble(), 1.5) << "4.5 / 3";
    EXPECT_DOUBLE_EQ(rows[2].value(9).toDouble(), 0.0) << "no subjects";

    school::writeSetting(t.db(), QStringLiteral("SetFrom_3_A"), QStringLiteral("CutAV"), QStringLiteral("0"));
    EXPECT_EQ(printing::stageGpax(t.db(), t.c), 3); // made afresh: no rows of the last run stay
    rows = t.staged();
    // With CutAV 0 the table keeps the full quotient. Rounding to two decimals is seen only in
    // print.
    EXPECT_NEAR(rows[0].value(9).toDouble(), 43.0 / 13.0, 1e-9);
}

// Follows the same three students through the template into a PDF and looks for their values in
// its text.
TEST(GpaxReport, BuiltInTemplatePrintsTheRowsAndTheCount)
{
    GpaxClass t;
    const report::PreparedReport out = t.print();
    ASSERT_EQ(out.pages.size(), 1);
    const QString pdf = t.home.path() + QStringLiteral("gpax.pdf");
    report::exportPdf(out, pdf, printing::GpaxFamily);
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // Also fails when pdftotext is not installed, because waitForFinished returns false for a
    // process that did not start.
    ASSERT_TRUE(p.waitForFinished(20000));
    // pdftotext spells sara am as nikhahit + sara aa.
    const QString text = QString::fromUtf8(p.readAllStandardOutput()).replace(QStringLiteral("\u0E4D\u0E32"), QStringLiteral("\u0E33"));
    // The averages are looked for with two decimals, so the staged 1.5 must appear as 1.50. The
    // count line covers the three enrolled students only.
    for (const char *s : {"60001", "1339900022222", "3.30", "1.50", "GPAX", "สรุปจำนวนนักเรียน 3 คน", "โรงเรียนศรีสะเกษวิทยาลัย"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("60004"))) << "a student who left is not listed";
}

// The printed averages round as every other average of the program rounds them: a five-term
// average of exactly x.xx5 (107 points over 40 credits is 2.675) prints 2.68 when CutAV rounds,
// also where the nearest binary value lies below it, and 2.67 when CutAV cuts.
TEST(GpaxReport, PrintedAveragesRoundHalvesUpWhenCutAvRounds)
{
    // The credits always add up to 40, which puts four of the averages exactly on a half in the
    // third decimal. The fourth case, 1.15, is no half, but its nearest binary value lies just
    // below it, so a plain cut would print 1.14.
    const struct {
        const char *license;
        double grades[3]; // over 20, 18 and 2 credits in ม.4/1, ม.5/1, ม.6/1
        const char *rounded, *cut;
    } cases[] = {
        {"61001", {3, 2.5, 1}, "2.68", "2.67"}, // 107 / 40 = 2.675
        {"61002", {4, 3.5, 2}, "3.68", "3.67"}, // 147 / 40 = 3.675
        {"61003", {3, 2.5, 2}, "2.73", "2.72"}, // 109 / 40 = 2.725
        {"61004", {1, 1, 4}, "1.15", "1.15"},   // 46 / 40 = 1.15
        {"61005", {2, 2.5, 2}, "2.23", "2.22"}, // 89 / 40 = 2.225
    };
    GpaxClass t;
    // Only the students are deleted. The subject rows of the standard class stay, which is
    // harmless as long as no new student uses one of their keys.
    t.db().exec(QStringLiteral("DELETE FROM %1").arg(t.c.quoted(QStringLiteral("Student"))));
    int n = 0;
    for (const auto &c : cases) {
        // Keys run from "10" to "14" and so cannot meet the old "00001" to "00003", whose subjects
        // are still in the tables.
        const QByteArray sclink = QByteArray::number(10 + n++);
        t.student(sclink.constData(), c.license, "นาย", "ปัดเศษ", "ครึ่งหนึ่ง", "1339900055555");
        const double credits[3] = {20, 18, 2};
        const char *tables[3] = {"Edu_1A1", "Edu_2A1", "Edu_3A1"};
        // One Thai subject in each of three terms, with codes ท31101, ท32101 and ท33101. The first
        // case gives 3 × 20 + 2.5 × 18 + 1 × 2 = 107 points.
        for (int k = 0; k < 3; ++k)
            t.subject(sclink.constData(), tables[k], QStringLiteral("ท3%1101").arg(k + 1).toUtf8().constData(),
                      QByteArray::number(c.grades[k]).constData(), credits[k], "ท");
    }
    // The setting has to be written before print(), which stages the rows anew. Each value gets
    // its own PDF.
    for (const char *cutAv : {"0", "1"}) {
        SCOPED_TRACE(std::string("CutAV ") + cutAv);
        school::writeSetting(t.db(), QStringLiteral("SetFrom_3_A"), QStringLiteral("CutAV"),
                             QString::fromLatin1(cutAv));
        const QString pdf = t.home.path() + QStringLiteral("gpax-%1.pdf").arg(QLatin1String(cutAv));
        report::exportPdf(t.print(), pdf, printing::GpaxFamily);
        const QStringList lines = testsupport::pdfLayoutText(pdf).split(QLatin1Char('\n'));
        for (const auto &c : cases) {
            // The layout text keeps a table row on one line, so the student number is enough to
            // find the row.
            const auto line = std::find_if(lines.begin(), lines.end(),
                                           [&](const QString &l) { return l.contains(QLatin1String(c.license)); });
            // Asserted because the iterator is dereferenced below.
            ASSERT_NE(line, lines.end()) << c.license;
            const QString expected = QString::fromLatin1(*cutAv == '0' ? c.rounded : c.cut);
            // The GPAX and the average of Thai (ท), the only area: the same average twice.
            EXPECT_EQ(line->split(QLatin1Char(' '), Qt::SkipEmptyParts).count(expected), 2)
                << c.license << " should print " << expected.toStdString() << " twice:\n"
                << line->toStdString();
        }
    }
}

// Runs the command itself on a class without enrolled students: it must return false and say so
// once, with no other message.
TEST(GpaxReport, CommandTellsWhenNobodyIsEnrolled)
{
    // Changes the status of all four students, the one who left included, so none has the enrolled
    // status any more.
    GpaxClass t;
    t.db().exec(QStringLiteral("UPDATE %1 SET Status = 'จบการศึกษา'").arg(t.c.quoted(QStringLiteral("Student"))));
    // One stored template of the family: it prints without the library.
    printing::storeTemplate(t.db(), printing::GpaxFamily, QStringLiteral("GPAX"), printing::gpaxBuiltInTemplate());
    core::FixedPrompter prompter;
    EXPECT_FALSE(printing::ui::printGpax(t.app, t.c, false, prompter, nullptr));
    EXPECT_EQ(prompter.told, QStringList{QStringLiteral("ไม่พบข้อมูลที่ต้องการ")});
}
