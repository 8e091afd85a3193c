/*
 * Replaces the Edu_00 and Edu_Plan tables of one cohort with those of another, row by row, and
 * words the outcome for the user. copyCurriculum gives each row its own result and hands it to
 * copyRow, which normalises the years, runs its checks and only then changes a table. The status
 * starts as Failed, so a check refuses a row just by setting the error and returning.
 * curriculumCopyMessage works from the finished results alone.
 */
#include "shell/CopyCurriculum.h"
#include "shell/Log.h"

#include "core/ValueReaders.h"
#include "db/Database.h"
#include "school/Level.h"

namespace shell {

using namespace school;

namespace {

const QStringList kTables = {QStringLiteral("Edu_00"), QStringLiteral("Edu_Plan")};

void copyTable(db::Database &db, const QString &source, const QString &target)
{
    // Names are matched without regard to case and written as the target spells them: a source
    // with (STD_ID, A, B) and a target with (std_id, B, C) share std_id and B. Column C is left
    // out of the INSERT and takes its default.
    const QStringList from = db.columns(source);
    QStringList common;
    for (const QString &c : db.columns(target))
        if (from.contains(c, Qt::CaseInsensitive))
            common << db::quoteIdent(c);
    const QString cols = common.join(QStringLiteral(", "));
    // The target is emptied before it is filled, so both statements must run inside the caller's
    // transaction.
    db.exec(QStringLiteral("DELETE FROM ") + db::quoteIdent(target));
    db.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(db::quoteIdent(target), cols, db::quoteIdent(source)));
}

void copyRow(db::Database &db, CurriculumCopyResult &r)
{
    const Level *level = r.level;
    if (!level) {
        r.error = QStringLiteral("ไม่รู้จักระดับชั้น");
        return;
    }
    // Each year as the Buddhist-year reader reads it: typed in Thai digits or pasted with
    // invisible blanks it names the same cohort.
    for (QString *y : {&r.sourceYear, &r.targetYear}) {
        const core::ReadValue read = core::readBuddhistYear(*y);
        // A blank year can be read without a refusal, so it is tested separately and its message
        // carries no reason.
        if (!read.ok() || read.blank) {
            r.error = QStringLiteral("ปีการศึกษา \"%1\" ไม่ถูกต้อง%2")
                          .arg(*y, read.ok() ? QString() : QStringLiteral(" ") + read.refusal);
            return;
        }
        *y = read.text;
    }
    // Compared only after both years are normalised. Without this exit copyTable would empty the
    // table and then select from the same empty table.
    if (r.sourceYear == r.targetYear) {
        r.status = CurriculumCopyResult::SameCohort;
        return;
    }
    for (const QString &t : kTables) {
        for (const QString &y : {r.sourceYear, r.targetYear}) {
            const QString name = level->tableName(y, t);
            if (!db.tableExists(name)) {
                r.error = QStringLiteral("ไม่พบแฟ้มข้อมูล %1").arg(name);
                return;
            }
        }
    }
    // Copying nothing over a curriculum is never what is asked for: a source cohort without
    // plans or without subject templates is refused and the target keeps what it has.
    const QString cohort = QStringLiteral("ชั้น %1 รุ่นปีการศึกษา %2").arg(level->classTexts().last(), r.sourceYear);
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + db::quoteIdent(level->tableName(r.sourceYear, QStringLiteral("Edu_Plan")))).toInt() == 0) {
        r.error = QStringLiteral("%1 ไม่มีแผนการเรียน จึงไม่คัดลอก").arg(cohort);
        return;
    }
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + db::quoteIdent(level->tableName(r.sourceYear, QStringLiteral("Edu_00")))).toInt() == 0) {
        r.error = QStringLiteral("%1 ไม่มีรายวิชาต้นแบบ จึงไม่คัดลอก").arg(cohort);
        return;
    }
    try {
        db::Transaction tx(db);
        for (const QString &t : kTables)
            copyTable(db, level->tableName(r.sourceYear, t), level->tableName(r.targetYear, t));
        tx.commit();
        // Set only once the commit has succeeded; an error before that leaves the status at
        // Failed.
        r.status = CurriculumCopyResult::Copied;
    } catch (const db::Error &e) {
        core::logCaught(lcShell, QStringLiteral("copyRow"), e);
        r.error = e.message();
    }
}

} // namespace

QList<CurriculumCopyResult> copyCurriculum(db::Database &db, const QList<CurriculumCopyRow> &rows)
{
    QList<CurriculumCopyResult> out;
    for (const CurriculumCopyRow &row : rows) {
        CurriculumCopyResult r;
        r.level = row.level;
        r.sourceYear = row.sourceYear.trimmed();
        r.targetYear = row.targetYear.trimmed();
        // Each row commits alone, so later rows see earlier copies: within one level, 2560 to 2561
        // followed by 2561 to 2562 brings the 2560 data into 2562.
        copyRow(db, r);
        out << r;
    }
    return out;
}

QString curriculumCopyMessage(const QList<CurriculumCopyResult> &results)
{
    QStringList failed;
    for (const CurriculumCopyResult &r : results) {
        if (r.status != CurriculumCopyResult::Failed)
            continue;
        // A row without a level is itself a failure, so the message must manage with an empty
        // class name.
        const QString cls = r.level ? r.level->classTexts().last() : QString();
        failed << QStringLiteral("ชั้น %1 รุ่น %2 ไป รุ่น %3: %4").arg(cls, r.sourceYear, r.targetYear, r.error);
    }
    if (failed.isEmpty())
        return QStringLiteral("คัดลอก สมบูรณ์");
    return QStringLiteral("คัดลอกไม่สมบูรณ์ ข้อมูลของรุ่นปลายทางยังคงเดิม\n") + failed.join(QLatin1Char('\n'));
}

QStringList curriculumCopyYears()
{
    QStringList out;
    for (int y = 2551; y <= 2600; ++y)
        out << QString::number(y);
    return out;
}

} // namespace shell
