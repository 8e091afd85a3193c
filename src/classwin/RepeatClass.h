#pragma once
// Student status from the list's pop-up, and repeating a class: the student is copied with
// every row of his key into the next cohort of the level (cohort year + 1) under a new key, and
// his row in the open cohort is marked "ซ้ำชั้น".

#include "curriculum/Cohort.h"
#include <QList>
#include <QString>
#include <QStringList>

namespace db { class Database; }
namespace core { class Progress; }

namespace classwin {

inline const QString StatusRepeat = QStringLiteral("ซ้ำชั้น");

// The plain status values of the pop-up, in menu order: "นักเรียน", "จบการศึกษา", "ออกก่อน",
// "ยังไม่จบ" ("ซ้ำชั้น" follows them after a separator).
QStringList statusValues();

// One step of the copy: its please-wait caption and the tables (suffixes after the cohort
// prefix) it copies.
struct RepeatStep {
    QString caption;
    QStringList suffixes;
};

// The steps of the copy for a class of the level, in order. Student_daytime leaves out the rows
// of the repeated year; level A leaves out the subject tables of the grade being repeated.
QList<RepeatStep> repeatSteps(const curriculum::Cohort &cohort, const QString &classText);

// The class's academic year within the cohort: cohort year less the class's offset; 0 for an
// unknown class.
int classAcademicYear(const curriculum::Cohort &cohort, const QString &classText);

// "นักเรียนซ้ำชั้น จะคัดลอกข้อมูลจากชั้น ม.2 ปีการศึกษา 2564 ไปชั้น ม.2 ปีการศึกษา 2565".
QString repeatQuestion(const curriculum::Cohort &cohort, const QString &classText);

struct RepeatOutcome {
    enum Result { Copied, Refused, Failed } result = Failed;
    QString newKey;  // the copy's SCLINK in the next cohort
    int rows = 0;    // rows written into the next cohort, the student's own row among them
    QString message; // what was copied, or why it was refused or failed (Thai)
};

// Copies the student `sclink` of `cohort` (class `classText`) into the next cohort: its tables
// are made first when missing; the student's rows of each step's tables that the next cohort
// holds are copied with the new key (largest SCLINK there + 1) and a fresh STD_ID (a table only
// the open cohort holds is made there like it when the student has rows in it); on levels B
// and C the copy reads "นักเรียน"; the open row becomes "ซ้ำชั้น". Refused, with nothing
// written, when a student of the next cohort already has the student's non-empty LICENSE
// (`name` is the name the message gives). One transaction: any failure leaves both cohorts as
// they were.
// "คัดลอกข้อมูลนักเรียนซ้ำชั้น <name> ไปชั้น ม.2 ปีการศึกษา 2565 แล้ว 9 แถว": the rows are those
// written into the next cohort.
QString copiedMessage(const curriculum::Cohort &cohort, const QString &classText, const QString &name, int rows);

RepeatOutcome repeatClass(db::Database &db, const curriculum::Cohort &cohort, const QString &classText,
                          const QString &sclink, const QString &name, core::Progress *progress = nullptr);

} // namespace classwin
