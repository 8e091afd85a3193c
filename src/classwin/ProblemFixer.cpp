#include "ProblemFixer.h"
#include "classwin/Log.h"

#include "core/Feedback.h"
#include "core/Trim.h"
#include "curriculum/GradePoints.h"
#include "curriculum/SubjectTemplate.h"
#include "db/Database.h"
#include "school/Settings.h"

namespace classwin {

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

FixerReport runProblemFixer(db::Database &db, const curriculum::Cohort &cohort, const FixerChoice &choice,
                            core::Prompter &prompter, core::Progress *progress)
{
    FixerReport report;
    const auto step = [&](const QString &what, const std::function<void()> &work) {
        try {
            db::Transaction tx(db);
            work();
            tx.commit();
        } catch (const db::Error &e) {
            core::logCaught(lcClasswin, QStringLiteral("runProblemFixer"), e);
            report.errors << what + QStringLiteral(" ไม่สำเร็จ\n") + e.message();
        }
    };

    if (choice.results) {
        step(QStringLiteral("ผลการเรียนไม่คำนวณ"), [&] {
            const QString zone = cohort.zone(QStringLiteral("A"));
            school::writeSetting(db, zone, QStringLiteral("CalGPA16"), choice.gradesOneToSix ? QStringLiteral("16") : QStringLiteral("46"));
            school::writeSetting(db, zone, QStringLiteral("CalGPA"), QStringLiteral("True"));
            curriculum::stdEduGroupNew(db, cohort);
        });
        if (prompter.confirm(LearningAreasQuestion)) {
            const curriculum::BulkOutcome out = curriculum::learningAreasToAll(db, cohort, progress);
            if (!out)
                report.errors << out.error;
        }
        if (prompter.confirm(RecomputeQuestion)) {
            const curriculum::GpaOutcome out = curriculum::recomputeResults(db, cohort, curriculum::kAllStudents);
            if (!out && !out.error.isEmpty())
                report.errors << out.error;
        }
    }

    if (choice.blankRows) {
        step(QStringLiteral("ลบรายวิชาที่เป็นช่องว่าง"), [&] {
            for (int g = 1; g <= 6; ++g) {
                if (!choice.grades[g - 1])
                    continue;
                report.blankRowsDeleted += db.exec(
                    QStringLiteral("DELETE FROM %1 WHERE EDCODE = '' AND DEST = ''").arg(cohort.quoted(cohort.subjectSuffix(g, 1, false))));
            }
        });
    }

    if (choice.trim) {
        step(QStringLiteral("ลบช่องว่างหน้าหลัง ข้อมูล"), [&] {
            const QString table = cohort.table(QStringLiteral("Student"));
            const QStringList present = db.columns(table);
            // Blanks are what the program calls blank, also the no-break and zero-width spaces
            // and byte-order marks that pasted text leaves; tabs and line breaks stay.
            QStringList sets, changed;
            for (const QString &c : trimmedColumns()) {
                if (!present.contains(c, Qt::CaseInsensitive))
                    continue;
                const QString q = db::quoteIdent(c);
                sets << q + QStringLiteral(" = trim(") + q + QStringLiteral(", :blanks)");
                changed << q + QStringLiteral(" <> trim(") + q + QStringLiteral(", :blanks)");
            }
            if (!sets.isEmpty()) {
                db::Statement st = db.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                                  .arg(db::quoteIdent(table), sets.join(QLatin1String(", ")),
                                                       changed.join(QLatin1String(" OR "))));
                st.bind(QStringLiteral(":blanks"), core::blanksBesideControls());
                report.studentsTrimmed = st.exec();
            }
        });
    }
    return report;
}

} // namespace classwin
