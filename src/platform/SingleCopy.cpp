#include "platform/SingleCopy.h"

#include <QDir>
#include <QLockFile>

namespace platform {

SingleCopyLock::SingleCopyLock(const QString &programName, const QString &lockFolder)
{
    QString folder = lockFolder;
    if (folder.isEmpty())
        folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::tempPath();
    QString name = programName;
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
    if (!m_held)
        m_held = m_lock->tryLock(0);
    return m_held;
}

} // namespace platform
