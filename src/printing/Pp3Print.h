#pragma once
// The graduates list (ปพ.3) of every level and the certificate issuance report of levels B and C:
// their template families, built-in templates, staging and the values the program passes into
// the template's memos.
//
//   report::Report stored;                       // what the store gave (the designer edits this)
//   ...load the family's template into it...
//   const printing::Pp3Counts n = printing::stagePp3(db, level, year, printing::pp3OrderText(result, listOrder));
//   auto print = printing::pp3PrintCopy(stored, db, level);   // restyled copy for the preview
//   printing::fillPp3(*print, ctx, level, year, n, printing::Pp3Entry::PrintMenu, printing::pp3Approval(db, today), header);

#include "printing/Pp3Staging.h"
#include "printing/PrintContext.h"
#include "printing/TemplateStore.h"
#include "school/Level.h"

#include <QByteArray>
#include <QDate>
#include <memory>

namespace db { class Database; }
namespace report { class DataSource; class Report; }

namespace printing {

// The family of a form of a level in the template store ("ปพ.3 : บ" in "Report/PP3Std2/", ...).
TemplateFamily pp3Family(const school::Level &level);
// The issuance report is of levels B and C only.
bool hasPp2IssueReport(const school::Level &level);
TemplateFamily pp2IssueFamily(const school::Level &level);
// The report's title as the registrar reads it, in the preview and the printer's queue:
// "แบบรายงานการออกประกาศนียบัตร (ปพ.2 : บ)" (the family's code is a stored name with underscores).
QString pp2IssueTitle(const school::Level &level);

QByteArray pp3BuiltInTemplate(const school::Level &level);
QByteArray pp2IssueBuiltInTemplate(const school::Level &level);

// The settings zone of the list's fonts and of its script's own page settings: "SetFrom_3_AA",
// "SetFrom_3_BA", "SetFrom_3_CA".
QString pp3Zone(const school::Level &level);

// The school header dataset "รายละเอียดโรงเรียน" (one row of the school's particulars).
std::shared_ptr<report::DataSource> schoolHeader(const PrintContext &ctx, const QString &classText,
                                                 const QString &academicYear);

// Empties the print work tables, stages the enrolled students in that order and fills the list up
// to whole sheets. Returns the counts of the students (blank rows not counted).
Pp3Counts stagePp3(db::Database &db, const school::Level &level, const QString &cohortYear, const QString &sortBy,
                   core::Progress *progress = nullptr);

// A copy of the template with the level's style pass applied, for printing.
std::unique_ptr<report::Report> pp3PrintCopy(const report::Report &stored, db::Database &db, const school::Level &level);

// Where the list was asked for: level C's main-menu print item leaves out the title, the form
// codes and the emblem.
enum class Pp3Entry { Settings, PrintMenu, PrintButton };

// Fills the memos (a memo the template lacks is passed over; the others are still filled) and
// binds "รายละเอียดโรงเรียน" and "frxDBDatasetPP3" (FrxStudent in staging order). `approval` is the
// date of the approval line and the one the page-setup dialog's picker proposes (pp3Approval);
// without a date the line prints blank and the picker proposes nothing. Its notes go to the
// preview (report::Report::addNote).
void fillPp3(report::Report &report, const PrintContext &ctx, const school::Level &level, const QString &cohortYear,
             const Pp3Counts &counts, Pp3Entry entry, const Pp3Approval &approval,
             std::shared_ptr<report::DataSource> header);

// ---- the issuance report

// "(" + 46 blanks + ")": the name line when no name is set.
QString blankSignatureLine();
// The administrator's date line: "วันที่ " + the date in words, or "วันที่" + 57 blanks when no
// date (an invalid one) was chosen.
QString approvalDateLine(const QDate &approved);

// Empties the work tables and stages the enrolled students in the list's order, no blank rows.
Pp3Counts stagePp2Issue(db::Database &db, const school::Level &level, const QString &cohortYear, const QString &listOrder,
                        core::Progress *progress = nullptr);
std::unique_ptr<report::Report> pp2IssuePrintCopy(const report::Report &stored, db::Database &db, const school::Level &level);
void fillPp2Issue(report::Report &report, const PrintContext &ctx, const QString &cohortYear, const Pp3Counts &counts,
                  const QDate &approved, std::shared_ptr<report::DataSource> header);

} // namespace printing
