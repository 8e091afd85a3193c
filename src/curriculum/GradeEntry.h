#pragma once
// Class-wide score entry: the score rules of a sheet row, the grade-entry work table EDU (filled
// from the students' subject rows of one subject, written back on saving) and the template row
// of the subject whose full marks the sheet uses.
//
// One grade-entry command: makeWorkTable(EDU), findTemplateRow, appendSheetStudents into a dataset on
// EDU (its beforePost hook runs applyScoreRule), the user edits, saveGradeEntry on "บันทึก".

#include "curriculum/BulkRun.h"
#include "curriculum/Cohort.h"
#include "curriculum/GradePoints.h"
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace db { class Database; class Dataset; }
namespace core { class Progress; }
namespace school { struct SchoolRecord; }

namespace curriculum {

// The class of a sheet: "ป.1" … "ป.6", "ม.1" … "ม.6" (kindergarten and unknown classes have no
// subject tables).
struct SheetClass {
    Cohort cohort;    // the class's level with the given cohort year
    QString text;     // "ป.3"
    int grade = 0;    // 1-based within the level
    QString ending;   // of the student's Room/No_/Year columns: "01" … "06"
    // Subject table of the class (and term "1"/"2" on levels B and C): "Edu_3A", "Edu_2A1".
    QString subjectSuffix(const QString &term) const;
};
std::optional<SheetClass> sheetClass(const QString &cohortYear, const QString &classText);

// Full marks of the score parts. Level A: term 1 in-course, term 1 end, term 2 in-course, term 2
// end. Levels B and C: in-course, mid-term, final (the fourth is not used).
struct FullMarks {
    double f[4] = {0, 0, 0, 0};
    bool operator==(const FullMarks &o) const { return f[0] == o.f[0] && f[1] == o.f[1] && f[2] == o.f[2] && f[3] == o.f[3]; }
};

// The score columns of one sheet row.
struct ScoreRow {
    double sy[4] = {0, 0, 0, 0};   // SY1 … SY4 (level A parts)
    double syt[4] = {0, 0, 0, 0};  // SYT1 … SYT4 (full marks as stored on the row)
    double syp = 0, sys = 0, syf = 0, syt_ = 0; // SYP, SYS, SYF, SYT
    QString gpp, gps, gp;
};

// The per-row rule. Level A (unless calGpa is off): term percentages from the parts and their
// full marks, the overall percentage over all four, each held in single precision, and, when
// the full marks are not all 0, the grades of the three; letters typed into the grades survive
// only when all full marks are 0. Levels B and C: SYT is the sum of the three scores and, when
// the full marks are not all 0, GP the grade of that sum (single precision) unless GP holds a
// kept grade ("ร", "มส", "ขส": isKeptGrade), as in the record window. The full marks are
// stored on the row in both.
void applyScoreRule(bool levelA, bool calGpa, const FullMarks &marks, ScoreRow &row);

// The same rule on the current row of a dataset over EDU (which must be in edit or insert
// state): reads the columns, applies the rule, writes the results back. A row with no score
// typed in any column (level A SY1 … SY4, levels B and C SYP, SYS, SYF all blank) takes the
// full marks only: its percentages and total are blank and its grades stay as they are, so a
// student not scored yet gets no grade of 0 (and stays out of the class's statistics).
void applyScoreRule(bool levelA, bool calGpa, const FullMarks &marks, db::Dataset &row);

// The first full mark below 0 ("คะแนนเต็ม -20 ติดลบ คะแนนเต็มต้องไม่ต่ำกว่า 0"), else the first score
// below 0 or above its full marks (full marks of 0 limit nothing above): level A SY1 … SY4,
// levels B and C SYP, SYS, SYF, as core::fullMarkFault and core::scoreFault judge them. The Thai
// message names the score, the student, the subject (when given) and the full marks: "คะแนน 150
// ของ ด.ช.ก ข วิชา ท21101 ภาษาไทย เกินคะแนนเต็ม 50", "คะแนน -5 ของ … ติดลบ คะแนนต้องอยู่ระหว่าง 0 ถึง
// คะแนนเต็ม 50"; nothing when every full mark and score is within.
std::optional<QString> scoreOutsideFullMarks(bool levelA, const FullMarks &marks, const ScoreRow &row,
                                             const QString &student, const QString &subject = {});
// The same check on a dataset's current row (before it is posted), with the full marks given or,
// without them, those stored on the row (SYT1 … SYT4); throws db::Error with the message. The
// student's name is the row's CalNAME unless given; the subject is the row's EDCODE and DEST.
// Every level's record window and the class-wide score entry refuse through this one check.
void refuseScoreOutsideFullMarks(bool levelA, const std::optional<FullMarks> &marks, db::Dataset &row,
                                 const QString &student = {});
// Whether the level-A computation is on: CalGPA of zone SetFrom_1_A is not exactly "False".
bool levelAScoresOn(db::Database &db);

// The subject's template row of a plan: the first row of Edu_00 with that code and plan.
struct TemplateRow {
    qint64 id = 0;
    QString cls, term, edcode, dest, plan;
    double unit = 0;
    FullMarks marks; // level A SY1 … SY4; levels B, C SYP, SYS, SYF
};
std::optional<TemplateRow> findTemplateRow(db::Database &db, const Cohort &cohort, const QString &edcode, const QString &plan);

// SearchStudent: appends to `table` (open, on EDU) through the dataset, so its hooks run on every
// row, one row per enrolled student of the class who has a year for the grade and a row of the
// subject in the plan: room, number, identity and name, the score columns and grades; a subject
// row never scored (every score 0 and no grade) comes with blank scores. Students
// in the order of their room and number. A column an older table lacks is left at its default.
// Returns the rows appended; a missing student table appends nothing.
// `leftOut`, when given, counts the enrolled students of the class who were not appended.
struct LeftOut {
    int withoutYear = 0;    // no year for the grade yet
    int withoutSubject = 0; // no row of the subject in the plan
};
int appendSheetStudents(db::Database &db, const SheetClass &sheet, const QString &term, const QString &edcode,
                        const QString &plan, db::Dataset &table, core::Progress *progress = nullptr,
                        LeftOut *leftOut = nullptr);
// The score window's line on the students it leaves out and why; empty when none is left out.
QString leftOutHint(const LeftOut &leftOut, const QString &classText);

// What a save writes besides the rows.
struct GradeSave {
    SheetClass sheet;
    QString term;   // "" on level A
    TemplateRow subject;
    FullMarks marks; // the full marks as they stand in the window
};

// The save of a sheet, in one transaction: the full marks into the template row, every row of
// `table` (whatever its filter shows: scores typed in a room no longer shown are written too;
// the filter is on again after) back into the student's row of the subject (the row
// of the sheet's plan, else the student's first row of that code) with the student's room,
// number and student number, and each saved student's derived values recomputed (recomputeResultsWith with
// the stored settings; nothing is recomputed when CalGPA is off). On error nothing has changed
// and the outcome says why.
BulkOutcome saveGradeEntry(db::Database &db, const GradeSave &save, db::Dataset &table, core::Progress *progress = nullptr);

// The order of the sheet: room, number, student number, each shorter text first.
QString sheetOrderBy();

// A class in words for the sheet: "อ.2" "อนุบาล 2", "ป.3" "ประถมศึกษาปีที่ 3", "ม.5"
// "มัธยมศึกษาปีที่ 5"; any other text as it is.
QString classInWords(const QString &classText);

// The one row of the score sheet's header dataset "รายละเอียดโรงเรียน": the school's particulars,
// the class in words, the academic year, the subject and study-time texts and the full marks
// (level A ระหว่างเรียน_1, ปลายภาค_1, ระหว่างเรียน_2, ปลายภาค_2; levels B and C ระหว่างเรียน,
// กลางภาค, ปลายภาค), each written with ",0.##;,-0.##; " (0 as a blank).
struct SheetHeader {
    QStringList fields;
    QVariantList values;
};
// `school` holds the particulars; the English ones are read from `db`.
SheetHeader scoreSheetHeader(db::Database &db, const school::SchoolRecord &school, const QString &academicYear,
                             const Cohort &cohort, const QString &classText, const QString &subject, const QString &studyTime,
                             const FullMarks &marks);

} // namespace curriculum
