// Backup and restore of a generated school: 20 cohorts × 3 levels, about 3,000 students with
// their subject rows and 3,000 small photos. Prints the backup times next to
// `sqlite3 F0000.db .dump | gzip -6` on the same file, and the restore times next to
// `zcat | sqlite3` running the same scripts with the settings the restore uses (journal in
// memory, no syncing, one transaction per table). The last line is "ratio N.NN": backup ÷ the
// pipeline (medians).
//
//   ./build/bench/bench_backup [folder [rounds]]   (an empty folder argument: a temporary folder)
//
// A school's history: databases holding 1 and 20 cohort years, each year three levels of
// `students` students with full student rows, a photo and their subject rows, all tables made by
// the program's table check. Prints backup and restore time per MB at each size; the last line
// is "ratio N.NN": restore of the 20-year file ÷ `zcat | sqlite3` with the same settings.
//
//   ./build/bench/bench_backup --history [students=400 [rounds=3 [folder]]]
//
// For a profiler: the generated school's backup, or its restore (unpacking and running every
// script), alone, `rounds` times, with nothing else in the process worth sampling afterwards (a
// folder given again keeps the school made there the first time).
//
//   ./build/bench/bench_backup --only backup|restore [rounds=10 [folder]]

#include "shell/Backup.h"
#include "SchoolHistory.h"
#include "db/Database.h"
#include "db/Dataset.h"
#include "db/HugePages.h"
#include "school/Level.h"
#include "school/TableEngine.h"
#include "shell/Restore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

void generate(db::Database &d)
{
    QRandomGenerator rng(2567);
    db::Transaction tx(d);
    d.execScript("CREATE TABLE Std_Startup_set (Zone varchar(50), Key varchar(50), Value varchar(250),"
                 " STD_ID INTEGER PRIMARY KEY AUTOINCREMENT)");
    for (int i = 0; i < 300; ++i)
        d.exec("INSERT INTO Std_Startup_set (Zone, Key, Value) VALUES (?,?,?)",
               {QString("SetFrom_%1").arg(i % 3 + 1), QString("Key%1").arg(i), QString("ค่า %1").arg(i)});
    QStringList extra;
    for (int c = 0; c < 40; ++c)
        extra << QString("Col%1 varchar(100)").arg(c);
    const QStringList titles = {"เด็กชาย", "เด็กหญิง", "นาย", "นางสาว"};
    const QStringList firsts = {"สมชาย", "สมหญิง", "ปิยะ", "วรรณา", "ธนากร", "กมลชนก", "ณัฐพล", "ศิริพร"};
    const QStringList lasts = {"ใจดี", "รักเรียน", "ศรีสุข", "บุญมา", "ทองดี", "แสงทอง"};
    int student = 0;
    for (int year = 2561; year <= 2580; ++year) {
        for (int level = 1; level <= 3; ++level) {
            const QString p = QString("Y_%1_Std_%2_").arg(year).arg(level);
            d.execScript(QString("CREATE TABLE %1Student (SCLINK varchar(20), IDCODE varchar(40), LICENSE varchar(20),"
                                 " Sname varchar(50), Fname varchar(50), Lname varchar(50), GPA decimal(18,2), %2,"
                                 " STD_ID INTEGER PRIMARY KEY AUTOINCREMENT);"
                                 "CREATE TABLE %1Student_SubPicture (SCLINK varchar(20), Picture blob,"
                                 " STD_ID INTEGER PRIMARY KEY AUTOINCREMENT);"
                                 "CREATE TABLE %1Edu_1A (SCLINK varchar(20), SubjectCode varchar(20), SubjectName varchar(100),"
                                 " Credit decimal(18,2), Score decimal(18,2), Grade varchar(5), Remark text,"
                                 " STD_ID INTEGER PRIMARY KEY AUTOINCREMENT);"
                                 "CREATE INDEX %1Edu_1A_SCLINK ON %1Edu_1A(SCLINK);")
                             .arg(p, extra.join(", ")));
            db::Statement ins = d.prepare(QString("INSERT INTO %1Student (SCLINK, IDCODE, LICENSE, Sname, Fname, Lname, GPA,"
                                                  " Col0, Col1, Col7, Col20) VALUES (?,?,?,?,?,?,?,?,?,?,?)").arg(p));
            db::Statement pic = d.prepare(QString("INSERT INTO %1Student_SubPicture (SCLINK, Picture) VALUES (?,?)").arg(p));
            db::Statement sub = d.prepare(QString("INSERT INTO %1Edu_1A (SCLINK, SubjectCode, SubjectName, Credit, Score,"
                                                  " Grade, Remark) VALUES (?,?,?,?,?,?,?)").arg(p));
            for (int s = 0; s < 50; ++s) {
                const QString link = QString("%1").arg(++student, 5, 10, QChar('0'));
                ins.bindAll({link, QString::number(1100000000000LL + rng.bounded(899999999)), QString::number(year * 100 + s),
                             titles[s % 4], firsts[rng.bounded(firsts.size())], lasts[rng.bounded(lasts.size())],
                             rng.bounded(400) / 100.0, QString("บ้านเลขที่ %1").arg(s), QString(), QVariant(),
                             "กรุงเทพมหานคร"});
                ins.exec();
                QByteArray photo(3000 + int(rng.bounded(4000)), Qt::Uninitialized);
                rng.fillRange(reinterpret_cast<quint32 *>(photo.data()), photo.size() / 4);
                photo[0] = char(0xFF);
                photo[1] = char(0xD8);
                pic.bindAll({link, photo});
                pic.exec();
                for (int k = 0; k < 40; ++k) {
                    sub.bindAll({link, QString("ท%1101").arg(k), QString("ภาษาไทย %1").arg(k), 1.5,
                                 rng.bounded(10000) / 100.0, QString::number(rng.bounded(5)), QVariant()});
                    sub.exec();
                }
            }
        }
    }
    tx.commit();
}

