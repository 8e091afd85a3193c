// Transcripts of whole classes of each level, their grades and averages computed by the program,
// printed to PDF and read back with pdftotext; and the preview screenshots.
#include "Pp1SampleClass.h"
#include "printing/Pp1Print.h"
#include "report/Render.h"
#include "report/Report.h"
#include "report/ui/PreviewWindow.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace printing;
using printingtest::Pp1SampleClass;

namespace {

report::PreparedReport printClass(Pp1SampleClass &c)
{
    stagePp1(c.db(), c.level, c.year, c.ids);
    return pp1Report(pp1BuiltInTemplate(c.level), c.app, c.level, c.year, "AB", "สำเนา")->prepare();
}

QStringList pdfPages(const QString &pdf)
{
    QProcess p;
    p.start("pdftotext", {"-layout", "-enc", "UTF-8", pdf, "-"});
    if (!p.waitForFinished(60000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput()).split('\f');
}

} // namespace

TEST(Pp1Samples, PdfOfEveryLevelReadsBackWithNamesSubjectsGradesAndAverages)
{
    for (const school::Level *level : {&school::Level::A(), &school::Level::B(), &school::Level::C()}) {
        SCOPED_TRACE(level->code().toStdString());
        Pp1SampleClass c(*level, 2);
        const QString pdf = c.app.appPath() + "pp1.pdf";
        report::exportPdf(printClass(c), pdf);
        const QStringList pages = pdfPages(pdf);
        ASSERT_GE(pages.size(), 4);
        const QString all = pages.join('\n');
        EXPECT_FALSE(all.contains(QChar(0xFFFD))); // no broken Thai
        EXPECT_TRUE(all.contains("ระเบียนแสดงผลการเรียน")) << all.left(3000).toStdString();
        for (int s = 0; s < 2; ++s) {
            const QString sc = QStringLiteral("0000%1").arg(s + 1);
            SCOPED_TRACE(sc.toStdString());
            // Student s's pages: front, then back (one sheet each at these layouts).
            const QString &front = pages[2 * s], &back = pages[2 * s + 1];
            EXPECT_TRUE(front.contains(c.names[s])) << front.toStdString();
            // Every subject line with its grade in the same printed line.
            int checked = 0;
            const QString tables = level->perTerm() ? QStringLiteral("Edu_1A1") : QStringLiteral("Edu_4A");
            for (const QVariantList &r : c.db().rows(
                     QStringLiteral("SELECT EDCODE, DEST, GP FROM %1 WHERE SCLINK = ?").arg(db::quoteIdent(c.table(tables))), {sc})) {
                const QRegularExpression line(QRegularExpression::escape(r[0].toString() + " " + r[1].toString()) + "\\s+\\S+\\s+"
                                              + QRegularExpression::escape(r[2].toString()) + "(\\s|$)");
                EXPECT_TRUE(front.contains(line)) << r[0].toString().toStdString();
                ++checked;
            }
            EXPECT_GE(checked, 8);
            // The average the program computed, with two decimals, on the back.
            const double gpa = c.db().scalar(QStringLiteral("SELECT LETGP FROM %1 WHERE SCLINK = ?").arg(db::quoteIdent(c.table("Student"))),
                                             {sc}).toDouble();
            EXPECT_GT(gpa, 1);
            EXPECT_TRUE(back.contains(QString::number(gpa, 'f', 2))) << gpa;
            EXPECT_TRUE(back.contains("กิจกรรมแนะแนว"));
            EXPECT_TRUE(back.contains("ภาษาต่างประเทศ"));
        }
    }
}

// Not a test: takes the preview screenshots docs/screenshots/pp1-preview-front.png and
// pp1-preview-back.png of a level-A class (scripts/screenshots runs it).
TEST(Pp1Samples, DISABLED_PreviewScreenshots)
{
    Pp1SampleClass c(school::Level::A(), 3);
    const report::PreparedReport out = printClass(c);
    const QString shots = testsupport::sourceDir() + "/docs/screenshots/";
    QDir().mkpath(shots);
    report::ui::PreviewWindow preview(out, pp1Family(school::Level::A()));
    preview.resize(1000, 1300);
    preview.show();
    for (int page : {0, 1}) {
        preview.setPage(page);
        preview.zoomWholePage();
        QApplication::processEvents();
        preview.grab().save(shots + (page == 0 ? "pp1-preview-front.png" : "pp1-preview-back.png"));
    }
}
