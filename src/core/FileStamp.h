#pragma once
// What tells one state of a file from another without reading it: its device and inode (another
// file put in its place), its size, and the system's times of its last change of contents and of
// its last change at all (the second is set by the system on every write, rename, link or change
// of mode, and no program can set it back).

#include <QByteArray>
#include <QString>

#include <optional>

namespace core {

struct FileStamp {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;

    bool operator==(const FileStamp &) const = default;
    // The same file (device and inode), whatever became of its contents.
    bool sameFile(const FileStamp &other) const { return device == other.device && inode == other.inode; }
    // One line of five numbers, read back by fromText.
    QByteArray text() const;
    static std::optional<FileStamp> fromText(const QByteArray &text);
};

// The stamp of the file at `path` as it stands; none when it is no plain file or cannot be read.
std::optional<FileStamp> fileStamp(const QString &path);

// Waits (up to `limitMs`) until the system's clock, as it stamps files, has passed the times of
// `stamp`, so that any change of the file from then on gets other times than the stamp holds (the
// system takes a file's times from a clock that moves in steps of some milliseconds: two writes
// within one step would otherwise look alike). False when the clock did not get there.
bool waitUntilLaterChangesShow(const FileStamp &stamp, int limitMs);

} // namespace core
