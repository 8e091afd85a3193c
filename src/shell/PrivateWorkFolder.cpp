#include "shell/PrivateWorkFolder.h"
#include "shell/Log.h"

#include "core/LockFailure.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace shell {

namespace {

const QString kLockName = QStringLiteral("lock");

QString withSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

std::unique_ptr<QLockFile> lockOf(const QString &folder)
{
    auto lock = std::make_unique<QLockFile>(folder + kLockName);
    // Held as long as the work runs: stale only when its process is gone, never by its age.
    lock->setStaleLockTime(0);
    return lock;
}

// A folder named as PrivateWorkFolder names them ("backup-" or "unpack-" and six letters or
// digits) that holds nothing but its lock and numbered files ("3", "3.part").
bool looksLeftByWork(const QFileInfo &folder)
{
    static const QRegularExpression name(QStringLiteral("^(backup|unpack)-[A-Za-z0-9]{6}$"));
    static const QRegularExpression file(QStringLiteral("^(lock|[0-9]+(\\.part)?)$"));
    if (!folder.isDir() || folder.isSymLink() || !name.match(folder.fileName()).hasMatch())
        return false;
    const QFileInfoList entries =
        QDir(folder.filePath()).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &e : entries)
        if (!e.isFile() || e.isSymLink() || !file.match(e.fileName()).hasMatch())
            return false;
    return true;
}

// Removes a folder whose lock is held here: its files, then the lock, then the folder.
void removeHeldFolder(const QString &path, QLockFile &lock)
{
    QDir dir(path);
    for (const QString &f : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (f != kLockName)
            dir.remove(f);
    lock.unlock();
    dir.removeRecursively();
}

// Why the lock of `folder` could not be taken. Only a lock another process holds means the
// folder is in use; otherwise the lock file could not be written, for the system's reason.
QString lockFailure(const QString &folder, QLockFile::LockError error)
{
    if (error == QLockFile::LockFailedError)
        return QStringLiteral("โปรแกรมอื่นใช้โฟลเดอร์ %1 อยู่").arg(folder);
    return QStringLiteral("เขียนลงโฟลเดอร์ %1 ไม่ได้: %2")
        .arg(folder, core::lockWriteFailureReason(folder + kLockName, error));
}

} // namespace

PrivateWorkFolder::PrivateWorkFolder(const QString &root, const QString &prefix)
{
    const QString base = withSlash(root);
    QDir().mkpath(base);
    QTemporaryDir dir(base + prefix + QStringLiteral("-XXXXXX"));
    if (!dir.isValid()) {
        m_error = core::systemReason(dir.errorString());
        return;
    }
    const QString path = withSlash(dir.path());
    auto lock = lockOf(path);
    if (!lock->tryLock(0)) {
        // Another process took the folder for its own between its making and its lock, or
        // the lock could not be written.
        m_error = lockFailure(path, lock->error());
        return;
    }
    dir.setAutoRemove(false);
    m_path = path;
    m_lock = std::move(lock);
}

PrivateWorkFolder::~PrivateWorkFolder()
{
    // The lock goes last, so that the folder never looks abandoned while work fills it.
    if (!m_path.isEmpty())
        removeHeldFolder(m_path, *m_lock);
}

int removeStaleWorkFolders(const QString &root)
{
    int removed = 0;
    const QFileInfoList folders = QDir(root).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &f : folders) {
        if (!looksLeftByWork(f))
            continue;
        const QString path = withSlash(f.filePath());
        auto lock = lockOf(path);
        // Taken only when no running process holds it (a lock of a process that is gone is stale).
        if (!lock->tryLock(0))
            continue;
        removeHeldFolder(path, *lock);
        ++removed;
        qCInfo(lcShell) << "removed the work folder left behind:" << path;
    }
    return removed;
}

} // namespace shell
