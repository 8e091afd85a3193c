#pragma once
// Level C's cumulative-grade files for the university admission system: seven comma-separated
// text files in GPAX/ under the data folder (CP874, no byte-order mark, CR LF after every line,
// no heading). Four have fixed or school content (grade codes, branch codes, subject types,
// the school); three come from the cohort (students with their five-term averages, every term
// result, the subject catalogue).
//
// Text fields stand between double quotes; a double quote inside one is doubled and a line
// break inside one becomes a blank, so no value can break a record.

#include "curriculum/Cohort.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace db { class Database; }
namespace core { class Progress; }

namespace exchange {

// The fixed files, line by line (each line filled with blanks to its fixed length).
QStringList gpadeLines();    // GPADE61.TXT, 252 lines of 81 characters
QStringList ssbranchLines(); // SSBRANCH61.TXT, 202 lines of 46 characters
QStringList typeLines();     // TYPE61.TXT, 64 lines of 52 characters

// The school's particulars as the school line takes them.
struct GpaxSchool {
    QString code, name, subDistrict, district, province, tel, fax, postcode;
    QString registrar, registrarPosition, director, directorPosition;
};
// SCHOOL61.TXT: one line of 26 fields.
QString schoolLine(const GpaxSchool &school);

// A short class name: "มัธยมศึกษาปีที่ 3" → "ม.3", "ประถมศึกษาปีที่ 6" → "ป.6"; anything else unchanged.
QString shortClass(const QString &className);
// A Thai date text ("16 พฤษภาคม 2564", "16 พฤษภาคม พ.ศ. 2564") as "16/05/2021 0:00:00"; the empty
// text when it cannot be converted.
QString thaiDateToDate(const QString &text);
// Activity hours of a student: the sum of EDUNIT over his rows of the six activity tables.
double activityHours(db::Database &db, const curriculum::Cohort &cohort, const QString &sclink);

struct StudentLines {
    QStringList lines;
    QStringList badBirthDates; // "LICENSE name" of students whose birth field was left empty
    QStringList alteredNames;  // "LICENSE name" of students whose line holds characters CP874 lacks
    QStringList leftOutGrades; // the grades the averages left out, each told (curriculum::refusedGradeNote)
};
// STUDENT61.TXT: one line of 76 fields per enrolled student, by LICENSE descending. Nothing
// when the cohort has no Student table. cutAv is CutAV of SetFrom_3_A as stored.
std::optional<StudentLines> studentLines(db::Database &db, const curriculum::Cohort &cohort, const QString &schoolCode,
                                         const QString &cutAv, core::Progress *progress = nullptr);
// MASTER61.TXT: every subject and activity result of every enrolled student, term by term.
QStringList masterLines(db::Database &db, const curriculum::Cohort &cohort, core::Progress *progress = nullptr);
// SUBJECT61.TXT: every row of the cohort's Edu_00 in table order.
QStringList subjectLines(db::Database &db, const curriculum::Cohort &cohort, core::Progress *progress = nullptr);

// The bytes of a file of these lines: CP874, CR LF after each line; no bytes for no lines.
QByteArray gpaxFileBytes(const QStringList &lines);

struct GpaxOutcome {
    bool ok = false;
    QStringList written;       // file names written, in the order written
    QStringList badBirthDates; // as StudentLines
    QStringList alteredNames;  // as StudentLines
    QStringList leftOutGrades; // as StudentLines
    QString error;             // Thai: why nothing (or not everything) was written
    // The final message: the folder, the files written, the students without a birth date, those
    // whose names were written with "?" in place of characters the file cannot hold, and the
    // grades the averages of the student file left out.
    QString message(const QString &folder) const;
};

// The whole job into `folder` (created when missing). Every file's content is built first, so
// a database error writes nothing; each file then replaces the old one whole. The student
// file is left out (and an older one kept) when the cohort has no Student table.
GpaxOutcome writeGpaxFiles(db::Database &db, const curriculum::Cohort &cohort, const QString &folder, const GpaxSchool &school,
                           core::Progress *progress = nullptr);

// The folder of the files: data folder + "GPAX/".
QString gpaxFolder(const QString &appPath);
// The confirmation: "ส่งข้อมูลออกไว้ที่ " + folder.
QString gpaxQuestion(const QString &folder);

} // namespace exchange
