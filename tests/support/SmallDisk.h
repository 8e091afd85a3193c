#pragma once
// A full disk made in a test: a small file system mounted on a folder (needs root), and a file
// that takes its room.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <QString>

#include <algorithm>
#include <sys/mount.h>
#include <unistd.h>

namespace testsupport {

// A file system of `kilobytes` mounted on folder while it lives (made when missing); needs root.
class SmallDisk {
public:
    SmallDisk(const QString &folder, int kilobytes) : m_folder(QFile::encodeName(folder))
    {
        QDir().mkpath(folder);
        const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k";
        m_mounted = geteuid() == 0 && mount("tmpfs", m_folder.constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            umount2(m_folder.constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;
    bool mounted() const { return m_mounted; }

private:
    QByteArray m_folder;
    bool m_mounted = false;
};

// Fills the disk of `folder` (ending with "/") with a file of its own, leaving `spare` bytes free.
inline void fillDisk(const QString &folder, qint64 spare)
{
    QFile filler(folder + "filler");
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    const QByteArray block(4096, 'f');
    for (qint64 left = QStorageInfo(folder).bytesAvailable() - spare; left > 0; left -= block.size())
        if (filler.write(block.constData(), std::min<qint64>(left, block.size())) <= 0 || !filler.flush())
            break;
    filler.close();
}

} // namespace testsupport
