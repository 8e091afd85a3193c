#pragma once
// The "Reset แบบพิมพ์" items of the upper-secondary class window copy template files of the
// data folder's Report/ into the folders of the older form layout (Form/PP2/Std_3/, …), after the
// question resetQuestion(caption). The lower-secondary items of the same captions copy nothing.
//
//   if (const auto copy = templateFileCopy(level, item))
//       if (prompter.ask(resetQuestion(copy->caption))) { const auto done = copyTemplateFiles(appPath, *copy); … }

#include "school/Level.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace printing {

struct TemplateFileCopy {
    QString caption;   // the item's caption, named in the question
    QString target;    // folder under the data folder, ending with "/"
    QStringList files; // names in Report/ of the data folder
};

// What the reset item of that object name copies on the level; nothing when it copies nothing.
std::optional<TemplateFileCopy> templateFileCopy(const school::Level &level, const QString &item);

// "ต้องการ Reset แบบพิมพ์ " + the caption.
QString resetQuestion(const QString &caption);

// Copies each file of Report/ (found without regard to letter case) into the target folder under
// appPath, making the folder and replacing a file of the same name only with a whole copy (an
// earlier one stays when the new cannot be written). A file missing from Report/ is skipped.
struct TemplateCopyOutcome {
    QStringList copied;  // file names
    QStringList missing; // not in Report/
    QStringList failed;  // "<file name>: <the system's reason in Thai>", not written
};
TemplateCopyOutcome copyTemplateFiles(const QString &appPath, const TemplateFileCopy &copy);

// What the user is told afterwards: the files copied and, each on its own lines, those missing
// and those that could not be written.
QString templateCopyMessage(const TemplateFileCopy &copy, const TemplateCopyOutcome &outcome);

} // namespace printing
