#pragma once
// The rules the level-A record window runs when a row is saved: a subject row's term scores
// become percentages and a grade text, and the learning-area totals become the weighted final
// grade of the student. The arithmetic is single precision, as the stored results always were
// (2 of 3 marks is stored as 66.66666412353516, not 66.67).

#include "curriculum/Cohort.h"

#include <QList>
#include <QString>

#include <optional>

namespace db {
class Database;
class Dataset;
}

namespace record {

// "YEAR01" … "YEAR06": the student's academic year of grade ป.g.
QString gradeYearField(int grade);

// A subject row's marks as they are about to be stored: the parts and full marks as the values
// they are (curriculum::partPercents takes the quotients in single precision).
struct SubjectMarks {
    double sy[4] = {};   // SY1 … SY4
    double syt[4] = {};  // full marks SYT1 … SYT4
    float storedSyt = 0; // SYT as typed or stored (rows without full marks)
};

// What the grade rule writes; an empty optional leaves the field as it is.
struct GradeOutcome {
    std::optional<float> syp, sys, syt;
    std::optional<QString> gp;
};

// The grade rule of one subject row of grade year `gradeYear` (trimmed YEARnn) for a student
// who enrolled in `start`. With full marks in a grade the student studied at the school (the
// enrolment year not after the grade year, compared as text), the three percentages and the
// grade are computed; otherwise the grade follows a non-zero stored SYT and nothing else moves.
GradeOutcome gradeRule(const SubjectMarks &marks, const QString &start, const QString &gradeYear);

// The grade rule on a row in edit or insert state (the subject view being saved). Does
// nothing when `calGpa` is exactly "False".
void applyGradeRule(db::Dataset &row, const QString &start, const QString &gradeYear, const QString &calGpa);

// Levels B and C. A subject row's full marks SYT1 … SYT3, its scores SYP (in-course), SYS
// (mid-term), SYF (end of term) as the values they are, and the grade as typed.
struct TermMarks {
    float full[3] = {};
    double score[3] = {};
    QString gp;
};
struct TermOutcome {
    float syt = 0;              // SYT, written on every save
    std::optional<QString> gp;  // GP, when it changes
};
// With full marks (their single-precision sum not 0) SYT is the scores' total
// (curriculum::scoreTotal) and GP its band (a kept grade stays); without full marks SYT is 0 and GP stays.
TermOutcome termGradeRule(const TermMarks &marks);
// The same on a row in edit or insert state; nothing when `calGpa` is exactly "False".
void applyTermGradeRule(db::Dataset &row, const QString &calGpa);

// One learning-area row's SYT1 (weight) and SYT3.
struct AreaWeight {
    double syt1 = 0;
    double syt3 = 0;
};

// The student's totals from his learning-area rows.
struct Weighting {
    double syt1 = 0, syt2 = 0, syt3 = 0, syt4 = 0;
};

// SYT1 = Σ SYT1 and SYT3 = Σ (SYT1 × SYT3) ÷ Σ SYT1 (all 0 without weight).
Weighting weighting(const QList<AreaWeight> &areas);

// After a learning-area row is saved: reads the current student's learning-area rows of Edu_AB (the key bound as a
// value), writes SYT1 … SYT4 into the student row, LETGP80 from its LETGP and LETPERCENT by the
// recompute's rule (curriculum::gradeShare) and LEGP = LETGP80 + LETGP20, and saves it. Does nothing
// and returns false when the level's CalGPA reads exactly "False".
bool recomputeWeighting(db::Database &db, const curriculum::Cohort &cohort, db::Dataset &students);

} // namespace record
