#pragma once
// A folder of one piece of work under the work folder (a backup's parts, an archive being
// unpacked), held by a lock file inside it while the work runs, so that a folder left behind
// by work that was killed can be told from the folder of work running now and removed.

#include <QString>

#include <memory>

class QLockFile;

namespace shell {

class PrivateWorkFolder {
public:
    // Makes root + prefix + "-XXXXXX/" (root made when missing) and takes its lock.
    PrivateWorkFolder(const QString &root, const QString &prefix);
    // Removes the folder with everything in it.
    ~PrivateWorkFolder();
    PrivateWorkFolder(const PrivateWorkFolder &) = delete;
    PrivateWorkFolder &operator=(const PrivateWorkFolder &) = delete;

    bool isValid() const { return !m_path.isEmpty(); }
    // The folder, ending with "/"; empty when it could not be made.
    QString path() const { return m_path; }
    // Why the folder could not be made.
    QString error() const { return m_error; }

    // The prefixes of the work that makes such folders.
    static QString backupPrefix() { return QStringLiteral("backup"); }
    static QString unpackPrefix() { return QStringLiteral("unpack"); }

private:
    QString m_path;
    QString m_error;
    std::unique_ptr<QLockFile> m_lock;
};

// Removes the folders of root that work of this program left behind when it was killed: named
// as PrivateWorkFolder names them, holding only the files it writes there, and whose lock no
// running process holds. Other folders and files are left alone. Returns the folders removed.
int removeStaleWorkFolders(const QString &root);

} // namespace shell
