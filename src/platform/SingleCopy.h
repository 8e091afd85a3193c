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

    // True when this process now holds the lock; false when another running copy holds it.
    bool acquire();
    bool held() const { return m_held; }
    QString lockPath() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    bool m_held = false;
};

// The message of the second copy.
inline QString secondCopyMessage() { return QStringLiteral("ไม่สามารถเปิดโปรแกรมพร้อมกันได้"); }

} // namespace platform
