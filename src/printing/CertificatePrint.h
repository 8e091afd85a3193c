#pragma once
// The student certificates printed from the class window: the certificate of results (ปพ.7) of
// every level and the certificate of completion (ปพ.2) of levels B and C. One job serves both
// forms and all levels; what differs between levels is in the level's certificate rules.
//
//   printing::stageCertificate(db, level, cohortYear, classwin::ids::Pp7Page, selectedIds); // FrxStudent, in that order
//   printing::fillCertificateMemos(report, ctx, level, form, templateName, classTitle);
//   printing::bindCertificate(report, ctx, level, form, cohortYear, header);  // builds the lines
//   report.prepare(&dialogs);                                              // one certificate a student
//
// A print that fails is told to the user (tellFailures, PrintFailures.h) with certificateFailure().

#include "printing/PrintContext.h"
#include "printing/TemplateStore.h"
#include "school/Level.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>

namespace core { class Progress; class Prompter; }
namespace db { class Database; }
namespace report { class DataSource; class Report; }

namespace printing {

enum class CertificateForm { Pp2, Pp7 };

// "ปพ.7 : ป" in "Report/PP7Std1/", "ปพ.2 : บ" in "Report/PP2Std2/", …
TemplateFamily certificateFamily(const school::Level &level, CertificateForm form);
// The template the program carries for the form and level (A4, one page a student).
QByteArray certificateBuiltInTemplate(const school::Level &level, CertificateForm form);

// Whether a print stages the students selected in this view of the class window (its page
// name): the PP3, room-and-number, PP1/PP2, PP7 and address views do; any other view (the
// evaluation view) stages nobody.
bool certificateStagesFrom(const QString &viewPage);

// Empties the work tables and, when the view showing (`viewPage`) stages, stages these students
// (STD_IDs, the view's selection) in the order given. Returns the number staged.
int stageCertificate(db::Database &db, const school::Level &level, const QString &cohortYear, const QString &viewPage,
                     const QList<qint64> &studentIds);

// The layout memos of a level-A certificate with their values from the front-page settings of
// the transcript (a missing setting gives the default), in the order they are written.
QList<QPair<QString, QString>> certificateLayoutMemos(db::Database &db, const school::Level &level);

// The memos the print fills by name for the level (a template without one is passed over).
// `classTitle` is the class window's title (class and academic year in words).
QList<QPair<QString, QString>> certificateMemoValues(const PrintContext &ctx, const school::Level &level,
                                                     const QString &templateName, const QString &classTitle);

// One pass over the template: dotted lines grey, every memo paragraph gap 1, the named memos
// and (level A) the layout memos filled.
void fillCertificateMemos(report::Report &report, const PrintContext &ctx, const school::Level &level,
                          const QString &templateName, const QString &classTitle);

// A report dataset of the certificate: the name templates use and the aliases of its fields
// (alias, column).
struct CertificateDataset {
    QString name;      // "ข้อมูลนักเรียน", …
    QString component; // "PP7DBStudent", …
    QList<QPair<QString, QString>> aliases;
};
// The six datasets in the order the report offers them.
QList<CertificateDataset> certificateDatasets(const school::Level &level);

// Builds the subject, learning-area and activity lines of the staged students, binds the six
// datasets (the three line tables and the photos as details of the students by SCLINK; the
// students are the main dataset, so each gets a certificate of his own) and sets the photo of
// level B from the cohort's picture folder; on the certificate of results of the other levels (when
// the photo box names no field of its own) from the photo stored in the cohort's picture table.
// Level C's certificate of completion gets none. db::Error when a cohort table cannot be read.
void bindCertificate(report::Report &report, const PrintContext &ctx, const school::Level &level, CertificateForm form,
                     const QString &cohortYear, std::shared_ptr<report::DataSource> header,
                     core::Progress *progress = nullptr);

// The picture file of a level-B student's certificate photo: "Y_<cohort year>_Std_2_PICTURE/"
// + SCLINK + "P.JPG" in the data folder, found without regard to letter case; empty when none.
QString certificatePhotoFile(const QString &appPath, const school::Level &level, const QString &cohortYear,
                             const QString &sclink);

// The message of a certificate print that failed: "แฟ้ม" + the template's name +
// "ไม่สามารถเปิดได้" (level C: "แฟ้ม ไม่สามารถเปิดได้").
QString certificateFailure(const school::Level &level, const QString &templateName);

} // namespace printing
