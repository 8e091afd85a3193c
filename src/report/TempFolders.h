#pragma once
// The report engine's folders in the system's temporary folder: each file of laid-out pages in a
// folder "zorv-XXXXXX" of its own, owned by the running copy of the program through a lock inside
// it (core::OwnedFolder). A copy that is killed leaves its folder behind; the next start removes
// the folders whose owner is gone.

#include "core/OwnedFolder.h"

#include <QString>

#include <future>
#include <memory>

namespace report {

// The name every such folder starts with ("zorv-" and six letters or digits).
inline const QString kTempFolderPrefix = QStringLiteral("zorv");

// A new folder of its own in the system's temporary folder (QDir::tempPath(), TMPDIR); see
// core::OwnedFolder::isValid() and error().
std::unique_ptr<core::OwnedFolder> makeTempFolder();
// The same, made by a thread of its own for a caller that goes on meanwhile: a folder's lock is
// synced to the disk as it is taken, which takes milliseconds after large writes. get() waits for
// it; dropped, it waits and removes the folder.
std::future<std::unique_ptr<core::OwnedFolder>> makeTempFolderAhead();

// A new folder of its own in memory (a folder of the system's shared memory, memoryFolderRoot()),
// for a small file when the temporary folder has no room; only where memoryFolderRoot() is not
// empty.
std::unique_ptr<core::OwnedFolder> makeMemoryFolder();
// The system's folder in memory ("/dev/shm"; empty where there is none), and, for tests, another.
QString memoryFolderRoot();
void setMemoryFolderRoot(const QString &root);

// Removes the folders of `root` that the report engine of a copy of the program that is no
// longer running left there: its own name, lock and files only (core::removeDeadOwnedFolders).
// The folders of copies running now, and everything else, stay. Returns the folders removed.
int removeDeadTempFolders(const QString &root);

} // namespace report
