#include "shell/BackupArchiveFile.h"
#include "shell/Crc32.h"

#include "core/CheckedFile.h"
#include "core/SystemReason.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <zip.h>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <thread>

namespace shell {

QString folderWriteFailure(const QFileDevice &file)
{
    return QStringLiteral("เขียนลงโฟลเดอร์ %1 ไม่ได้: %2")
        .arg(QFileInfo(file.fileName()).absolutePath() + QLatin1Char('/'), core::writeFailureReason(file));
}

QString archiveReadBackFailure(const QString &path, const QStringList &names, quint64 size, quint32 crc)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return in.errorString();
    QByteArray buf(1 << 20, Qt::Uninitialized);
    quint64 got = 0;
    quint32 sum = 0;
    for (qint64 n = 0; (n = in.read(buf.data(), buf.size())) != 0;) {
        if (n < 0)
            return in.errorString();
        sum = crc32(sum, buf.constData(), size_t(n));
        got += quint64(n);
    }
    if (got != size || quint32(sum) != crc)
        return QStringLiteral("แฟ้มบนดิสก์ไม่ตรงกับที่เขียน (%1 ไบต์ แทนที่จะเป็น %2)").arg(got).arg(size);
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

BackupArchiveFile::BackupArchiveFile(const QString &finalPath)
    : QFile(finalPath + QStringLiteral(".%1.part").arg(QCoreApplication::applicationPid())), m_final(finalPath)
{
}

BackupArchiveFile::~BackupArchiveFile()
{
    if (!m_committed) {
        close();
        remove();
    }
}

QString BackupArchiveFile::commit(const QStringList &members, quint64 size, quint32 crc)
{
    // The read-back goes on while the disk syncs (on a thread of its own); both must pass.
    int syncError = 0;
    std::thread syncing([this, &syncError] {
        if (::fsync(handle()) != 0)
            syncError = errno;
    });
    const QString unread = archiveReadBackFailure(fileName(), members, size, crc);
    syncing.join();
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
