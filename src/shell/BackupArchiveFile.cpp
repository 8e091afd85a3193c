#include "shell/BackupArchiveFile.h"
#include "shell/Crc32.h"

#include "core/CheckedFile.h"
#include "core/SystemReason.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <zip.h>
#include <zlib.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <memory>
#include <thread>

namespace shell {

QString folderWriteFailure(const QFileDevice &file)
{
    return QStringLiteral("เขียนลงโฟลเดอร์ %1 ไม่ได้: %2")
        .arg(QFileInfo(file.fileName()).absolutePath() + QLatin1Char('/'), core::writeFailureReason(file));
}

namespace {

// The bytes of a file from `from` on: their count and CRC-32, up to `limit` of them.
struct ReadBack {
    quint64 got = 0;
    quint32 crc = 0;
    QString error;
};
ReadBack readBack(const QString &path, quint64 from, quint64 limit)
{
    ReadBack r;
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly) || !in.seek(qint64(from))) {
        r.error = in.errorString();
        return r;
    }
    // A small buffer, on the stack: a fresh megabyte for each read-back cost the system a fault
    // for each of its pages.
    char buf[64 << 10];
    for (qint64 n = 0;
         r.got < limit && (n = in.read(buf, qint64(std::min<quint64>(sizeof buf, limit - r.got)))) != 0;) {
        if (n < 0) {
            r.error = in.errorString();
            return r;
        }
        r.crc = crc32(r.crc, buf, size_t(n));
        r.got += quint64(n);
    }
    return r;
}

// Why libzip does not take the archive at `path` as one of `names`, in order; empty when it does.
QString directoryFailure(const QString &path, const QStringList &names)
{
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!za) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, err);
        const QString why = QString::fromUtf8(zip_error_strerror(&ze));
        zip_error_fini(&ze);
        return why;
    }
    const std::unique_ptr<zip_t, void (*)(zip_t *)> closer(za, zip_discard);
    if (zip_get_num_entries(za, 0) != names.size())
        return QStringLiteral("มี %1 สคริปต์ แทนที่จะเป็น %2").arg(zip_get_num_entries(za, 0)).arg(names.size());
    for (qsizetype i = 0; i < names.size(); ++i)
        if (QString::fromUtf8(zip_get_name(za, zip_uint64_t(i), 0)) != names[i])
            return QStringLiteral("ไม่พบสคริปต์ %1").arg(names[i]);
    return {};
}

} // namespace

QString archiveReadBackFailure(const QString &path, const QStringList &names, quint64 size, quint32 crc,
                               ReadBackDone done)
{
    // The rest in two halves at once, their CRCs joined: the second half to the file's end,
    // however long; the directory's check beside them.
    const quint64 from = std::min(done.size, size);
    const quint64 half = from + (size - from) / 2;
    ReadBack first;
    QString directory;
    std::thread firstHalf([&] { first = readBack(path, from, half - from); });
    std::thread directoryCheck([&] { directory = directoryFailure(path, names); });
    const ReadBack second = readBack(path, half, std::numeric_limits<quint64>::max());
    firstHalf.join();
    directoryCheck.join();
    if (!first.error.isEmpty())
        return first.error;
    if (!second.error.isEmpty())
        return second.error;
    const quint64 got = done.size + first.got + second.got;
    auto sum = quint32(crc32_combine(done.crc, first.crc, z_off_t(first.got)));
    sum = quint32(crc32_combine(sum, second.crc, z_off_t(second.got)));
    if (done.size > size || first.got != half - from || got != size || sum != crc)
        return QStringLiteral("แฟ้มบนดิสก์ไม่ตรงกับที่เขียน (%1 ไบต์ แทนที่จะเป็น %2)").arg(got).arg(size);
    return directory;
}

BackupArchiveFile::BackupArchiveFile(const QString &finalPath)
    : QFile(finalPath + QStringLiteral(".%1.part").arg(QCoreApplication::applicationPid())), m_final(finalPath)
{
}

BackupArchiveFile::~BackupArchiveFile()
{
    joinSyncAhead();
    if (!m_committed) {
        close();
        remove();
    }
}

bool BackupArchiveFile::syncAhead(quint64 written)
{
    if (m_aheadBusy)
        return false;
    joinSyncAhead();
    m_aheadBusy = true;
    m_aheadReading = true;
    const int fd = handle();
    m_ahead = std::thread([this, fd, written, path = fileName()] {
        if (m_aheadUnread.isEmpty() && written > m_aheadDone.size) {
            const ReadBack r = readBack(path, m_aheadDone.size, written - m_aheadDone.size);
            if (!r.error.isEmpty() || r.got != written - m_aheadDone.size) {
                m_aheadUnread = r.error.isEmpty() ? QStringLiteral("แฟ้มบนดิสก์สั้นกว่าที่เขียน") : r.error;
            } else {
                m_aheadDone.crc = quint32(crc32_combine(m_aheadDone.crc, r.crc, z_off_t(r.got)));
                m_aheadDone.size = written;
            }
        }
        // Read back first, then synced: the read-back's work is done while the dump goes on,
        // and commit() need not wait for this sync before reading back the rest.
        m_aheadReading = false;
        m_aheadReading.notify_all();
        if (::fdatasync(fd) != 0 && m_aheadError == 0)
            m_aheadError = errno;
        m_aheadBusy = false;
    });
    return true;
}

void BackupArchiveFile::joinSyncAhead()
{
    if (m_ahead.joinable())
        m_ahead.join();
}

QString BackupArchiveFile::commit(const QStringList &members, quint64 size, quint32 crc)
{
    // The read-back goes on while the disk syncs (on a thread of its own); what a sync ahead read
    // back already is not read again. All must pass.
    int syncError = 0;
    std::thread syncing([this, &syncError] {
        if (::fsync(handle()) != 0)
            syncError = errno;
    });
    m_aheadReading.wait(true); // what a sync ahead read back is not read again; its sync may go on
    const QString unread =
        m_aheadUnread.isEmpty() ? archiveReadBackFailure(fileName(), members, size, crc, m_aheadDone) : m_aheadUnread;
    joinSyncAhead();
    syncing.join();
    if (syncError == 0)
        syncError = m_aheadError;
    if (syncError != 0)
        return QStringLiteral("เขียนลงโฟลเดอร์ %1 ไม่ได้: %2")
            .arg(QFileInfo(m_final).absolutePath() + QLatin1Char('/'), core::systemReason(syncError));
    close();
    if (error() != QFileDevice::NoError)
        return folderWriteFailure(*this);
    if (!unread.isEmpty())
        return QStringLiteral("อ่านแฟ้มที่เขียนแล้วกลับไม่ได้ (%1) ไม่ได้บันทึกแฟ้มสำรองข้อมูล").arg(unread);
    if (std::rename(QFile::encodeName(fileName()).constData(), QFile::encodeName(m_final).constData()) != 0)
        return core::systemReason(errno);
    m_committed = true;
    core::syncFolder(QFile::encodeName(QFileInfo(m_final).absolutePath()));
    return {};
}

} // namespace shell
