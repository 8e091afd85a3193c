#include "shell/RestoredDatabase.h"
#include "shell/Log.h"

#include "core/CheckedFile.h"
#include "core/Feedback.h"
#include "core/FileStamp.h"
#include "core/SystemReason.h"
#include "db/Database.h"
#include "school/Catalogue.h"
#include "school/SchoolRecord.h"
#include "school/TableEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace shell {

namespace {

// The global tables, the school record first.
QStringList globalTables()
{
    using namespace school::global;
    return {Station, StartupSet, Option, SystemForm, Room, Surname};
}

const QString kEarlierInfix = QStringLiteral("_before_restore_");
const QString kStampFormat = QStringLiteral("yyyyMMdd_HHmmss");

// SQLite's own check of every page, index and row.
QString integrityProblems(db::Database &db)
{
    QStringList problems;
    for (const QVariantList &r : db.rows(QStringLiteral("PRAGMA integrity_check(10)")))
        problems << r.value(0).toString();
    if (problems == QStringList{QStringLiteral("ok")})
        return {};
    return QStringLiteral("แฟ้มฐานข้อมูลเสียหาย (integrity_check: %1)").arg(problems.join(QStringLiteral("; ")));
}

// Every table read once, the global ones first: a table whose definition SQLite cannot use
// fails here.
QString unreadableTable(db::Database &db)
{
    QStringList order;
    const QStringList all = db.tables();
    for (const QString &g : globalTables())
        for (const QString &t : all)
            if (t.compare(g, Qt::CaseInsensitive) == 0)
                order << t;
    for (const QString &t : all)
        if (!order.contains(t))
            order << t;
    for (const QString &t : order) {
        try {
            db.scalar(QStringLiteral("SELECT count(*) FROM (SELECT * FROM %1 LIMIT 1)").arg(db::quoteIdent(t)));
        } catch (const db::Error &e) {
            return QStringLiteral("อ่านแฟ้มข้อมูล %1 ไม่ได้: %2").arg(t, e.message());
        }
    }
    return {};
}

// The program's own check, as start-up and the class windows run it; what it makes is undone.
// The cohorts' tables are checked against the schema when it shows that their check would pass
// (a school whose cohorts lack tables would otherwise have them made and undone by the hundred);
// else their check runs, and tells what fails.
QString programCheckFailure(db::Database &db)
{
    db::Transaction undo(db);
    school::ensureStartupTables(db);
    school::SchoolRecord record;
    if (!school::loadSchoolRecord(db, QString(), {}, record))
        return QStringLiteral("อ่านระเบียนโรงเรียน (Std_Station_Ini) ไม่ได้");
    school::ensureGlobalTables(db);
    const QList<school::CohortRef> cohorts = school::findCohorts(db);
    if (school::cohortChecksWouldPass(db, cohorts))
        return {};
    for (const school::CohortRef &c : cohorts)
        school::ensureCohortTables(db, *c.level, c.year);
    return {};
}

// Copies `from` into a new file at `path` (through a neighbour name, renamed when whole and
// checked); an error message, empty when it is there.
QString writeCheckedCopy(db::Database &from, const QString &path)
{
    const QString part = path + QStringLiteral(".part");
    const auto removePart = [&part] {
        for (const QString &f : {part, part + QStringLiteral("-journal")})
            QFile::remove(f);
    };
    removePart();
    try {
        // Read back: the copy holds every page of the database. (It is not checked as a restored
        // database is: a school whose database is damaged must still be able to restore.)
        db::Database to(part);
        db::copyDatabase(from, to);
        const QString pageCount = QStringLiteral("PRAGMA page_count");
        if (to.scalar(pageCount).toLongLong() != from.scalar(pageCount).toLongLong()) {
            to.close();
            removePart();
            return QStringLiteral("สำเนาไม่ครบทุกหน้า");
        }
    } catch (const db::Error &e) {
        core::logCaught(lcShell, QStringLiteral("writeCheckedCopy"), e);
        removePart();
        return e.message();
    }
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(path).constData()) != 0) {
        const QString reason = core::systemReason(errno);
        removePart();
        return reason;
    }
    return {};
}

} // namespace

QString checkDatabase(db::Database &db)
{
    try {
        QString problem = integrityProblems(db);
        if (problem.isEmpty())
            problem = unreadableTable(db);
        if (problem.isEmpty())
            problem = programCheckFailure(db);
        return problem;
    } catch (const db::Error &e) {
        core::logCaught(lcShell, QStringLiteral("checkDatabase"), e);
        return e.message();
    }
}

