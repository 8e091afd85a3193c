#pragma once
// The "other reports" of every level: any template the school keeps in the level's family
// ("รายงานอื่นๆ_ประถมศึกษา", "รายงานอื่นๆ_มัธยมศึกษาตอนต้น", "รายงานอื่นๆ_มัธยมศึกษาตอนปลาย"),
// printed over the students selected in the class window. The program stages the selection in
// FrxStudent and offers three datasets: the school header "รายละเอียดโรงเรียน", the students
// "ข้อมูลนักเรียน_อื่นๆ" under Thai field names, and their photos "StudentSubPicture".
//
//   report::Report r;
//   r.loadXml(printing::otherReportsBuiltInTemplate(level));   // the family's seed
//   ...load the chosen template of printing::otherReportsFamily(level) into r...
//   printing::stageOtherReports(db, level, cohortYear, selectedIds);
//   printing::bindOtherReports(r, db, level, cohortYear, header);
//
// Level A's seed is a student identity card (front and back side by side, five cards a sheet,
// cutting marks); its dialog asks the issue and expiry dates. Levels B and C seed an empty
// report for the school to design.

#include "printing/TemplateStore.h"
#include "school/Level.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <memory>

namespace db { class Database; }
namespace report { class DataSource; class Report; }

namespace printing {

inline const QString OtherStudentsDataset = QStringLiteral("ข้อมูลนักเรียน_อื่นๆ");

TemplateFamily otherReportsFamily(const school::Level &level);

// The Thai field names of "ข้อมูลนักเรียน_อื่นๆ" (alias, column), class fields named after the
// level's classes ("ชั้น ป.1 ห้อง", "ชั้น ม.4 เลขที่", …).
QList<QPair<QString, QString>> otherStudentAliases(const school::Level &level);

// The family's seed: level A the identity card, levels B and C an empty report.
QByteArray otherReportsBuiltInTemplate(const school::Level &level);

// Empties the print work tables and stages the students (STD_IDs) in the order given; returns the
// number staged.
int stageOtherReports(db::Database &db, const school::Level &level, const QString &cohortYear, const QList<qint64> &studentIds);

// The report's datasets become exactly "รายละเอียดโรงเรียน" (when given), "ข้อมูลนักเรียน_อื่นๆ"
// (the staged students with their calculated fields) and "StudentSubPicture" (the photos, a
// detail of the students by SCLINK); on level A also "ข้อมูลนักเรียน", the class window's list as
// it shows (`classList`, when given), under the same field names, which the family's templates
// of earlier installations read. No memo is filled.
void bindOtherReports(report::Report &report, db::Database &db, const school::Level &level, const QString &cohortYear,
                      std::shared_ptr<report::DataSource> header, std::shared_ptr<report::DataSource> classList = nullptr);

} // namespace printing
