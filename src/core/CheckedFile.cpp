/*
 * Writes a file under a temporary name beside its target and renames it into place once it is
 * whole. open() creates the file, writeData() and copyFrom() fill it, finish() flushes, syncs and
 * closes it, and commit() does the rename. The first failure is kept in m_failure; from then on
 * writes are refused and finish() removes the file. The destructor calls cancel(), so leaving
 * early cleans up. The free functions at the end wrap this order for one file, a set and a copy.
 */
#include "core/CheckedFile.h"

#include "core/SystemReason.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace core {

namespace {

// Writes are gathered up to this size before they reach the system.
constexpr qsizetype kHeldBytes = 256 * 1024;

// Writes all n bytes to fd; false with errno set when the system refuses.
bool writeFd(int fd, const char *data, qint64 n)
{
    // The system may take only part of a block, so the loop moves on by what was taken: of 1000
    // bytes with 600 accepted, the next call offers the last 400.
    while (n > 0) {
        const ssize_t w = ::write(fd, data, size_t(n));
        if (w < 0) {
            // A signal interrupted the call before any byte was written, so the same bytes are
            // offered again.
            if (errno == EINTR)
                continue;
            return false;
        }
        if (w == 0) { // nothing taken and no reason given
            errno = EIO;
            return false;
        }
        data += w;
        n -= w;
    }
    return true;
}

} // namespace

void syncFolder(const QByteArray &folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

CheckedFile::CheckedFile(QString target) : m_target(std::move(target)) {}

CheckedFile::~CheckedFile() { cancel(); }

QString CheckedFile::temporaryPath() const { return QFile::decodeName(m_temporary); }

bool CheckedFile::open()
{
    if (m_fd >= 0)
        return true;
    const QFileInfo info(m_target);
    // The new file shares the target's folder so that the rename stays within one file system. For
    // report.pdf the name looks like .report.pdf.4711.part.
    const QString stem = info.absolutePath() + QStringLiteral("/.") + info.fileName() + QLatin1Char('.');
    // An older file keeps its permissions; a new one gets the usual ones (0666 less the umask).
    struct stat older {};
    const bool hadOlder = ::stat(QFile::encodeName(m_target).constData(), &older) == 0 && S_ISREG(older.st_mode);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = QFile::encodeName(
            stem + QString::number(QRandomGenerator::global()->generate() % 1000000) + QStringLiteral(".part"));
        // O_EXCL makes the call fail when the name exists, so a file left by another writer is
        // never opened; the loop then tries another number, up to 100 times.
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return failWith(errno);
        }
        m_fd = fd;
        m_temporary = name;
        // Set explicitly because the mode given to open() is cut by the umask. The mask 07777
        // keeps the permission bits and drops the file type.
        if (hadOlder)
            ::fchmod(fd, older.st_mode & 07777);
        // Opens the base device so that QIODevice::write() passes data on to writeData(). It is
        // unbuffered because m_held does the gathering.
        QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        return true;
    }
    return failWith(EEXIST);
}

qint64 CheckedFile::readData(char *, qint64) { return -1; }

// Small writes collect in m_held and large ones go straight to the file. With 200000 bytes held, a
// write of 100000 would pass the limit of 262144, so the held bytes go out first and the new ones
// are then held.
qint64 CheckedFile::writeData(const char *data, qint64 size)
{
    if (!m_failure.isEmpty() || m_fd < 0)
        return -1;
    if (m_held.size() + size > kHeldBytes && !flushHeld())
        return -1;
    // Nothing is held at this point, as any held byte plus this size exceeds the limit and was
    // flushed above; the order of the bytes is thus kept.
    if (size >= kHeldBytes) {
        if (!writeFd(m_fd, data, size)) {
            failWith(errno);
            return -1;
        }
    } else {
        m_held.append(data, size);
    }
    m_taken.fetch_add(size, std::memory_order_relaxed);
    return size;
}

