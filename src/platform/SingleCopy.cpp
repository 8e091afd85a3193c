/*
 * Keeps a second copy of the program from running by means of a QLockFile whose path is settled in
 * the constructor. acquire() tries once without waiting and records the outcome, which
 * singleCopyRefusal() turns into the message to show.
 */
#include "platform/SingleCopy.h"

#include "core/LockFailure.h"

#include <QDir>
#include <QLockFile>

namespace platform {

SingleCopyLock::SingleCopyLock(const QString &programName, const QString &lockFolder)
{
    QString folder = lockFolder;
    if (folder.isEmpty())
        folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // A named folder that does not exist is treated like an unset one.
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::tempPath();
    QString name = programName;
    // A slash in the name would otherwise point into a subfolder.
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    m_path = QDir(folder).filePath(name + QStringLiteral(".lock"));
    m_lock = std::make_unique<QLockFile>(m_path);
    // Never treat a live holder as stale, however long it has run.
    m_lock->setStaleLockTime(0);
}

SingleCopyLock::~SingleCopyLock()
{
    if (m_held)
        m_lock->unlock();
}

bool SingleCopyLock::acquire()
{
    if (m_held)
        return true;
    m_held = m_lock->tryLock(0);
    const QLockFile::LockError error = m_lock->error();
    // LockFailedError means that another process holds the lock. The failure text then stays
    // empty, which is how singleCopyRefusal() knows to choose the second copy's message.
    if (m_held || error == QLockFile::LockFailedError)
        m_failure.clear();
    else
        m_failure = QStringLiteral("เปิดโปรแกรมไม่ได้: เขียนแฟ้มล็อก %1 ไม่ได้: %2")
                        .arg(QDir::toNativeSeparators(m_path), core::lockWriteFailureReason(m_path, error));
    return m_held;
}

QString singleCopyRefusal(const SingleCopyLock &lock)
{
    return lock.failure().isEmpty() ? secondCopyMessage() : lock.failure();
}

} // namespace platform
