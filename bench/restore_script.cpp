// Restore of one table's script with a quote left open near its start: the rest of the script
// then lies inside one unfinished text, and the restore must find the broken statement's end in
// time proportional to the script's size. Runs scripts of 1, 2 and 4 MB (times the first
// argument) in both restore modes and a sound script of the same size beside them; the last
// line is "ratio N.NN": the time of the largest broken script ÷ that of the one half its size
// (about 2 when the time grows linearly).
//
//   ./build/bench/bench_restore_script [megabytes=1 [rounds=5]]

#include "db/Database.h"
#include "shell/RestoreScript.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

const char *const kSchema = "CREATE TABLE \"Student\" (SCLINK varchar(20), Fname varchar(50), Lname varchar(50),"
                            " STD_ID INTEGER PRIMARY KEY AUTOINCREMENT)";

// A dump of about `bytes` bytes; with `broken`, its tenth row leaves a quote open.
QByteArray script(qint64 bytes, bool broken)
{
    QByteArray s = QByteArray("DROP TABLE IF EXISTS \"Student\";\n") + kSchema + ";\n";
    for (int i = 1; s.size() < bytes; ++i) {
        if (broken && i == 10)
            s += "INSERT INTO \"Student\" (\"SCLINK\") VALUES('open);\n";
        s += QStringLiteral("INSERT INTO \"Student\" (\"SCLINK\",\"Fname\",\"Lname\",\"STD_ID\") "
                            "VALUES('%1','สมหญิง%1','รักเรียน O''Brien',%1);\n")
                 .arg(i, 6, 10, QChar('0'))
                 .toUtf8();
    }
    return s;
}

// The best time of `rounds` restores of the script into a fresh database, in seconds.
double restoreSeconds(const QByteArray &sql, shell::RestoreMode mode, int rounds, bool &failedAsExpected, bool broken)
{
    double best = 1e9;
    for (int r = 0; r < rounds; ++r) {
        db::Database d(QStringLiteral(":memory:"));
        d.execScript(QString::fromUtf8(kSchema));
        QElapsedTimer t;
        t.start();
        const shell::ScriptOutcome o = shell::runRestoreScript(d, QStringLiteral("Student.sql"), sql, mode);
        best = std::min(best, t.nsecsElapsed() / 1e9);
        failedAsExpected = failedAsExpected && o.failed() == broken;
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    const double mb = argc > 1 ? std::max(0.1, std::atof(argv[1])) : 1.0;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    bool expected = true;
    std::vector<double> brokenTimes;
    std::printf("%-8s %16s %18s %12s\n", "MB", "broken, rollback", "broken, continue", "sound");
    for (int factor : {1, 2, 4}) {
        const qint64 bytes = qint64(mb * factor * 1024 * 1024);
        const QByteArray broken = script(bytes, true);
        const QByteArray sound = script(bytes, false);
        const double rollback = restoreSeconds(broken, shell::RestoreMode::RollbackOnError, rounds, expected, true);
        const double go = restoreSeconds(broken, shell::RestoreMode::ContinueOnError, rounds, expected, true);
        const double whole = restoreSeconds(sound, shell::RestoreMode::RollbackOnError, rounds, expected, false);
        std::printf("%-8.2f %14.4f s %16.4f s %10.4f s\n", broken.size() / 1048576.0, rollback, go, whole);
        brokenTimes.push_back(std::max(rollback, go));
    }
    if (!expected)
        std::printf("a broken script was not reported as failed, or a sound one was\n");
    std::printf("ratio %.2f\n", brokenTimes[2] / brokenTimes[1]);
    return expected ? 0 : 1;
}
