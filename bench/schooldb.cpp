// The school database: how long creating it takes (the global tables and 20 cohorts of each of
// the three levels, 1,200 cohort tables, each check in one transaction) beside the `sqlite3` tool
// running the same definitions (the same CREATE statements and seeded rows, one transaction per
// check) on a new file in the same folder; then the start-up check of the finished database, the
// index check and the structure upgrade (which copies every row).
//
//   bench_schooldb [rounds=5]
// The last line is "ratio N.NN": creation time ÷ the tool's time (medians; lower is better).
#include "db/Database.h"
#include "school/Level.h"
#include "school/TableEngine.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace school;

namespace {

constexpr int FirstYear = 2561;
constexpr int Cohorts = 20;

double ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Processor seconds (user + system) of this process or of its finished children.
double cpuMs(int who)
{
    rusage u{};
    getrusage(who, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// Creates the school database as the program does; `afterCheck` is called after each check.
void createSchool(db::Database &d, const std::function<void()> &afterCheck = {})
{
    ensureGlobalTables(d);
    if (afterCheck)
        afterCheck();
    for (int y = FirstYear; y < FirstYear + Cohorts; ++y)
        for (const Level *l : Level::all()) {
            ensureCohortTables(d, *l, y);
            if (afterCheck)
                afterCheck();
        }
}

// The same definitions as a script for the sqlite3 tool: one transaction per check holding the
// CREATE statements of what the check made, in the order it made them, and the rows it seeded.
QByteArray toolScript(const QString &folder)
{
    db::Database d(folder + QStringLiteral("/script-source.db"));
    std::vector<qint64> lastRowid;
    createSchool(d, [&] { lastRowid.push_back(d.scalar(QStringLiteral("SELECT max(rowid) FROM sqlite_master")).toLongLong()); });
    QByteArray script;
    qint64 from = 0;
    for (const qint64 to : lastRowid) {
        script += "BEGIN;\n";
        const QList<QVariantList> made = d.rows(QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE rowid > ? AND rowid <= ?"
                                                               " AND sql IS NOT NULL AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid"),
                                                {from, to});
        for (const QVariantList &m : made) {
            script += m[2].toString().toUtf8() + ";\n";
            if (m[0].toString() != QLatin1String("table"))
                continue;
            const QString table = m[1].toString();
            const QStringList cols = d.columns(table);
            QStringList quoted;
            for (const QString &c : cols)
                quoted << QStringLiteral("quote(%1)").arg(db::quoteIdent(c));
            const QList<QVariantList> rows =
                d.rows(QStringLiteral("SELECT 'INSERT INTO %1 VALUES(' || %2 || ');' FROM %3")
                           .arg(db::quoteIdent(table).replace(QLatin1Char('\''), QLatin1String("''")),
                                quoted.join(QStringLiteral(" || ',' || ")), db::quoteIdent(table)));
            for (const QVariantList &r : rows)
                script += r[0].toString().toUtf8() + "\n";
        }
        script += "COMMIT;\n";
        from = to;
    }
    return script;
}

} // namespace

int main(int argc, char **argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("F0000.db"));
    const QString toolFile = dir.filePath(QStringLiteral("tool.db"));
    const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    const QByteArray script = toolScript(dir.path());
    QFile scriptFile(dir.filePath(QStringLiteral("create.sql")));
    if (!scriptFile.open(QIODevice::WriteOnly) || scriptFile.write(script) != script.size())
        return 2;
    scriptFile.close();

    // The program and the tool in turn, so that a busy machine weighs on both.
    std::vector<double> ours, oursCpu, tool, toolCpu;
    for (int r = 0; r < rounds; ++r) {
        QFile::remove(file);
        {
            db::Database d(file);
            QElapsedTimer t;
            const double c0 = cpuMs(RUSAGE_SELF);
            t.start();
            createSchool(d);
            ours.push_back(ms(t));
            oursCpu.push_back(cpuMs(RUSAGE_SELF) - c0);
        }
        if (sqlite3.isEmpty())
            continue;
        QFile::remove(toolFile);
        QProcess p;
        p.setStandardInputFile(scriptFile.fileName());
        QElapsedTimer t;
        const double c0 = cpuMs(RUSAGE_CHILDREN);
        t.start();
        p.start(sqlite3, {toolFile});
        p.waitForFinished(-1);
        if (p.exitCode() != 0) {
            std::printf("sqlite3 failed: %s\n", p.readAllStandardError().constData());
            return 2;
        }
        tool.push_back(ms(t));
        toolCpu.push_back(cpuMs(RUSAGE_CHILDREN) - c0);
    }
    std::printf("create 6 global + %d cohort tables (median of %d): %8.1f ms  cpu %8.1f ms\n", Cohorts * 3 * 20, rounds,
                median(ours), median(oursCpu));

    {
        db::Database d(file);
        db::Transaction tx(d);
        for (int y = FirstYear; y < FirstYear + Cohorts; ++y)
            for (const Level *l : Level::all()) {
                db::Statement ins = d.prepare(QStringLiteral("INSERT INTO ") + db::quoteIdent(l->tableName(y, QStringLiteral("Student")))
                                              + QStringLiteral(" (SCLINK, FNAME, LNAME) VALUES (?, 'ชื่อ', 'สกุล')"));
                for (int s = 1; s <= 40; ++s) {
                    ins.bind(1, QStringLiteral("%1").arg(s, 5, 10, QLatin1Char('0')));
                    ins.exec();
                }
            }
        tx.commit();
        std::vector<double> check;
        for (int r = 0; r < rounds; ++r) {
            QElapsedTimer t;
            t.start();
            checkTables(d, CheckHeader, QStringLiteral("0"), QStringLiteral("std"), QStringLiteral("2567"));
            for (const CohortRef &c : findCohorts(d))
                checkTables(d, CheckHeader, QStringLiteral("0"), c.level->infix(), yearText(c.year));
            check.push_back(ms(t));
        }
        std::printf("check of the finished database, global + %d cohorts (median): %8.1f ms  (limit 500 ms)\n", Cohorts * 3,
                    median(check));
        QElapsedTimer t;
        t.start();
        checkIndexes(d);
        std::printf("index check, all cohorts:                 %8.1f ms\n", ms(t));
        t.restart();
        upgradeStructure(d);
        std::printf("structure upgrade, all cohorts (40 students each): %8.1f ms\n", ms(t));
    }

    if (tool.empty()) {
        std::printf("the sqlite3 tool is not installed: no ratio\n");
        return 0;
    }
    std::printf("sqlite3 tool, the same definitions (median of %d):  %8.1f ms  cpu %8.1f ms\n", rounds, median(tool),
                median(toolCpu));
    std::printf("ratio %.2f\n", median(ours) / median(tool));
    return 0;
}
