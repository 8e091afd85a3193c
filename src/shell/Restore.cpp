#include "shell/Restore.h"
#include "shell/Log.h"
#include "shell/PrivateWorkFolder.h"
#include "shell/RestoredDatabase.h"

#include "core/Feedback.h"
#include "core/SystemReason.h"
#include "core/TextNumber.h"
#include "core/Trim.h"
#include "db/Database.h"
#include "db/ScriptRestrictions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QThread>

#include <zip.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

namespace shell {

QString restoreWorkFolder(const QString &appPath) { return appPath + QStringLiteral("TempPath/"); }

namespace {

// A member may only name a file directly inside the work folder.
bool plainFileName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char(':')))
        return false;
    return !name.contains(QChar(0));
}

} // namespace

namespace {

struct ZipDiscard {
    void operator()(zip_t *z) const { zip_discard(z); }
};

struct MemberToUnpack {
    zip_uint64_t index = 0;
    QString name;
    quint64 size = 0;
};

QString megabytes(quint64 bytes) { return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1); }

// The members to unpack, after the checks made before anything is written: a member whose
// declared size is too large or packed tighter than scripts pack is refused (error set), and
// so is an archive whose members do not fit on the disk.
QList<MemberToUnpack> membersToUnpack(zip_t *za, const QString &archive, const QString &dir, UnpackResult &r)
{
    QList<MemberToUnpack> out;
    quint64 total = 0;
    const zip_int64_t count = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
            continue;
        const QString name = QString::fromUtf8(st.name);
        if (name.endsWith(QLatin1Char('/')) && st.size == 0)
            continue; // a folder entry: nothing to write
        if (!plainFileName(name)) {
            r.refused << name;
            continue;
        }
        const quint64 packed = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
        if (!(st.valid & ZIP_STAT_SIZE) || !formats::declaredSizeAcceptable(st.size, packed, restoreUnpackLimits())) {
            r.error = QStringLiteral("ไม่แตกแฟ้ม %1: %2 ในแฟ้มจะขยายเป็น %3 MB จาก %4 MB ซึ่งเกินกว่าสคริปต์ใดจะเป็นได้ "
                                     "(แฟ้มเสียหายหรือไม่ใช่แฟ้มสำรองข้อมูล) ไม่ได้เขียนแฟ้มใดลงดิสก์")
                          .arg(archive, name, megabytes(st.size), megabytes(packed));
            return {};
        }
        total += st.size;
        out.append({zip_uint64_t(i), name, st.size});
    }
    const QStorageInfo disk(dir);
    if (disk.isValid() && disk.bytesAvailable() >= 0 && total > quint64(disk.bytesAvailable())) {
        r.error = QStringLiteral("ไม่แตกแฟ้ม %1: ต้องใช้พื้นที่ %2 MB แต่ดิสก์ของ %3 ว่างเพียง %4 MB ไม่ได้เขียนแฟ้มใดลงดิสก์")
                      .arg(archive, megabytes(total), dir, megabytes(quint64(disk.bytesAvailable())));
        return {};
    }
    return out;
}

// Unpacks one member into `file`; an error message, empty when it was written whole. A member
// that inflates beyond its declared size is refused there.
QString unpackMember(zip_t *za, const MemberToUnpack &m, const QString &file, QByteArray &buf,
                     const std::function<void(const QString &, int)> &memberProgress)
{
    std::unique_ptr<zip_file_t, int (*)(zip_file_t *)> zf(zip_fopen_index(za, m.index, 0), zip_fclose);
    if (!zf)
        return QString::fromUtf8(zip_strerror(za));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return core::systemReason(out.errorString());
    quint64 done = 0;
    if (memberProgress)
        memberProgress(m.name, 0);
    for (;;) {
        const zip_int64_t n = zip_fread(zf.get(), buf.data(), zip_uint64_t(buf.size()));
        if (n < 0)
            return QString::fromUtf8(zip_file_strerror(zf.get()));
        if (n == 0)
            break;
        if (done + quint64(n) > m.size)
            return QStringLiteral("ขยายได้มากกว่า %1 MB ที่แฟ้มระบุไว้ (แฟ้มเสียหาย)").arg(megabytes(m.size));
        if (!core::writeAll(out, buf.constData(), n))
            return core::writeFailureReason(out);
        done += quint64(n);
        if (memberProgress)
            memberProgress(m.name, m.size ? int(done * 100 / m.size) : 0);
    }
    if (!out.flush())
        return core::writeFailureReason(out);
    out.close();
    return out.error() == QFileDevice::NoError ? QString() : core::writeFailureReason(out);
}

