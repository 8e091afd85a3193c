#pragma once
// A folder of one piece of work in a folder other programs and other copies of this program
// share (the system's temporary folder, the work folder): made as root + prefix + "-XXXXXX/" and
// held by a lock file inside it ("lock", QLockFile: the owner's process id) as long as the work
// runs. A folder that a killed run left behind is told from the folder of a copy running now by
// its lock: a lock whose process is gone can be taken, the lock of a live process cannot.
//
//   core::OwnedFolder work(QDir::tempPath(), QStringLiteral("zorv"));
//   if (!work.isValid()) throw Error(work.error());
//   … work.path() + "pages.pdf" …
//
// and once at start-up: core::removeDeadOwnedFolders(QDir::tempPath(), {"zorv"}, filesOfTheWork).

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <memory>

class QLockFile;

namespace core {

class OwnedFolder {
public:
    // Makes root + prefix + "-XXXXXX/" (root made when missing) and takes its lock.
    OwnedFolder(const QString &root, const QString &prefix);
    // Removes the folder with everything in it, the lock last.
    ~OwnedFolder();
    OwnedFolder(const OwnedFolder &) = delete;
    OwnedFolder &operator=(const OwnedFolder &) = delete;

    bool isValid() const { return !m_path.isEmpty(); }
    // The folder, ending with "/"; empty when it could not be made.
    QString path() const { return m_path; }
    QString filePath(const QString &name) const { return m_path + name; }
    // Why the folder could not be made (Thai, with the system's reason).
    QString error() const { return m_error; }
    // The system's reason alone ("ดิสก์เต็ม (No space left on device)"), for a caller that says
    // what the folder was for.
    QString reason() const { return m_reason; }

    // The name of the lock file inside each such folder.
    static QString lockName();

private:
    QString m_path;
    QString m_error, m_reason;
    std::unique_ptr<QLockFile> m_lock;
};

// Removes the folders of `root` that work of this program left behind when its process ended
// without removing them (killed, crashed): named prefix + "-" and six letters or digits for one
// of `prefixes`, a real folder (no link) of this user, holding its lock file and otherwise only
// files whose names `files` matches, and whose lock no running process holds; and such folders
// that hold nothing, or only an empty lock file, unchanged for ten minutes (a copy killed between
// making the folder and writing its lock). A folder with files but no lock (one not ours), an
// empty folder a copy is making this instant, a folder of a live process and anything else are
// left alone. A folder the system refuses to remove stays, a dead owner's lock put back as it
// was, so that the next start tries again; the log tells it as a failure, with the folder and
// why, and tells as removed only a folder that is gone. Returns the number of folders removed.
int removeDeadOwnedFolders(const QString &root, const QStringList &prefixes, const QRegularExpression &files);

} // namespace core
