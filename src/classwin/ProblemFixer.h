#pragma once
// Level A's common-problems fixer: switch the grade computation on and rebuild the learning
// areas, delete blank subject rows of chosen grades, and trim the blanks around the students'
// text values (a line, such as a name, read through its reader, which also mends the blanks
// inside it).

#include "curriculum/Cohort.h"
#include <QString>
#include <QStringList>
#include <array>

namespace db { class Database; }
namespace core { class Progress; class Prompter; }

namespace classwin {

// What the dialog's tick boxes ask for.
struct FixerChoice {
    bool results = false;     // "ผลการเรียนไม่คำนวณ"
    bool gradesOneToSix = false; // "คำนวณ ป.1 - ป.6 " (else ป.4 - ป.6)
    bool blankRows = false;   // "มีรายวิชาที่เป็นช่องว่างทำให้บรรทัดแทรกไม่ตรง"
    std::array<bool, 6> grades{{true, true, true, true, true, true}}; // ป.1 … ป.6
    bool trim = false;        // "ลบช่องว่างหน้าหลัง ข้อมูล ทำให้พิมพ์ไม่ตรง คำนวณผิด"
};

// The questions asked before the learning areas go to every student and before everything is
// recomputed.
inline const QString LearningAreasQuestion = QStringLiteral("ต้องการเปลี่ยนรายวิชากลุ่มสาระการเรียนรู้ จากค่าเริ่มต้นให้นักเรียนทุกคน");
inline const QString RecomputeQuestion = QStringLiteral("คำนวณผลการเรียนใหม่ทั้งหมด");

// The Student columns the trim repair cleans: every text column of the list but MID and the
// keys SCLINK and PLLINK, which other tables hold too and must keep matching them.
QStringList trimmedColumns();

struct FixerReport {
    int blankRowsDeleted = 0;
    int studentsTrimmed = 0; // Student rows the trim changed
    QStringList errors; // Thai messages of steps that failed (each step rolled back alone)
};

// Runs the ticked repairs in their fixed order (results, blank rows, trim). The questions go
// through the prompter; each repair is its own transaction.
FixerReport runProblemFixer(db::Database &db, const curriculum::Cohort &cohort, const FixerChoice &choice,
                            core::Prompter &prompter, core::Progress *progress = nullptr);

} // namespace classwin
