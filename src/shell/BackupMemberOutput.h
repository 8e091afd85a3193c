#pragma once
// The deflated bytes of one backup member on their way into the archive (internal to the
// backup): kept in memory while all members waiting for the archive hold less than a budget
// between them, otherwise in a part file of the member's own in the backup's work folder, which
// is made only when the first part file needs it (PartFolder).

#include "shell/SpareBuffers.h"

#include <QFile>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace shell {

class PrivateWorkFolder;

// The private work folder of the members' part files, made by the first member that moves to a
// part file (from whichever thread), so that a backup whose members fit in memory makes no folder
// and takes no lock file (whose writing waits for the disk). Removed, with what is in it, when it
// goes.
class PartFolder {
public:
    // root + prefix + "-XXXXXX/", made on demand.
    PartFolder(QString root, QString prefix);
    ~PartFolder();
    PartFolder(const PartFolder &) = delete;
    PartFolder &operator=(const PartFolder &) = delete;
    // The path of the file `name` in the folder, the folder made now when it is not yet; false
    // when it cannot be made (`why` then tells, with the work folder and the system's reason).
    bool pathOf(const QString &name, QString &path, QString &why);

private:
    const QString m_root, m_prefix;
    std::mutex m_mutex;
    std::unique_ptr<PrivateWorkFolder> m_folder; // (under m_mutex)
    QString m_error;                             // why it could not be made (under m_mutex)
};

class MemberOutput {
public:
    // The size of its pieces of memory.
    static constexpr size_t kPiece = size_t(256) << 10;
    // `held` counts the bytes the members hold in memory (shared by all of them); once a write
    // would take it over `budget`, this member moves what it has to its part file `partPath`
    // and goes on there.
    // Its pieces of memory come from `spare`, where there are any, and go back there.
    MemberOutput(QString partPath, std::atomic<size_t> &held, size_t budget, SpareBuffers<std::string> *spare = nullptr);
    // The same with the part file `partName` in `folder` (made when this member first needs it).
    MemberOutput(PartFolder &folder, QString partName, std::atomic<size_t> &held, size_t budget,
                 SpareBuffers<std::string> *spare = nullptr);
    ~MemberOutput(); // gives its memory back to `held` and removes its part file
    MemberOutput(const MemberOutput &) = delete;
    MemberOutput &operator=(const MemberOutput &) = delete;

    // Appends n bytes; false when the part file could not be written (failure() tells why).
    bool write(const char *p, size_t n);
    // Writes n bytes over those written at `at`.
    bool overwrite(size_t at, const char *p, size_t n);
    // After the last write: closes the part file, when there is one; false when it failed.
    bool finish();
    // Why a write failed: the part file's folder and the system's reason.
    QString failure() const;
    // Hands every byte written, in order, to `put` (from memory at once, from the part file in
    // pieces); false when `put` refused or the part file could not be read (`error` then tells).
    bool copyTo(const std::function<bool(const char *, qint64)> &put, QString &error);
    size_t size() const { return m_size; }
    bool inPartFile() const { return m_file != nullptr; }

private:
    bool spill();
    void keep(const char *p, size_t n);
    void release();
    QString m_path; // empty till m_folder gives it
    PartFolder *m_folder = nullptr;
    QString m_partName;
    QString m_failure; // why m_folder could not be made
    std::atomic<size_t> &m_held;
    size_t m_budget;
    SpareBuffers<std::string> *m_spare;
    // In memory: pieces of kPiece bytes (the last one filling), so that growing copies nothing.
    std::vector<std::string> m_pieces;
    size_t m_inMemory = 0;
    std::unique_ptr<QFile> m_file;
    size_t m_size = 0;
    bool m_failed = false;
};

} // namespace shell