QString checkDatabaseFile(const QString &path)
{
    // SQLite's check and the read of every table on a thread of their own, the program's check
    // here, each on a connection of its own: the reader's shared lock and the program check's
    // transaction, which is never committed, go together. The program check keeps what it
    // makes in memory (no page of the file is written while the reader reads).
    QString readProblem;
    std::thread reader([&path, &readProblem] {
        try {
            db::Database db(path);
            readProblem = integrityProblems(db);
            if (readProblem.isEmpty())
                readProblem = unreadableTable(db);
        } catch (const db::Error &e) {
            core::logCaught(lcShell, QStringLiteral("checkDatabaseFile"), e);
            readProblem = e.message();
        }
    });
    QString programProblem;
    try {
        db::Database db(path);
        db.execScript(QStringLiteral("PRAGMA cache_size = -1048576"));
        programProblem = programCheckFailure(db);
    } catch (const db::Error &e) {
        core::logCaught(lcShell, QStringLiteral("checkDatabaseFile"), e);
        programProblem = e.message();
    }
    reader.join();
    return readProblem.isEmpty() ? programProblem : readProblem;
}

QString earlierDatabaseFolder(const QString &databasePath)
{
    return QFileInfo(databasePath).absolutePath() + QStringLiteral("/Backup/");
}

QString earlierDatabaseName(const QString &databasePath, const QDateTime &when)
{
    return QFileInfo(databasePath).completeBaseName() + kEarlierInfix + when.toString(kStampFormat) +
        QStringLiteral(".db");
}

QList<EarlierDatabase> earlierDatabases(const QString &databasePath)
{
    const QString base = QRegularExpression::escape(QFileInfo(databasePath).completeBaseName() + kEarlierInfix);
    const QRegularExpression name(QStringLiteral("^") + base + QStringLiteral("([0-9]{8}_[0-9]{6})\\.db$"));
    QList<EarlierDatabase> out;
    const QDir dir(earlierDatabaseFolder(databasePath));
    for (const QFileInfo &f : dir.entryInfoList(QDir::Files)) {
        const QRegularExpressionMatch m = name.match(f.fileName());
        if (m.hasMatch())
            out.append({f.absoluteFilePath(), QDateTime::fromString(m.captured(1), kStampFormat)});
    }
    std::sort(out.begin(), out.end(),
              [](const EarlierDatabase &a, const EarlierDatabase &b) { return a.when > b.when; });
    return out;
}

void dropSecondNamesOfDatabase(const QString &databasePath)
{
    const std::optional<core::FileStamp> live = core::fileStamp(databasePath);
    if (!live)
        return;
    bool dropped = false;
    for (const EarlierDatabase &e : earlierDatabases(databasePath)) {
        const std::optional<core::FileStamp> kept = core::fileStamp(e.path);
        if (kept && kept->sameFile(*live) && ::unlink(QFile::encodeName(e.path).constData()) == 0)
            dropped = true;
    }
    if (dropped)
        core::syncFolder(QFile::encodeName(earlierDatabaseFolder(databasePath)));
}

namespace {

// Why source may not replace live (checkDatabase, and every global table of live still there);
// empty when it may.
QString replacementProblem(db::Database &live, db::Database &source, const QString &sourceFile)
{
    QString problem = sourceFile.isEmpty() ? checkDatabase(source) : checkDatabaseFile(sourceFile);
    if (problem.isEmpty()) {
        // A global table the school has must still be there.
        for (const QString &t : globalTables())
            if (live.tableExists(t) && !source.tableExists(t))
                problem = QStringLiteral("ไม่มีแฟ้มข้อมูล %1 ซึ่งฐานข้อมูลของโรงเรียนมีอยู่").arg(t);
    }
    if (!problem.isEmpty())
        return QStringLiteral("ฐานข้อมูลที่ได้ไม่ผ่านการตรวจ จึงไม่ได้แทนที่ฐานข้อมูลเดิม: %1").arg(problem);
    return {};
}

// Gives the file at `path` the second name `kept` (the same bytes, nothing copied), replacing a
// file of that name; why it could not, empty when it has it.
QString secondName(const QString &path, const QString &kept)
{
    const QByteArray part = QFile::encodeName(kept + QStringLiteral(".part"));
    ::unlink(part.constData());
    if (::link(QFile::encodeName(path).constData(), part.constData()) != 0)
        return core::systemReason(errno);
    if (std::rename(part.constData(), QFile::encodeName(kept).constData()) != 0) {
        const QString reason = core::systemReason(errno);
        ::unlink(part.constData());
        return reason;
    }
    return {};
}

// Writes the file's bytes to the disk; why it could not, empty when they are there.
QString syncFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return core::systemReason(errno);
    const bool synced = ::fsync(fd) == 0;
    const QString reason = synced ? QString() : core::systemReason(errno);
    ::close(fd);
    return reason;
}

