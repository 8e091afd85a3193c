/*
 * Stages one row of averages per student of a cohort in the work table Student001, then binds that
 * table and the school's details to a report and fills its title memos. The two steps meet only in
 * the table: stageGpax() must have run on the same database before prepareGpaxReport(), which
 * reads whatever rows are there. The cohort passed to both should be the same, since the second
 * takes only the year from it for the headings.
 */
#include "printing/GpaxReport.h"

#include "core/Feedback.h"
#include "curriculum/TermAverage.h"
#include "db/Database.h"
#include "report/Report.h"
#include "school/Level.h"
#include "school/TableEngine.h"

#include <QFile>

namespace printing {

// The three flags stand for levels A, B and C in that order.
bool hasGpaxReport(const school::Level &level) { return school::PerLevel<bool>{false, false, true}.of(level); }

// Returns an empty array when the resource can't be opened, so the caller has to check for it.
QByteArray gpaxBuiltInTemplate()
{
    QFile f(QStringLiteral(":/printing/GpaxC.fr3"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int stageGpax(db::Database &db, const curriculum::Cohort &cohort, core::Progress *progress, QStringList *notes)
{
    // The averages are computed before the transaction opens, so the work table is untouched if
    // the calculation throws.
    const QList<curriculum::GpaxRow> rows = curriculum::cohortGpaxRows(db, cohort, QString(), curriculum::reportTermFlags(),
                                                                         curriculum::termAverageCutAv(db), progress);
    if (notes)
        for (const curriculum::GpaxRow &r : rows)
            *notes << r.notes;
    // Rebuilding the table and inserting the rows commit together; an exception on any row skips
    // the commit.
    db::Transaction tx(db);
    school::makeWorkTable(db, QStringLiteral("Student001"));
    // EDU10 is the literal 0, so the fifteen columns take fourteen bound values: four for the
    // student, nine areas and the overall average. r.areas must therefore hold exactly nine
    // numbers, in the order of EDU01 to EDU09.
    db::Statement insert(db, QStringLiteral("INSERT INTO Student001 (SCLINK, Col01, Col02, Col05, EDU01, EDU02, EDU03, EDU04, EDU05, "
                                            "EDU06, EDU07, EDU08, EDU09, EDU10, EDUAV) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?)"));
    for (const curriculum::GpaxRow &r : rows) {
        QVariantList values{r.sclink, r.license, r.fullName, r.idcode};
        for (double a : r.areas)
            values << a;
        values << r.overall;
        insert.bindAll(values);
        insert.exec();
        insert.reset();
    }
    tx.commit();
    return int(rows.size());
}

void prepareGpaxReport(report::Report &report, const PrintContext &ctx, const curriculum::Cohort &cohort)
{
    db::Database &db = ctx.database();
    const QHash<QString, QString> aliases{{QStringLiteral("เลขทะเบียน"), QStringLiteral("Col01")},
                                          {QStringLiteral("ชื่อ-นามสกุล"), QStringLiteral("Col02")},
                                          {QStringLiteral("เลข ปชช"), QStringLiteral("Col05")}};
    // The selected columns keep their work-table names; the aliases above let templates read them
    // under Thai names.
    auto rows = report::queryDataSource(db, QStringLiteral("SELECT * FROM Student001 ORDER BY STD_ID"));
    const int count = rows->rowCount();
    report.clearDatasets();
    report.bindDataset(GpaxDataset, rows, aliases);
    // The same st entries serve here and in the school dataset: 3 sub-district, 4 district, 5
    // province, 6 education area.
    const QString place = QStringLiteral("ตำบล/แขวง %1  อำเภอ/เขต %2  จังหวัด %3").arg(ctx.particulars().st[3].trimmed(), ctx.particulars().st[4].trimmed(), ctx.particulars().st[5].trimmed());
    const QString area = QStringLiteral("สำนักงานเขตพื้นที่การศึกษา") + ctx.particulars().st[6].trimmed();
    report.bindDataset(QStringLiteral("รายละเอียดโรงเรียน"),
                       std::make_shared<report::MemoryDataSource>(
                           QStringList{QStringLiteral("ชื่อสถานศึกษา"), QStringLiteral("ตำบล"), QStringLiteral("อำเภอ"), QStringLiteral("จังหวัด"),
                                       QStringLiteral("เขตพื้นที่"), QStringLiteral("ปีการศึกษา")},
                           QList<QVariantList>{{ctx.particulars().name.trimmed(), ctx.particulars().st[3].trimmed(), ctx.particulars().st[4].trimmed(), ctx.particulars().st[5].trimmed(),
                                                ctx.particulars().st[6].trimmed(), cohort.year}}));
    report.setFittedMemoText(QStringLiteral("HLine_1"), QStringLiteral("โรงเรียน") + ctx.particulars().name);
    report.setFittedMemoText(QStringLiteral("HLine_2"), place);
    report.setFittedMemoText(QStringLiteral("HLine_3"), area);
    report.setMemoText(QStringLiteral("HLine_4"),
                       QStringLiteral("นักเรียนที่จบปีการศึกษา %1  ภาคเรียนที่นับ ม.4/1 ม.4/2 ม.5/1 ม.5/2 ม.6/1").arg(cohort.year));
    // The count is that of the bound rows, so an empty work table prints 0.
    report.setMemoText(QStringLiteral("GCount"), QStringLiteral("สรุปจำนวนนักเรียน %1 คน").arg(count));
    report.setAppPath(ctx.appPath());
}

} // namespace printing
