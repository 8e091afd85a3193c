#include "shell/Backup.h"
#include "shell/BackupArchiveFile.h"
#include "shell/BackupDump.h"
#include "shell/BackupMemberDeflater.h"
#include "shell/BackupMemberOutput.h"
#include "shell/Crc32.h"
#include "shell/Log.h"
#include "shell/PrivateWorkFolder.h"

#include "core/CheckedFile.h"
#include "core/Feedback.h"
#include "core/SystemReason.h"
#include "db/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QThread>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace shell {

namespace {

// Archive bytes written between the starts of its writing to the disk while the dump goes on.
constexpr quint64 kSyncAhead = quint64(4) << 20;
// Connections that dump at once at most, each deflating the members it dumps.
constexpr int kMaxDumpers = 4;

void putLe16(unsigned char *p, unsigned v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
void putLe32(unsigned char *p, quint32 v)
{
    putLe16(p, v & 0xFFFF);
    putLe16(p + 2, v >> 16);
}
void putLe64(unsigned char *p, quint64 v)
{
    putLe32(p, quint32(v));
    putLe32(p + 4, quint32(v >> 32));
}

using core::writeAll;

// What a member says when another one's failure stopped it.
const QString kStopped = QStringLiteral("หยุด");

// The members of an archive, each deflated by the thread that dumps it, piece by piece as the
// dump goes on, into an output of its own (a zip local header and the member's compressed data).
// As soon as a member and all before it are done, they are appended to the archive in order, so
// that at the end only the central directory is left to write.
// How a member's pieces are deflated: shell/BackupMemberDeflater.h. The dump keeps BLOBs' bytes
// raw in the pieces; their hex digits are made only where the compressor codes or checks them.
class PartPacker {
public:
    // `parts`: where members go on in part files once they hold `budget` bytes in memory between them.
    PartPacker(int count, const QDateTime &when, BackupArchiveFile &archive, PartFolder &parts, size_t budget)
        : m_budget(budget), m_members(size_t(count)), m_parts(parts), m_archive(archive)
    {
        const QDate d = when.date();
        const QTime t = when.time();
        m_dosTime = unsigned(t.hour() << 11 | t.minute() << 5 | t.second() / 2);
        m_dosDate = unsigned(std::max(0, d.year() - 1980) << 9 | d.month() << 5 | d.day());
    }
    PartPacker(const PartPacker &) = delete;
    PartPacker &operator=(const PartPacker &) = delete;

    // The member `index` (one thread's alone till it is done): begin(), then its script's pieces
    // in order through add(), the last one marked. Each tells why it failed, empty when it did
    // not; kStopped once another failure stopped the archive.
    QString begin(int index, const QString &member, DeflateScratch &scratch)
    {
        if (aborted())
            return kStopped;
        Member &m = m_members[size_t(index)];
        m.name = member.toUtf8();
        m.output = std::make_unique<MemberOutput>(m_parts, QString::number(index) + QStringLiteral(".part"), m_held,
                                                  m_budget, &m_spareOutput);
        return writeHeader(m, scratch);
    }
    QString add(int index, const DumpPiece &piece, bool mostlyHex, bool last)
    {
        if (aborted())
            return kStopped;
        Member &m = m_members[size_t(index)];
        if (piece.textSize() > 0) {
            if (QString err = m.deflater->add(piece, mostlyHex, m.first && last); !err.isEmpty())
                return err;
        }
        m.first = false;
        if (!last)
            return {};
        if (QString err = finishMember(m); !err.isEmpty())
            return err;
        {
            QMutexLocker lock(&m_mutex);
            m.done = true;
        }
        appendReady();
        return aborted() ? kStopped : QString();
    }
    // Stops every member still being dumped (a failed dump).
    void abort() { m_aborted = true; }
    // Stops everything for a failure, which firstError() then tells (unless one came first).
    void fail(const QString &error)
    {
        if (error == kStopped)
            return;
        QMutexLocker lock(&m_mutex);
        if (m_failure.isEmpty())
            m_failure = error;
        m_aborted = true;
    }
    PieceStore &store() { return m_store; }
    // True once a failure (or abort()) stopped the archive.
    bool aborted() const { return m_aborted; }
    // The failure that stopped the archive.
    QString firstError() const
    {
        QMutexLocker lock(&m_mutex);
        return m_failure;
    }
    // After every member is done: the archive's central directory and end records, behind
    // every member.
    QString writeDirectory()
    {
        QMutexLocker archiveLock(&m_archiveMutex);
        appendLocked();
        if (aborted())
            return firstError().isEmpty() ? kStopped : firstError();
        if (m_appended != m_members.size())
            return kStopped;
        QByteArray cd;
        for (const Member &m : m_members) {
            unsigned char central[46] = {};
            putLe32(central, 0x02014b50);
            putLe16(central + 4, 3 << 8 | 45); // made on Unix
            std::memcpy(central + 6, m.local + 4, 24); // version needed, flags, method, time, date, crc, sizes
            putLe16(central + 28, unsigned(m.name.size()));
            putLe16(central + 30, 28);
            putLe32(central + 38, quint32(0100644) << 16);
            putLe32(central + 42, 0xFFFFFFFF);
            unsigned char extra[28] = {};
            putLe16(extra, 0x0001);
            putLe16(extra + 2, 24);
            putLe64(extra + 4, m.size);
            putLe64(extra + 12, m.compressed);
            putLe64(extra + 20, m.offset);
            cd.append(reinterpret_cast<const char *>(central), 46);
            cd.append(m.name);
            cd.append(reinterpret_cast<const char *>(extra), 28);
        }
        const quint64 cdOffset = m_offset;
        const quint64 cdSize = quint64(cd.size());
        const quint64 count = m_members.size();
        // End records: the ZIP64 ones, then the classic one pointing to them.
        unsigned char end64[56 + 20 + 22] = {};
        unsigned char *r = end64;
        putLe32(r, 0x06064b50);
        putLe64(r + 4, 44);
        putLe16(r + 12, 3 << 8 | 45);
        putLe16(r + 14, 45);
        putLe64(r + 24, count);
        putLe64(r + 32, count);
        putLe64(r + 40, cdSize);
        putLe64(r + 48, cdOffset);
        r += 56;
        putLe32(r, 0x07064b50);
        putLe64(r + 8, cdOffset + cdSize);
        putLe32(r + 16, 1);
        r += 20;
        putLe32(r, 0x06054b50);
        putLe16(r + 8, unsigned(std::min<quint64>(count, 0xFFFF)));
        putLe16(r + 10, unsigned(std::min<quint64>(count, 0xFFFF)));
        putLe32(r + 12, quint32(std::min<quint64>(cdSize, 0xFFFFFFFF)));
        putLe32(r + 16, quint32(std::min<quint64>(cdOffset, 0xFFFFFFFF)));
        cd.append(reinterpret_cast<const char *>(end64), sizeof end64);
        if (!writeArchive(cd.constData(), cd.size()))
            return firstError();
        return {};
    }
    // After writeDirectory(): the length and CRC-32 of every byte written to the archive.
    quint64 archiveSize() const { return m_offset; }
    quint32 archiveCrc() const { return m_archiveCrc; }

private:
    struct Member {
        QByteArray name;
        std::unique_ptr<MemberOutput> output; // till it is in the archive
        std::unique_ptr<MemberDeflater> deflater; // till the member is done
        unsigned char local[30] = {}; // its local header, as written
        quint64 size = 0;
        quint64 compressed = 0;
        quint64 offset = 0; // of its local header in the archive
        bool first = true;  // no piece added yet
        bool done = false;  // (under m_mutex)
    };

    // Writes to the archive, counting the bytes and their CRC (under m_archiveMutex); false, the
    // archive failed, when they could not be written.
    bool writeArchive(const char *data, qint64 n)
    {
        if (!writeAll(m_archive, data, n)) {
            fail(folderWriteFailure(m_archive));
            return false;
        }
        m_archiveCrc = crc32(m_archiveCrc, data, size_t(n));
        m_offset += quint64(n);
        if (m_offset - m_syncedAhead >= kSyncAhead && m_archive.syncAhead(m_offset))
            m_syncedAhead = m_offset;
        return true;
    }

    // Appends the members done to the archive, in order from the first not yet appended. A
    // thread that finds another one appending leaves it to that one, which looks again once
    // it is through, instead of waiting for it.
    void appendReady()
    {
        m_appendWanted = true;
        while (m_appendWanted.exchange(false)) {
            if (!m_archiveMutex.tryLock())
                return; // its holder sees m_appendWanted after it lets go
            appendLocked();
            m_archiveMutex.unlock();
        }
    }
    // appendReady()'s work, under m_archiveMutex.
    void appendLocked()
    {
        while (!aborted() && m_appended < m_members.size()) {
            {
                QMutexLocker lock(&m_mutex);
                if (!m_members[m_appended].done)
                    return;
            }
            Member &m = m_members[m_appended];
            m.offset = m_offset;
            QString unread;
            if (!m.output->copyTo([this](const char *p, qint64 n) { return writeArchive(p, n); }, unread)) {
                if (!unread.isEmpty())
                    fail(unread);
                return;
            }
            m.output.reset();
            ++m_appended;
        }
    }

    // Writes the member's local header, with its sizes in a ZIP64 field so that no script is
    // too large for it (filled in at the end), and makes its deflater.
    QString writeHeader(Member &m, DeflateScratch &scratch)
    {
        MemberOutput &out = *m.output;
        unsigned char *local = m.local;
        putLe32(local, 0x04034b50);
        putLe16(local + 4, 45);
        putLe16(local + 6, 0x0800); // the name is UTF-8
        putLe16(local + 8, 8);      // deflate
        putLe16(local + 10, m_dosTime);
        putLe16(local + 12, m_dosDate);
        putLe32(local + 18, 0xFFFFFFFF);
        putLe32(local + 22, 0xFFFFFFFF);
        putLe16(local + 26, unsigned(m.name.size()));
        putLe16(local + 28, 20);
        unsigned char extra[20] = {};
        putLe16(extra, 0x0001);
        putLe16(extra + 2, 16);
        if (!out.write(reinterpret_cast<const char *>(local), 30) ||
            !out.write(m.name.constData(), size_t(m.name.size())) ||
            !out.write(reinterpret_cast<const char *>(extra), 20))
            return out.failure();
        m.deflater = std::make_unique<MemberDeflater>(out, scratch);
        return {};
    }
    // Ends the member's deflate stream and fills in its CRC-32 and sizes.
    QString finishMember(Member &m)
    {
        MemberDeflater &deflater = *m.deflater;
        if (QString err = deflater.finish(); !err.isEmpty())
            return err;
        m.size = deflater.size();
        m.compressed = deflater.compressed();
        putLe32(m.local + 14, deflater.crc());
        m.deflater.reset();
        unsigned char sizes[16];
        putLe64(sizes, m.size);
        putLe64(sizes + 8, m.compressed);
        MemberOutput &out = *m.output;
        if (!out.overwrite(14, reinterpret_cast<const char *>(m.local + 14), 4) ||
            !out.overwrite(30 + size_t(m.name.size()) + 4, reinterpret_cast<const char *>(sizes), 16) || !out.finish())
            return out.failure();
        return {};
    }

    std::atomic<size_t> m_held{0}; // bytes the members' outputs keep in memory (before them)
    const size_t m_budget;
    SpareBuffers<std::string> m_spareOutput{m_budget / MemberOutput::kPiece}; // (before them too)
    std::vector<Member> m_members;
    PartFolder &m_parts;
    PieceStore m_store;
    std::atomic<bool> m_aborted{false};
    mutable QMutex m_mutex;
    QString m_failure; // the first failure, which stopped everything (under m_mutex)
    unsigned m_dosTime = 0;
    unsigned m_dosDate = 0;
    // The archive and the members appended to it so far (under m_archiveMutex).
    QMutex m_archiveMutex;
    std::atomic<bool> m_appendWanted{false};
    BackupArchiveFile &m_archive;
    quint64 m_syncedAhead = 0; // bytes of the archive handed to syncAhead()
    size_t m_appended = 0;
    quint64 m_offset = 0;
    quint32 m_archiveCrc = 0;
};

// Dumps table `index` of `tables` through conn into the packer's member of that index, deflating
// it on this thread; `scratch`: this thread's buffers.
void dumpMember(db::Database &conn, const DumpSchema &schema, RealWriter &reals, PartPacker &packer,
                DeflateScratch &scratch, int index, const QString &table,
                const std::function<BackupError(const QString &)> &failed)
{
    // A failure here (a disk that is full) stops the whole archive at once.
    const auto stop = [&packer, &failed](const QString &why) {
        packer.fail(why);
        return failed(packer.firstError());
    };
    if (QString err = packer.begin(index, table + QStringLiteral(".sql"), scratch); !err.isEmpty())
        throw stop(err);
    DumpWriter w(
        [&packer, &stop, index](DumpPiece &piece, size_t hexDigits, bool last) {
            if (QString err = packer.add(index, piece, hexDigits * 2 >= piece.textSize(), last); !err.isEmpty())
                throw stop(err);
        },
        &packer.store(), DumpWriter::Blobs::Raw);
    dumpTable(conn, schema, table, w, reals); // a failure stops the packer on its way out
}

// How many connections may dump at once: db's own, and beside it one more per processor to
// spare (kMaxDumpers in all at most) where db's file holds the whole database (not in memory,
// not WAL, no transaction of db's own whose changes another connection would not see).
int dumpersFor(db::Database &db)
{
    const int wanted = std::min(QThread::idealThreadCount(), kMaxDumpers);
    try {
        return wanted >= 2 && db.wholeInItsFile() ? wanted : 1;
    } catch (const db::Error &) {
        return 1;
    }
}

// A further read connection that dumps tables on a thread of its own beside db's connection,
// each taking the next table not yet taken, and deflates them there. It begins its read
// transaction while db's own holds its shared lock, so no change can come between the two: both
// show the same moment.
class SideDumper {
public:
    // The connection is opened by run()'s thread, while db's connection dumps (db's read
    // transaction must be open from before run() until after wait()).
    explicit SideDumper(const QString &path) : m_path(path) {}
    ~SideDumper() { join(); }
    SideDumper(const SideDumper &) = delete;
    SideDumper &operator=(const SideDumper &) = delete;

    void run(PartPacker &packer, const QStringList &tables, std::function<BackupError(const QString &)> failed,
             std::atomic<int> &next)
    {
        m_thread = std::thread([this, &packer, tables, failed = std::move(failed), &next] {
            if (open(tables)) {
                try {
                    RealWriter reals(m_db);
                    const DumpSchema schema(m_db);
                    DeflateScratch scratch;
                    for (int i = next++; i < tables.size(); i = next++) {
                        m_at = i;
                        dumpMember(m_db, schema, reals, packer, scratch, i, tables[i], failed);
                    }
                } catch (const core::UserError &e) {
                    packer.fail(e.message());
                } catch (const db::Error &e) {
                    packer.fail(QStringLiteral("อ่านข้อมูลไม่ได้: %1").arg(e.message()));
                } catch (...) {
                    core::logCaught(lcShell, QStringLiteral("SideDumper"));
                    packer.fail(QStringLiteral("อ่านข้อมูลไม่ได้"));
                }
            }
            std::lock_guard lock(m_doneMutex);
            m_done = true;
            m_doneCond.notify_all();
        });
    }
    // Waits for the thread to end, the bar showing the table it dumps meanwhile.
    void wait(core::Progress *progress)
    {
        for (;;) {
            {
                std::unique_lock lock(m_doneMutex);
                if (m_doneCond.wait_for(lock, std::chrono::milliseconds(20), [this] { return m_done; }))
                    break;
            }
            if (progress)
                progress->setValue(m_at);
        }
        join();
    }
    bool running() const { return m_thread.joinable(); }
    // Waits for the thread to end.
    void join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    // Opens the connection and begins its read transaction; false when it cannot be had or does
    // not see the same tables.
    bool open(const QStringList &tables)
    {
        try {
            m_db.open(m_path);
            // The dump reads each page once: a small cache (256 KB instead of 2 MB) that this
            // new connection's fresh memory has to fill.
            m_db.execScript(QStringLiteral("PRAGMA cache_size = -256; BEGIN"));
            return backupTables(m_db) == tables;
        } catch (const db::Error &e) {
            core::logCaught(lcShell, QStringLiteral("SideDumper"), e);
            return false;
        }
    }
    QString m_path;
    db::Database m_db;
    std::atomic<int> m_at{0};
    std::mutex m_doneMutex;
    std::condition_variable m_doneCond;
    bool m_done = false; // (under m_doneMutex)
    std::thread m_thread;
};

} // namespace

BackupResult writeBackup(db::Database &db, const QString &folder, const QString &appPath, const QDateTime &when,
                         core::Progress *progress, size_t memoryBudget)
{
    if (!db.isOpen())
        throw BackupError(QStringLiteral("ติดต่อแฟ้มข้อมูลไม่ได้"));
    QString dest = folder;
    dest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!dest.endsWith(QLatin1Char('/')))
        dest += QLatin1Char('/');
    if (!QFileInfo(dest).isDir())
        throw BackupError(QStringLiteral("ไม่พบโฟลเดอร์ %1").arg(folder));

