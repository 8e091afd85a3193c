#pragma once
// A small file system mounted on a folder while it lives (a tmpfs; needs root), to make a full
// disk in a test. Tests skip themselves when it could not be mounted.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

namespace testsupport {

class SmallDisk {
public:
    SmallDisk(const QString &folder, int kilobytes) : m_path(folder), m_folder(QFile::encodeName(folder))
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
    QString path() const { return m_path; }

    // Takes every block left with a file named `name`, so that the next write fails; returns
    // false when the disk did not fill.
    bool fill(const QString &name = QStringLiteral(".filler")) const
    {
        QFile f(m_path + QLatin1Char('/') + name);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray block(4096, 'x');
        for (int i = 0; i < 1 << 20; ++i)
            if (f.write(block) != block.size())
                return true;
        return false;
    }
    // The names in the folder other than the filler, sorted.
    QStringList names() const
    {
        QStringList list = QDir(m_path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        list.removeAll(QStringLiteral(".filler"));
        return list;
    }

private:
    QString m_path;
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
