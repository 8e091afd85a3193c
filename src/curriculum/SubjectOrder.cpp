/*
 * Copies sort numbers and subject names from the template table into the students' subject rows.
 * Each command builds correlated UPDATE statements, one or more per table, and runs them inside
 * one transaction while a db::ReadCopies covers the template columns being copied. Renumbering can
 * let single tables fail and still commit the rest, whereas renaming stops at the first error and
 * commits nothing. Database errors are caught, logged and handed back in the outcome.
 */
#include "curriculum/SubjectOrder.h"
#include "core/CheckedFile.h"
#include "core/Feedback.h"
#include "curriculum/Log.h"
#include "db/ColumnKinds.h"
#include "db/Database.h"
#include "school/Level.h"
#include <QDir>
#include <QFile>

namespace curriculum {

// The subquery runs once for each row of the table: names qualified with %1 mean the row being
// updated, while the bare ones on the primary level belong to the template. LIMIT 1 keeps a code
// listed twice in a plan down to one value. There is no WHERE on the UPDATE, so a row without a
// match has its old sort number replaced by NULL.
QString renumberSubjectRowsSql(const Cohort &cohort, const QString &table)
{
    const QString t = cohort.quoted(table);
    const QString tpl = cohort.quoted(QStringLiteral("Edu_00"));
    if (cohort.shellLevel().isPrimary())
        return QStringLiteral("UPDATE %1 SET EDUSort = (SELECT EDUSort FROM %2 WHERE EDCODE = %1.EDCODE AND PLLINK = %1.PLLINK LIMIT 1)")
            .arg(t, tpl);
    return QStringLiteral("UPDATE %1 SET EDUSort = (SELECT N1.EDUSort FROM %2 AS N1 INNER JOIN %3 AS stu ON stu.SCLINK = %1.SCLINK "
                          "WHERE %1.EDCODE = N1.EDCODE AND N1.PLLINK = stu.PLLINK LIMIT 1)")
        .arg(t, tpl, cohort.quoted(QStringLiteral("Student")));
}

// Opens no transaction or savepoint of its own and lets db::Error through, so the caller decides
// how much a failure undoes.
void renumberSubjectRows(db::Database &db, const Cohort &cohort, const QString &table)
{
    db.exec(renumberSubjectRowsSql(cohort, table));
}

OrderOutcome subjectOrderFromTemplate(db::Database &db, const Cohort &cohort, const bool (&ticked)[6], const QString &errorFolder,
                                      core::Progress *progress)
{
    OrderOutcome out;
    if (progress)
        progress->begin(QStringLiteral("กำลัง ") + kOrderCaption, 12);
    int step = 0;
    // Declared outside the try so that the outer catch can name the table being worked on.
    QString current;
    try {
        // The sort numbers copied as the number reader reads them, as a field write reads one (a
        // template's "๓" goes in as 3, so the rows order by it); codes and plans joined as stored.
        const db::ReadCopies read(db, {cohort.table(QStringLiteral("Edu_00"))}, {QStringLiteral("EduSort")});
        db::Transaction tx(db);
        // One tick covers both a subject table and an activity table. On a per-term level, k = 3
        // means grade (3 + 1) / 2 = 2, term 2 - 3 % 2 = 1, and k = 4 means grade 2, term 2.
        for (bool activities : {false, true})
            for (int k = 1; k <= 6; ++k) {
                if (ticked[k - 1]) {
                    current = reapplyTable(cohort, k, activities);
                    if (cohort.shellLevel().isPrimary()) {
                        // An error here goes to the outer catch, past tx.commit(), so tables
                        // already renumbered are undone too.
                        renumberSubjectRows(db, cohort, current);
                    } else {
                        const QString sql = renumberSubjectRowsSql(cohort, current);
                        try {
                            // Limits a failure to this table; the enclosing transaction stays open
                            // for the remaining ones.
                            db::Savepoint sp(db);
                            db.exec(sql);
                            sp.commit();
                        } catch (const db::Error &e) {
                            if (e.stopsBulkWork())
                                throw; // a full disk fails every table: nothing is changed
                            core::logCaught(lcCurriculum, QStringLiteral("subjectOrderFromTemplate"), e);
                            out.failedTables << cohort.table(current);
                            out.error +=
                                QStringLiteral("เปลี่ยนการเรียงรายวิชาไม่สำเร็จที่ตาราง %1 (ตารางอื่นที่เลือกเปลี่ยนแล้ว)\n%2\n")
                                    .arg(cohort.table(current), e.message());
                            if (!errorFolder.isEmpty() && QDir().mkpath(errorFolder)) {
                                core::writeFileWhole(QDir(errorFolder)
                                                         .filePath(QStringLiteral("Err_EduSortSubTable_") +
                                                                   cohort.table(QStringLiteral("Edu_00")) +
                                                                   QStringLiteral(".txt")),
                                                     sql.toUtf8());
                            }
                        }
                    }
                }
                // Unticked rows count as well, so the bar reaches 2 * 6 = 12 whatever was chosen.
                if (progress)
                    progress->setValue(++step);
            }
        // Reached even when savepoints failed: ok is then false although the other tables' new
        // numbers are stored. Callers need failedTables to tell this from a run that changed
        // nothing.
        tx.commit();
        out.ok = out.failedTables.isEmpty();
    } catch (const db::Error &e) {
        core::logCaught(lcCurriculum, QStringLiteral("subjectOrderFromTemplate"), e);
        out.ok = false;
        // Assigned, not appended: messages collected for single tables would claim that the others
        // were changed, which no longer holds.
        out.error = QStringLiteral("เปลี่ยนการเรียงรายวิชาไม่สำเร็จที่ตาราง %1 จึงไม่ได้เปลี่ยนแปลงข้อมูลใด ๆ\n%2").arg(cohort.table(current), e.message());
    }
    if (progress)
        progress->end();
    return out;
}

// Gives one statement for each of the six subject tables, or two where only empty names are
// filled. Activity tables are not included.
QStringList subjectNamesSql(const Cohort &cohort)
{
    QStringList out;
    const QString tpl = cohort.quoted(QStringLiteral("Edu_00"));
    const QString stu = cohort.quoted(QStringLiteral("Student"));
    // Level B only fills empty names, from the template and then from the learning areas (Edu_AB).
    const bool fillsEmptyNamesOnly = school::PerLevel<bool>{false, true, false}.of(cohort.shellLevel());
    for (int k = 1; k <= 6; ++k) {
        const QString t = cohort.quoted(reapplyTable(cohort, k, false));
        // Goes through the student's current plan, not the PLLINK stored on the subject row. The
        // result is NULL when the student or the code is not found there.
        const QString fromTemplate = QStringLiteral("(SELECT edu.DEST FROM %1 edu INNER JOIN %2 stu ON stu.PLLINK = edu.PLLINK "
                                                    "WHERE edu.EDCODE = %3.EDCODE AND stu.SCLINK = %3.SCLINK LIMIT 1)")
                                         .arg(tpl, stu, t);
        if (!fillsEmptyNamesOnly) {
            // A row whose code has no template row keeps its name.
            out << QStringLiteral("UPDATE %1 SET DEST = coalesce(%2, DEST)").arg(t, fromTemplate);
        } else {
            // The order of the pair matters: a row the template cannot name stays empty after the
            // first statement and is picked up by the second, while a row just named no longer
            // meets its WHERE. The second matches the area code in DESCODE alone, without regard
            // to student or plan.
            out << QStringLiteral("UPDATE %1 SET DEST = %2 WHERE ifnull(DEST,'') = ''").arg(t, fromTemplate)
                << QStringLiteral("UPDATE %1 SET DEST = (SELECT edu.DEST FROM %2 edu WHERE edu.EDCODE = %1.DESCODE LIMIT 1) "
                                  "WHERE ifnull(DEST,'') = ''")
                       .arg(t, cohort.quoted(QStringLiteral("Edu_AB")));
        }
    }
    return out;
}

BulkOutcome subjectNamesFromTemplate(db::Database &db, const Cohort &cohort, const MakerScript &script)
{
    BulkOutcome out;
    const QStringList sql = subjectNamesSql(cohort);
    // Saved before anything runs, so the script is kept even if the update then fails.
    if (script.enabled())
        script.save(cohort.componentName(), kNamesCaption, sql.join(QStringLiteral(" ;\n")) + QStringLiteral(" ;\n"));
    try {
        // The names copied as the line reader reads them, as a field write reads a name (a
        // template's name stored with a pasted blank goes in without it); the codes the rows are
        // joined on stay as stored.
        const db::ReadCopies read(db, {cohort.table(QStringLiteral("Edu_00")), cohort.table(QStringLiteral("Edu_AB"))},
                                  {QStringLiteral("DEST")});
        db::Transaction tx(db);
        // No savepoint per statement: the first failure skips the commit and drops the names set
        // so far.
        for (const QString &s : sql)
            db.exec(s);
        tx.commit();
    } catch (const db::Error &e) {
        core::logCaught(lcCurriculum, QStringLiteral("subjectNamesFromTemplate"), e);
        out.ok = false;
        out.error = QStringLiteral("เปลี่ยนชื่อรายวิชาไม่สำเร็จ จึงไม่ได้เปลี่ยนแปลงข้อมูลใด ๆ\n") + e.message();
    }
    return out;
}

} // namespace curriculum