    const QString workRoot = appPath + QStringLiteral("TempPath/");
    removeStaleWorkFolders(workRoot); // left by a backup or a restore that was killed
    struct RemoveWhenEmpty { // after the private folder is gone, also when the backup fails
        QString path;
        ~RemoveWhenEmpty() { QDir().rmdir(path); }
    } removeWorkRoot{workRoot};
    BackupResult result;
    result.archivePath = dest + backupArchiveName(when);
    {
        // A private folder of this backup for members that do not fit in memory, made when the
        // first one needs it: nothing else that lies in the work folder is packed.
        auto work = std::make_unique<PartFolder>(workRoot, PrivateWorkFolder::backupPrefix());

        // Written beside its final name, closed, read back whole and only then renamed: a
        // backup that fails or does not read back leaves nothing under the archive's name.
        BackupArchiveFile archive(result.archivePath);
        auto failed = [&result](const QString &why) {
            return BackupError(QStringLiteral("สร้างแฟ้ม %1 ไม่ได้: %2").arg(result.archivePath, why));
        };
        if (!archive.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
            throw failed(folderWriteFailure(archive));
        QStringList files;
        quint64 archiveSize = 0;
        quint32 archiveCrc = 0;
        // The packer's memory, the work folder, the side connections and the buffers are let go
        // beside the archive's sync and read-back.
        struct JoinAtEnd {
            std::thread thread;
            ~JoinAtEnd()
            {
                if (thread.joinable())
                    thread.join();
            }
        } letGo;
        {
            const int dumpers = dumpersFor(db); // asked before the snapshot's transaction
            db::Transaction snapshot(db); // one read transaction: every script shows the same moment
            const QStringList tables = backupTables(db);
            for (const QString &t : tables)
                files << t + QStringLiteral(".sql");
            const int last = std::max<int>(0, int(tables.size()) - 1);
            std::atomic<int> nextTable{0}; // the next table that any connection dumps
            std::vector<std::unique_ptr<SideDumper>> sides;
            for (int i = 1; i < std::min<int>(dumpers, int(tables.size())); ++i)
                sides.push_back(std::make_unique<SideDumper>(db.path()));
            auto packed = std::make_unique<PartPacker>(int(tables.size()), when, archive, *work, memoryBudget);
            PartPacker &packer = *packed;
            struct StopSides { // a backup thrown out stops the packer and waits for the side threads
                std::vector<std::unique_ptr<SideDumper>> &sides;
                PartPacker &packer;
                ~StopSides()
                {
                    if (std::none_of(sides.begin(), sides.end(), [](const auto &side) { return side->running(); }))
                        return; // all waited for: the packer may be gone already
                    packer.abort();
                    for (auto &side : sides)
                        side->join();
                }
            } stopSides{sides, packer};
            const std::function<BackupError(const QString &)> failedAs = failed;
            if (progress)
                progress->begin(QString(), last);
            // The scripts are dumped and deflated here, one table after another, beside the
            // further connections that take their share.
            for (auto &side : sides)
                side->run(packer, tables, failedAs, nextTable);
            auto scratch = std::make_unique<DeflateScratch>();
            {
                RealWriter reals(db);
                const DumpSchema schema(db);
                for (int i = nextTable++; i < tables.size(); i = nextTable++) {
                    if (progress) {
                        progress->setCaption(tables[i]);
                        progress->setValue(i);
                    }
                    dumpMember(db, schema, reals, packer, *scratch, i, tables[i], failedAs);
                }
            }
            for (auto &side : sides)
                side->wait(progress);
            if (packer.aborted())
                throw failed(packer.firstError());
            snapshot.commit();
            if (progress)
                progress->setValue(last);
            if (const QString err = packer.writeDirectory(); !err.isEmpty())
                throw failed(err);
            archiveSize = packer.archiveSize();
            archiveCrc = packer.archiveCrc();
            letGo.thread = std::thread([p = std::move(packed), s = std::move(sides), d = std::move(scratch),
                                        w = std::move(work)]() mutable {
                p.reset(); // its members' part files first, then their folder
                w.reset();
                s.clear();
                d.reset();
            });
        }
        const QString error = archive.commit(files, archiveSize, archiveCrc);
        if (!error.isEmpty())
            throw failed(error);
        result.members = files;
    }
    if (progress)
        progress->end();
    return result;
}

} // namespace shell
