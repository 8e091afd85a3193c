#pragma once
// The work of the template library "แบบพิมพ์" on `Std_System_Form`, without a window: the list and
// its search, rename, delete, a new row, Save to Disk, and the exchange with the maker's template
// server (Reset from it, import, update, push). The dialog (printing/ui/TemplateLibraryDialog)
// only shows and calls these.

#include "printing/TemplateStore.h"

#include <QString>
#include <QStringList>

namespace core { class Prompter; }
namespace db { class Database; }
namespace platform { class RemoteServer; struct RemoteConfig; }

namespace printing {

// The library's list: the family's rows in table order, or with `allFamilies` (the maker's
// group) the rows of every family ordered by family and name; only names holding `search`
// (a plain text, not a pattern) when it is not empty.
QList<StoredTemplate> searchTemplates(db::Database &db, const QString &family, const QString &search,
                                      bool allFamilies = false);

// Edit mode of the grid. A rename stores the typed name as readTemplateName reads it and returns
// it; a name of blanks only throws db::Error and changes nothing.
QString renameTemplate(db::Database &db, qint64 id, const QString &typedName);
void deleteTemplate(db::Database &db, qint64 id);
// A new row: family, named like the family, holding a blank template. Returns its STD_ID.
qint64 addBlankTemplate(db::Database &db, const QString &family);
// A blank template as the designer starts it (A4 portrait, margins 10 mm).
QByteArray blankTemplateXml();

// Save to Disk: the file name of a template name: "." and ":" become "_", blanks are removed
// and path separators ("/", "\") become "_", so a name never writes outside the folder;
// ".fr3" is appended.
QString diskFileName(const QString &name);

struct DiskResult {
    QString folder;          // where the files went (the family's seed folder)
    QStringList written;     // file names written, each file once, in the order first written
    QStringList collisions;  // Thai lines: rows whose file name an earlier row of this run took
                             // (the later row's file kept, counted once in `written`)
    QStringList failed;      // Thai lines: folder or files that could not be written
};
// Writes every row (from the first) to the family's seed folder, creating it when missing; rows
// of another family (the maker's "All" list) go to that family's folder. A later row with the
// same file name replaces the earlier file and is reported as a collision.
DiskResult saveTemplatesToDisk(const TemplateRequest &request, const QList<StoredTemplate> &rows);

// The maker's template server: APP_PATH + "Server.ini", section [Template] (host, port, database,
// user, password), else the program-update section [Update].
platform::RemoteConfig templateServerConfig(const QString &appPath);

// The server's table, created by the push when missing.
inline const QString ServerTemplateTable = QStringLiteral("std_system_form");
void ensureServerTemplateTable(platform::RemoteServer &server);
// The server's rows of a family (throws platform::RemoteError).
QList<StoredTemplate> serverTemplates(platform::RemoteServer &server, const QString &family);

struct LibraryResetResult {
    bool confirmed = false;
    bool fromServer = false;   // the server's templates were taken (else the folder's seeding ran)
    QStringList replaced;      // names of local rows replaced by the server's
    QStringList added;         // names added from the server
    QStringList skipped;       // Thai lines: server rows the engine cannot read
    SeedResult seed;           // the folder's seeding, when it ran
};
// The library's Reset: after "ต้องการ Reset", the server's templates of the family replace the
// local rows of the same name (compared without regard to case) and the others are added; local
// rows of other names stay. When `server` is null or cannot be reached (told to the user), or holds
// no row of the family, the family is seeded from its folder instead (which asks its own
// question). An empty template is never stored over an existing one. One transaction.
LibraryResetResult resetFromServer(db::Database &db, const TemplateRequest &request, platform::RemoteServer *server,
                                   core::Prompter &prompter);

// Import From Dafault: appends the given server rows to the family (a second row of the same name
// may result). Rows the engine cannot read are told and skipped. Returns the names added.
QStringList importServerTemplates(db::Database &db, const QString &family, const QList<StoredTemplate> &rows,
                                  core::Prompter &prompter);
// Update From Dafault: replaces the template of row `id` by `source`'s; name and family stay.
// False (told) when `source` cannot be read.
bool updateFromServerTemplate(db::Database &db, qint64 id, const StoredTemplate &source, core::Prompter &prompter);

// Save to Dafault(Admin), the maker's group only: after the question, writes each row to the
// server (creating its table when missing), updating the row of the same family and name or
// appending one, with the school's name; the template is re-serialised by the engine first.
// A row that cannot be read stops the push there (told); rows pushed before it stay. Returns the
// names pushed. Server errors are told to the prompter.
QStringList pushTemplates(platform::RemoteServer &server, const QList<StoredTemplate> &rows,
                          const QString &schoolName, core::Prompter &prompter);

} // namespace printing
