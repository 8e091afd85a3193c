// The registrar's wait at the start of the program: each run a fresh process of the real program
// (the zorv binary of this build), from its exec to the first paint of the year dialog, and from
// there, "เปิด" pressed at once, to the first paint of the main window. Data folders (ZORV_HOME)
// of a school with 1 and with 20 cohort years of all three levels (20 years: 1,207 tables), filled
// by bench/SchoolHistory.h. The program notes the moments itself when ZORV_STARTUP_PROBE names a
// file (src/app/StartupProbe.h). Beside it the floor: bench_startup_floor, a bare Qt Widgets
// program that shows a dialog of the same widgets and ends at its first paint, timed the same way.
// Runs alternate floor, 1 year and 20 years so that the machine's noise falls on each alike;
// medians of the runs. ZORV_OFFLINE=1 (no network), QT_QPA_PLATFORM=offscreen unless set.
//
//   bench_startup [runs=15] [--program PATH]... [--keep DIR]
//   --program PATH   another build's zorv (one with the probe) timed alternately beside this one
//   --keep DIR       the data folders are made as DIR/1 and DIR/20 and kept (for a profiler)
// Goal: the year dialog of 20 years within 1.5× the floor, and within 1.2× that of 1 year.

#include "SchoolHistory.h"
#include "core/Feedback.h"
#include "db/Database.h"
#include "school/AppContext.h"
#include "shell/PreferencesFile.h"
#include "shell/Startup.h"
#include "shell/YearChoice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

