/*
 * Runs the repairs the user chose on one cohort: recalculating results, deleting blank subject
 * rows and trimming student values, in this order. Each repair's step runs in a transaction of its
 * own, so one that fails with a database error is noted in the report and the next still runs. The
 * two questions to the user, and the calculations they start, stand outside these steps. Counts of
 * deleted and trimmed rows reach the report only after the commit.
 */
#include "ProblemFixer.h"
#include "classwin/Log.h"

#include "core/Feedback.h"
#include "core/Trim.h"
#include "curriculum/GradePoints.h"
#include "curriculum/SubjectTemplate.h"
#include "db/ColumnKinds.h"
#include "db/Database.h"
#include "school/Settings.h"

#include <QSet>

namespace classwin {

// Holds the columns of all levels in one list, such as RoomB1 beside Room01; trimStudentValues
// passes over those its table does not have. It also sorts them by column kind, so their order
// here does not matter.
QStringList trimmedColumns()
{
    return QStringList{
        QStringLiteral("DEST"),     QStringLiteral("SCYEAR"),   QStringLiteral("SCTYPE"),   QStringLiteral("Status"),
        QStringLiteral("NoBook"),   QStringLiteral("NoBill"),   QStringLiteral("NoPP2"),    QStringLiteral("StYear"),
        QStringLiteral("RoomB1"),   QStringLiteral("RoomB2"),   QStringLiteral("RoomB3"),   QStringLiteral("Room01"),
        QStringLiteral("Room02"),   QStringLiteral("Room03"),   QStringLiteral("Room04"),   QStringLiteral("Room05"),
        QStringLiteral("Room06"),   QStringLiteral("YearB1"),   QStringLiteral("YearB2"),   QStringLiteral("YearB3"),
        QStringLiteral("Year01"),   QStringLiteral("Year02"),   QStringLiteral("Year03"),   QStringLiteral("Year04"),
        QStringLiteral("Year05"),   QStringLiteral("Year06"),   QStringLiteral("Start"),    QStringLiteral("FromSc"),
        QStringLiteral("FromJun"),  QStringLiteral("FiClass"),  QStringLiteral("SNAME"),    QStringLiteral("FNAME"),
        QStringLiteral("LNAME"),    QStringLiteral("LICENSE"),  QStringLiteral("IDCODE"),   QStringLiteral("BDate"),
        QStringLiteral("BMONTH"),   QStringLiteral("BYEAR"),    QStringLiteral("Sex"),      QStringLiteral("BLOOD"),
        QStringLiteral("Nation"),   QStringLiteral("Religion"), QStringLiteral("FSNAME"),   QStringLiteral("FFNAME"),
        QStringLiteral("FLNAME"),   QStringLiteral("FTEL"),     QStringLiteral("FOCCU"),    QStringLiteral("BADD3"),
        QStringLiteral("MAdd0"),    QStringLiteral("MAdd1"),    QStringLiteral("MAdd2"),    QStringLiteral("MAdd3"),
        QStringLiteral("MPost"),    QStringLiteral("MSNAME"),   QStringLiteral("MFNAME"),   QStringLiteral("MLNAME"),
        QStringLiteral("MTEL"),     QStringLiteral("MOCCU"),    QStringLiteral("leADecide"), QStringLiteral("leBDecide"),
        QStringLiteral("leDecide"), QStringLiteral("AnDecide"), QStringLiteral("QuDecide"), QStringLiteral("leSUCCESS"),
        QStringLiteral("AnSUCCESS"), QStringLiteral("QuSUCCESS"), QStringLiteral("ExDecide"), QStringLiteral("ExSUCCESS"),
        QStringLiteral("Finish"),   QStringLiteral("OutDate"),  QStringLiteral("OutProb"),  QStringLiteral("PP7FNo"),
        QStringLiteral("PP7FDate"), QStringLiteral("PP7No"),    QStringLiteral("PP7Date"),  QStringLiteral("PP7Extra"),
        QStringLiteral("STMEMO")};
}

namespace {

// The trim repair on the cohort's students; returns the rows it changed. A column of single
// lines is read through its reader (core::lineText: blanks trimmed, invisible characters inside
// dropped, pasted spaces made plain), as a field write stores it now; the other columns lose the
// blanks around their values (SQL trim), tabs and line breaks kept.
int trimStudentValues(db::Database &db, const curriculum::Cohort &cohort)
{
    // The plain name serves to look up columns and their kinds, the quoted one goes into the SQL
    // text.
    const QString name = cohort.table(QStringLiteral("Student"));
    const QString table = db::quoteIdent(name);
    const QStringList present = db.columns(name);
    QList<db::ColumnReader> lines;
    QStringList sets, changedTests; // the other columns
    for (const QString &c : trimmedColumns()) {
        // An UPDATE that names a missing column would fail as a whole, and the repair with it.
        if (!present.contains(c, Qt::CaseInsensitive))
            continue;
        if (db::columnKindOf(name, c) == core::ValueKind::LineText) {
            lines.append(db::ColumnReader(core::ValueKind::LineText, c));
            continue;
        }
        const QString q = db::quoteIdent(c);
        // All columns share the one bound value ?1. A null stays null under trim and does not pass
        // the <> test, so it neither counts as a change nor turns into empty text.
        sets << q + QStringLiteral(" = trim(") + q + QStringLiteral(", ?1)");
        changedTests << q + QStringLiteral(" <> trim(") + q + QStringLiteral(", ?1)");
    }
    // Collects row ids and not a sum, so a student changed both by the readers and by the SQL trim
    // counts once.
    QSet<qint64> changed;
    if (!lines.isEmpty()) {
        QStringList names;
        for (const db::ColumnReader &r : std::as_const(lines))
            names << db::quoteIdent(r.field());
        for (const QVariantList &row :
             db.rows(QStringLiteral("SELECT rowid, %1 FROM %2").arg(names.join(QLatin1String(", ")), table))) {
            QStringList assignments;
            QVariantList values;
            for (qsizetype i = 0; i < lines.size(); ++i) {
                // The row id stands at position 0, so the value of reader i is at i + 1.
                const QVariant &stored = row.at(i + 1);
                if (stored.isNull())
                    continue;
                const db::ColumnValue read = lines[i].read(stored);
                // A value the reader refuses is kept as stored, and one that reads the same is not
                // written, so the count covers real changes only.
                if (read.refused() || read.value().toString() == stored.toString())
                    continue;
                assignments << names[i] + QStringLiteral(" = ?");
                values << read.value();
            }
            if (assignments.isEmpty())
                continue;
            // The row id must come last, because the placeholders are filled in order and the one
            // in WHERE follows those in SET.
            values << row.at(0);
            db.exec(
                QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(table, assignments.join(QLatin1String(", "))),
                values);
            changed.insert(row.at(0).toLongLong());
        }
    }
    if (!sets.isEmpty()) {
        // Blanks are what the program calls blank, also the no-break and zero-width spaces and
        // byte-order marks that pasted text leaves; tabs and line breaks stay.
        const QString test = changedTests.join(QLatin1String(" OR "));
        const QVariantList blanks{core::blanksBesideControls()};
        // The rows have to be collected before the UPDATE: once trimmed they no longer pass the
        // test and could not be counted.
        for (const QVariantList &row :
             db.rows(QStringLiteral("SELECT rowid FROM %1 WHERE %2").arg(table, test), blanks))
            changed.insert(row.at(0).toLongLong());
        // Sets all these columns in each row found, which leaves those without outer blanks as
        // they were. The same test limits the update to the rows just counted.
        db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, sets.join(QLatin1String(", ")), test), blanks);
    }
    return int(changed.size());
}

} // namespace

