#pragma once
// The backup's archive file (internal to the backup): written beside its final name, synced,
// read back and only then renamed.

#include <QFile>
#include <QString>
#include <QStringList>

#include <atomic>
#include <thread>

namespace shell {

// "เขียนลงโฟลเดอร์ <folder>/ ไม่ได้: <the system's reason>" for a file that could not be written.
QString folderWriteFailure(const QFileDevice &file);

// Why the archive at `path` is not what was written: empty when it holds exactly `size` bytes
// whose CRC-32 is `crc`, its directory agrees with every member's own header (libzip's
// consistency check) and names the members `names` in order. The bytes are read in pieces and
// only their CRC is kept; the members are not inflated again (the deflating is the tests'
// concern: its faults would be the same in every archive).
// `done`: the first bytes of the file, read back already, and their CRC-32.
struct ReadBackDone {
    quint64 size = 0;
    quint32 crc = 0;
};
QString archiveReadBackFailure(const QString &path, const QStringList &names, quint64 size, quint32 crc,
                               ReadBackDone done = {});

// The archive under a name of its own beside its final name ("<name>.<pid>.part"), removed
// unless commit() put it in place.
class BackupArchiveFile : public QFile {
public:
    explicit BackupArchiveFile(const QString &finalPath);
    ~BackupArchiveFile() override;
    BackupArchiveFile(const BackupArchiveFile &) = delete;
    BackupArchiveFile &operator=(const BackupArchiveFile &) = delete;
    // Writes it to the disk and reads it back meanwhile (`size` bytes whose CRC-32 is `crc`, the
    // members `members`), closes it and renames it to its final name, then writes the folder's new entry
    // to the disk: the file's own sync makes its bytes last, the folder's makes its name last.
    // Why it could not, empty when it is in place.
    QString commit(const QStringList &members, quint64 size, quint32 crc);
    // Starts writing the `written` bytes written so far to the disk and reading them back, on a
    // thread of its own, so that commit()'s sync and read-back have less left to do; false
    // (nothing started) while the last one is still at work. Its failure is commit()'s.
    bool syncAhead(quint64 written);

private:
    void joinSyncAhead();
    std::thread m_ahead;
    std::atomic<bool> m_aheadBusy{false};
    std::atomic<bool> m_aheadReading{false}; // the sync ahead at work has not read back its bytes yet
    // Of the syncs ahead: errno of one that failed (read after joining them), why the bytes did
    // not read back and the bytes read back so far (read once m_aheadReading is false).
    int m_aheadError = 0;
    QString m_aheadUnread;
    ReadBackDone m_aheadDone;
    QString m_final;
    bool m_committed = false;
};

} // namespace shell