namespace {

// Answers the year dialog as its OK button does.
class Host : public shell::StartupHost {
public:
    explicit Host(school::AppContext &ctx) : m_ctx(ctx) {}
    QString chooseYear(const shell::YearDialogRequest &) override
    {
        return shell::confirmYear(m_ctx.database(), QStringLiteral("2567")).value_or(QString());
    }

private:
    school::AppContext &m_ctx;
};

// A data folder as a school's is after its first start: the school's database with `years`
// cohort years (30 students a level), a backup of today (no reminder), the start year written.
bool prepareFolder(const QString &folder, int years)
{
    qputenv("ZORV_HOME", folder.toLocal8Bit());
    school::AppContext ctx;
    Host host(ctx);
    core::FixedPrompter prompter(false);
    shell::StartupEnvironment env;
    env.computerName = QStringLiteral("school-pc");
    env.programFolder = QStringLiteral("/nonexistent/zorv/");
    env.programFile = env.programFolder + QStringLiteral("zorv");
    env.versionText = QStringLiteral("1.0.0.0");
    env.today = QDate::currentDate();
    if (shell::runStartup(ctx, host, prompter, env) != shell::StartupResult::Ready)
        return false;
    bench::generateHistory(ctx.database(), years, 30);
    shell::PreferencesFile(ctx.appPath()).writeLastBackup(QDate::currentDate());
    return true;
}

// A copy of the data folder `from` (its files) as `to`.
bool copyFolder(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    for (const QString &name : QDir(from).entryList(QDir::Files))
        if (!QFile::copy(from + QLatin1Char('/') + name, to + QLatin1Char('/') + name))
            return false;
    return true;
}

qint64 monotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// One fresh process of `program`: ms from its start to each moment it notes ("year-dialog",
// "main-window"); empty when it did not get there.
std::map<QByteArray, double> runOnce(const QString &program, const QString &home, const QString &probe)
{
    QFile::remove(probe);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZORV_HOME"), home);
    env.insert(QStringLiteral("ZORV_STARTUP_PROBE"), probe);
    env.insert(QStringLiteral("ZORV_OFFLINE"), QStringLiteral("1"));
    env.insert(QStringLiteral("ZORV_DESKTOP_DIR"), home + QStringLiteral("/no-desktop"));
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    const qint64 start = monotonicNs();
    p.start(program, {});
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
    }
    std::map<QByteArray, double> out;
    QFile f(probe);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray &line : f.readAll().split('\n')) {
        const qsizetype space = line.lastIndexOf(' ');
        if (space <= 0)
            continue;
        const QByteArray what = line.left(space).trimmed(); // "window CLASS " when it has no name
        if (what.startsWith("window ") && what != "window ui::PleaseWait")
            std::printf("  %s showed %s\n", qPrintable(program), what.constData());
        out[what] = double(line.mid(space + 1).toLongLong() - start) / 1e6;
    }
    return out;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Side {
    QString name;
    QString program;
    QString home;
    std::vector<double> dialog, main;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int runs = 15;
    QStringList others;
    QString keep;
    const QStringList args = app.arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--program") && i + 1 < args.size())
            others << args[++i];
        else if (args[i] == QLatin1String("--keep") && i + 1 < args.size())
            keep = args[++i];
        else
            runs = std::max(1, args[i].toInt());
    }
    if (!keep.isEmpty())
        QDir().mkpath(keep);
    QTemporaryDir scratch(keep.isEmpty() ? QDir::temp().filePath(QStringLiteral("bench_startup-XXXXXX"))
                                         : keep + QStringLiteral("/.scratch-XXXXXX"));
    const QString base = keep.isEmpty() ? scratch.path() : keep;
    const QString oneYear = base + QStringLiteral("/1"), twentyYears = base + QStringLiteral("/20");
    if (!QDir().mkpath(oneYear) || !QDir().mkpath(twentyYears) || !prepareFolder(oneYear, 1)
        || !prepareFolder(twentyYears, 20)) {
        std::printf("the data folders could not be made\n");
        return 1;
    }
    const QString probe = scratch.filePath(QStringLiteral("probe.txt"));
    std::vector<Side> sides = {{QStringLiteral("floor"), QStringLiteral(ZORV_STARTUP_FLOOR), oneYear, {}, {}}};
    QStringList programs = {QStringLiteral(ZORV_PROGRAM)};
    programs << others;
    for (qsizetype p = 0; p < programs.size(); ++p)
        for (const auto &[years, folder] : {std::pair{1, oneYear}, std::pair{20, twentyYears}}) {
            // Each program starts from data folders of its own, as each school's computer has one:
            // what one program keeps beside the school's file at its end is not undone by the other.
            const QString home = p == 0 ? folder : folder + QStringLiteral("-program%1").arg(p);
            if (p > 0 && !copyFolder(folder, home)) {
                std::printf("the data folders could not be copied\n");
                return 1;
            }
            sides.push_back({QStringLiteral("%1 year(s)%2")
                                 .arg(years, 2)
                                 .arg(p == 0 ? QString() : QStringLiteral(" ") + programs[p]),
                             programs[p],
                             home,
                             {},
                             {}});
        }
    // The files in the page cache, and what the program keeps at its end beside the school's file
    // there, as the next start finds them.
    for (const Side &s : sides)
        runOnce(s.program, s.home, probe);
    for (int r = 0; r < runs; ++r)
        for (size_t k = 0; k < sides.size(); ++k) {
            Side &s = sides[(k + size_t(r)) % sides.size()];
            const std::map<QByteArray, double> m = runOnce(s.program, s.home, probe);
            if (const auto it = m.find("year-dialog"); it != m.end())
                s.dialog.push_back(it->second);
            if (const auto it = m.find("main-window"); it != m.end())
                s.main.push_back(it->second);
        }
    const double floor = median(sides[0].dialog);
    std::printf("start-up, exec to first paint, medians of %d fresh processes each:\n", runs);
    std::printf("  floor (bare Qt Widgets, the same dialog): %.1f ms\n", floor);
    double oneYearDialog = 0;
    for (size_t k = 1; k < sides.size(); ++k) {
        const Side &s = sides[k];
        if (s.dialog.size() != size_t(runs))
            std::printf("  %s: %zu of %d runs reached the year dialog\n", qPrintable(s.name), s.dialog.size(), runs);
        const double d = median(s.dialog);
        if (k % 2 == 1)
            oneYearDialog = d;
        std::printf("  %s: year dialog %.1f ms (ratio to the floor %.2f%s), main window %.1f ms\n", qPrintable(s.name),
                    d, floor > 0 ? d / floor : 0.0,
                    k % 2 == 0 && oneYearDialog > 0
                        ? qPrintable(QStringLiteral(", to 1 year %1").arg(d / oneYearDialog, 0, 'f', 2))
                                              : "",
                    median(s.main));
    }
    return 0;
}
