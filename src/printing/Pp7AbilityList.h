#pragma once
// The list of special abilities offered when the registrar types a student's special ability
// (`PP7Extra`, printed on the PP7 certificate) in the class window's PP7 view: the text file
// `PP7ExTra.ini` in the data folder, one ability per line. A missing file is written with the
// five defaults before the list is edited.
//
//   QStringList lines = printing::ensureSpecialAbilities(app.appPath());   // for the editor
//   printing::saveSpecialAbilities(app.appPath(), edited);                  // on "บันทึก"

#include "school/Level.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace printing {

// Whether the level's class window keeps the list (the tools item that edits it, the pick list
// of the PP7 view): level A only.
bool keepsSpecialAbilityList(const school::Level &level);

inline const QString SpecialAbilitiesFile = QStringLiteral("PP7ExTra.ini");

// "นักกีฬาวอลเลย์บอล", "นักกีฬาฟุตบอล", "นักกีฬาว่ายน้ำ", "นักกีฬาขี่จักรยาน", "นักกีฬาบาสเกตบอล".
QStringList defaultSpecialAbilities();

// The file in the data folder, found without regard to letter case (copied folders may spell
// it differently); the exact name when there is none.
QString specialAbilitiesPath(const QString &appPath);

// The lines of the file; nothing when there is no file. A file that is not UTF-8 is read as
// CP874 (Thai Windows text, as files written on such machines are). Throws core::UserError
// (Thai message) when the file is there but cannot be read.
std::optional<QStringList> readSpecialAbilities(const QString &appPath);

// The lines of the file, writing it with the defaults first when it does not exist.
// Throws core::UserError (Thai message) when the file cannot be read or written; a file that
// cannot be read is left as it is.
QStringList ensureSpecialAbilities(const QString &appPath);

// Replaces the file with these lines (UTF-8, one a line); an empty list leaves an empty file.
// Throws core::UserError (Thai message) when the file cannot be written; the old file then stays.
void saveSpecialAbilities(const QString &appPath, const QStringList &lines);

// The lines of an editor's text: "\r\n" and "\n" end lines, a final line ending adds no line.
QStringList textLines(const QString &text);

} // namespace printing