// Unpacks the members into folder + their index, on this thread and on a second one with a
// handle of its own on the archive, each taking the next member in turn; only this thread's
// members tell their progress. Each member's failure, empty where it was written whole. After a
// failure no further member is begun, and every member before it has been: the first failure
// in the archive's order is among those told, as when the members went one by one.
QStringList unpackMembers(const QString &archive, zip_t *za, const QList<MemberToUnpack> &members,
                          const QString &folder, const std::function<void(const QString &, int)> &memberProgress)
{
    QStringList errors(members.size());
    std::atomic<qsizetype> next{0};
    std::atomic<bool> failed{false};
    const auto unpackSome = [&](zip_t *from, const std::function<void(const QString &, int)> &told) {
        QByteArray buf(1 << 16, Qt::Uninitialized);
        for (qsizetype i = next++; i < members.size() && !failed; i = next++) {
            errors[i] = unpackMember(from, members[i], folder + QString::number(i), buf, told);
            if (!errors[i].isEmpty())
                failed = true;
        }
    };
    std::unique_ptr<zip_t, ZipDiscard> second;
    if (members.size() > 1 && QThread::idealThreadCount() > 1)
        second.reset(zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, nullptr));
    std::thread helper;
    if (second)
        helper = std::thread([&] { unpackSome(second.get(), {}); });
    struct Join {
        std::thread &thread;
        ~Join()
        {
            if (thread.joinable())
                thread.join();
        }
    } join{helper};
    unpackSome(za, memberProgress);
    return errors;
}

} // namespace

formats::UnpackLimits restoreUnpackLimits()
{
    // A script is read whole into memory. One table's script is far smaller: a cohort's photos
    // come to tens of megabytes.
    return formats::UnpackLimits{1024ULL * 1024 * 1024};
}

UnpackResult unpackArchive(const QString &archive, const QString &folder,
                           const std::function<void(const QString &, int)> &memberProgress)
{
    UnpackResult r;
    int err = 0;
    std::unique_ptr<zip_t, ZipDiscard> za(zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &err));
    if (!za) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, err);
        r.error = QStringLiteral("เปิดแฟ้ม %1 ไม่ได้: %2").arg(archive, QString::fromUtf8(zip_error_strerror(&ze)));
        zip_error_fini(&ze);
        return r;
    }
    QString dir = folder;
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    QDir().mkpath(dir);
    const QList<MemberToUnpack> members = membersToUnpack(za.get(), archive, dir, r);
    if (!r.ok())
        return r;

    // Every member goes into a private folder first and takes its place in the work folder only
    // when all of them are whole: an archive that fails halfway changes nothing there.
    PrivateWorkFolder work(dir, PrivateWorkFolder::unpackPrefix());
    if (!work.isValid()) {
        r.error = QStringLiteral("แตกแฟ้มใน %1 ไม่ได้: %2").arg(dir, work.error());
        return r;
    }
    const QStringList errors = unpackMembers(archive, za.get(), members, work.path(), memberProgress);
    for (qsizetype i = 0; i < members.size(); ++i) {
        if (!errors[i].isEmpty()) {
            r.error =
                QStringLiteral("แตกแฟ้ม %1 ไม่ได้: %2 ไม่ได้เขียนแฟ้มใดลงในโฟลเดอร์ทำงาน").arg(members[i].name, errors[i]);
            return r;
        }
    }
    for (qsizetype i = 0; i < members.size(); ++i) {
        // rename() replaces a file of the same name in one step.
        const QByteArray from = QFile::encodeName(work.path() + QString::number(i));
        const QByteArray to = QFile::encodeName(dir + members[i].name);
        if (std::rename(from.constData(), to.constData()) != 0) {
            r.error = QStringLiteral("วางแฟ้ม %1 ใน %2 ไม่ได้: %3").arg(members[i].name, dir, core::systemReason(errno));
            return r;
        }
        r.files << members[i].name;
    }
    return r;
}

