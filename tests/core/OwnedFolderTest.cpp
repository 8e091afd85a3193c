// Folders owned by a running copy of the program in a folder many copies and other programs share:
// the folders of a copy that died go at the next start, those of a copy running now stay, and so
// does everything that is not the program's own.
#include "core/OwnedFolder.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QRegularExpression kFiles(QStringLiteral("^(pages|pages\\.pdf)$"));

// A child process that makes its own folder under root, writes `file` in it, then raises
// `signal`: SIGKILL leaves the folder of a process that is gone, SIGSTOP that of a process that
// lives on. Returns the child's pid once it is dead or stopped; its folder is the one new folder.
pid_t folderOfAChild(const QString &root, const QString &prefix, const QString &file, int signal)
{
    const pid_t child = fork();
    if (child == 0) {
        core::OwnedFolder folder(root, prefix);
        QFile f(folder.filePath(file));
        if (!folder.isValid() || !f.open(QIODevice::WriteOnly) || f.write("%PDF-1.4 cut short") < 0)
            std::_Exit(1);
        f.close();
        raise(signal);
        std::_Exit(0);
    }
    int status = 0;
    if (child > 0)
        waitpid(child, &status, signal == SIGSTOP ? WUNTRACED : 0);
    return child;
}

QStringList names(const QString &root)
{
    return QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The one name of `after` that `before` lacks.
QString newName(const QStringList &before, const QStringList &after)
{
    QStringList added;
    for (const QString &n : after)
        if (!before.contains(n))
            added << n;
    return added.size() == 1 ? added.first() : QString();
}

} // namespace

TEST(OwnedFolder, HoldsItsLockWhileItLivesAndGoesWhole)
{
    QTemporaryDir root;
    QString path;
    {
        core::OwnedFolder folder(root.path() + QStringLiteral("/new/"), QStringLiteral("zorv"));
        ASSERT_TRUE(folder.isValid()) << folder.error().toStdString();
        path = folder.path();
        EXPECT_TRUE(path.startsWith(root.path() + QStringLiteral("/new/zorv-")));
        EXPECT_TRUE(path.endsWith(u'/'));
        EXPECT_TRUE(QFileInfo::exists(path + core::OwnedFolder::lockName()));
        testsupport::writeFile(folder.filePath(QStringLiteral("pages.pdf")), "pdf");
        // The folder of this process, which runs: never removed.
        EXPECT_EQ(core::removeDeadOwnedFolders(root.path() + QStringLiteral("/new"), {QStringLiteral("zorv")}, kFiles),
                  0);
        EXPECT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("pages.pdf"))));
    }
    EXPECT_FALSE(QFileInfo::exists(path));
    // A root that cannot hold a folder (a file): not made, and why.
    const QString file = root.filePath(QStringLiteral("file"));
    testsupport::writeFile(file, "x");
    core::OwnedFolder none(file, QStringLiteral("zorv"));
    EXPECT_FALSE(none.isValid());
    EXPECT_FALSE(none.error().isEmpty());
    EXPECT_FALSE(none.reason().isEmpty());
}

