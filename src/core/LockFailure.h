#pragma once
// Why a lock file could not be written, for the lock files that tell a running piece of work (or
// a running copy of the program) from one that is gone.

#include <QLockFile>
#include <QString>

namespace core {

// The reason a lock at lockPath could not be taken when no other process holds it (`error` is not
// LockFailedError): writing a file of the same size beside it tells the system's reason (a full
// disk, a folder that is read-only, ...).
QString lockWriteFailureReason(const QString &lockPath, QLockFile::LockError error);

} // namespace core