// A database file whose header says it keeps a rollback journal (not WAL).
bool rollbackJournalFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = f.read(20);
    return header.size() == 20 && header.startsWith("SQLite format 3") && header[18] == 1 && header[19] == 1;
}

const QString kNotReplaced = QStringLiteral("แทนที่ฐานข้อมูลเดิมไม่ได้ ฐานข้อมูลยังเป็นข้อมูลเดิม: %1");

// Why live is not as the restore copied it: another program has written the school's file since
// (its PRAGMA data_version moved on); empty when it is as copied.
QString changedSinceCopied(db::Database &live, std::optional<qint64> copiedVersion)
{
    if (!copiedVersion || live.scalar(QStringLiteral("PRAGMA data_version")).toLongLong() == *copiedVersion)
        return {};
    return QStringLiteral("โปรแกรมอื่นเปลี่ยนฐานข้อมูลระหว่าง Restore จึงไม่ได้แทนที่ฐานข้อมูลเดิม "
                          "ฐานข้อมูลยังเป็นข้อมูลเดิม กรุณาปิดโปรแกรมนั้นแล้ว Restore ใหม่");
}

// Gives up the exclusive lock of lockAsCopied (nothing was written under it).
void endLock(db::Database &live)
{
    try {
        if (live.inTransaction())
            live.execScript(QStringLiteral("ROLLBACK"));
    } catch (const db::Error &e) {
        core::logCaught(lcShell, QStringLiteral("endLock"), e);
    }
}

// Takes live's exclusive lock (waiting, as every statement does, for another program's write
// transaction to end) and keeps it while live is as the restore copied it; why not, empty when
// it holds it. While it is held no other program is inside a write of the file, so none commits
// into the file that is about to lose the database's name, nor leaves a journal that would be
// played into the restored one.
QString lockAsCopied(db::Database &live, qint64 copiedVersion)
{
    QString why;
    try {
        live.execScript(QStringLiteral("BEGIN EXCLUSIVE"));
        why = changedSinceCopied(live, copiedVersion);
    } catch (const db::Error &e) {
        core::logCaught(lcShell, QStringLiteral("lockAsCopied"), e);
        why = kNotReplaced.arg(e.message());
    }
    if (!why.isEmpty())
        endLock(live);
    return why;
}

// Keeps live as a dated copy and copies source's pages into it (one write transaction of
// live, its journal undoing a copy broken off); nothing when live is not as copiedVersion.
ReplaceResult copyInto(db::Database &live, db::Database &source, const QDateTime &when,
                       const std::function<void(int, int)> &pages, std::optional<qint64> copiedVersion = std::nullopt)
{
    ReplaceResult r;
    try {
        r.error = changedSinceCopied(live, copiedVersion);
    } catch (const db::Error &e) {
        core::logCaught(lcShell, QStringLiteral("copyInto"), e);
        r.error = kNotReplaced.arg(e.message());
    }
    if (!r.error.isEmpty())
        return r;
    const QString livePath = live.path();
    if (!livePath.isEmpty() && livePath != QLatin1String(":memory:")) {
        const QString folder = earlierDatabaseFolder(livePath);
        QDir().mkpath(folder);
        const QString kept = folder + earlierDatabaseName(livePath, when);
        const QString error = writeCheckedCopy(live, kept);
        if (!error.isEmpty()) {
            r.error = QStringLiteral("เก็บฐานข้อมูลเดิมไว้ที่ %1 ไม่ได้ จึงไม่ได้แทนที่ฐานข้อมูลเดิม: %2").arg(kept, error);
            return r;
        }
        r.keptCopy = kept;
    }
    try {
        db::copyDatabase(source, live, pages);
    } catch (const db::Error &e) {
        core::logCaught(lcShell, QStringLiteral("replaceCheckedDatabase"), e);
        r.error = kNotReplaced.arg(e.message());
    }
    return r;
}

} // namespace

