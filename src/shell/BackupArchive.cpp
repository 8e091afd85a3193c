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
#include <QThreadPool>
#include <QWaitCondition>

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace shell {

namespace {

// Dump text waiting for the compressing threads at most; the dump waits while there is more.
constexpr size_t kQueueBudget = size_t(4) << 20;
// Archive bytes written between the starts of its writing to the disk while the dump goes on.
constexpr quint64 kSyncAhead = quint64(4) << 20;
// Deflated bytes the members waiting for the archive keep in memory between them; past it a
// member goes on in a part file of its own in the work folder.
constexpr size_t kHeldBudget = size_t(64) << 20;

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

// The dump script of one table on its way from the dumping thread to the thread that deflates
// it: pieces in order, then the end.
struct MemberQueue {
    struct Piece {
        DumpPiece text;
        bool mostlyHex = false;
    };
    std::deque<Piece> pieces;
    bool finished = false;
};

// Deflates the scripts of an archive on a private thread pool while the dump goes on, each into
// a part file of its own (a zip local header and the member's compressed data). As soon as a
// member and all before it are done, their parts are appended to the archive in order, so that
// at the end only the central directory is left to write.
// How a member's pieces are deflated: shell/BackupMemberDeflater.h. The dump keeps BLOBs' bytes
// raw in the pieces; their hex digits are made only where the compressor codes or checks them.
class PartPacker {
public:
    // `dumpers`: how many threads dump at once; each needs a thread of the pool for the member
    // it fills, or it would wait for room that only that member's thread can make.
    PartPacker(int count, const QDateTime &when, BackupArchiveFile &archive, int dumpers)
        : m_members(size_t(count)), m_errors(count), m_when(when), m_archive(archive)
    {
        m_pool.setMaxThreadCount(std::max({1, dumpers, QThread::idealThreadCount()}));
        const QDate d = when.date();
        const QTime t = when.time();
        m_dosTime = unsigned(t.hour() << 11 | t.minute() << 5 | t.second() / 2);
        m_dosDate = unsigned(std::max(0, d.year() - 1980) << 9 | d.month() << 5 | d.day());
    }
    ~PartPacker()
    {
        abort();
        m_pool.waitForDone();
    }
    PartPacker(const PartPacker &) = delete;
    PartPacker &operator=(const PartPacker &) = delete;

    // Starts the member `index`; its pieces follow through push() and end with finish().
    std::shared_ptr<MemberQueue> open(int index, const QString &member, const QString &part)
    {
        auto q = std::make_shared<MemberQueue>();
        Member &m = m_members[size_t(index)];
        m.name = member.toUtf8();
        m.output = std::make_unique<MemberOutput>(part, m_held, kHeldBudget, &m_spareOutput);
        m_pool.start([this, q, index] {
            const QString err = deflateMember(*q, m_members[size_t(index)]);
            {
                QMutexLocker lock(&m_mutex);
                m_errors[index] = err;
                m_members[size_t(index)].done = true;
                // The first failure stops the whole archive: the dump and every other member.
                if (!err.isEmpty() && err != kStopped)
                    failLocked(err);
                // A member that failed drops what is still queued for it.
                for (const MemberQueue::Piece &p : q->pieces)
                    m_queued -= p.text.bytes.size();
                q->pieces.clear();
                m_cond.wakeAll();
            }
            appendReady();
        });
        return q;
    }
    // Queues a piece of the member's script; false (the piece dropped) once the archive failed.
    bool push(MemberQueue &q, DumpPiece &text, bool mostlyHex)
    {
        QMutexLocker lock(&m_mutex);
        while (m_queued > kQueueBudget && !m_aborted)
            m_cond.wait(&m_mutex);
        if (m_aborted)
            return false;
        m_queued += text.bytes.size();
        q.pieces.push_back({std::move(text), mostlyHex});
        m_cond.wakeAll();
        return true;
    }
    void finish(MemberQueue &q)
    {
        QMutexLocker lock(&m_mutex);
        q.finished = true;
        m_cond.wakeAll();
    }
    // Stops every member that is still waiting for pieces (a failed dump).
    void abort()
    {
        QMutexLocker lock(&m_mutex);
        m_aborted = true;
        m_cond.wakeAll();
    }
    // Stops everything for a failure of the dump itself, which firstError() then tells.
    void fail(const QString &error)
    {
        QMutexLocker lock(&m_mutex);
        failLocked(error);
    }
    // Waits for every member, letting the caller's window repaint meanwhile (the bar shows
    // `value` at least once).
    void wait(core::Progress *progress, int value)
    {
        do {
            if (progress)
                progress->setValue(value);
        } while (!m_pool.waitForDone(50));
    }
    PieceStore &store() { return m_store; }
    // True once a failure (or abort()) stopped the archive.
    bool aborted() const
    {
        QMutexLocker lock(&m_mutex);
        return m_aborted;
    }
    // The failure that stopped the archive, else any member's.
    QString firstError() const
    {
        QMutexLocker lock(&m_mutex);
        if (!m_failure.isEmpty())
            return m_failure;
        for (const QString &e : m_errors)
            if (!e.isEmpty())
                return e;
        return m_archiveError;
    }
    // After wait(): the archive's central directory and end records, behind every member.
    QString writeDirectory()
    {
        appendReady();
        QMutexLocker archiveLock(&m_archiveMutex);
        if (!m_archiveError.isEmpty())
            return m_archiveError;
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
            return m_archiveError;
        return {};
    }
    // After writeDirectory(): the length and CRC-32 of every byte written to the archive.
    quint64 archiveSize() const { return m_offset; }
    quint32 archiveCrc() const { return m_archiveCrc; }

private:
    struct Member {
        QByteArray name;
        std::unique_ptr<MemberOutput> output; // till it is in the archive
        unsigned char local[30] = {}; // its local header, as written
        quint64 size = 0;
        quint64 compressed = 0;
        quint64 offset = 0; // of its local header in the archive
        bool done = false;
    };

    // The next piece of q; false at its end (or when the dump failed).
    bool take(MemberQueue &q, MemberQueue::Piece &out)
    {
        QMutexLocker lock(&m_mutex);
        while (q.pieces.empty() && !q.finished && !m_aborted)
            m_cond.wait(&m_mutex);
        if (q.pieces.empty())
            return false;
        out = std::move(q.pieces.front());
        q.pieces.pop_front();
        m_queued -= out.text.bytes.size();
        m_cond.wakeAll();
        return true;
    }
    // After q's first piece is taken: whether it was the member's only one (waits till another
    // comes or the member is finished).
    bool nothingFollows(MemberQueue &q)
    {
        QMutexLocker lock(&m_mutex);
        while (q.pieces.empty() && !q.finished && !m_aborted)
            m_cond.wait(&m_mutex);
        return q.pieces.empty() && q.finished && !m_aborted;
    }
    // Under m_mutex: records the first failure and stops everything else.
    void failLocked(const QString &error)
    {
        if (m_failure.isEmpty())
            m_failure = error;
        m_aborted = true;
        m_cond.wakeAll();
    }
    // appendReady()'s failure (under m_archiveMutex).
    void failArchive(const QString &error)
    {
        m_archiveError = error;
        QMutexLocker lock(&m_mutex);
        failLocked(error);
    }

    // Writes to the archive, counting the bytes and their CRC (under m_archiveMutex); false, the
    // archive failed, when they could not be written.
    bool writeArchive(const char *data, qint64 n)
    {
        if (!writeAll(m_archive, data, n)) {
            failArchive(folderWriteFailure(m_archive));
            return false;
        }
        m_archiveCrc = crc32(m_archiveCrc, data, size_t(n));
        m_offset += quint64(n);
        if (m_offset - m_syncedAhead >= kSyncAhead && m_archive.syncAhead(m_offset))
            m_syncedAhead = m_offset;
        return true;
    }

    // Appends the members done to the archive, in order from the first not yet appended.
    void appendReady()
    {
        QMutexLocker archiveLock(&m_archiveMutex);
        while (m_archiveError.isEmpty() && m_appended < m_members.size()) {
            {
                QMutexLocker lock(&m_mutex);
                if (!m_members[m_appended].done || !m_errors[int(m_appended)].isEmpty())
                    return;
            }
            Member &m = m_members[m_appended];
            m.offset = m_offset;
            QString unread;
            if (!m.output->copyTo([this](const char *p, qint64 n) { return writeArchive(p, n); }, unread)) {
                if (!unread.isEmpty())
                    failArchive(unread);
                return;
            }
            m.output.reset();
            ++m_appended;
        }
    }

    // Writes the member's local header, with its sizes in a ZIP64 field so that no script is
    // too large for it, and its deflated script.
    QString deflateMember(MemberQueue &q, Member &m)
    {
        MemberOutput &out = *m.output;
        const QByteArray &name = m.name;

        // Local header with its ZIP64 field: sizes filled in at the end.
        unsigned char *local = m.local;
        putLe32(local, 0x04034b50);
        putLe16(local + 4, 45);
        putLe16(local + 6, 0x0800); // the name is UTF-8
        putLe16(local + 8, 8);      // deflate
        putLe16(local + 10, m_dosTime);
        putLe16(local + 12, m_dosDate);
        putLe32(local + 18, 0xFFFFFFFF);
        putLe32(local + 22, 0xFFFFFFFF);
        putLe16(local + 26, unsigned(name.size()));
        putLe16(local + 28, 20);
        if (!out.write(reinterpret_cast<const char *>(local), 30) || !out.write(name.constData(), size_t(name.size())))
            return out.failure();
        unsigned char extra[20] = {};
        putLe16(extra, 0x0001);
        putLe16(extra + 2, 16);
        if (!out.write(reinterpret_cast<const char *>(extra), 20))
            return out.failure();
        MemberDeflater deflater(out);
        MemberQueue::Piece piece;
        bool first = true;
        while (take(q, piece)) {
            const QString err = deflater.add(piece.text, piece.mostlyHex, first && nothingFollows(q));
            first = false;
            if (!err.isEmpty())
                return err;
            m_store.give(std::move(piece.text));
        }
        if (aborted())
            return kStopped;
        if (QString err = deflater.finish(); !err.isEmpty())
            return err;
        const quint32 crc = deflater.crc();
        const quint64 size = deflater.size();
        const quint64 compressed = deflater.compressed();

        putLe32(local + 14, quint32(crc));
        putLe64(extra + 4, size);
        putLe64(extra + 12, compressed);
        m.size = size;
        m.compressed = compressed;
        if (!out.overwrite(14, reinterpret_cast<const char *>(local + 14), 4) ||
            !out.overwrite(30 + size_t(name.size()), reinterpret_cast<const char *>(extra), 20) || !out.finish())
            return out.failure();
        return {};
    }

    std::atomic<size_t> m_held{0}; // bytes the members' outputs keep in memory (before them)
    SpareBuffers<std::string> m_spareOutput{kHeldBudget / MemberOutput::kPiece}; // (before them too)
    std::vector<Member> m_members;
    PieceStore m_store;
    mutable QMutex m_mutex;
    QWaitCondition m_cond;
    size_t m_queued = 0;
    bool m_aborted = false;
    QStringList m_errors;
    QDateTime m_when;
    unsigned m_dosTime = 0;
    unsigned m_dosDate = 0;
    // The archive and the members appended to it so far (under m_archiveMutex).
    QMutex m_archiveMutex;
    BackupArchiveFile &m_archive;
    quint64 m_syncedAhead = 0; // bytes of the archive handed to syncAhead()
    size_t m_appended = 0;
    quint64 m_offset = 0;
    quint32 m_archiveCrc = 0;
    QString m_archiveError;
    QString m_failure;  // the first failure, which stopped everything (under m_mutex)
    QThreadPool m_pool; // last: destroyed (and waited for) first
};

// Dumps table `index` of `tables` through conn into the packer's member of that index.
void dumpMember(db::Database &conn, const DumpSchema &schema, RealWriter &reals, PartPacker &packer, int index,
                const QString &table, const QString &partPath,
                const std::function<BackupError(const QString &)> &failed)
{
    std::shared_ptr<MemberQueue> q = packer.open(index, table + QStringLiteral(".sql"),
                                                 partPath + QString::number(index) + QStringLiteral(".part"));
    DumpWriter w(
        [&packer, &q, &failed](DumpPiece &piece, size_t hexDigits) {
            // A disk that is full ends the dump at once.
            if (!packer.push(*q, piece, hexDigits * 2 >= piece.textSize()))
                throw failed(packer.firstError());
        },
        &packer.store(), DumpWriter::Blobs::Raw);
    dumpTable(conn, schema, table, w, reals); // a failure stops the packer on its way out
    packer.finish(*q);
    if (packer.aborted())
        throw failed(packer.firstError());
}

// Whether a second connection may dump beside db's own: db's file holds the whole database (not
// in memory, not WAL, no transaction of db's own whose changes a second connection would not
// see) and there is a processor to spare.
bool canDumpBeside(db::Database &db)
{
    try {
        return QThread::idealThreadCount() >= 2 && db.wholeInItsFile();
    } catch (const db::Error &) {
        return false;
    }
}

// A second read connection that dumps tables on a thread of its own beside db's connection, each
// taking the next table not yet taken. It begins its read transaction while db's own holds its
// shared lock, so no change can come between the two: both show the same moment.
class SideDumper {
public:
    // The connection is opened by run()'s thread, while db's connection dumps (db's read
    // transaction must be open from before run() until after wait()).
    explicit SideDumper(const QString &path) : m_path(path) {}
    ~SideDumper() { join(); }
    SideDumper(const SideDumper &) = delete;
    SideDumper &operator=(const SideDumper &) = delete;

    void run(PartPacker &packer, const QStringList &tables, const QString &partPath,
             std::function<BackupError(const QString &)> failed, std::atomic<int> &next)
    {
        m_thread = std::thread([this, &packer, tables, partPath, failed = std::move(failed), &next] {
            if (!open(tables)) {
                m_done = true; // db's connection dumps every table
                return;
            }
            try {
                RealWriter reals(m_db);
                const DumpSchema schema(m_db);
                for (int i = next++; i < tables.size(); i = next++) {
                    m_at = i;
                    dumpMember(m_db, schema, reals, packer, i, tables[i], partPath, failed);
                }
            } catch (const core::UserError &e) {
                packer.fail(e.message());
            } catch (const db::Error &e) {
                packer.fail(QStringLiteral("อ่านข้อมูลไม่ได้: %1").arg(e.message()));
            } catch (...) {
                core::logCaught(lcShell, QStringLiteral("SideDumper"));
                packer.fail(QStringLiteral("อ่านข้อมูลไม่ได้"));
            }
            m_done = true;
        });
    }
    // Waits for the thread to end, the bar showing the table it dumps meanwhile.
    void wait(core::Progress *progress)
    {
        while (!m_done) {
            if (progress)
                progress->setValue(m_at);
            QThread::msleep(20);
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
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

} // namespace

BackupResult writeBackup(db::Database &db, const QString &folder, const QString &appPath, const QDateTime &when,
                         core::Progress *progress)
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
    QDir().mkpath(workRoot);
    removeStaleWorkFolders(workRoot); // left by a backup or a restore that was killed
    struct RemoveWhenEmpty { // after the private folder is gone, also when the backup fails
        QString path;
        ~RemoveWhenEmpty() { QDir().rmdir(path); }
    } removeWorkRoot{workRoot};
    BackupResult result;
    result.archivePath = dest + backupArchiveName(when);
    {
        // A private folder of this backup: nothing else that lies in the work folder is packed.
        PrivateWorkFolder work(workRoot, PrivateWorkFolder::backupPrefix());
        if (!work.isValid())
            throw BackupError(QStringLiteral("สร้างโฟลเดอร์ทำงานใน %1 ไม่ได้: %2").arg(workRoot, work.error()));
        const QString partPath = work.path();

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
        // The packer's memory and threads are let go beside the archive's sync and read-back.
        struct JoinAtEnd {
            std::thread thread;
            ~JoinAtEnd()
            {
                if (thread.joinable())
                    thread.join();
            }
        } letGo;
        {
            const bool beside = canDumpBeside(db);
            db::Transaction snapshot(db); // one read transaction: every script shows the same moment
            const QStringList tables = backupTables(db);
            for (const QString &t : tables)
                files << t + QStringLiteral(".sql");
            const int last = std::max<int>(0, int(tables.size()) - 1);
            std::atomic<int> nextTable{0}; // the next table that either connection dumps
            std::unique_ptr<SideDumper> side = beside ? std::make_unique<SideDumper>(db.path()) : nullptr;
            auto packed = std::make_unique<PartPacker>(int(tables.size()), when, archive, side ? 2 : 1);
            PartPacker &packer = *packed;
            struct StopSide { // a backup thrown out stops the packer and waits for the side thread
                SideDumper *side;
                PartPacker &packer;
                ~StopSide()
                {
                    if (side && side->running()) {
                        packer.abort();
                        side->join();
                    }
                }
            } stopSide{side.get(), packer};
            const std::function<BackupError(const QString &)> failedAs = failed;
            if (progress)
                progress->begin(QString(), last);
            // The scripts are dumped here, one table after another (beside a second connection
            // that takes its share), and deflated on the packer's threads meanwhile.
            if (side)
                side->run(packer, tables, partPath, failedAs, nextTable);
            RealWriter reals(db);
            const DumpSchema schema(db);
            for (int i = nextTable++; i < tables.size(); i = nextTable++) {
                if (progress) {
                    progress->setCaption(tables[i]);
                    progress->setValue(i);
                }
                dumpMember(db, schema, reals, packer, i, tables[i], partPath, failedAs);
            }
            if (side)
                side->wait(progress);
            if (packer.aborted())
                throw failed(packer.firstError());
            snapshot.commit();
            packer.wait(progress, last);
            QString err = packer.firstError();
            if (err.isEmpty())
                err = packer.writeDirectory();
            if (!err.isEmpty())
                throw failed(err);
            archiveSize = packer.archiveSize();
            archiveCrc = packer.archiveCrc();
            letGo.thread = std::thread([p = std::move(packed)]() mutable { p.reset(); });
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