// The folder of a copy that was killed goes; the folder of a copy that runs (a stopped child, and
// this process) stays, and goes once that copy has died. Folders that are not the program's own
// stay whatever they hold: another prefix, a name of another form, no lock, a file the program
// does not write there, a link to one of its folders, and files.
TEST(OwnedFolder, OnlyFoldersWhoseOwnerIsGoneAreRemoved)
{
    QTemporaryDir temp;
    const QString root = temp.path();
    const QStringList prefixes{QStringLiteral("zorv")};

    QStringList before = names(root);
    ASSERT_GT(folderOfAChild(root, QStringLiteral("zorv"), QStringLiteral("pages.pdf"), SIGKILL), 0);
    const QString dead = newName(before, names(root));
    ASSERT_FALSE(dead.isEmpty());

    before = names(root);
    const pid_t live = folderOfAChild(root, QStringLiteral("zorv"), QStringLiteral("pages"), SIGSTOP);
    ASSERT_GT(live, 0);
    const QString living = newName(before, names(root));
    ASSERT_FALSE(living.isEmpty());

    core::OwnedFolder mine(root, QStringLiteral("zorv"));
    ASSERT_TRUE(mine.isValid());
    const QString own = QFileInfo(mine.path().chopped(1)).fileName();

    // Folders of a dead owner that are still not ours to remove.
    before = names(root);
    ASSERT_GT(folderOfAChild(root, QStringLiteral("other"), QStringLiteral("pages.pdf"), SIGKILL), 0);
    const QString otherPrefix = newName(before, names(root));
    before = names(root);
    ASSERT_GT(folderOfAChild(root, QStringLiteral("zorv"), QStringLiteral("notes.txt"), SIGKILL), 0);
    const QString foreignFile = newName(before, names(root));
    ASSERT_FALSE(otherPrefix.isEmpty());
    ASSERT_FALSE(foreignFile.isEmpty());
    QDir(root).mkdir(QStringLiteral("zorv-nolock"));
    testsupport::writeFile(root + QStringLiteral("/zorv-nolock/pages.pdf"), "pdf");
    QDir(root).mkdir(QStringLiteral("zorv-abc"));
    ASSERT_TRUE(QFile::link(root + QLatin1Char('/') + dead, root + QStringLiteral("/zorv-link01")));
    testsupport::writeFile(root + QStringLiteral("/zorv-file01"), "a file");

    const QStringList all = names(root);
    EXPECT_EQ(core::removeDeadOwnedFolders(root, prefixes, kFiles), 1);
    QStringList expected = all;
    expected.removeAll(dead);
    EXPECT_EQ(names(root), expected);
    EXPECT_TRUE(QFileInfo::exists(root + QLatin1Char('/') + living + QStringLiteral("/pages")));
    EXPECT_TRUE(QFileInfo::exists(root + QLatin1Char('/') + foreignFile + QStringLiteral("/notes.txt")));

    // The stopped copy dies: its folder goes at the next start, the rest stays.
    ::kill(live, SIGKILL);
    int status = 0;
    waitpid(live, &status, 0);
    EXPECT_EQ(core::removeDeadOwnedFolders(root, prefixes, kFiles), 1);
    expected.removeAll(living);
    EXPECT_EQ(names(root), expected);
    EXPECT_TRUE(expected.contains(own));
}

namespace {

// Sets a file's or folder's times `seconds` back from now.
void makeOld(const QString &path, int seconds)
{
    timeval times[2];
    gettimeofday(&times[0], nullptr);
    times[0].tv_sec -= seconds;
    times[1] = times[0];
    ASSERT_EQ(::utimes(QFile::encodeName(path).constData(), times), 0) << path.toStdString();
}

} // namespace

// A copy killed between making its folder and writing its lock leaves a folder with nothing in
// it, or with an empty lock file, that no lock marks as dead: it goes once it has stood unchanged
// for ten minutes, never while a copy may be making it this instant, and only if it is named as
// the program names them.
TEST(OwnedFolder, FoldersLeftBeforeTheirLockWasWrittenGoOnceOld)
{
    struct Case {
        const char *name;
        bool emptyLock;         // holds an empty lock file (else nothing)
        int folderAge, lockAge; // seconds back
        bool removed;
    };
    const Case cases[] = {
        {"zorv-Empty1", false, 3600, 0, true},   {"zorv-Empty2", false, 11 * 60, 0, true},
        {"zorv-EmptyN", false, 30, 0, false},                                           // being made this instant
        {"zorv-Lock01", true, 3600, 3600, true}, {"zorv-Lock02", true, 3600, 5, false}, // its lock is being written now
        {"zorv-LockNw", true, 5, 5, false},      {"zorv-Empty1x", false, 3600, 0, false}, // a name of another form
        {"other-Empty1", false, 3600, 0, false},                                          // another prefix
    };
    QTemporaryDir temp;
    const QString root = temp.path() + QLatin1Char('/');
    for (const Case &c : cases) {
        const QString folder = root + QLatin1String(c.name);
        ASSERT_TRUE(QDir().mkdir(folder));
        if (c.emptyLock) {
            testsupport::writeFile(folder + QLatin1Char('/') + core::OwnedFolder::lockName(), "");
            makeOld(folder + QLatin1Char('/') + core::OwnedFolder::lockName(), c.lockAge);
        }
        makeOld(folder, c.folderAge);
    }
    int expected = 0;
    for (const Case &c : cases)
        expected += c.removed;
    EXPECT_EQ(core::removeDeadOwnedFolders(temp.path(), {QStringLiteral("zorv")}, kFiles), expected);
    for (const Case &c : cases)
        EXPECT_EQ(QFileInfo::exists(root + QLatin1String(c.name)), !c.removed) << c.name;
    // The fresh ones are kept as they were, their lock too.
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("zorv-LockNw/") + core::OwnedFolder::lockName()));
}

