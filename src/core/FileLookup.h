#pragma once
// Outside and legacy files (DBF folders, rich-text templates, seed template folders) were made
// on a file system that ignores letter case; these look them up the same way.

#include <QString>
#include <QStringList>

namespace core {

// The existing file or folder folder + "/" + relative, where each component of relative
// ("Report/PP1Std1/x.fr3", "a.DBF"; "/" or "\" between them) is matched without regard to
// letter case; an exact match is preferred, otherwise the first match in name order. The
// folder itself is taken as given. Empty text when nothing matches.
QString findPathNoCase(const QString &folder, const QString &relative);

// Appends to list the bare names of the entries of folder, in the file system's order: files,
// hidden files and hidden folders; "." and ".." and plain folders are left out. A missing
// folder appends nothing.
void listFolderEntries(const QString &folder, QStringList &list);

} // namespace core
