#pragma once
// Grade text of a percentage and the derived grade values of a cohort: learning-area averages
// and units in Edu_AB; grade point average, units, share and final score in Student.

#include "curriculum/Cohort.h"
#include "curriculum/MakerScript.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>

namespace db { class Database; }

namespace curriculum {

// Grade text of a percentage: each band's lower bound belongs to it (50 → "1", 80 → "4").
QString gradeFromPercent(double percent);

// A stored grade as every average reads it (core::readGrade: Thai digits, "4.0" and blanks around
// it read as the grade they show): a number of the eight bands, a letter ("ร", "ท", "มส", "ขส"),
// blank, or a text the reader refuses ("5", "-1", "มผ"). Each average keeps its own rule for the
// letters and the blank; a refused text no average counts (not as its number, not as 0), and
// the average tells whose it is (refusedGradeNote) where it has a place to.
struct AveragedGrade {
    enum class Kind { Number, Letter, Blank, Refused };
    Kind kind = Kind::Blank;
    double value = 0; // the number; 0 for the other kinds
    QString text;     // as read ("4", "ร"); refused: the stored text, trimmed
    QString refusal;  // the reader's message when refused
};
AveragedGrade averagedGrade(const QString &stored);
// What an average tells of a grade it left out: the student (school::studentLabel), the subject
// ("ค21101 คณิตศาสตร์") and the stored text.
QString refusedGradeNote(const QString &whose, const QString &subject, const AveragedGrade &grade);

// Each text a grade column of `table` stores (NULL left out) once, as it is stored, with what
// averagedGrade reads it as: what a statement that counts grades compares them by.
struct StoredGrade {
    QVariant stored;
    AveragedGrade read;
};
QList<StoredGrade> storedGrades(db::Database &db, const QString &table, const QString &column);

// Levels B and C: a grade the teacher sets by hand that no computed grade replaces, in the
// record window or the class's score sheet: "ร" (pending), "มส" and "ขส" (not admitted to the
// final), blanks around it ignored.
bool isKeptGrade(const QString &gp);

// An SQL condition and the values bound to its marks, in order.
struct SqlCondition {
    QString sql;
    QVariantList values;
};
// The condition that a subject row of `table` is graded, whatever its score: its grade column
// `column` (written `expression` in the caller's statement) holds a grade "0" to "4" as
// averagedGrade reads it (Thai digits, "4.0", blanks around it), the same reading that counts it
// in the averages. The stored texts of the table so read are the condition's values; not graded
// yet (blank), "ร", "มส" and a text the reader refuses do not hold it.
SqlCondition gradedSql(db::Database &db, const QString &table, const QString &column, const QString &expression);

// Percentage of a score over its full mark, held in single precision; 0 without a full mark.
float scorePercent(double score, double full);
// A term's percentage from its two parts: only the parts whose full mark is not 0 count; 0
// when neither has one.
float termPercent(double a, double b, double fullA, double fullB);
// Level A's percentages of a subject row from its four parts SY1 … SY4 and their full marks:
// each term's (termPercent) and the year's over all four full marks (0 without any). Every
// window grades a row through this one routine. The parts are added as the values they are
// before the quotient is held in single precision: 19.3 and 0.7 of 40 is 50 per cent, grade
// "1", where parts taken in single precision first give 49.999996 and grade "0".
struct PartPercents {
    float term1 = 0, term2 = 0, year = 0;
};
PartPercents partPercents(const double parts[4], const double fullMarks[4]);
// Levels B and C: the total of a term's three scores (in-course, mid-term, final) held in
// single precision, the scores added as the values they are (8.4, 24.3 and 17.3 make 50, grade
// "1"; each taken in single precision first they make 49.999996, grade "0"). The one total
// every window and the grade of a term row take.
float scoreTotal(double inCourse, double midTerm, double finalPart);

// The level's computation settings (zone "SetFrom_" + level + "_A"), as read from the store.
struct GpaSettings {
    QString calGpa = QStringLiteral("True");  // exactly "False" switches the computation off
    QString cutAv = QStringLiteral("1");      // exactly "1" cuts averages, anything else rounds
    QString calGpa16 = QStringLiteral("46");  // level A, trimmed: "16" counts ป.1-ป.6, else ป.4-ป.6
};

struct GpaOutcome {
    bool ok = false;
    QString error; // why it failed (empty when switched off by CalGPA)
    // The counted grades the grade reader refuses ("5", "-1", "มผ"), left out of the averages
    // (their units still count): each names the student, the subject and the text.
    QStringList notes;
    explicit operator bool() const { return ok; }
};

// The level's settings as stored in zone "SetFrom_" + level + "_A" (a missing key reads "Nil").
GpaSettings readGpaSettings(db::Database &db, const Cohort &cohort);

// The share of a grade point average in the final score (LETGP80): average × percent ÷ 100 to
// two decimals, as an SQL expression of the two (NULL counts as 0). With `cutAv` exactly "1" the
// product is cut, else rounded. Both factors are two-decimal values, so the cut takes them in
// whole hundredths: their product is the share in millionths exactly (the floating product of
// 2.30 and 100 lies just below 230 and would be cut to 2.29). The one rule of the share: the
// recompute writes it with this expression, the record window has SQLite work it out (gradeShare).
QString gradeShareSql(const QString &average, const QString &percent, const QString &cutAv);
// The share of `average` at `percent` per cent as gradeShareSql gives it, worked out by SQLite.
double gradeShare(db::Database &db, double average, double percent, const QString &cutAv);

// The grades (1-based within the level) whose subjects the computation counts: level A ป.4-ป.6,
// or ป.1-ป.6 with CalGPA16 "16"; levels B and C all three.
QList<int> countedGrades(const Cohort &cohort, const GpaSettings &settings);
// The summary's hint on counted grades left out because the student's year field of the grade
// (Year01 …, read through `yearOf`) is not entered (school::classYearEntered); empty when every
// counted grade has its year.
QString emptyYearHint(const Cohort &cohort, const GpaSettings &settings, const std::function<QString(int grade)> &yearOf);

// Recomputes the derived values of one student (scLink) or of every enrolled student
// (kAllStudents). Runs in one transaction: on any error nothing is changed and the outcome
// carries the message. Returns not-ok without touching anything when CalGPA reads "False".
// The script is kept for the maker's group first (see MakerScript); failing to keep it never
// stops the computation.
GpaOutcome recomputeResultsWith(db::Database &db, const Cohort &cohort, const QString &scLink,
                                const GpaSettings &settings, const MakerScript &script = {});

// The same for the listed students (whatever their status), in one transaction; what a bulk
// change of their subject rows runs afterwards. Nothing is kept for the maker's group.
GpaOutcome recomputeResultsOf(db::Database &db, const Cohort &cohort, const QStringList &scLinks,
                              const GpaSettings &settings);

// The same with the level's stored settings: what the record windows and the recompute-all
// command run.
GpaOutcome recomputeResults(db::Database &db, const Cohort &cohort, const QString &scLink,
                            const MakerScript &script = {});

// The script recomputeResultsWith runs on the file, as text (the student key written in as a
// literal).
QString recomputeScript(db::Database &db, const Cohort &cohort, const QString &scLink, const GpaSettings &settings);

// Name of the kept script: "คำนวณผลการเรียนทั้งหมด" (level A) or "คำนวณใหม่ทั้งหมด".
QString recomputeScriptName(const Cohort &cohort);

} // namespace curriculum