ReplaceResult replaceCheckedDatabase(db::Database &live, db::Database &source, const QString &sourceFile,
                                     const QDateTime &when, const std::function<void(int, int)> &pages)
{
    const QString problem = replacementProblem(live, source, sourceFile);
    if (!problem.isEmpty())
        return {problem, {}};
    return copyInto(live, source, when, pages);
}

ReplaceResult replaceByRestoredFile(db::Database &live, db::Database &source, const QString &sourceFile,
                                    qint64 copiedVersion, const QDateTime &when,
                                    const std::function<void(int, int)> &pages)
{
    ReplaceResult r;
    // The copy's bytes go to the disk while it is checked (the checks write nothing into it).
    QString unsynced = QStringLiteral("-");
    std::thread sync;
    if (!sourceFile.isEmpty())
        sync = std::thread([&sourceFile, &unsynced] { unsynced = syncFile(sourceFile); });
    struct Join {
        std::thread &thread;
        ~Join()
        {
            if (thread.joinable())
                thread.join();
        }
    } join{sync};
    r.error = replacementProblem(live, source, sourceFile);
    if (!r.error.isEmpty())
        return r;
    if (sourceFile.isEmpty() || !live.reopenable() || !rollbackJournalFile(sourceFile))
        return copyInto(live, source, when, pages, copiedVersion);
    source.close();
    sync.join();
    r.error = lockAsCopied(live, copiedVersion);
    if (!r.error.isEmpty())
        return r;
    // Given up when live is opened on the restored file, or when it is not.
    struct Unlock {
        db::Database &db;
        ~Unlock() { endLock(db); }
    } unlock{live};
    const QString livePath = live.path();
    const QString folder = earlierDatabaseFolder(livePath);
    QDir().mkpath(folder);
    const QString kept = folder + earlierDatabaseName(livePath, when);
    // The restored file's bytes first: once it bears the database's name it must be whole. (A
    // second sync after the checks and the close finds nothing left to write unless they wrote.)
    if (const QString why = unsynced.isEmpty() ? syncFile(sourceFile) : unsynced; !why.isEmpty()) {
        r.error = QStringLiteral("เขียนฐานข้อมูลที่ Restore ลงดิสก์ไม่ได้ ฐานข้อมูลยังเป็นข้อมูลเดิม: %1").arg(why);
        return r;
    }
    // The school's database keeps its bytes under the dated name: a second name of its file
    // (already on the disk as every commit left it), or a copy where the folder's file system
    // has no such names.
    if (const QString why = secondName(livePath, kept); !why.isEmpty()) {
        const QString error = writeCheckedCopy(live, kept);
        if (!error.isEmpty()) {
            r.error = QStringLiteral("เก็บฐานข้อมูลเดิมไว้ที่ %1 ไม่ได้ จึงไม่ได้แทนที่ฐานข้อมูลเดิม: %2").arg(kept, error);
            return r;
        }
    }
    core::syncFolder(QFile::encodeName(folder));
    r.keptCopy = kept;
    if (pages)
        pages(1, 2);
    // The restored file takes the database's name in one step; a crash before or after leaves
    // one whole database under it. The folder's sync makes the new name last.
    if (std::rename(QFile::encodeName(sourceFile).constData(), QFile::encodeName(livePath).constData()) != 0) {
        r.error = kNotReplaced.arg(core::systemReason(errno));
        r.keptCopy.clear();
        dropSecondNamesOfDatabase(livePath);
        return r;
    }
    core::syncFolder(QFile::encodeName(QFileInfo(livePath).absolutePath()));
    try {
        live.open(livePath);
    } catch (const db::Error &e) {
        core::logCaught(lcShell, QStringLiteral("replaceByRestoredFile"), e);
        r.error = QStringLiteral("เปิดฐานข้อมูลที่ Restore แล้วไม่ได้ กรุณาเปิดโปรแกรมใหม่: %1").arg(e.message());
        return r;
    }
    if (pages)
        pages(2, 2);
    return r;
}

ReplaceResult putBackEarlierDatabase(db::Database &live, const QString &earlier, const QDateTime &when)
{
    try {
        db::Database source(earlier);
        return replaceCheckedDatabase(live, source, earlier, when);
    } catch (const db::Error &e) {
        core::logCaught(lcShell, QStringLiteral("putBackEarlierDatabase"), e);
        return {QStringLiteral("เปิดแฟ้ม %1 ไม่ได้: %2").arg(earlier, e.message()), {}};
    }
}

} // namespace shell
