#include "shell/Backup.h"
#include "shell/Log.h"

#include "core/Feedback.h"
#include "db/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QWaitCondition>

#include <sqlite3.h>
#include <zip.h>
#include <zlib.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <string>

namespace shell {

namespace {

const char kHex[] = "0123456789ABCDEF";

// Output gathered in pieces of about 1 MB, each handed to a sink with the count of its bytes
// that are hex digits of BLOBs; the dump of a photo table runs to many megabytes.
class DumpWriter {
public:
    using Sink = std::function<void(std::string &piece, size_t hexBytes)>;
    explicit DumpWriter(Sink sink) : m_sink(std::move(sink)) { m_buf.reserve(kChunk + 4096); }
    void put(const char *s, size_t n)
    {
        m_buf.append(s, n);
        if (m_buf.size() >= kChunk)
            flush();
    }
    void put(const std::string &s) { put(s.data(), s.size()); }
    template <size_t N> void put(const char (&s)[N]) { put(s, N - 1); }
    void put(const QByteArray &s) { put(s.constData(), size_t(s.size())); }
    void put(const QString &s) = delete;
    void put(char c) { m_buf.push_back(c); }
    void hex(const unsigned char *p, size_t n)
    {
        m_hex += 2 * n;
        const size_t at = m_buf.size();
        m_buf.resize(at + 2 * n);
        char *o = m_buf.data() + at;
        for (size_t i = 0; i < n; ++i) {
            *o++ = kHex[p[i] >> 4];
            *o++ = kHex[p[i] & 15];
        }
        if (m_buf.size() >= kChunk)
            flush();
    }
    void flush()
    {
        if (m_buf.empty())
            return;
        const size_t hex = m_hex;
        m_hex = 0;
        m_sink(m_buf, hex); // may take the piece's memory
        m_buf.clear();
        if (m_buf.capacity() < kChunk)
            m_buf.reserve(kChunk + 4096);
    }
private:
    static constexpr size_t kChunk = 1 << 20;
    Sink m_sink;
    std::string m_buf;
    size_t m_hex = 0;
};

// Literals for REAL values. SQLite's own decimal reader (3.40) is not correctly rounded for
// every value, so a literal is accepted only when SQLite reads it back to the same bits;
// otherwise the value is written as an exact product of integers and powers of two.
class RealWriter {
public:
    explicit RealWriter(sqlite3 *h)
    {
        if (sqlite3_prepare_v2(h, "SELECT CAST(?1 AS REAL)", -1, &m_check, nullptr) != SQLITE_OK)
            m_check = nullptr;
    }
    ~RealWriter() { sqlite3_finalize(m_check); }
    RealWriter(const RealWriter &) = delete;
    RealWriter &operator=(const RealWriter &) = delete;

    std::string literal(double d)
    {
        if (std::isnan(d))
            return "NULL";
        if (std::isinf(d))
            return d > 0 ? "1e999" : "-1e999";
        char buf[64];
        auto r = std::to_chars(buf, buf + sizeof buf - 3, d);
        std::string s(buf, r.ptr);
        if (s.find_first_of(".e") == std::string::npos)
            s += ".0";
        if (readsBack(s, d))
            return s;
        return exact(d);
    }

private:
    bool readsBack(const std::string &s, double d)
    {
        if (!m_check)
            return false;
        sqlite3_reset(m_check);
        sqlite3_bind_text(m_check, 1, s.data(), int(s.size()), SQLITE_STATIC);
        if (sqlite3_step(m_check) != SQLITE_ROW)
            return false;
        const double back = sqlite3_column_double(m_check, 0);
        return std::memcmp(&back, &d, sizeof d) == 0;
    }
    // d = m * 2^e with m an integer of at most 53 bits: "(m.0 * 2^k ...)" or "(m.0 / 2^k ...)",
    // each step a power of two of at most 2^60, so every step is exact.
    static std::string exact(double d)
    {
        int e = 0;
        const double f = std::frexp(d, &e); // d = f * 2^e, 0.5 <= |f| < 1
        const long long m = static_cast<long long>(std::ldexp(f, 53));
        e -= 53;
        char buf[512];
        char *o = buf;
        *o++ = '(';
        o = std::to_chars(o, buf + 40, m).ptr;
        *o++ = '.';
        *o++ = '0';
        while (e != 0) {
            const int step = e > 0 ? std::min(e, 60) : std::max(e, -60);
            *o++ = ' ';
            *o++ = step > 0 ? '*' : '/';
            *o++ = ' ';
            o = std::to_chars(o, o + 24, 1LL << std::abs(step)).ptr;
            e -= step;
        }
        *o++ = ')';
        return std::string(buf, o);
    }
    sqlite3_stmt *m_check = nullptr;
};

class Stmt {
public:
    Stmt(sqlite3 *h, const QString &sql)
    {
        const QByteArray s = sql.toUtf8();
        if (sqlite3_prepare_v2(h, s.constData(), int(s.size()), &m_stmt, nullptr) != SQLITE_OK)
            throw BackupError(QStringLiteral("อ่านข้อมูลไม่ได้: %1").arg(QString::fromUtf8(sqlite3_errmsg(h))));
    }
    ~Stmt() { sqlite3_finalize(m_stmt); }
    Stmt(const Stmt &) = delete;
    Stmt &operator=(const Stmt &) = delete;
    sqlite3_stmt *get() const { return m_stmt; }
    bool step(sqlite3 *h)
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        throw BackupError(QStringLiteral("อ่านข้อมูลไม่ได้: %1").arg(QString::fromUtf8(sqlite3_errmsg(h))));
    }
private:
    sqlite3_stmt *m_stmt = nullptr;
};

QByteArray textOf(sqlite3_stmt *st, int col)
{
    return QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(st, col)), sqlite3_column_bytes(st, col));
}

