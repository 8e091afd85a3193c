/*
 * Gathers a stream of bytes in memory pieces until a count shared with other outputs would pass
 * the budget, then moves them to a part file, where later writes go too. The calls run in order:
 * writes and overwrites, then finish, then copyTo, which reads from whichever place holds the
 * bytes. A failed write sticks, so later calls to write, overwrite and finish return false at
 * once. The folder for part files is made under a lock when a path in it is first asked for.
 */
#include "shell/BackupMemberOutput.h"
#include "shell/BackupArchiveFile.h"
#include "shell/PrivateWorkFolder.h"

#include "core/SystemReason.h"

#include <algorithm>
#include <utility>

namespace shell {

PartFolder::PartFolder(QString root, QString prefix) : m_root(std::move(root)), m_prefix(std::move(prefix)) {}

PartFolder::~PartFolder() = default;

bool PartFolder::pathOf(const QString &name, QString &path, QString &why)
{
    std::lock_guard lock(m_mutex);
    // A failed attempt leaves m_error set, so the folder is tried only once and later callers get
    // the same reason.
    if (!m_folder && m_error.isEmpty()) {
        auto folder = std::make_unique<PrivateWorkFolder>(m_root, m_prefix);
        if (folder->isValid())
            m_folder = std::move(folder);
        else
            m_error = QStringLiteral("สร้างโฟลเดอร์ทำงานใน %1 ไม่ได้: %2").arg(m_root, folder->error());
    }
    if (!m_folder) {
        why = m_error;
        return false;
    }
    path = m_folder->filePath(name);
    return true;
}

MemberOutput::MemberOutput(QString partPath, std::atomic<size_t> &held, size_t budget,
                           SpareBuffers<std::string> *spare)
    : m_path(std::move(partPath)), m_held(held), m_budget(budget), m_spare(spare)
{
}

MemberOutput::MemberOutput(PartFolder &folder, QString partName, std::atomic<size_t> &held, size_t budget,
                           SpareBuffers<std::string> *spare)
    : m_folder(&folder), m_partName(std::move(partName)), m_held(held), m_budget(budget), m_spare(spare)
{
}

MemberOutput::~MemberOutput()
{
    release();
    if (m_file) {
        m_file->close();
        m_file->remove();
    }
}

void MemberOutput::release()
{
    // Zeroing m_inMemory makes a second call harmless: after a spill, the destructor's call takes
    // nothing more off the shared count.
    m_held -= m_inMemory;
    m_inMemory = 0;
    if (m_spare)
        for (std::string &piece : m_pieces)
            m_spare->give(std::move(piece));
    std::vector<std::string>().swap(m_pieces);
}

void MemberOutput::keep(const char *p, size_t n)
{
    while (n > 0) {
        // A new piece starts only when the last is exactly full, which overwrite relies on to find
        // a byte by division. 300,000 bytes fill one piece of 262,144 and put 37,856 in a second.
        if (m_pieces.empty() || m_pieces.back().size() == kPiece) {
            m_pieces.emplace_back();
            if (m_spare && m_spare->take(m_pieces.back()))
                m_pieces.back().clear();
            else
                m_pieces.back().reserve(kPiece);
        }
        std::string &last = m_pieces.back();
        const size_t step = std::min(n, kPiece - last.size());
        last.append(p, step);
        p += step;
        n -= step;
    }
}

bool MemberOutput::spill()
{
    // When the folder can't be made, m_file stays null and the reason is already in m_failure for
    // failure() to return.
    if (m_path.isEmpty() && !(m_folder && m_folder->pathOf(m_partName, m_path, m_failure)))
        return false;
    m_file = std::make_unique<QFile>(m_path);
    // Unbuffered: a disk that fills midway fails the write at hand with the system's reason,
    // never a buffer flushed later that reports a part written as "Unknown error".
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return false;
    for (const std::string &piece : m_pieces)
        if (!core::writeAll(*m_file, piece.data(), qint64(piece.size())))
            return false;
    // The memory is let go only once every piece is in the file; m_size stays, as the bytes have
    // merely moved.
    release();
    return true;
}

bool MemberOutput::write(const char *p, size_t n)
{
    if (m_failed)
        return false;
    if (!m_file) {
        // Reaching the budget exactly still counts as fitting: with 90 held of 100, 10 more bytes
        // stay in memory and 11 cause a spill.
        if (m_held + n <= m_budget) {
            keep(p, n);
            m_held += n;
            m_inMemory += n;
            m_size += n;
            return true;
        }
        if (!spill()) {
            m_failed = true;
            return false;
        }
    }
    if (!core::writeAll(*m_file, p, qint64(n))) {
        m_failed = true;
        return false;
    }
    m_size += n;
    return true;
}

bool MemberOutput::overwrite(size_t at, const char *p, size_t n)
{
    if (m_failed)
        return false;
    if (!m_file) {
        // Goes byte by byte because the range may cross pieces; it must lie within what was
        // written. Offset 270,000 is byte 7,856 of the second piece.
        for (; n > 0; ++at, ++p, --n)
            m_pieces[at / kPiece][at % kPiece] = *p;
        return true;
    }
    // The last seek returns to the end, so that the next write appends.
    if (!m_file->seek(qint64(at)) || !core::writeAll(*m_file, p, qint64(n)) || !m_file->seek(qint64(m_size))) {
        m_failed = true;
        return false;
    }
    return true;
}

bool MemberOutput::finish()
{
    if (m_failed)
        return false;
    if (!m_file)
        return true;
    m_file->close();
    // Read after close(), since closing can itself report an error.
    m_failed = m_file->error() != QFileDevice::NoError;
    return !m_failed;
}

QString MemberOutput::failure() const
{
    if (!m_failure.isEmpty())
        return m_failure;
    if (m_file)
        return folderWriteFailure(*m_file);
    return {};
}

bool MemberOutput::copyTo(const std::function<bool(const char *, qint64)> &put, QString &error)
{
    if (!m_file) {
        // When put refuses, error is left untouched, here and in the file loop below.
        for (const std::string &piece : m_pieces)
            if (!put(piece.data(), qint64(piece.size())))
                return false;
        return true;
    }
    QFile part(m_path);
    if (!part.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("อ่านแฟ้ม %1 ไม่ได้: %2").arg(m_path, part.errorString());
        return false;
    }
    // Hides the class's kPiece of 256 KB: the file is read 1 MB at a time.
    constexpr qint64 kPiece = 1 << 20;
    const std::unique_ptr<char[]> buf(new char[kPiece]);
    for (;;) {
        const qint64 got = part.read(buf.get(), kPiece);
        if (got < 0) {
            error = QStringLiteral("อ่านแฟ้ม %1 ไม่ได้: %2").arg(m_path, part.errorString());
            return false;
        }
        if (got == 0)
            return true;
        if (!put(buf.get(), got))
            return false;
    }
}

} // namespace shell