bool CheckedFile::copyFrom(int inFd)
{
    // Held bytes are written first so that they come before the copied ones.
    if (!m_failure.isEmpty() || m_fd < 0 || !flushHeld())
        return false;
    off_t at = 0;
    bool bySystem = true;
    std::vector<char> block;
    for (;;) {
        ssize_t n = 0;
        if (bySystem) {
            // Reads at offset `at`, which the call itself advances, and writes at m_fd's own
            // position, at most 16 MiB a turn.
            n = ::copy_file_range(inFd, &at, m_fd, nullptr, size_t(1) << 24, 0);
            // Another kind of file system, or a system without the call: copied by reading.
            if (n < 0 && at == 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
                // Switches only while `at` is 0, before any byte was copied; a later error counts
                // as a real failure.
                bySystem = false;
                continue;
            }
        } else {
            block.resize(size_t(1) << 20);
            n = ::pread(inFd, block.data(), block.size(), at);
            if (n > 0 && !writeFd(m_fd, block.data(), n))
                return failWith(errno);
            // pread() leaves the offset alone, so it is advanced here.
            at += n > 0 ? n : 0;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return failWith(errno);
        if (n == 0)
            return true;
        m_taken.fetch_add(n, std::memory_order_relaxed);
    }
}

bool CheckedFile::flushHeld()
{
    if (m_held.isEmpty())
        return true;
    const bool ok = writeFd(m_fd, m_held.constData(), m_held.size());
    m_held.clear();
    return ok || failWith(errno);
}

// Returns false so that callers can record the error and give up in one expression.
bool CheckedFile::failWith(int error)
{
    setFailure(systemReason(error));
    return false;
}

void CheckedFile::setFailure(const QString &reason)
{
    // An empty m_failure means that nothing failed, so an empty reason is replaced by a general
    // text.
    if (m_failure.isEmpty())
        m_failure = reason.isEmpty() ? QStringLiteral("เขียนได้ไม่ครบ") : reason;
    setErrorString(m_failure);
}

bool CheckedFile::finish()
{
    // Lets commit() call finish() again after a caller has already done so.
    if (m_finished)
        return true;
    if (m_fd < 0 && m_failure.isEmpty())
        setFailure(QStringLiteral("ยังไม่ได้เปิดแฟ้ม"));
    // A folder of the target's name would refuse the rename: told now, before anything is replaced.
    struct stat target {};
    if (m_failure.isEmpty() && ::stat(QFile::encodeName(m_target).constData(), &target) == 0 && S_ISDIR(target.st_mode))
        failWith(EISDIR);
    // The steps run left to right and stop at the first failure. failWith() returns false, so its
    // negation records the fsync error and makes the condition true.
    if (!m_failure.isEmpty() || !flushHeld() || (m_sync && ::fsync(m_fd) != 0 && !failWith(errno))) {
        cancel();
        return false;
    }
    const int fd = m_fd;
    // Cleared before the close so that neither cancel() nor the destructor closes the same
    // descriptor twice.
    m_fd = -1;
    QIODevice::close();
    // After EINTR Linux has already released the descriptor, so that result is not counted as a
    // failure.
    if (::close(fd) != 0 && errno != EINTR) {
        failWith(errno);
        removeTemporary();
        return false;
    }
    m_finished = true;
    return true;
}

bool CheckedFile::commit()
{
    if (!finish())
        return false;
    m_finished = false;
    const QByteArray target = QFile::encodeName(m_target);
    if (std::rename(m_temporary.constData(), target.constData()) != 0) {
        failWith(errno);
        removeTemporary();
        return false;
    }
    // The temporary name is gone after the rename; forgetting it leaves the destructor nothing to
    // remove.
    m_temporary.clear();
    if (m_sync)
        syncFolder(QFile::encodeName(QFileInfo(m_target).absolutePath()));
    return true;
}

// May be called repeatedly. It leaves m_failure alone, so the reason can still be read after
// finish() has cancelled.
void CheckedFile::cancel()
{
    m_finished = false;
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (isOpen())
        QIODevice::close();
    m_held.clear();
    removeTemporary();
}

void CheckedFile::removeTemporary()
{
    if (!m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
    m_temporary.clear();
}

QString CheckedFile::failureMessage() const { return writeFailureMessage(m_target, m_failure); }

QString writeFailureMessage(const QString &path, const QString &reason)
{
    return QStringLiteral("เขียนแฟ้ม %1 ไม่ได้: %2").arg(QDir::toNativeSeparators(path), reason);
}

QString writeFileWhole(const QString &path, const QByteArray &bytes)
{
    CheckedFile out(path);
    if (out.open() && out.write(bytes) == bytes.size() && out.commit())
        return {};
    return out.failure();
}

QString writeFilesWhole(const QList<std::pair<QString, QByteArray>> &files, QStringList *replaced)
{
    std::vector<std::unique_ptr<CheckedFile>> outs;
    for (const auto &[path, bytes] : files) {
        auto out = std::make_unique<CheckedFile>(path);
        // A failed open() needs no branch of its own: its reason is already recorded and finish()
        // refuses below.
        if (out->open() && out->write(bytes) != bytes.size())
            out->setFailure(QStringLiteral("เขียนได้ไม่ครบ"));
        if (!out->finish())
            return out->failureMessage(); // the ones finished before are removed with their CheckedFile
        outs.push_back(std::move(out));
    }
    // Starts only when every file is finished. If the second of three renames fails, the first
    // target stays replaced, `replaced` gains only that one, and the third temporary file goes
    // with its CheckedFile.
    for (const std::unique_ptr<CheckedFile> &out : outs) {
        if (!out->commit())
            return out->failureMessage();
        if (replaced)
            *replaced << out->target();
    }
    return {};
}

QString copyFileWhole(const QString &from, const QString &path)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return systemReason(in.errorString());
    CheckedFile out(path);
    // Stops at the first step that fails; the reason is returned and the destructor removes the
    // partial copy.
    if (out.open() && out.copyFrom(in.handle()) && out.commit())
        return {};
    return out.failure();
}

} // namespace core