FixerReport runProblemFixer(db::Database &db, const curriculum::Cohort &cohort, const FixerChoice &choice,
                            core::Prompter &prompter, core::Progress *progress)
{
    FixerReport report;
    // One repair in one transaction; true when it was committed whole (its counts are kept only
    // then: a repair rolled back changed no row).
    const auto step = [&](const QString &what, const std::function<void()> &work) {
        try {
            db::Transaction tx(db);
            work();
            tx.commit();
            return true;
        } catch (const db::Error &e) {
            // Only a database error becomes a line in the report; any other exception goes on to
            // the caller and ends the remaining repairs.
            core::logCaught(lcClasswin, QStringLiteral("runProblemFixer"), e);
            report.errors << what + QStringLiteral(" ไม่สำเร็จ ไม่มีข้อมูลใดถูกเปลี่ยน\n") + e.message();
            return false;
        }
    };

    if (choice.results) {
        // The settings are written in the same transaction as the call after them, so they are
        // rolled back with it when it fails.
        step(QStringLiteral("ผลการเรียนไม่คำนวณ"), [&] {
            const QString zone = cohort.zone(QStringLiteral("A"));
            school::writeSetting(db, zone, QStringLiteral("CalGPA16"), choice.gradesOneToSix ? QStringLiteral("16") : QStringLiteral("46"));
            school::writeSetting(db, zone, QStringLiteral("CalGPA"), QStringLiteral("True"));
            curriculum::stdEduGroupNew(db, cohort);
        });
        // Asked after the step has closed its transaction, so none of this function's is open
        // while the user decides. Declining leaves out this calculation only; the next question
        // still comes.
        if (prompter.confirm(LearningAreasQuestion)) {
            const curriculum::BulkOutcome out = curriculum::learningAreasToAll(db, cohort, progress);
            if (!out)
                report.errors << out.error;
        }
        if (prompter.confirm(RecomputeQuestion)) {
            const curriculum::GpaOutcome out = curriculum::recomputeResults(db, cohort, curriculum::kAllStudents);
            // An outcome that failed without giving a text adds no line to the report.
            if (!out && !out.error.isEmpty())
                report.errors << out.error;
        }
    }

    if (choice.blankRows) {
        // Counted in a local variable, because the deletions of earlier grades are undone when a
        // later one fails; the report then keeps its initial value.
        int deleted = 0;
        if (step(QStringLiteral("ลบรายวิชาที่เป็นช่องว่าง"), [&] {
                for (int g = 1; g <= 6; ++g) {
                    // The choices are indexed from 0: grade 1 is grades[0].
                    if (!choice.grades[g - 1])
                        continue;
                    // A code and a name are blank as read: one stored before they were read, of
                    // nothing but a pasted zero-width or no-break space, is blank too.
                    const QString table = cohort.quoted(cohort.subjectSuffix(g, 1, false));
                    // Both conditions are handed the same list of bound values, so call them in
                    // the order in which they stand in the DELETE.
                    QVariantList blank;
                    const QString noCode = db::sameNameCondition(db, table, QStringLiteral("EDCODE"), QString(), blank);
                    const QString noName = db::sameNameCondition(db, table, QStringLiteral("DEST"), QString(), blank);
                    // Both code and name must be blank; a row that has only one of them is kept.
                    deleted +=
                        db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 AND %3").arg(table, noCode, noName), blank);
                }
            }))
            report.blankRowsDeleted = deleted;
    }

    if (choice.trim) {
        // Like the deletions, the count is passed on only when the step was committed.
        int trimmed = 0;
        if (step(QStringLiteral("ลบช่องว่างหน้าหลัง ข้อมูล"), [&] { trimmed = trimStudentValues(db, cohort); }))
            report.studentsTrimmed = trimmed;
    }
    return report;
}

} // namespace classwin
