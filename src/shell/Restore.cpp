#include "shell/Restore.h"
#include "shell/Log.h"

#include "core/Feedback.h"
#include "db/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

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

UnpackResult unpackArchive(const QString &archive, const QString &folder,
                           const std::function<void(const QString &, int)> &memberProgress)
{
    UnpackResult r;
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &err);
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
    const zip_int64_t count = zip_get_num_entries(za, 0);
    QByteArray buf(1 << 16, Qt::Uninitialized);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (zip_stat_index(za, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
            continue;
        const QString name = QString::fromUtf8(st.name);
        if (name.endsWith(QLatin1Char('/')) && st.size == 0)
            continue; // a folder entry: nothing to write
        if (!plainFileName(name)) {
            r.refused << name;
            continue;
        }
        zip_file_t *zf = zip_fopen_index(za, zip_uint64_t(i), 0);
        QFile out(dir + name);
        if (!zf || !out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            r.error = QStringLiteral("แตกแฟ้ม %1 ไม่ได้: %2").arg(name, zf ? out.errorString() : QString::fromUtf8(zip_strerror(za)));
            if (zf)
                zip_fclose(zf);
            break;
        }
        const quint64 size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
        quint64 done = 0;
        if (memberProgress)
            memberProgress(name, 0);
        zip_int64_t n;
        bool written = true;
        while ((n = zip_fread(zf, buf.data(), zip_uint64_t(buf.size()))) > 0) {
            if (out.write(buf.constData(), n) != n) {
                written = false;
                break;
            }
            done += quint64(n);
            if (memberProgress)
                memberProgress(name, size ? int(done * 100 / size) : 0);
        }
        zip_fclose(zf);
        out.close();
        if (n < 0 || !written || out.error() != QFileDevice::NoError) {
            r.error = QStringLiteral("แตกแฟ้ม %1 ไม่ได้").arg(name);
            out.remove();
            break;
        }
        r.files << name;
    }
    zip_discard(za);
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

void sameYear(const QStringList &names, QList<bool> &checked, const QString &year, bool on)
{
    if (year.isEmpty())
        return;
    for (int i = 0; i < names.size() && i < checked.size(); ++i)
        if (names[i].contains(year))
            checked[i] = on;
}

void fromYear(const QStringList &names, QList<bool> &checked, const QString &year, bool on)
{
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
    if (complete())
        return QStringLiteral("Complete data restore\n") + counts;
    return QStringLiteral("Restore ไม่สมบูรณ์\n") + counts;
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
    try {
        copy.db.open(copyPath);
        // The copy is thrown away when anything breaks: no journal file, no waiting for the disk.
        copy.db.execScript(QStringLiteral("PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF"));
        db::copyDatabase(db, copy.db);
    } catch (const db::Error &e) {
        core::logCaught(lcShell, QStringLiteral("runRestore"), e);
        s.replaceError = e.message();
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
        s.outcomes << runRestoreScript(copy.db, name, sql, mode);
        if (afterScript)
            afterScript(s.outcomes.last());
    }
    if (progress)
        progress->setValue(int(scripts.size()));
    if (s.ran() > 0) {
        if (progress)
            progress->begin(replaceCaption(), 100);
        try {
            db::copyDatabase(copy.db, db, [progress](int done, int total) {
                if (progress && total > 0)
                    progress->setValue(int(qint64(done) * 100 / total));
            });
        } catch (const db::Error &e) {
            core::logCaught(lcShell, QStringLiteral("runRestore"), e);
            s.replaceError = e.message();
        }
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
