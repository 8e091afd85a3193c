#pragma once
// A folder of one piece of work under the work folder (a backup's parts, an archive being
// unpacked), held by a lock file inside it while the work runs, so that a folder left behind
// by work that was killed can be told from the folder of work running now and removed.

#include "core/OwnedFolder.h"

namespace shell {

class PrivateWorkFolder : public core::OwnedFolder {
public:
    // Makes root + prefix + "-XXXXXX/" (root made when missing) and takes its lock.
    using core::OwnedFolder::OwnedFolder;

    // The prefixes of the work that makes such folders.
    static QString backupPrefix() { return QStringLiteral("backup"); }
    static QString unpackPrefix() { return QStringLiteral("unpack"); }
};

// Removes the folders of root that work of this program left behind when it was killed: named
// as PrivateWorkFolder names them, holding only the files it writes there (numbered parts), and
// whose lock no running process holds. Other folders and files are left alone. Returns the
// folders removed.
int removeStaleWorkFolders(const QString &root);

} // namespace shell
