#pragma once
// The assessment sheet of level B ("ผลการประเมินรายวิชาพื้นฐาน/เพิ่มเติม"): for one grade and term of
// the open cohort, every enrolled student on one line with the grade of each basic and additional
// subject and the credit-weighted average, then a line of subject averages. The rows go into the
// work table `Achievement`: three heading rows ("H": codes, names, credits), one row per student
// ("S") and the averages ("AV"); subject columns are Col05 … Col30, the average Col50.
//
// The sheet prints through a template file of the Report folder (portrait for up to 15 subjects,
// landscape for up to 25); without the file there is no sheet.

#include "school/Level.h"

#include <QString>
#include <QStringList>

namespace core { class Progress; }
namespace db { class Database; }
namespace report { class Report; }

namespace printing {

// Whether the level's report-card menu has the sheet: level B only.
bool hasAssessmentSheet(const school::Level &level);

// "ผลการประเมินรายวิชาพื้นฐาน/เพิ่มเติม ชั้น ม.3 เทอมที่ 1".
QString assessmentTitle(int grade, int term);

// The template file: APP_PATH + "Report/มัธยมศึกษาตอนต้น ผลการประเมิน.fr3" or "… แนวนอน.fr3".
QString assessmentTemplatePath(const QString &appPath, bool landscape);

// Puts the program's own two template files (15 subjects portrait, 25 landscape) where the sheet
// looks for them, each only when missing, so a file the school put there stays. Returns the
// files written; a file that cannot be written is left out (the sheet then prints nothing).
QStringList installAssessmentTemplates(const QString &appPath);

// An average as the sheet writes it: with `cutAV` "0" the value rounded to two decimals
// ("0.00"), otherwise cut to two decimals from its four-decimal form (2.999 → "2.99",
// 3.99996 → "4.00").
QString cutAverage(double value, const QString &cutAV);

// Fills `Achievement` (made anew) for grade 1-3 and term 1-2 of the level-B cohort. The subjects
// are the template rows of that grade and term (status A or B, every study plan), last stored
// first; the template itself is never written. CutAV is read from SetFrom_2_A. One transaction;
// returns the number of subject columns.
int buildAssessmentSheet(db::Database &db, const QString &cohortYear, int grade, int term, core::Progress *progress = nullptr);

// Binds the work table as "ผลการประเมิน" with its aliases and fills the title and the school's
// memos (Memo1, Stname, St3 … St10, Register, Possessed).
struct SchoolLines {
    QString name, subDistrict, district, province, area, director, registrar, directorTitle, registrarTitle;
};
void bindAssessmentSheet(report::Report &report, db::Database &db, const QString &title, const SchoolLines &school);

} // namespace printing