void writeText(DumpWriter &w, const char *p, size_t n)
{
    if (std::memchr(p, 0, n)) {
        // A NUL inside text would end the statement early; hex keeps every byte.
        w.put("CAST(X'", 7);
        w.hex(reinterpret_cast<const unsigned char *>(p), n);
        w.put("' AS TEXT)", 10);
        return;
    }
    w.put('\'');
    const char *start = p;
    const char *end = p + n;
    while (const char *q = static_cast<const char *>(std::memchr(start, '\'', size_t(end - start)))) {
        w.put(start, size_t(q - start) + 1);
        w.put('\'');
        start = q + 1;
    }
    w.put(start, size_t(end - start));
    w.put('\'');
}

QString quoteIdentLiteral(const QString &name) { return db::quoteLiteral(name); }

} // namespace

QString backupArchiveName(const QDateTime &when)
{
    return QStringLiteral("Zorv_") + when.toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral(".zip");
}

QStringList backupTables(db::Database &db)
{
    QStringList out;
    db::Statement st = db.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table'"));
    while (st.step()) {
        const QString name = st.value(0).toString();
        if (name.compare(QLatin1String("login"), Qt::CaseInsensitive) == 0)
            continue;
        if (name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
            continue;
        out << name;
    }
    return out;
}

namespace {

qint64 dumpTable(db::Database &db, const QString &table, DumpWriter &w)
{
    sqlite3 *h = db.handle();
    const QString quoted = db::quoteIdent(table);

    QByteArray createSql;
    {
        Stmt st(h, QStringLiteral("SELECT sql FROM sqlite_master WHERE type='table' AND name=?1"));
        const QByteArray n = table.toUtf8();
        sqlite3_bind_text(st.get(), 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
        if (!st.step(h))
            throw BackupError(QStringLiteral("ไม่พบแฟ้มข้อมูล %1").arg(table));
        createSql = textOf(st.get(), 0);
    }
    w.put("-- Zorv table dump: ");
    w.put(table.toUtf8());
    w.put("\nDROP TABLE IF EXISTS ");
    w.put(quoted.toUtf8());
    w.put(";\n");
    w.put(createSql);
    w.put(";\n");

    // Stored columns only: generated columns are computed again by the table itself.
    QStringList cols;
    {
        Stmt st(h, QStringLiteral("SELECT name, hidden FROM pragma_table_xinfo(?1)"));
        const QByteArray n = table.toUtf8();
        sqlite3_bind_text(st.get(), 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
        while (st.step(h))
            if (sqlite3_column_int(st.get(), 1) == 0)
                cols << QString::fromUtf8(textOf(st.get(), 0));
    }
    QStringList quotedCols;
    for (const QString &c : cols)
        quotedCols << db::quoteIdent(c);
    const QByteArray prefix =
        (QStringLiteral("INSERT INTO ") + quoted + QStringLiteral(" (") + quotedCols.join(QLatin1Char(','))
         + QStringLiteral(") VALUES("))
            .toUtf8();

    qint64 rows = 0;
    RealWriter reals(h);
    Stmt sel(h, QStringLiteral("SELECT ") + quotedCols.join(QLatin1Char(',')) + QStringLiteral(" FROM ") + quoted);
    const int n = int(cols.size());
    char num[32];
    while (sel.step(h)) {
        sqlite3_stmt *st = sel.get();
        w.put(prefix);
        for (int i = 0; i < n; ++i) {
            if (i)
                w.put(',');
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_INTEGER: {
                auto r = std::to_chars(num, num + sizeof num, sqlite3_column_int64(st, i));
                w.put(num, size_t(r.ptr - num));
                break;
            }
            case SQLITE_FLOAT:
                w.put(reals.literal(sqlite3_column_double(st, i)));
                break;
            case SQLITE_TEXT: {
                const char *p = reinterpret_cast<const char *>(sqlite3_column_text(st, i));
                writeText(w, p, size_t(sqlite3_column_bytes(st, i)));
                break;
            }
            case SQLITE_BLOB: {
                const void *p = sqlite3_column_blob(st, i);
                const int len = sqlite3_column_bytes(st, i);
                w.put("X'", 2);
                w.hex(static_cast<const unsigned char *>(p), size_t(len));
                w.put('\'');
                break;
            }
            default:
                w.put("NULL", 4);
                break;
            }
        }
        w.put(");\n", 3);
        ++rows;
    }

    // Indexes and triggers of the table, after its rows.
    {
        Stmt st(h, QStringLiteral("SELECT sql FROM sqlite_master WHERE type IN ('index','trigger') AND tbl_name=?1 "
                                  "AND sql IS NOT NULL ORDER BY type, rowid"));
        const QByteArray t = table.toUtf8();
        sqlite3_bind_text(st.get(), 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        while (st.step(h)) {
            w.put(textOf(st.get(), 0));
            w.put(";\n");
        }
    }
    // The AUTOINCREMENT counter, so that new rows keep numbering where they did.
    if (db.scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND name='sqlite_sequence'")).isValid()) {
        const QVariant seq = db.scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name=?"), {table});
        if (seq.isValid()) {
            const QString lit = quoteIdentLiteral(table);
            w.put((QStringLiteral("DELETE FROM sqlite_sequence WHERE name=") + lit + QStringLiteral(";\n")
                   + QStringLiteral("INSERT INTO sqlite_sequence(name,seq) VALUES(") + lit + QLatin1Char(',')
                   + QString::number(seq.toLongLong()) + QStringLiteral(");\n"))
                      .toUtf8());
        }
    }
    w.flush();
    return rows;
}

} // namespace

qint64 writeTableDump(db::Database &db, const QString &table, QIODevice &out)
{
    DumpWriter w([&out](std::string &piece, size_t) {
        if (out.write(piece.data(), qint64(piece.size())) != qint64(piece.size()))
            throw BackupError(QStringLiteral("เขียนแฟ้มสำรองข้อมูลไม่ได้: %1").arg(out.errorString()));
    });
    return dumpTable(db, table, w);
}

namespace {

QString zipOpenError(int err)
{
    zip_error_t ze;
    zip_error_init_with_code(&ze, err);
    const QString msg = QString::fromUtf8(zip_error_strerror(&ze));
    zip_error_fini(&ze);
    return msg;
}

// Deflate level of the members. Level 1 deflates text several times faster than gzip's level
// 6 and leaves the archive about 2 % larger (still smaller than `sqlite3 .dump | gzip -6`,
// since photos are deflated with Huffman coding alone); most of a backup's time is the dump.
constexpr int kDeflateLevel = 1;
// Dump text waiting for the compressing threads at most; the dump waits while there is more.
constexpr size_t kQueueBudget = size_t(64) << 20;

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

// The dump script of one table on its way from the dumping thread to the thread that deflates
// it: pieces in order, then the end.
struct MemberQueue {
    struct Piece {
        std::string text;
        bool mostlyHex = false;
    };
    std::deque<Piece> pieces;
    bool finished = false;
};

// Deflates the scripts of an archive on a private thread pool while the dump goes on, each into
// a zip of its own holding one member (the final archive copies the compressed data as it is).
// Pieces that are mostly hex digits of BLOBs (photos) are deflated with Huffman coding alone:
// hex digits of JPEG data have almost no repeats worth matching, so this is several times faster
// and even a little smaller; it stays plain deflate, read back like any other member.
class PartPacker {
public:
    PartPacker(int count, const QDateTime &when) : m_errors(count), m_when(when)
    {
        m_pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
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
        m_pool.start([this, q, index, member, part] {
            const QString err = deflateMember(*q, member, part);
            QMutexLocker lock(&m_mutex);
            m_errors[index] = err;
            // A member that failed drops what is still queued for it.
            for (const MemberQueue::Piece &p : q->pieces)
                m_queued -= p.text.size();
            q->pieces.clear();
            m_cond.wakeAll();
        });
        return q;
    }
    void push(MemberQueue &q, std::string &text, bool mostlyHex)
    {
        QMutexLocker lock(&m_mutex);
        while (m_queued > kQueueBudget && !m_aborted)
            m_cond.wait(&m_mutex);
        m_queued += text.size();
        q.pieces.push_back({std::move(text), mostlyHex});
        m_cond.wakeAll();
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
    // Waits for every member, letting the caller's window repaint meanwhile.
    void wait(core::Progress *progress, int value)
    {
        while (!m_pool.waitForDone(50))
            if (progress)
                progress->setValue(value);
    }
    QString firstError() const
    {
        QMutexLocker lock(&m_mutex);
        for (const QString &e : m_errors)
            if (!e.isEmpty())
                return e;
        return {};
    }

private:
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
        m_queued -= out.text.size();
        m_cond.wakeAll();
        return true;
    }
    bool aborted() const
    {
        QMutexLocker lock(&m_mutex);
        return m_aborted;
    }

    // Writes part: a zip with the one member, its sizes in ZIP64 fields so that no script is
    // too large for it.
    QString deflateMember(MemberQueue &q, const QString &member, const QString &part)
    {
        QFile out(part);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return out.errorString();
        const QByteArray name = member.toUtf8();
        const QDate d = m_when.date();
        const QTime t = m_when.time();
        const unsigned dosTime = unsigned(t.hour() << 11 | t.minute() << 5 | t.second() / 2);
        const unsigned dosDate = unsigned(std::max(0, d.year() - 1980) << 9 | d.month() << 5 | d.day());

        // Local header with its ZIP64 field: sizes filled in at the end.
        unsigned char local[30 + 20] = {};
        putLe32(local, 0x04034b50);
        putLe16(local + 4, 45);
        putLe16(local + 6, 0x0800); // the name is UTF-8
        putLe16(local + 8, 8);      // deflate
        putLe16(local + 10, dosTime);
        putLe16(local + 12, dosDate);
        putLe32(local + 18, 0xFFFFFFFF);
        putLe32(local + 22, 0xFFFFFFFF);
        putLe16(local + 26, unsigned(name.size()));
        putLe16(local + 28, 20);
        if (out.write(reinterpret_cast<const char *>(local), 30) != 30 || out.write(name) != name.size())
            return out.errorString();
        unsigned char extra[20] = {};
        putLe16(extra, 0x0001);
        putLe16(extra + 2, 16);
        if (out.write(reinterpret_cast<const char *>(extra), 20) != 20)
            return out.errorString();

        z_stream z{};
        bool huffman = false;
        if (deflateInit2(&z, kDeflateLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            return QStringLiteral("deflate");
        struct End {
            z_stream *z;
            ~End() { deflateEnd(z); }
        } end{&z};
        constexpr uInt kOut = 1 << 18;
        std::unique_ptr<Bytef[]> buf(new Bytef[kOut]);
        uLong crc = crc32(0L, Z_NULL, 0);
        quint64 compressed = 0;
        quint64 size = 0;
        auto drain = [&](int flush) -> int {
            int rc = Z_OK;
            do {
                z.next_out = buf.get();
                z.avail_out = kOut;
                rc = deflate(&z, flush);
                if (rc == Z_STREAM_ERROR)
                    return rc;
                const qint64 have = qint64(kOut - z.avail_out);
                if (have > 0 && out.write(reinterpret_cast<const char *>(buf.get()), have) != have)
                    return Z_ERRNO;
                compressed += quint64(have);
            } while (z.avail_out == 0);
            return rc;
        };
        MemberQueue::Piece piece;
        while (take(q, piece)) {
            if (piece.mostlyHex != huffman) {
                huffman = piece.mostlyHex;
                int rc;
                z.next_in = nullptr;
                z.avail_in = 0;
                do {
                    z.next_out = buf.get();
                    z.avail_out = kOut;
                    rc = deflateParams(&z, kDeflateLevel, huffman ? Z_HUFFMAN_ONLY : Z_DEFAULT_STRATEGY);
                    const qint64 have = qint64(kOut - z.avail_out);
                    if (have > 0 && out.write(reinterpret_cast<const char *>(buf.get()), have) != have)
                        return out.errorString();
                    compressed += quint64(have);
                } while (rc == Z_BUF_ERROR);
                if (rc != Z_OK)
                    return QStringLiteral("deflate");
            }
            // Pieces are about 1 MB; a single BLOB can make one larger than uInt allows in one go.
            const char *p = piece.text.data();
            size_t left = piece.text.size();
            while (left > 0) {
                const uInt n = uInt(std::min<size_t>(left, size_t(1) << 30));
                crc = crc32(crc, reinterpret_cast<const Bytef *>(p), n);
                z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(p));
                z.avail_in = n;
                if (drain(Z_NO_FLUSH) != Z_OK)
                    return out.error() != QFileDevice::NoError ? out.errorString() : QStringLiteral("deflate");
                p += n;
                left -= n;
                size += n;
            }
        }
        if (aborted())
            return QStringLiteral("หยุด");
        z.next_in = nullptr;
        z.avail_in = 0;
        if (drain(Z_FINISH) != Z_STREAM_END)
            return out.error() != QFileDevice::NoError ? out.errorString() : QStringLiteral("deflate");

        putLe32(local + 14, quint32(crc));
        putLe64(extra + 4, size);
        putLe64(extra + 12, compressed);
        const qint64 cdOffset = out.pos();
        if (!out.seek(14) || out.write(reinterpret_cast<const char *>(local + 14), 4) != 4
            || !out.seek(30 + name.size()) || out.write(reinterpret_cast<const char *>(extra), 20) != 20
            || !out.seek(cdOffset))
            return out.errorString();

        unsigned char central[46] = {};
        putLe32(central, 0x02014b50);
        putLe16(central + 4, 3 << 8 | 45); // made on Unix
        std::memcpy(central + 6, local + 4, 24); // version needed, flags, method, time, date, crc, sizes
        putLe16(central + 28, unsigned(name.size()));
        putLe16(central + 30, 20);
        putLe32(central + 38, quint32(0100644) << 16);
        const qint64 cdSize = 46 + name.size() + 20;
        // End records: the ZIP64 ones, then the classic one pointing to them.
        unsigned char end64[56 + 20 + 22] = {};
        unsigned char *r = end64;
        putLe32(r, 0x06064b50);
        putLe64(r + 4, 44);
        putLe16(r + 12, 3 << 8 | 45);
        putLe16(r + 14, 45);
        putLe64(r + 24, 1);
        putLe64(r + 32, 1);
        putLe64(r + 40, quint64(cdSize));
        putLe64(r + 48, quint64(cdOffset));
        r += 56;
        putLe32(r, 0x07064b50);
        putLe64(r + 8, quint64(cdOffset + cdSize));
        putLe32(r + 16, 1);
        r += 20;
        putLe32(r, 0x06054b50);
        putLe16(r + 8, 1);
        putLe16(r + 10, 1);
        putLe32(r + 12, quint32(cdSize));
        putLe32(r + 16, cdOffset >= 0xFFFFFFFFLL ? 0xFFFFFFFF : quint32(cdOffset));
        if (out.write(reinterpret_cast<const char *>(central), 46) != 46 || out.write(name) != name.size()
            || out.write(reinterpret_cast<const char *>(extra), 20) != 20
            || out.write(reinterpret_cast<const char *>(end64), sizeof end64) != qint64(sizeof end64))
            return out.errorString();
        out.close();
        if (out.error() != QFileDevice::NoError)
            return out.errorString();
        return {};
    }

    mutable QMutex m_mutex;
    QWaitCondition m_cond;
    size_t m_queued = 0;
    bool m_aborted = false;
    QStringList m_errors;
    QDateTime m_when;
    QThreadPool m_pool; // last: destroyed (and waited for) first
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
    struct RemoveWhenEmpty { // after the private folder is gone, also when the backup fails
        QString path;
        ~RemoveWhenEmpty() { QDir().rmdir(path); }
    } removeWorkRoot{workRoot};
    BackupResult result;
    result.archivePath = dest + backupArchiveName(when);
    {
        // A private folder of this backup: nothing else that lies in the work folder is packed.
        QTemporaryDir work(workRoot + QStringLiteral("backup-XXXXXX"));
        if (!work.isValid())
            throw BackupError(QStringLiteral("สร้างโฟลเดอร์ทำงานไม่ได้: %1").arg(workRoot));
        const QString partPath = work.path() + QLatin1Char('/');

        QStringList files;
        {
            db::Transaction snapshot(db); // one read transaction: every script shows the same moment
            const QStringList tables = backupTables(db);
            const int last = std::max<int>(0, int(tables.size()) - 1);
            PartPacker packer(int(tables.size()), when);
            if (progress)
                progress->begin(QString(), last);
            // The scripts are dumped here, one table after another, and deflated on the packer's
            // threads meanwhile.
            for (const QString &t : tables) {
                const int i = int(files.size());
                if (progress) {
                    progress->setCaption(t);
                    progress->setValue(i);
                }
                const QString file = t + QStringLiteral(".sql");
                std::shared_ptr<MemberQueue> q = packer.open(i, file, partPath + QString::number(i) + QStringLiteral(".zip"));
                DumpWriter w([&packer, &q](std::string &piece, size_t hexBytes) {
                    packer.push(*q, piece, hexBytes * 2 >= piece.size());
                });
                dumpTable(db, t, w); // a failure aborts the packer as it goes
                packer.finish(*q);
                files << file;
            }
            snapshot.commit();
            packer.wait(progress, last);
            if (const QString err = packer.firstError(); !err.isEmpty())
                throw BackupError(QStringLiteral("สร้างแฟ้ม %1 ไม่ได้: %2").arg(result.archivePath, err));
        }

        int err = 0;
        zip_t *za = zip_open(QFile::encodeName(result.archivePath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        if (!za)
            throw BackupError(QStringLiteral("สร้างแฟ้ม %1 ไม่ได้: %2").arg(result.archivePath, zipOpenError(err)));
        QList<zip_t *> parts;
        auto closeParts = [&parts] {
            for (zip_t *p : parts)
                zip_discard(p);
        };
        QString failure;
        for (int i = 0; i < files.size() && failure.isEmpty(); ++i) {
            zip_t *part = zip_open(QFile::encodeName(partPath + QString::number(i) + QStringLiteral(".zip")).constData(),
                                   ZIP_RDONLY | ZIP_CHECKCONS, &err);
            if (!part) {
                failure = zipOpenError(err);
                break;
            }
            parts << part;
            zip_source_t *src = zip_source_zip(za, part, 0, 0, 0, -1); // compressed data copied as it is
            const zip_int64_t idx = src ? zip_file_add(za, files[i].toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) : -1;
            if (idx < 0) {
                if (src)
                    zip_source_free(src);
                failure = QString::fromUtf8(zip_strerror(za));
            }
        }
        if (failure.isEmpty() && zip_close(za) < 0)
            failure = QString::fromUtf8(zip_strerror(za));
        else if (failure.isEmpty())
            za = nullptr;
        if (za)
            zip_discard(za);
        closeParts();
        if (!failure.isEmpty()) {
            QFile::remove(result.archivePath);
            throw BackupError(QStringLiteral("สร้างแฟ้ม %1 ไม่ได้: %2").arg(result.archivePath, failure));
        }
        result.members = files;
    }
    if (progress)
        progress->end();
    return result;
}

QString defaultBackupFolder(const QString &appPath) { return appPath + QStringLiteral("Backup/"); }

QString offeredBackupFolder(const QString &storedSetting, const QString &appPath)
{
    QString folder = storedSetting.trimmed();
    if (folder.isEmpty() || folder == QLatin1String("Nil"))
        folder = defaultBackupFolder(appPath);
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!QFileInfo(folder).isDir())
        QDir().mkpath(folder);
    if (!QFileInfo(folder).isDir()) {
        folder = defaultBackupFolder(appPath);
        QDir().mkpath(folder);
    }
    return folder;
}

BackupResult runBackupCommand(db::Database &db, const QString &appPath, const BackupCommandHooks &hooks,
                              core::Progress *progress, const QDateTime &when)
{
    QString stored;
    try {
        if (hooks.readFolderSetting)
            stored = hooks.readFolderSetting();
    } catch (...) {
        core::logCaught(lcShell, QStringLiteral("runBackupCommand"));
        stored.clear();
    }
    const QString offered = offeredBackupFolder(stored, appPath);
    const QString chosen = hooks.chooseFolder ? hooks.chooseFolder(offered) : offered;
    if (chosen.isEmpty())
        return {};
    if (hooks.writeFolderSetting)
        hooks.writeFolderSetting(chosen);
    if (!QFileInfo(chosen).isDir())
        return {};
    BackupResult r = writeBackup(db, chosen, appPath, when, progress);
    if (hooks.recordLastBackup)
        hooks.recordLastBackup(when.date());
    return r;
}

} // namespace shell
