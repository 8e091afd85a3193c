#pragma once
// Level C's five-term cumulative averages (GPAX): per learning area and overall, from the grades
// of the flagged term tables, read as the grade reader reads them (averagedGrade). Independent of
// the grade point computation: every grade that is not a number (a letter, blank) counts as 0
// with its credits, and leave-out flags and years do not matter; a grade the reader refuses
// ("5", "มผ") counts nowhere, credits included, and is told.
// Sums are kept in exact decimals (credits and grades to four places), so an average is cut to
// two decimals without floating-point error (11.5 / 5 gives 2.30) and without any locale.

#include "curriculum/Cohort.h"
#include "curriculum/GradePoints.h"
#include <QList>
#include <QString>
#include <QStringList>

namespace db { class Database; }
namespace core { class Progress; }

namespace curriculum {

// A grade text as a number as the grade reader reads it ("๔" is 4), whatever the locale; 0 for
// anything that is no grade number ("ร", "มส", the empty text, and a text the reader refuses).
double gradeValue(const QString &text);

// Running sums of credits and credit-weighted grades, exact (credits × 10^4, points × 10^8).
struct GpaSums {
    qint64 units = 0;
    qint64 points = 0;
    double unitTotal() const { return units / 1e4; }
    // The average: 0 without credits; uncut when cutAv is exactly "0", else cut to two decimals.
    double average(const QString &cutAv) const;
};

// CutAV of zone SetFrom_3_A as stored ("Nil" when missing, which cuts).
QString termAverageCutAv(db::Database &db);

// The six term flags: a term counts when its flag is exactly "*". The report passes
// "*", "*", "*", "*", "*", "No" (ม.4/1 … ม.6/1).
QStringList reportTermFlags();

// The average of one student's subjects of one area letter (empty: all subjects) in
// the flagged term tables of the level-C cohort; adds what it counts to sums. A subject belongs
// by its trimmed DESCODE cut to the letter's length, or by its code when it has no DESCODE.
double subjectAreaAverage(db::Database &db, const Cohort &cohort, const QString &sclink, const QString &area,
                  const QStringList &flags, GpaSums &sums, const QString &cutAv);

struct GpaxRow {
    QString sclink, license, fullName, idcode; // SCLink, Col01, Col02, Col05
    double areas[9] = {};                      // EDU01 … EDU09: ท ค ว ส พ ศ ง อ I
    double overall = 0;                        // EDUAV
    QStringList notes;                         // the grades left out, each told (refusedGradeNote)
};

// A grade an average left out because the grade reader refuses it, and its subject ("code name").
struct LeftOutGrade {
    QString subject;
    AveragedGrade grade;
};

// The area letters in report order.
QStringList gpaxAreas();

// One student's averages of the nine areas (ท … I, each with subjectAreaAverage's cut) and the overall
// average over the subjects counted for them.
struct StudentAverages {
    double areas[9] = {};
    double overall = 0;
    QList<LeftOutGrade> leftOut;
};
StudentAverages studentAverages(db::Database &db, const Cohort &cohort, const QString &sclink, const QStringList &flags,
                                const QString &cutAv);

// One row per enrolled student of the cohort (of the plan named plan, all
// plans when empty), ordered by LICENSE as text. No Student table: no rows.
QList<GpaxRow> cohortGpaxRows(db::Database &db, const Cohort &cohort, const QString &plan, const QStringList &flags,
                                const QString &cutAv, core::Progress *progress = nullptr);

} // namespace curriculum
