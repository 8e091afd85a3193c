/*
 * Takes a file's identity, size and times from the system, stores them as text, and waits until a
 * later change would carry a newer time.
 */
#include "core/FileStamp.h"

#include <QFile>
#include <QList>

#include <algorithm>

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace core {

QByteArray FileStamp::text() const
{
    return QByteArray::number(device) + ' ' + QByteArray::number(inode) + ' ' + QByteArray::number(size) + ' ' +
        QByteArray::number(modifiedNs) + ' ' + QByteArray::number(changedNs);
}

std::optional<FileStamp> FileStamp::fromText(const QByteArray &text)
{
    // Splitting is strict: a doubled blank makes a sixth, empty part, and the text is refused.
    const QList<QByteArray> parts = text.split(' ');
    if (parts.size() != 5)
        return std::nullopt;
    bool ok[5] = {};
    FileStamp s;
    s.device = parts[0].toULongLong(&ok[0]);
    s.inode = parts[1].toULongLong(&ok[1]);
    s.size = parts[2].toLongLong(&ok[2]);
    s.modifiedNs = parts[3].toLongLong(&ok[3]);
    s.changedNs = parts[4].toLongLong(&ok[4]);
    for (const bool b : ok)
        if (!b)
            return std::nullopt;
    return s;
}

std::optional<FileStamp> fileStamp(const QString &path)
{
    // stat follows symbolic links, so the stamp is that of the target.
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    // Seconds and nanoseconds become one number: 2 s and 5 ns give 2000000005.
    constexpr qint64 kNs = 1000000000;
    return FileStamp{quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
                     qint64(st.st_mtim.tv_sec) * kNs + st.st_mtim.tv_nsec,
                     qint64(st.st_ctim.tv_sec) * kNs + st.st_ctim.tv_nsec};
}

bool waitUntilLaterChangesShow(const FileStamp &stamp, int limitMs)
{
    const qint64 latest = std::max(stamp.modifiedNs, stamp.changedNs);
    for (int waited = 0;; ++waited) {
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
        // Strictly later, because at an equal time another write could still get the same stamp.
        if (qint64(now.tv_sec) * 1000000000 + now.tv_nsec > latest)
            return true;
        // Each round sleeps about a millisecond; a limit of 0 checks the clock once.
        if (waited >= limitMs)
            return false;
        ::usleep(1000);
    }
}

} // namespace core
