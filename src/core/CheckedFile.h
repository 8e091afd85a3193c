#pragma once
// The one routine by which the program writes a file the registrar keeps (exports, PDFs, text
// files, the preview's PDF): the bytes go to a new file beside the target, every write is
// checked (a disk that fills takes part of a write and then refuses the rest with the system's
// reason), the file is flushed and synced to the disk, and only then renamed over the target in
// one step. A failure removes the new file, leaves an older file of the target's name as it was,
// and tells the system's reason in Thai ("ดิสก์เต็ม (No space left on device)").
//
//   core::CheckedFile out(path);
//   if (!out.open() || !writeEverything(out) || !out.commit())
//       throw Error(out.failureMessage());
//
// A writer that takes a QIODevice (QPdfWriter, QImageWriter) is given the CheckedFile itself;
// whatever it did not notice is seen by commit().

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <utility>

namespace core {

class CheckedFile : public QIODevice {
public:
    explicit CheckedFile(QString target);
    // A file not committed is removed; the target stays as it was.
    ~CheckedFile() override;
    CheckedFile(const CheckedFile &) = delete;
    CheckedFile &operator=(const CheckedFile &) = delete;

    // Makes the new file beside the target and opens this device for writing.
    bool open();
    // Writes what is held back, syncs the file to the disk, closes it and renames it over the
    // target. False (and the new file removed) when anything of that, or any write before, failed.
    bool commit();
    // commit() in two steps, for a job of several files that replaces none until all are whole:
    // finish() is commit() but the rename (a folder of the target's name refuses the file here);
    // commit() then only renames the finished file. False (and the new file removed) on failure.
    bool finish();
    // Drops what was written; the target stays as it was.
    void cancel();
    // Writes what is held back to the new file, for a routine that mends the new file by its
    // name (temporaryPath()) before commit().
    bool flushHeldBytes() { return m_failure.isEmpty() && m_fd >= 0 && flushHeld(); }
    // Writes the whole of the open file `in` (from its start), copied by the system itself where
    // it can (no pass through this program's memory); false when reading or writing failed (the
    // reason in failure(); a read's marks the file as failed as well).
    bool copyFrom(int inFd);
    // Bytes taken so far (held back ones too); may be read by another thread while this one
    // writes.
    qint64 bytesTaken() const { return m_taken.load(std::memory_order_relaxed); }
    // For a draft in the temporary folder that is copied out later and that no one misses after
    // a power cut: commit() renames it without syncing it to the disk first.
    void skipSync() { m_sync = false; }

    // Why the file could not be written: Thai words with the system's text; empty while nothing
    // failed.
    QString failure() const { return m_failure; }
    // "เขียนแฟ้ม <target> ไม่ได้: <reason>".
    QString failureMessage() const;
    const QString &target() const { return m_target; }
    // Marks the file as failed for a reason its writer found (a library's own error): commit()
    // then refuses. Keeps the first reason.
    void setFailure(const QString &reason);
    // The new file's name, for a library that writes a file by its name (libxlsxwriter): it
    // writes there after open(), and commit() syncs and renames what it wrote.
    QString temporaryPath() const;

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    bool flushHeld();
    bool failWith(int error);
    void removeTemporary();

    QString m_target;
    QByteArray m_temporary; // the new file's name, encoded for the system
    QByteArray m_held;      // small writes gathered into larger ones
    QString m_failure;
    int m_fd = -1;
    bool m_sync = true;
    bool m_finished = false; // closed whole under its temporary name, waiting for its rename
    std::atomic<qint64> m_taken{0};
};

// Writes `bytes` to `path` whole through a CheckedFile. Returns an empty text, or the reason
// the file could not be written (see CheckedFile::failure()).
QString writeFileWhole(const QString &path, const QByteArray &bytes);
// Writes a set of files (path, bytes) that belong together, replacing none until every one is
// whole: each is written and synced beside its target first, then all are renamed into place.
// Returns an empty text, or the failure (writeFailureMessage's text, naming the file); a failure
// while writing leaves every target as it was. `replaced` (may be null) gets the paths put in
// place: all on success, none after a write failure, those before the failed one when only a
// rename failed (the folder changed meanwhile).
QString writeFilesWhole(const QList<std::pair<QString, QByteArray>> &files, QStringList *replaced = nullptr);
// Copies the file `from` to `path` whole through a CheckedFile. Returns an empty text, or the
// reason.
QString copyFileWhole(const QString &from, const QString &path);
// Syncs a folder (its name encoded for the system) to the disk, so that a file renamed into it
// keeps its name after a power cut; a folder that cannot be synced is no failure of the file.
void syncFolder(const QByteArray &folder);
// "เขียนแฟ้ม <path> ไม่ได้: <reason>", as CheckedFile::failureMessage() says it.
QString writeFailureMessage(const QString &path, const QString &reason);

} // namespace core
