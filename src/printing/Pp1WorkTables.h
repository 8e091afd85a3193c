#pragma once
// The print work tables of the PP1 transcript: the students to print are copied into
// `FrxStudent`, and every line the transcript lists for them is written into `FrxGP` (subject
// lines of the front page), `FrxGPT` (learning-area lines) and `FrxGPExp` (activity lines of the
// back page). The report then only walks these tables. The class window makes the (temporary)
// tables when it opens; nothing of the school's data is written here.
//
//   printing::clearWorkTables(db);
//   printing::stageStudents(db, level, cohortYear, {stdId1, stdId2});    // in the order given
//   printing::buildLineTables(db, level, cohortYear, printing::BuildMode::PP1, &progress);
//
// Line columns: Col00 the printed text, Col10 hours, Col18 class label, Col19 learning-area
// code, Col20 result, Col30 code of a learning-area line, Col40 style ("B" header, "BB"
// sub-header; on learning-area lines the basic weight), Col50 "L" = start a new column before
// the line (on learning-area lines the additional weight); Edu02 hours, Edu03 total score,
// Edu04 the grade as a number.

#include "report/DataSource.h"
#include "school/Level.h"

#include <QHash>
#include <QList>
#include <QString>

namespace db { class Database; }
namespace core { class Progress; }

namespace printing {

inline const QString FrxStudent = QStringLiteral("FrxStudent");
inline const QString FrxGP = QStringLiteral("FrxGP");
inline const QString FrxGPT = QStringLiteral("FrxGPT");
inline const QString FrxGPExp = QStringLiteral("FrxGPExp");

// Empties the four work tables (lines never mix between print runs).
void clearWorkTables(db::Database &db);

// Appends the students of these STD_IDs of the cohort's `Student` table to
// `FrxStudent`, in the order given (the grid's selection order), copying every column the two
// tables share. The work table numbers its rows itself, so its order is the order of staging.
// Ids without a row are passed over. Returns the number of students staged.
int stageStudents(db::Database &db, const school::Level &level, const QString &cohortYear,
                  const QList<qint64> &studentIds);
// The numbers of the staged students (credits, averages, assessments) that a row holds as text,
// stored before the readers existed ("๘๔", "2.8" with a pasted blank), made the numbers the
// number reader reads in them, so that every form, template and script formats and sums them as
// numbers; their Buddhist years (birth, each class's academic year) the text the year reader
// reads ("๒๕๖๖" or "2566" pasted with a zero-width space: "2566"), so that a template's script
// that reads a year finds it; the birth day and the dates kept as text (graduation, entry,
// leaving, certificate) the text their readers read ("๑๕": "15", "๓๑ มีนาคม ๒๕๖๘": "31 มีนาคม
// 2568"), so that they print beside that year in the same digits. A text the reader refuses
// stays as it is. Every staging into
// FrxStudent ends with it.
void readStagedNumbers(db::Database &db);
// The columns of FrxStudent that the cohort's Student table also has (STD_ID left out), quoted and
// joined by commas: what a copy into the work table copies.
QString sharedStudentColumns(db::Database &db, const school::Level &level, const QString &cohortYear);
// The same for students given by SCLINK (the record window's one student).
int stageStudentsByKey(db::Database &db, const school::Level &level, const QString &cohortYear,
                       const QStringList &sclinks);

// The one student staged in `FrxStudent` as the registrar names them: the student number
// (`LICENSE`) and the name ("17001 เด็กชายสมชาย ใจดี"), never the internal key; empty unless
// exactly one is staged.
QString stagedStudentCaption(db::Database &db);

enum class BuildMode { PP1, PP7 };

// The settings that steer the build (zone SetFrom_1_A for the front page, SetFrom_1_B for the
// back page, captions from SetFrom_1_ + cohort year).
struct BuildSettings {
    int typeColumA = 0;          // TypeColum of the front page (0 continuous, 1, 2)
    int typeColumB = 0;          // TypeColum of the back page
    bool displayClassA = false;  // "ชั้นประถมศึกษาปีที่ n" after the year, front
    bool displayClassB = false;  // the same, back
    QString basicCaption[6];     // per class: Panel10, Panel29, … or "รายวิชาพื้นฐาน"
    QString extraCaption[6];     // Panel5, Panel32, … or "รายวิชาเพิ่มเติม"
};
// Reads them from the settings store; a TypeColum that is not a whole number counts as 0.
BuildSettings readBuildSettings(db::Database &db, const school::Level &level, const QString &cohortYear);

// Builds, on level A, the lines of every staged student (FrxStudent in table
// order) for the classes ป.1 … ป.6 whose year field is set and whose "ไม่พิมพ์" flag is off.
// The line tables are emptied first. Mode PP7 adds the class and overall average lines. Column breaks ("L") are worked out per
// student afresh, so each student's layout never depends on the students staged before him.
// A cohort table that cannot be read throws db::Error; the lines then stay unwritten.
void buildLineTables(db::Database &db, const school::Level &level, const QString &cohortYear, BuildMode mode,
                     core::Progress *progress = nullptr);
// Where each student's lines lie in the line tables after a build: by table, then by SCLINK.
using LineSpans = QHash<QString, QHash<QString, report::KeySpan>>;
void buildLineTables(db::Database &db, const school::Level &level, const QString &cohortYear, BuildMode mode,
                     const BuildSettings &settings, core::Progress *progress = nullptr, LineSpans *spans = nullptr);

// The columns the build writes into a line table (line columns, then the source row's).
QStringList workTableLineColumns();

// Formats of the line texts (also what the record window's facsimile shows).
QString hoursText(double hours);          // "0.##;0.##; ": 0 gives a single blank
QString subjectLineText(const QString &edcode, const QString &dest); // code before the first "-", a blank, the name

} // namespace printing
