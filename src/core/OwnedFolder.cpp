#include "core/OwnedFolder.h"
#include "core/Log.h"

#include "core/CheckedFile.h"
#include "core/LockFailure.h"
#include "core/SystemReason.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace core {

namespace {

QString withSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

std::unique_ptr<QLockFile> lockOf(const QString &folder)
{
    auto lock = std::make_unique<QLockFile>(folder + OwnedFolder::lockName());
    // Held as long as the work runs: stale only when its process is gone, never by its age.
    lock->setStaleLockTime(0);
    return lock;
}

// What a folder of `root` is to the removal of dead folders.
enum class Left {
    NotOurs,    // not a folder work of this program makes, or it holds what the work never writes
    Locked,     // its lock file and files the work writes: dead once no process holds the lock
    Unfinished, // nothing, or an empty lock file: its maker died before its lock was written
};

// A folder whose making was cut short stays as it is this long before it counts as dead: its
// maker writes the lock a moment after making the folder, so only a dead maker leaves it longer.
constexpr qint64 kUnfinishedAgeSeconds = 10 * 60;

// A real folder of this user, named as OwnedFolder names them with one of the prefixes, that
// holds its lock file and nothing but files the work writes there, or that was left unfinished.
Left leftByWork(const QFileInfo &folder, const QStringList &prefixes, const QRegularExpression &files)
{
    if (!folder.isDir() || folder.isSymLink())
        return Left::NotOurs;
    static const QRegularExpression suffix(QStringLiteral("^-[A-Za-z0-9]{6}$"));
    const QString name = folder.fileName();
    bool named = false;
    for (const QString &p : prefixes)
        named |= name.startsWith(p) && suffix.match(QStringView(name).mid(p.size())).hasMatch();
    if (!named)
        return Left::NotOurs;
    struct stat st {};
    if (::lstat(QFile::encodeName(folder.filePath()).constData(), &st) != 0 || st.st_uid != ::getuid())
        return Left::NotOurs;
    bool locked = false, emptyLock = false;
    const QFileInfoList entries =
        QDir(folder.filePath()).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &e : entries) {
        if (!e.isFile() || e.isSymLink())
            return Left::NotOurs;
        if (e.fileName() == OwnedFolder::lockName()) {
            locked = true;
            emptyLock = e.size() == 0;
        } else if (!files.match(e.fileName()).hasMatch()) {
            return Left::NotOurs;
        }
    }
    if (entries.isEmpty() || (entries.size() == 1 && emptyLock)) {
        // Old enough by the folder's own time and by the lock's: both change as it is made.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const auto old = [&](const QFileInfo &f) { return f.lastModified().secsTo(now) > kUnfinishedAgeSeconds; };
        return old(folder) && (entries.isEmpty() || old(entries.first())) ? Left::Unfinished : Left::NotOurs;
    }
    return locked ? Left::Locked : Left::NotOurs;
}

// Removes a folder whose lock is held here: its files, then the lock, then the folder. Returns
// why the folder is still there (the file the system refused to remove and its reason), empty
// once it is gone.
QString removeHeldFolder(const QString &path, QLockFile &lock)
{
    QString why;
    QDir dir(path);
    for (const QString &f : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        QFile file(path + f);
        if (f != OwnedFolder::lockName() && !file.remove() && why.isEmpty())
            why = QStringLiteral("%1: %2").arg(f, systemReason(file.errorString()));
    }
    lock.unlock();
    dir.removeRecursively();
    if (!QFileInfo::exists(path))
        return {};
    if (why.isEmpty() && ::rmdir(QFile::encodeName(path).constData()) == 0)
        return {};
    return why.isEmpty() ? systemReason(errno) : why;
}

// Why the lock of `folder` could not be taken. Only a lock another process holds means the
// folder is in use; otherwise the lock file could not be written, for the system's reason.
QString lockFailureReason(const QString &folder, QLockFile::LockError error)
{
    if (error == QLockFile::LockFailedError)
        return QStringLiteral("โปรแกรมอื่นใช้โฟลเดอร์ %1 อยู่").arg(folder);
    return lockWriteFailureReason(folder + OwnedFolder::lockName(), error);
}

