#pragma once
// One running copy per user: a lock file named after the program file, held for the life of the
// process and released by the system when the process ends (a lock left by a crashed copy is stale
// and taken over).

#include <QString>
#include <memory>

class QLockFile;

namespace platform {

class SingleCopyLock {
public:
    // programName: the program file's name without folder. lockFolder: where the lock lives;
    // empty means $XDG_RUNTIME_DIR, else the system's temporary folder.
    explicit SingleCopyLock(const QString &programName, const QString &lockFolder = {});
    ~SingleCopyLock();
    SingleCopyLock(const SingleCopyLock &) = delete;
    SingleCopyLock &operator=(const SingleCopyLock &) = delete;

    // True when this process now holds the lock; false when another running copy holds it or the
    // lock could not be written (failure() then says why).
    bool acquire();
    // Why the lock could not be taken when no other copy holds it (a full or read-only disk of
    // the lock's folder); empty when it was taken or another copy holds it.
    QString failure() const { return m_failure; }
    bool held() const { return m_held; }
    QString lockPath() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    bool m_held = false;
    QString m_failure;
};

// The message of the second copy.
inline QString secondCopyMessage() { return QStringLiteral("ไม่สามารถเปิดโปรแกรมพร้อมกันได้"); }

// What the program says when it does not start: the second copy's message when another copy
// holds the lock, else the lock's failure.
QString singleCopyRefusal(const SingleCopyLock &lock);

} // namespace platform
