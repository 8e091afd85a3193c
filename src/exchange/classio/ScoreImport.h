#pragma once
// The score import of a class window: a teacher's sheet of one score per subject column,
// matched to students by student number, written into the students' subject rows with the full
// marks kept in the cohort's subject template and the grade worked out from the score. The
// School MIS results import is the same import with the MIS headings and, on level A, subject
// rows added for students who have none.

#include "curriculum/Cohort.h"
#include "formats/StringGrid.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace core {
class Progress;
}
namespace db {
class Database;
}

namespace exchange {

// Which score the sheet holds: the options of the mapping dialog.
enum class ScoreKind {
    Grade,      // "ผลการเรียน": the grade text itself
    Assessment1, Assessment2, Assessment3, Assessment4, // level A: SY1 … SY4
    ExamTotal,  // level A "คะแนนสอบรวม": SYT
    During,     // levels B, C "ระหว่างเรียน": SYP
    Midterm,    // "กลางภาค": SYS
    Final,      // "ปลายภาค": SYF
    Total,      // "คะแนนรวม": SYT
};

struct ScoreOption {
    ScoreKind kind;
    QString caption;
};
// The options of a level, top to bottom; the last one ("ผลการเรียน") is the default.
QList<ScoreOption> scoreOptions(const curriculum::Cohort &cohort);

// "เลขประจำตัวนักเรียน", then the codes of the level's basic and additional subjects: level A
// grade by grade (ป.1 … ป.6, one entry per code), levels B and C class by class and term by term
// (a code listed twice stays twice). Empty codes are left out.
QStringList scoreTargets(db::Database &db, const curriculum::Cohort &cohort);

struct ScoreImportSettings {
    ScoreKind kind = ScoreKind::Grade;
    double fullMarks = 100;
    // School MIS, level A: a student without a row for the subject gets one.
    bool addMissingRows = false;
};

struct ScoreImportOutcome {
    bool studentNumberFound = false;
    int columns = 0;          // columns that named a subject of the template
    int cellsWritten = 0;     // cells written into subject rows (also those that held the value)
    int rowsAdded = 0;        // subject rows added (School MIS, level A)
    int unknownStudents = 0;  // data rows whose student number matches nobody
    // student numbers whose subject rows the import changed (a value, or a row added), in file
    // order: a student whose cells held the same values already is not among them
    QStringList writtenNumbers;
    QStringList writtenKeys;      // their SCLINKs
    QStringList unknownNumbers;   // student numbers of the file that match nobody
    QStringList sharedNumbers; // rows not written: their number's key two students on record share (sharedNumberNote)
    int numbersLookedUp = 0;      // different student numbers of the data rows
    bool textMayBeUtf8 = false;   // the file's text looks like UTF-8 read as CP874
    QStringList overFullMarks;    // cells not written: "<number> <code> <score> (คะแนนเต็ม <full>)"
    // cells refused by their reader (no number, a score below 0, no grade of the level), whose
    // rows stay as they were: "<number> <code> <cell> (<refusal>)"
    QStringList refusedCells;
    // The Thai summary shown when the import ends: written, added, not found (or, when most are
    // not found and the text looks like UTF-8 read as CP874, that the file may be UTF-8), not
    // written.
    QString summary() const;
};

// "<score> เกินคะแนนเต็ม <full> ..." message for a score above its full mark, naming the student.
QString overFullMarkMessage(const QString &student, const QString &score, double fullMarks);

// Writes the grid into the cohort: every column whose target is a subject code of the template,
// every data row whose student is found (the number, then "0" + the number). One transaction:
// on error nothing is written and the error reaches the caller. Without a student-number
// column nothing is written (studentNumberFound false).
ScoreImportOutcome importScores(db::Database &db, const curriculum::Cohort &cohort, const formats::StringGrid &grid,
                                const ScoreImportSettings &settings, core::Progress *progress = nullptr);

// The subject table of a template row's class and term ("Edu_3A", "Edu_2A1"); empty when the
// class is not one of the level's graded classes or the term is not 1 or 2 on levels B and C.
QString subjectTableSuffix(const curriculum::Cohort &cohort, const QString &classText, const QString &term);

} // namespace exchange