QStringList listWorkFolder(const QString &folder)
{
    QDir d(folder);
    if (!d.exists())
        return {};
    return d.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

namespace restoreselect {

namespace {
// The year box's text as the year it names: Thai digits as Arabic ones, blanks around it (pasted
// invisible ones too) dropped.
QString typedYear(const QString &text) { return core::arabicDigits(core::trimControl(text)); }
} // namespace

void all(QList<bool> &checked, bool on)
{
    for (bool &c : checked)
        c = on;
}

void globals(const QStringList &names, QList<bool> &checked, bool on)
{
    for (int i = 0; i < names.size() && i < checked.size(); ++i)
        if (!names[i].contains(QLatin1String("Y_")))
            checked[i] = on;
}

void sameYear(const QStringList &names, QList<bool> &checked, const QString &typed, bool on)
{
    const QString year = typedYear(typed);
    if (year.isEmpty())
        return;
    for (int i = 0; i < names.size() && i < checked.size(); ++i)
        if (names[i].contains(year))
            checked[i] = on;
}

void fromYear(const QStringList &names, QList<bool> &checked, const QString &typed, bool on)
{
    const QString year = typedYear(typed);
    if (year.isEmpty())
        return;
    for (int i = 0; i < names.size() && i < checked.size(); ++i) {
        const QString &n = names[i];
        if (n.startsWith(QLatin1Char('Y'), Qt::CaseInsensitive) && n.mid(2, 4).compare(year) >= 0)
            checked[i] = on;
    }
}

} // namespace restoreselect

int RestoreSummary::failed() const
{
    int n = 0;
    for (const ScriptOutcome &o : outcomes)
        n += o.failed() ? 1 : 0;
    return n + int(unreadable.size());
}

int RestoreSummary::rolledBack() const
{
    int n = 0;
    for (const ScriptOutcome &o : outcomes)
        n += o.rolledBack ? 1 : 0;
    return n;
}

QString RestoreSummary::message() const
{
    const QString counts = QStringLiteral("ทำงาน %1 สคริปต์ ผิดพลาด %2 สคริปต์ ย้อนกลับ %3 สคริปต์")
                               .arg(ran())
                               .arg(failed())
                               .arg(rolledBack());
    if (folderMissing)
        return QStringLiteral("Restore ไม่สำเร็จ: ไม่พบโฟลเดอร์ของสคริปต์\n") + counts;
    if (!replaceError.isEmpty())
        return QStringLiteral("Restore ไม่สำเร็จ ฐานข้อมูลยังเป็นข้อมูลเดิม\n") + replaceError;
    const QString kept =
        keptCopy.isEmpty() ? QString() : QStringLiteral("\nฐานข้อมูลก่อน Restore เก็บไว้ที่ %1").arg(keptCopy);
    if (complete())
        return QStringLiteral("Complete data restore\n") + counts + kept;
    return QStringLiteral("Restore ไม่สมบูรณ์\n") + counts + kept;
}

QString RestoreSummary::failureReport() const
{
    QString out;
    for (const QString &f : unreadable)
        out += QStringLiteral("%1: อ่านแฟ้มไม่ได้\n\n").arg(f);
    for (const ScriptOutcome &o : outcomes) {
        for (const StatementFailure &f : o.failures)
            out += failureText(o.name, f) + QStringLiteral("\n\n");
        if (o.rolledBack)
            out += QStringLiteral("%1: ย้อนกลับ ข้อมูลเดิมของตารางยังอยู่\n\n").arg(o.name);
    }
    return out;
}

QString restoreCopyPath(const QString &databasePath)
{
    if (databasePath.isEmpty() || databasePath == QLatin1String(":memory:"))
        return QStringLiteral(":memory:");
    return databasePath + QStringLiteral("-restore");
}

void removeRestoreCopy(const QString &databasePath)
{
    const QString copy = restoreCopyPath(databasePath);
    if (copy == QLatin1String(":memory:"))
        return;
    for (const QString &f : {copy, copy + QStringLiteral("-journal"), copy + QStringLiteral("-wal"), copy + QStringLiteral("-shm")})
        QFile::remove(f);
    dropSecondNamesOfDatabase(databasePath);
}

RestoreSummary runRestore(db::Database &db, const QString &folder, const QStringList &scripts, RestoreMode mode,
                          core::Progress *progress, const std::function<void(const ScriptOutcome &)> &afterScript)
{
    RestoreSummary s;
    QString dir = folder;
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    if (!QFileInfo(dir).isDir()) {
        s.folderMissing = true;
        return s;
    }
    // The scripts run on a copy of the database; the live one is replaced by the copy in one
    // step at the end, so that a restore broken off anywhere leaves it as it was.
    const QString copyPath = restoreCopyPath(db.path());
    removeRestoreCopy(db.path());
    struct CopyFile {
        QString databasePath;
        db::Database db;
        ~CopyFile()
        {
            db.close();
            removeRestoreCopy(databasePath);
        }
    } copy{db.path(), {}};
    qint64 copiedVersion = 0;
    try {
        // Read before the copy: a write of another program after it shows at the replacement.
        copiedVersion = db.scalar(QStringLiteral("PRAGMA data_version")).toLongLong();
        // The copy is thrown away when anything breaks: no journal file, no waiting for the disk.
        // Its bytes are copied by the system where the database's file holds it whole.
        if (db.wholeInItsFile()) {
            db::copyDatabaseFile(db, copyPath);
            copy.db.open(copyPath);
        } else {
            copy.db.open(copyPath);
            db::copyDatabase(db, copy.db);
        }
        copy.db.execScript(QStringLiteral("PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF"));
    } catch (const db::Error &e) {
        core::logCaught(lcShell, QStringLiteral("runRestore"), e);
        s.replaceError = QStringLiteral("ทำสำเนาฐานข้อมูลไว้ที่ %1 เพื่อ Restore ไม่ได้: %2").arg(copyPath, e.message());
        return s;
    }

    if (progress)
        progress->begin(QString(), int(scripts.size()));
    int i = 0;
    for (const QString &name : scripts) {
        if (progress) {
            progress->setCaption(name);
            progress->setValue(i);
        }
        ++i;
        QFile f(dir + name);
        if (!plainFileName(name) || !f.open(QIODevice::ReadOnly)) {
            s.unreadable << name;
            continue;
        }
        const QByteArray sql = f.readAll();
        f.close();
        // A script may not reach past the copy (ATTACH, VACUUM INTO) nor write its schema table.
        const db::ScriptRestrictions restricted(copy.db);
        s.outcomes << runRestoreScript(copy.db, name, sql, mode);
        if (afterScript)
            afterScript(s.outcomes.last());
    }
    if (progress)
        progress->setValue(int(scripts.size()));
    if (s.ran() > 0) {
        if (progress)
            progress->begin(replaceCaption(), 100);
        // The copy replaces the live database only when it passes every check; the live one is
        // kept as a dated copy first.
        const QString copyFile = copyPath == QLatin1String(":memory:") ? QString() : copyPath;
        const ReplaceResult replaced = replaceByRestoredFile(
            db, copy.db, copyFile, copiedVersion, QDateTime::currentDateTime(), [progress](int done, int total) {
                if (progress && total > 0)
                    progress->setValue(int(qint64(done) * 100 / total));
            });
        s.replaceError = replaced.error;
        s.keptCopy = replaced.keptCopy;
    }
    if (progress)
        progress->end();
    return s;
}

QString replaceCaption()
{
    return QStringLiteral("กำลังแทนที่ฐานข้อมูลเดิม");
}

void deleteWorkFolder(const QString &folder)
{
    QDir d(folder);
    if (!d.exists())
        return;
    for (const QString &f : d.entryList(QDir::Files | QDir::Hidden | QDir::System))
        d.remove(f);
    QDir().rmdir(folder);
}

QString restoreBlockedByClassWindowMessage()
{
    return QStringLiteral("กรุณาปิดหน้าต่างชั้นเรียนก่อน Restore database");
}

} // namespace shell
