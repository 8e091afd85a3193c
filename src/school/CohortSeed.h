#pragma once
// Seeds of a cohort's curriculum tables and the default list position of a subject.

#include "school/Level.h"
#include "db/Database.h"

namespace school {

// Every study plan of the cohort gets exactly the nine learning-area rows
// ("AV", OBCODE "61" … "69") in its Edu_00, whatever learning-area rows it had; subject and
// activity rows stay. A cohort without a plan first gets plan "0001" "สามัญ". One transaction;
// database errors (a cohort without tables) reach the caller.
void seedStandardLearningAreas(db::Database &db, const Level &level, int cohortYear);
// The same with the cohort prefix "Y_" + cohort year + "_Std_" + level code + "_" (any letter
// case). Throws db::Error for a prefix of another shape.
void seedStandardLearningAreas(db::Database &db, const QString &prefix);

// The list position of a subject from the first word of a fixed list found in
// its name ("เพื่อสังคม" 4, "ชุมนุม" 3, "ลูกเสือ" 2, "แนะแนว" 1, … "ภาษาไทย" 1); 10 when none.
int defaultSubjectPosition(const QString &dest);

} // namespace school
