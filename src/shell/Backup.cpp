#include "shell/Backup.h"

#include "core/Feedback.h"
#include "db/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

#include <sqlite3.h>
#include <zip.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace shell {

namespace {

const char kHex[] = "0123456789ABCDEF";

// Output buffered in large pieces; the dump of a photo table runs to many megabytes.
class DumpWriter {
public:
    explicit DumpWriter(QIODevice &out) : m_out(out) { m_buf.reserve(kChunk + 4096); }
    ~DumpWriter() = default;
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
    void put(char c)
    {
        m_buf.push_back(c);
    }
    void hex(const unsigned char *p, size_t n)
    {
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
        if (m_out.write(m_buf.data(), qint64(m_buf.size())) != qint64(m_buf.size()))
            throw BackupError(QStringLiteral("เขียนแฟ้มสำรองข้อมูลไม่ได้: %1").arg(m_out.errorString()));
        m_buf.clear();
    }
private:
    static constexpr size_t kChunk = 1 << 20;
    QIODevice &m_out;
    std::string m_buf;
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

qint64 writeTableDump(db::Database &db, const QString &table, QIODevice &out)
{
    sqlite3 *h = db.handle();
    DumpWriter w(out);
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

namespace {

QString zipOpenError(int err)
{
    zip_error_t ze;
    zip_error_init_with_code(&ze, err);
    const QString msg = QString::fromUtf8(zip_error_strerror(&ze));
    zip_error_fini(&ze);
    return msg;
}

// Compresses one script into a zip of its own; the final archive copies the compressed data
// as it is. Scripts are compressed on worker threads while the next tables are dumped.
QString compressAlone(const QString &file, const QString &member, const QString &part)
{
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(part).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za)
        return zipOpenError(err);
    zip_source_t *src = zip_source_file(za, QFile::encodeName(file).constData(), 0, -1);
    const zip_int64_t idx = src ? zip_file_add(za, member.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) : -1;
    if (idx < 0 && src)
        zip_source_free(src);
    if (idx < 0 || zip_set_file_compression(za, zip_uint64_t(idx), ZIP_CM_DEFLATE, 0) < 0 || zip_close(za) < 0) {
        const QString msg = QString::fromUtf8(zip_strerror(za));
        zip_discard(za);
        return msg;
    }
    return {};
}

// The compressed parts of an archive, made on a private thread pool.
class PartPacker {
public:
    explicit PartPacker(int count) : m_errors(count) { m_pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount())); }
    ~PartPacker() { m_pool.waitForDone(); }
    PartPacker(const PartPacker &) = delete;
    PartPacker &operator=(const PartPacker &) = delete;
    void add(int index, const QString &file, const QString &member, const QString &part)
    {
        m_pool.start([this, index, file, member, part] {
            const QString err = compressAlone(file, member, part);
            QMutexLocker lock(&m_mutex);
            m_errors[index] = err;
        });
    }
    // Waits for every part, letting the caller's window repaint meanwhile.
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
    mutable QMutex m_mutex;
    QStringList m_errors;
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
    BackupResult result;
    result.archivePath = dest + backupArchiveName(when);
    {
        // A private folder of this backup: nothing else that lies in the work folder is packed.
        QTemporaryDir work(workRoot + QStringLiteral("backup-XXXXXX"));
        if (!work.isValid())
            throw BackupError(QStringLiteral("สร้างโฟลเดอร์ทำงานไม่ได้: %1").arg(workRoot));
        const QString workPath = work.path() + QLatin1Char('/');
        const QString partPath = workPath + QStringLiteral("parts/");
        QDir().mkpath(partPath);

        QStringList files;
        db::Transaction snapshot(db); // one read transaction: every script shows the same moment
        const QStringList tables = backupTables(db);
        const int last = std::max<int>(0, int(tables.size()) - 1);
        PartPacker packer(int(tables.size()));
        if (progress)
            progress->begin(QString(), last);
        for (const QString &t : tables) {
            const int i = int(files.size());
            if (progress) {
                progress->setCaption(t);
                progress->setValue(i);
            }
            const QString file = t + QStringLiteral(".sql");
            QFile f(workPath + file);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                throw BackupError(QStringLiteral("เขียนแฟ้มสำรองข้อมูลไม่ได้: %1").arg(f.fileName()));
            writeTableDump(db, t, f);
            f.close();
            if (f.error() != QFileDevice::NoError)
                throw BackupError(QStringLiteral("เขียนแฟ้มสำรองข้อมูลไม่ได้: %1").arg(f.fileName()));
            files << file;
            packer.add(i, workPath + file, file, partPath + QString::number(i) + QStringLiteral(".zip"));
        }
        snapshot.commit();
        packer.wait(progress, last);
        if (const QString err = packer.firstError(); !err.isEmpty())
            throw BackupError(QStringLiteral("สร้างแฟ้ม %1 ไม่ได้: %2").arg(result.archivePath, err));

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
                                   ZIP_RDONLY, &err);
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
    QDir().rmdir(workRoot); // only when nothing else is left in it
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
