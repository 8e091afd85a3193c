#pragma once
// The report-template store: templates of the printed forms kept in `Std_System_Form`, grouped
// in families (one per printed form and level), each template under its own name.
//
// Every call receives the family and its seed folder (a TemplateRequest); nothing is kept
// between calls, so one window never prints with another window's family.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace db { class Database; class Statement; }
namespace core { class Prompter; }
namespace report { class Report; }

namespace printing {

// A template family of the system: the `FormCODE` text exactly as stored and its seed folder
// under APP_PATH ("Report/PP3Std1/", always ending with "/").
struct TemplateFamily {
    QString code;
    QString folder;
};

// The 25 families, in the order the print commands are listed.
const QList<TemplateFamily> &templateFamilies();
// The family of that exact code, or nullptr.
const TemplateFamily *findTemplateFamily(const QString &code);

// What a print command asks of the store: its family and the family's seed folder.
struct TemplateRequest {
    QString appPath; // the data folder, ending with "/"
    QString family;  // `FormCODE`
    QString folder;  // seed folder relative to appPath, e.g. "Report/PP3Std1/"
    // The calling report's own template: stored when the family has none and no seed file is
    // there, and what a reset falls back to. Empty when the caller has none.
    QByteArray builtInXml{};
};
// The request of a family of the table above.
TemplateRequest templateRequest(const QString &appPath, const TemplateFamily &family);

// One row of a family.
struct StoredTemplate {
    qint64 id = 0;     // STD_ID
    QString name{};    // FormNAME (empty when null)
    QByteArray data{}; // formData
    QString family{};  // FormCODE
    QString codeWeb{}; // FormCodeWeb (carried over from the maker's server)
    QString desc{};    // FormDESC (carried over from the maker's server)
};

// The table of stored templates ("Std_System_Form"), the columns of a StoredTemplate in the
// order storedTemplateRow reads them, and a row of a statement that selected those columns.
QString storedTemplateTable();
QString storedTemplateColumns();
StoredTemplate storedTemplateRow(const db::Statement &st);

// The rows of a family in table order (exact text comparison on `FormCODE`).
QList<StoredTemplate> listTemplates(db::Database &db, const QString &family);

// The row of that STD_ID, or nothing.
std::optional<StoredTemplate> findTemplate(db::Database &db, qint64 id);

// Writes a template under (family, name): updates the first row of that pair, else appends one.
// Values are bound, so any name (apostrophes included) round-trips. Database errors: db::Error,
// also when a write of a stored template changed no row (templateNotWrittenMessage).
void storeTemplate(db::Database &db, const QString &family, const QString &name, const QByteArray &xml);
void storeTemplate(db::Database &db, const QString &family, const QString &name, const report::Report &report);
// The error of a write of the stored template `name` that changed no row (the row was deleted
// meanwhile, or a trigger skipped the write): nothing of it was saved.
QString templateNotWrittenMessage(const QString &name);

// A template's name as the registrar types it (the designer's save-as, a rename in the library):
// blanks around it dropped, the no-break and zero-width spaces and byte-order mark of a paste too
// (core::trimControl). Throws db::Error ("กรุณาใส่ชื่อแบบพิมพ์") for a name of blanks only.
QString readTemplateName(const QString &typed);

// The designer's save-as: stores under the typed name as readTemplateName reads it and returns
// that name, which the caller gives the report as its file name.
QString saveReportAs(db::Database &db, const QString &family, const QString &typedName, const report::Report &report);

// The name a seed file is stored under: the file name with every ".fr3" removed, any case.
QString seedName(const QString &fileName);
// Whether a folder entry is a seed file: its name holds ".fr3" (exactly this case) anywhere.
bool isSeedFile(const QString &fileName);

struct SeedResult {
    bool confirmed = false;  // the user answered Yes
    bool folderFound = false;
    QStringList stored;      // names written, in order
    QStringList skipped;     // Thai messages of seed files that the engine cannot read
};

// Seeds or re-seeds a family after the question "ต้องการ Reset แบบพิพม์ " + family.
// With seed files in the seed folder (looked up without regard to case): every seed file is read
// into a scratch template and stored under its seed name; a file the engine cannot read is told
// to the prompter and skipped. Without seed files: builtInXml (else the request's; the calling
// report's own template) is stored under (family, family); when there is none, nothing is stored
// and the user is told. A missing seed folder is made, for templates to be put there.
// Rows of other names stay. One transaction: a database error stores nothing (db::Error).
// The caller's report is never touched.
SeedResult reseedFamily(db::Database &db, const TemplateRequest &request, const QByteArray &builtInXml,
                        core::Prompter &prompter);

// The rows of the request's family. A family that has none is seeded first: from its seed files
// after the question, and otherwise (no seed file, or the question declined) with the built-in
// template without a question, so that a form the program prints is always in its library.
QList<StoredTemplate> prepareFamily(db::Database &db, const TemplateRequest &request,
                                    const QByteArray &builtInXml, core::Prompter &prompter);

// The message of a stored template the engine cannot read: which template of which family,
// that it is damaged, and what the user can do; the technical text goes to the log.
QString damagedTemplateMessage(const StoredTemplate &row);

// Loads a stored template into the report. A row the engine cannot read leaves the report as
// it was, logs why and gives false with damagedTemplateMessage() in *error.
bool loadStoredTemplate(const StoredTemplate &row, report::Report &into, QString *error = nullptr);

// What the load of a print command came to.
struct LoadOutcome {
    bool loaded = false; // a stored template is now in the report
    qint64 id = 0;       // its row
    QString name;        // its FormNAME: the report's file name for the designer's plain save
};

// Chooses a row of the family (the library dialog); nothing when the user cancels. It may change
// the family's rows (rename, delete, reset, import), so the load reads the chosen row afresh.
using TemplatePicker = std::function<std::optional<qint64>(const TemplateRequest &request)>;

// The load every print command runs: seeds an empty family (after the question) from its folder
// or, without the folder, from the template `into` holds (the caller's built-in one); then the
// picker chooses, unless pickAlways is false and the family has exactly one row, which is then
// taken as it is. The chosen row is loaded into `into`; a row the engine cannot read is told to
// the prompter and leaves `into` as it was. Database errors are told too; the result is then
// "not loaded". `into` never holds a seed file: seeding reads them into scratch templates.
LoadOutcome loadFromStore(db::Database &db, const TemplateRequest &request, report::Report &into,
                          core::Prompter &prompter, const TemplatePicker &picker, bool pickAlways = true);

} // namespace printing
