#pragma once
// A backup run in a child process that stops or dies midway, as a backup killed by the user or
// by a power cut does: its work folder stays behind under the data folder's TempPath/.

#include "core/Feedback.h"
#include "db/Database.h"
#include "shell/Backup.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace backupchild {

inline QStringList workFolders(const QString &appPath);
inline qsizetype lockedWorkFolders(const QString &appPath);

// Backs up the database into appPath + "Backup/" in a child process, which raises `signal`
// (SIGKILL or SIGSTOP) once the dump of the second table has begun; returns when the child is
// dead or stopped. The caller closes its own connection to the database before (a connection
// must not live on in a forked process); a child stopped by SIGSTOP is left to StoppedBackup.
// With a `memoryBudget` of 0 every member goes through a part file, so the backup makes its work
// folder at its first member: the child then stops only once that folder is there.
inline pid_t runUntil(const QString &databasePath, const QString &appPath, int signal,
                      size_t memoryBudget = shell::kBackupMemoryBudget)
{
    const pid_t child = fork();
    if (child == 0) {
        struct Stopper : core::Progress {
            int signal = SIGKILL;
            QString appPath;
            qsizetype waitForFolder = -1; // the work folders there were before, or -1
            void setValue(int value) override
            {
                if (value < 1)
                    return;
                // The folder is made by whichever thread dumps the first member; it is the backup's
                // own once its lock is written (a folder without one is nobody's to remove).
                for (int i = 0; i < 10000 && waitForFolder >= 0 && lockedWorkFolders(appPath) <= waitForFolder; ++i)
                    usleep(1000);
                raise(signal);
            }
        } stopper;
        stopper.signal = signal;
        stopper.appPath = appPath;
        if (memoryBudget == 0)
            stopper.waitForFolder = lockedWorkFolders(appPath);
        db::Database d(databasePath);
        QDir().mkpath(appPath + QStringLiteral("Backup"));
        shell::writeBackup(d, appPath + QStringLiteral("Backup/"), appPath, QDateTime::currentDateTime(), &stopper,
                           memoryBudget);
        std::_Exit(0); // not stopped: the parent sees a plain exit
    }
    int status = 0;
    if (child > 0)
        waitpid(child, &status, signal == SIGSTOP ? WUNTRACED : 0);
    return child;
}

// A backup stopped midway in a child process while it lives, as a backup running now is; killed
// by kill() or at the latest when it goes.
class StoppedBackup {
public:
    StoppedBackup(const QString &databasePath, const QString &appPath, size_t memoryBudget = shell::kBackupMemoryBudget)
        : m_child(runUntil(databasePath, appPath, SIGSTOP, memoryBudget))
    {
    }
    ~StoppedBackup() { kill(); }
    StoppedBackup(const StoppedBackup &) = delete;
    StoppedBackup &operator=(const StoppedBackup &) = delete;
    void kill()
    {
        if (m_child <= 0)
            return;
        ::kill(m_child, SIGKILL);
        int status = 0;
        waitpid(m_child, &status, 0);
        m_child = 0;
    }

private:
    pid_t m_child;
};

// The backup work folders under appPath + "TempPath/".
inline QStringList workFolders(const QString &appPath)
{
    return QDir(appPath + QStringLiteral("TempPath")).entryList({QStringLiteral("backup-*")}, QDir::Dirs);
}

// How many of them hold a written lock file.
inline qsizetype lockedWorkFolders(const QString &appPath)
{
    qsizetype locked = 0;
    for (const QString &f : workFolders(appPath))
        locked += QFileInfo(appPath + QStringLiteral("TempPath/") + f + QStringLiteral("/lock")).size() > 0;
    return locked;
}

} // namespace backupchild
