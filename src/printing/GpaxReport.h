#pragma once
// Level C's five-term GPAX report: the enrolled students of a cohort with the average of each
// learning area and the overall average over ม.4/1 … ม.6/1, staged into the work table
// Student001 and shown through the template store (family "แบบรายงานคะแนนเรียนเฉลี่ย 5 ภาคเรียน
// GPAX"), whose empty family is seeded from the built-in template.

#include "curriculum/Cohort.h"
#include "printing/PrintContext.h"
#include "school/Level.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace db { class Database; }
namespace core { class Progress; }
namespace report { class Report; }

namespace printing {

// The template family of the report.
inline const QString GpaxFamily = QStringLiteral("แบบรายงานคะแนนเรียนเฉลี่ย 5 ภาคเรียน GPAX");
// The report dataset's name.
inline const QString GpaxDataset = QStringLiteral("รายงานคะแนนเฉลี่ย");

// Whether the level's class window offers the report: level C only, whose five terms it covers.
bool hasGpaxReport(const school::Level &level);

// The built-in template (the seed of an empty family when its folder is missing).
QByteArray gpaxBuiltInTemplate();

// Makes the temporary work table Student001 afresh and fills it with one row per enrolled
// student of the cohort, by student number: SCLINK, Col01 number, Col02 name, Col05 identity
// number, EDU01 … EDU09 the areas ท ค ว ส พ ศ ง อ I, EDU10 0, EDUAV the overall average (each
// cut to two decimals unless CutAV of SetFrom_3_A is "0"). One transaction. Returns the rows.
// The grades the averages leave out (refused by the grade reader) are told in `notes`.
int stageGpax(db::Database &db, const curriculum::Cohort &cohort, core::Progress *progress = nullptr,
              QStringList *notes = nullptr);

// Binds the staged rows ("รายงานคะแนนเฉลี่ย", with the aliases เลขทะเบียน, ชื่อ-นามสกุล, เลข ปชช)
// and the school header ("รายละเอียดโรงเรียน") and fills the title memos HLine_1 … HLine_4 and
// the count GCount. Objects a stored template lacks are passed over.
void prepareGpaxReport(report::Report &report, const PrintContext &ctx, const curriculum::Cohort &cohort);

} // namespace printing
