#pragma once
// The PP1 transcript print job of the three levels: stages the chosen students, styles the template from
// the stored print settings, passes the layout values, signatures, school particulars and the
// O-NET switch into the template's memos, builds the work-table lines and binds the datasets.
// The window side (ui/Pp1Commands) then shows the preview or the designer.
//
//   report::Report r;
//   r.loadXml(printing::pp1BuiltInTemplate(level)); // afresh for every print: the template's
//                                                   // script never inherits an earlier run's layout
//   printing::stagePp1(db, level, cohortYear, selectedIds);
//   printing::preparePp1(r, ctx, level, cohortYear, "หน้าแรก", "สำเนา");
//   report::PreparedReport pages = r.prepare(&dialogs);

#include "printing/PrintContext.h"
#include "report/DataSource.h"
#include "school/Level.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace core { class Progress; }
namespace db { class Database; class Dataset; }
namespace report { class Report; }

namespace printing {

// The family of the level-A transcript in the template store and its seed folder.
inline const QString Pp1FamilyA = QStringLiteral("ปพ.1 : ป");
inline const QString Pp1FolderA = QStringLiteral("Report/PP1Std1/");

// The family of a level's transcript ("ปพ.1 : ป", "ปพ.1 : บ", "ปพ.1 : พ") and its seed folder
// ("Report/PP1Std1/", "Report/PP1Std2/", "Report/PP1Std3/").
QString pp1Family(const school::Level &level);
QString pp1Folder(const school::Level &level);

// The transcript template the program carries for the level.
QByteArray pp1BuiltInTemplate(const school::Level &level = school::Level::A());

// The page margins (top, bottom, in millimetres) the print job gives the front (zone
// SetFrom_L_A, or SetFrom_1_PP1A on level A … the zone the print-settings dialog writes) or the
// back page; nothing when the setting is missing or no positive number (the template's own
// margin stays).
std::optional<double> pp1Margin(db::Database &db, const school::Level &level, bool front, bool top);

enum class Pp1Pages { Front, Back, Both };
// "หน้าแรก" front only, "หน้าหลัง" back only, anything else both; "หน้าแรก 4 แถว"
// (Pp1FrontFourColumns) is the front page in four columns.
inline const QString Pp1FrontFourColumns = QStringLiteral("หน้าแรก 4 แถว");
Pp1Pages pp1Pages(const QString &pages);
// "ต้นฉบับ" (any case) is the original; anything else a copy.
bool pp1Original(const QString &copys);
// What "ต้นฉบับ" and "สำเนา" print, for the tooltips and status lines of their menus.
QString pp1CopyHint(const QString &copys);

// Empties the work tables and stages the students (STD_IDs of the cohort's Student table) in
// the order given. Returns the number staged.
int stagePp1(db::Database &db, const school::Level &level, const QString &cohortYear, const QList<qint64> &studentIds);

// Everything the print job does to the template before it is shown (the template may come from
// the store and lack objects; missing ones are passed over). Builds the lines of the staged
// students (db::Error from a cohort table that cannot be read) and binds DBStudent, DBTableGP,
// DBTableGPT, DBTableGPExp, DBTableO_NET, StudentSubPicture and, when given, the school header
// "รายละเอียดโรงเรียน".
void preparePp1(report::Report &report, const PrintContext &ctx, const school::Level &level, const QString &cohortYear,
                const QString &pages, const QString &copys, core::Progress *progress = nullptr,
                std::shared_ptr<report::DataSource> header = {});

// The template loaded afresh (so no earlier run's layout is inherited) and prepared as above.
std::unique_ptr<report::Report> pp1Report(const QByteArray &templateXml, const PrintContext &ctx, const school::Level &level,
                                          const QString &cohortYear, const QString &pages, const QString &copys,
                                          core::Progress *progress = nullptr, std::shared_ptr<report::DataSource> header = {});

// The rows of an open dataset, calculated fields included (numbers with a display format as
// shown), as a report data source.
std::shared_ptr<report::DataSource> datasetSource(db::Dataset &dataset);
// The staged students of FrxStudent in staging order, with the calculated fields of the class
// window's student list (CalName, CalFname, CalMname, …).
std::shared_ptr<report::DataSource> stagedStudentsSource(db::Database &db, const school::Level &level);

// The cohort's photos (SCLINK, the level's photo column, STD_ID) as a detail of `master` by
// SCLINK: what a template reads as "StudentSubPicture". Nothing when the cohort has no photo table.
std::optional<report::DatasetBinding> studentPhotos(db::Database &db, const school::Level &level, const QString &cohortYear,
                                                    const QString &master);

} // namespace printing