QString lockFailure(const QString &folder, QLockFile::LockError error)
{
    const QString reason = lockFailureReason(folder, error);
    return error == QLockFile::LockFailedError ? reason
                                               : QStringLiteral("เขียนลงโฟลเดอร์ %1 ไม่ได้: %2").arg(folder, reason);
}

} // namespace

QString OwnedFolder::lockName() { return QStringLiteral("lock"); }

OwnedFolder::OwnedFolder(const QString &root, const QString &prefix)
{
    const QString base = withSlash(root);
    QDir().mkpath(base);
    QTemporaryDir dir(base + prefix + QStringLiteral("-XXXXXX"));
    if (!dir.isValid()) {
        m_error = m_reason = systemReason(dir.errorString());
        return;
    }
    const QString path = withSlash(dir.path());
    auto lock = lockOf(path);
    if (!lock->tryLock(0)) {
        // Another process took the folder for its own between its making and its lock, or
        // the lock could not be written.
        m_error = lockFailure(path, lock->error());
        m_reason = lockFailureReason(path, lock->error());
        return;
    }
    dir.setAutoRemove(false);
    m_path = path;
    m_lock = std::move(lock);
}

OwnedFolder::~OwnedFolder()
{
    // The lock goes last, so that the folder never looks abandoned while work fills it.
    if (m_path.isEmpty())
        return;
    if (const QString why = removeHeldFolder(m_path, *m_lock); !why.isEmpty())
        qCWarning(lcCore) << "could not remove the work folder" << m_path << ":" << why;
}

int removeDeadOwnedFolders(const QString &root, const QStringList &prefixes, const QRegularExpression &files)
{
    int removed = 0;
    // Only names of the prefixes are looked at (a shared temporary folder may hold many entries).
    QStringList names;
    for (const QString &p : prefixes)
        names << p + QStringLiteral("-??????");
    const QFileInfoList folders = QDir(root).entryInfoList(names, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &f : folders) {
        const Left left = leftByWork(f, prefixes, files);
        if (left == Left::NotOurs)
            continue;
        const QString path = withSlash(f.filePath());
        if (left == Left::Unfinished) {
            // Its empty lock names no process, so the lock cannot be taken: it goes as it is, and
            // the folder only while still empty (rmdir fails on a folder holding anything).
            QFile emptyLock(path + OwnedFolder::lockName());
            if (emptyLock.exists() && !emptyLock.remove()) {
                qCWarning(lcCore) << "could not remove the folder a run that ended while making it left behind:" << path
                                  << ":" << emptyLock.fileName() << systemReason(emptyLock.errorString());
                continue;
            }
            if (::rmdir(QFile::encodeName(path).constData()) != 0) {
                const int error = errno;
                if (error == ENOTEMPTY || error == EEXIST) // a copy is making it this instant after all
                    qCInfo(lcCore) << "kept the folder a run was making: something was put in it meanwhile:" << path;
                else
                    qCWarning(lcCore) << "could not remove the folder a run that ended while making it left behind:"
                                      << path << ":" << systemReason(error);
                continue;
            }
            ++removed;
            qCInfo(lcCore) << "removed the folder a run that ended while making it left behind:" << path;
            continue;
        }
        // The dead owner's lock as it stands, put back should the folder stay: a folder whose
        // lock is gone is no longer told as ours, and the next start could not try again.
        QFile deadLock(path + OwnedFolder::lockName());
        const QByteArray deadLockBytes = deadLock.open(QIODevice::ReadOnly) ? deadLock.readAll() : QByteArray();
        deadLock.close();
        auto lock = lockOf(path);
        // Taken only when no running process holds it (a lock of a process that is gone is stale).
        if (!lock->tryLock(0))
            continue;
        if (const QString why = removeHeldFolder(path, *lock); !why.isEmpty()) {
            qCWarning(lcCore) << "could not remove the folder a run that ended left behind:" << path << ":" << why;
            if (QFileInfo::exists(path) && !deadLockBytes.isEmpty()) {
                if (const QString reason = writeFileWhole(deadLock.fileName(), deadLockBytes); !reason.isEmpty())
                    qCWarning(lcCore) << "could not put its lock back:" << path << ":" << reason;
            }
            continue;
        }
        ++removed;
        qCInfo(lcCore) << "removed the folder a run that ended left behind:" << path;
    }
    return removed;
}

} // namespace core