// Processor seconds (user + system) of this process's threads or of its finished children.
double cpuSeconds(int who)
{
    rusage u{};
    getrusage(who, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

struct Timing {
    double wall = 0;
    double cpu = 0;
};

Timing runPipeline(const QString &dbFile, const QString &out)
{
    QElapsedTimer t;
    t.start();
    const double cpu0 = cpuSeconds(RUSAGE_CHILDREN);
    const int rc = QProcess::execute("sh", {"-c", QString("sqlite3 '%1' .dump | gzip -6 > '%2'").arg(dbFile, out)});
    if (rc != 0)
        return {-1, -1};
    return {t.elapsed() / 1000.0, cpuSeconds(RUSAGE_CHILDREN) - cpu0};
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

struct RestoreFigures {
    double ours = 0;  // median wall seconds
    double oursBest = 0;
    double tool = 0;  // median wall seconds of zcat | sqlite3
    double ratio = 0; // median of the rounds' ratios
    bool complete = false;
};

// Restore of the archive into d (unpacking and running its scripts on a copy that then replaces
// the database), beside `zcat | sqlite3` running the same scripts on a copy of the same file
// with the settings the restore gives its copy: journal in memory, no syncing, one transaction
// per table. Rounds alternate, so that a busy machine weighs on both.
RestoreFigures measureRestore(db::Database &d, const QString &file, const QString &archive, const QString &app, int rounds)
{
    const QString work = shell::restoreWorkFolder(app);
    shell::unpackArchive(archive, work);
    {
        QFile all(app + "all.sql");
        all.open(QIODevice::WriteOnly);
        all.write("PRAGMA journal_mode = MEMORY;\nPRAGMA synchronous = OFF;\n");
        for (const QString &name : shell::listWorkFolder(work)) {
            QFile f(work + name);
            f.open(QIODevice::ReadOnly);
            all.write("BEGIN;\n");
            all.write(f.readAll());
            all.write("\nCOMMIT;\n");
        }
    }
    QProcess::execute("sh", {"-c", QString("gzip -6 -f '%1all.sql'").arg(app)});
    QList<double> ratio, cpuRatio, ours, tools;
    RestoreFigures out;
    QElapsedTimer t;
    for (int i = 0; i < rounds; ++i) {
        QFile::remove(app + "tool.db");
        QFile::copy(file, app + "tool.db");
        t.restart();
        const double toolCpu0 = cpuSeconds(RUSAGE_CHILDREN);
        const int rc = QProcess::execute("sh", {"-c", QString("zcat '%1all.sql.gz' | sqlite3 '%1tool.db' > /dev/null").arg(app)});
        const Timing tool{t.elapsed() / 1000.0, cpuSeconds(RUSAGE_CHILDREN) - toolCpu0};
        QFile::remove(app + "tool.db");
        shell::deleteWorkFolder(work);
        t.restart();
        const double cpu0 = cpuSeconds(RUSAGE_SELF);
        shell::unpackArchive(archive, work);
        const double unpack = t.elapsed() / 1000.0;
        const shell::RestoreSummary s = shell::runRestore(d, work, shell::listWorkFolder(work), shell::RestoreMode::RollbackOnError);
        const Timing mine{t.elapsed() / 1000.0, cpuSeconds(RUSAGE_SELF) - cpu0};
        out.complete = s.complete();
        std::printf("round %d: zcat | sqlite3 %6.2f s (cpu %6.2f s%s)   restore %6.2f s (unpack %5.2f s, cpu %6.2f s; %d scripts, %d failed)\n",
                    i + 1, tool.wall, tool.cpu, rc == 0 ? "" : ", FAILED", mine.wall, unpack, mine.cpu, s.ran(), s.failed());
        std::fflush(stdout);
        ours << mine.wall;
        if (rc == 0 && tool.wall > 0) {
            tools << tool.wall;
            ratio << mine.wall / tool.wall;
            cpuRatio << mine.cpu / tool.cpu;
        }
    }
    shell::deleteWorkFolder(work);
    QFile::remove(app + "all.sql.gz");
    out.ours = median(ours);
    out.oursBest = *std::min_element(ours.begin(), ours.end());
    out.tool = median(tools);
    out.ratio = median(ratio);
    if (!ratio.isEmpty())
        std::printf("restore / zcat | sqlite3     : wall %.2f (median of %lld rounds, best %.2f, worst %.2f), cpu %.2f\n",
                    out.ratio, qlonglong(ratio.size()), *std::min_element(ratio.begin(), ratio.end()),
                    *std::max_element(ratio.begin(), ratio.end()), median(cpuRatio));
    return out;
}

// The history mode: see the top of the file.
int history(int students, int rounds, const QString &folder)
{
    QTemporaryDir tmp;
    const QString root = (folder.isEmpty() ? tmp.path() : folder) + "/";
    struct Size {
        int years;
        double mb = 0;
        double backup = 0;
        RestoreFigures restore;
    };
    QList<Size> sizes = {{1}, {20}};
    bool complete = true;
    for (Size &z : sizes) {
        const QString app = root + QString("years%1/").arg(z.years);
        QDir(app).removeRecursively();
        QDir().mkpath(app + "Backup");
        const QString file = app + "F0000.db";
        db::Database d(file);
        QElapsedTimer t;
        t.start();
        bench::generateHistory(d, z.years, students);
        z.mb = QFileInfo(file).size() / 1e6;
        std::printf("%d year(s): %s, %.1f MB, %lld tables, made in %.1f s\n", z.years, qPrintable(file), z.mb,
                    qlonglong(d.scalar("SELECT count(*) FROM sqlite_master WHERE type='table'").toLongLong()),
                    t.elapsed() / 1000.0);
        QList<double> backups;
        shell::BackupResult r;
        for (int i = 0; i < rounds; ++i) {
            QDir(app + "Backup").removeRecursively();
            QDir().mkpath(app + "Backup");
            t.restart();
            r = shell::writeBackup(d, app + "Backup", app, QDateTime::currentDateTime());
            backups << t.elapsed() / 1000.0;
        }
        z.backup = median(backups);
        std::printf("backup: median %.2f s, best %.2f s (%d rounds), archive %.1f MB\n", z.backup,
                    *std::min_element(backups.begin(), backups.end()), rounds, QFileInfo(r.archivePath).size() / 1e6);
        z.restore = measureRestore(d, file, r.archivePath, app, rounds);
        complete = complete && z.restore.complete;
        d.close();
        QDir(app).removeRecursively();
    }
    std::printf("\n%-8s %9s %14s %15s %15s %16s\n", "years", "MB", "backup s/MB", "restore s/MB", "(best s/MB)", "tool s/MB");
    for (const Size &z : sizes)
        std::printf("%-8d %9.1f %14.4f %15.4f %15.4f %16.4f\n", z.years, z.mb, z.backup / z.mb, z.restore.ours / z.mb,
                    z.restore.oursBest / z.mb, z.restore.tool / z.mb);
    const double growth = (sizes[1].restore.ours / sizes[1].mb) / (sizes[0].restore.ours / sizes[0].mb);
    std::printf("restore per MB, 20 years ÷ 1 year: %.2f\n", growth);
    std::printf("ratio %.2f\n", sizes[1].restore.ratio);
    return complete ? 0 : 1;
}

// The profiling mode: see the top of the file.
int only(const QByteArray &job, int rounds, const QString &folder)
{
    QTemporaryDir tmp;
    const QString app = (folder.isEmpty() ? tmp.path() : folder) + "/";
    QDir().mkpath(app + "Backup");
    const QString file = app + "F0000.db";
    const bool made = QFileInfo::exists(file); // a folder given again keeps its school
    db::Database d(file);
    if (!made)
        generate(d);
    shell::BackupResult r = shell::writeBackup(d, app + "Backup", app, QDateTime::currentDateTime());
    const QString work = shell::restoreWorkFolder(app);
    bool complete = true;
    QElapsedTimer t;
    for (int i = 0; i < rounds; ++i) {
        t.restart();
        const double cpu0 = cpuSeconds(RUSAGE_SELF);
        if (job == "backup") {
            QFile::remove(r.archivePath);
            r = shell::writeBackup(d, app + "Backup", app, QDateTime::currentDateTime());
        } else {
            shell::deleteWorkFolder(work);
            shell::unpackArchive(r.archivePath, work);
            const shell::RestoreSummary s =
                shell::runRestore(d, work, shell::listWorkFolder(work), shell::RestoreMode::RollbackOnError);
            complete = complete && s.complete();
            QFile::remove(s.keptCopy);
        }
        std::printf("%s %d: %.3f s, cpu %.3f s\n", job.constData(), i + 1, t.elapsed() / 1000.0, cpuSeconds(RUSAGE_SELF) - cpu0);
        std::fflush(stdout);
    }
    return complete ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    db::keepFreedMemory(); // as the program does at start
    db::adviseHugePagesForTheMainHeap();
    if (argc > 2 && QByteArray(argv[1]) == "--only")
        return only(argv[2], argc > 3 ? std::max(1, std::atoi(argv[3])) : 10, argc > 4 ? QString::fromLocal8Bit(argv[4]) : QString());
    if (argc > 1 && QByteArray(argv[1]) == "--history")
        return history(argc > 2 ? std::max(1, std::atoi(argv[2])) : 400, argc > 3 ? std::max(1, std::atoi(argv[3])) : 3,
                       argc > 4 ? QString::fromLocal8Bit(argv[4]) : QString());
    QTemporaryDir tmp;
    const QString app = (argc > 1 && argv[1][0] ? QString::fromLocal8Bit(argv[1]) : tmp.path()) + "/";
    QDir().mkpath(app + "Backup");
    const QString file = app + "F0000.db";
    QFile::remove(file);
    db::Database d(file);
    QElapsedTimer t;
    t.start();
    generate(d);
    std::printf("generated %s: %.1f MB in %.2f s\n", qPrintable(file), QFileInfo(file).size() / 1e6, t.elapsed() / 1000.0);
    {
        t.restart();
        qint64 bytes = 0;
        for (const QString &tb : shell::backupTables(d)) {
            QFile f(app + "x.sql");
            f.open(QIODevice::WriteOnly);
            shell::writeTableDump(d, tb, f);
            bytes += f.size();
        }
        QFile::remove(app + "x.sql");
        std::printf("dump into a file only        : %6.2f s, %.1f MB\n", t.elapsed() / 1000.0, bytes / 1e6);
    }

    // Several rounds, the pipeline and the backup in turn, so that a busy machine weighs on both.
    // The processor time (all threads or both processes) is printed too: on a busy machine it
    // says more than the wall-clock time.
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    QList<double> wallRatio, cpuRatio;
    shell::BackupResult r;
    for (int i = 0; i < rounds; ++i) {
        const Timing pipe = runPipeline(file, app + "dump.sql.gz");
        QDir(app + "Backup").removeRecursively();
        QDir().mkpath(app + "Backup");
        t.restart();
        const double cpu0 = cpuSeconds(RUSAGE_SELF);
        r = shell::writeBackup(d, app + "Backup", app, QDateTime::currentDateTime());
        const Timing backup{t.elapsed() / 1000.0, cpuSeconds(RUSAGE_SELF) - cpu0};
        std::printf("round %d: sqlite3 .dump | gzip -6 %5.2f s (cpu %5.2f s, %.1f MB)   backup %5.2f s (cpu %5.2f s, %.1f MB, %lld members)\n",
                    i + 1, pipe.wall, pipe.cpu, QFileInfo(app + "dump.sql.gz").size() / 1e6, backup.wall, backup.cpu,
                    QFileInfo(r.archivePath).size() / 1e6, qlonglong(r.members.size()));
        if (pipe.wall > 0) {
            wallRatio << backup.wall / pipe.wall;
            cpuRatio << backup.cpu / pipe.cpu;
        }
    }
    const RestoreFigures restored = measureRestore(d, file, r.archivePath, app, rounds);
    if (!wallRatio.isEmpty())
        std::printf("backup / pipeline            : wall %.2f (median of %lld rounds, best %.2f, worst %.2f), cpu %.2f\n",
                    median(wallRatio), qlonglong(wallRatio.size()), *std::min_element(wallRatio.begin(), wallRatio.end()),
                    *std::max_element(wallRatio.begin(), wallRatio.end()), median(cpuRatio));

    std::printf("ratio %.2f\n", median(wallRatio));
    return restored.complete ? 0 : 1;
}