namespace {

// Sets or clears the immutable flag of a file or folder: even root may then neither remove it
// nor, for a folder, anything in it. False where the file system or the process's rights allow
// no such flag.
bool setImmutable(const QString &path, bool on)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

// A file or folder held immutable while it lives.
struct Immutable {
    QString path;
    bool held;
    explicit Immutable(const QString &p) : path(p), held(setImmutable(p, true)) {}
    ~Immutable()
    {
        if (held)
            setImmutable(path, false);
    }
    Immutable(const Immutable &) = delete;
    Immutable &operator=(const Immutable &) = delete;
};

// The log's lines while it lives, "W " before a warning and "I " before information.
struct LogLines {
    static inline QStringList list;
    QtMessageHandler previous;
    LogLines() : previous(qInstallMessageHandler(handler)) { list.clear(); }
    ~LogLines() { qInstallMessageHandler(previous); }
    LogLines(const LogLines &) = delete;
    LogLines &operator=(const LogLines &) = delete;
    static void handler(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        list << (type == QtInfoMsg          ? QStringLiteral("I ")
                     : type == QtWarningMsg ? QStringLiteral("W ")
                                            : QStringLiteral("? ")) +
                message;
    }
};

} // namespace

// A dead folder the system refuses to remove (a file of a killed copy's folder, or a folder left
// before its lock was written, that even root may not remove) stays as it was and is not counted;
// the log says it could not be removed, with the folder and the system's reason, never that it
// was removed. Once the system lets it go, the next start removes it and says so.
TEST(OwnedFolder, AFolderTheSystemRefusesToRemoveIsLoggedAsAFailure)
{
    const struct {
        const char *name;
        bool killedCopy; // else a folder left before its lock was written, itself held
    } cases[] = {{"a killed copy's folder, its file held", true}, {"an unfinished folder, itself held", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir temp;
        const QString root = temp.path();
        QString folder, held;
        if (c.killedCopy) {
            const QStringList before = names(root);
            ASSERT_GT(folderOfAChild(root, QStringLiteral("zorv"), QStringLiteral("pages.pdf"), SIGKILL), 0);
            folder = root + QLatin1Char('/') + newName(before, names(root));
            held = folder + QStringLiteral("/pages.pdf");
        } else {
            folder = root + QStringLiteral("/zorv-Empty1");
            ASSERT_TRUE(QDir().mkdir(folder));
            makeOld(folder, 3600);
            held = folder;
        }
        const QStringList inside = names(folder);
        {
            Immutable hold(held);
            if (!hold.held)
                GTEST_SKIP() << "no immutable flag here (file system or rights)";
            LogLines log;
            EXPECT_EQ(core::removeDeadOwnedFolders(root, {QStringLiteral("zorv")}, kFiles), 0);
            EXPECT_EQ(names(folder), inside) << "the folder stays as it was, its lock too";
            EXPECT_EQ(log.list.size(), 1) << log.list.join(u'\n').toStdString();
            const QString line = log.list.value(0);
            EXPECT_TRUE(line.startsWith(QStringLiteral("W could not remove the folder"))) << line.toStdString();
            EXPECT_TRUE(line.contains(folder)) << line.toStdString();
            EXPECT_TRUE(line.contains(QStringLiteral("Operation not permitted"))) << line.toStdString();
        }
        LogLines log;
        EXPECT_EQ(core::removeDeadOwnedFolders(root, {QStringLiteral("zorv")}, kFiles), 1);
        EXPECT_FALSE(QFileInfo::exists(folder));
        EXPECT_EQ(log.list.size(), 1) << log.list.join(u'\n').toStdString();
        const QString line = log.list.value(0);
        EXPECT_TRUE(line.startsWith(QStringLiteral("I removed the folder"))) << line.toStdString();
        EXPECT_TRUE(line.contains(folder)) << line.toStdString();
    }
}
