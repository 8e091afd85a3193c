// The program's start-up (shell::runStartup: data folder, database, the first tables, the school
// record, the year, the check of the school-wide tables) on a school's database holding 1 and 20
// cohort years of all three levels (20 years: 1,207 tables), each start with a fresh connection
// as a new start of the program has. Beside the whole start, what the first statement of the
// connection costs (SQLite reading the schema of every table of the file) and the rest.
//
//   bench_startup [rounds=9]
// Goal: a start under 100 ms with 20 cohort years.

#include "shell/Startup.h"
#include "core/Feedback.h"
#include "db/Database.h"
#include "school/AppContext.h"
#include "school/Level.h"
#include "school/TableEngine.h"
#include "shell/YearChoice.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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

shell::StartupEnvironment environment()
{
    shell::StartupEnvironment env;
    env.computerName = QStringLiteral("school-pc");
    env.programFolder = QStringLiteral("/nonexistent/zorv/");
    env.programFile = env.programFolder + QStringLiteral("zorv");
    env.versionText = QStringLiteral("1.0.0.0");
    env.localeName = QStringLiteral("ไทย (ไทย)");
    env.today = QDate(2024, 6, 20);
    return env;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    for (const int years : {1, 20}) {
        QTemporaryDir home;
        qputenv("ZORV_HOME", home.path().toLocal8Bit());
        const QString file = home.filePath(QStringLiteral("F0000.db"));
        {
            // The school as a first start makes it, then its cohort years.
            school::AppContext ctx;
            Host host(ctx);
            core::FixedPrompter prompter(false);
            if (shell::runStartup(ctx, host, prompter, environment()) != shell::StartupResult::Ready) {
                std::printf("the first start failed\n");
                return 1;
            }
            for (int y = 2567 - years + 1; y <= 2567; ++y)
                for (const school::Level *l : school::Level::all())
                    school::ensureCohortTables(ctx.database(), *l, y);
        }
        std::vector<double> whole, firstStatement, rest;
        qlonglong tables = 0;
        for (int r = 0; r < rounds; ++r) {
            {
                // What a start's first statement costs: opening the file and reading its schema.
                QElapsedTimer t;
                t.start();
                db::Database d(file);
                tables =
                    d.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table'")).toLongLong();
                firstStatement.push_back(double(t.nsecsElapsed()) / 1e6);
            }
            school::AppContext ctx;
            Host host(ctx);
            core::FixedPrompter prompter(false);
            QElapsedTimer t;
            t.start();
            const shell::StartupResult result = shell::runStartup(ctx, host, prompter, environment());
            whole.push_back(double(t.nsecsElapsed()) / 1e6);
            rest.push_back(whole.back() - firstStatement.back());
            if (result != shell::StartupResult::Ready) {
                std::printf("start %d failed\n", r + 1);
                return 1;
            }
        }
        std::printf(
            "%2d cohort year(s), %lld tables: start %.1f ms (median of %d); opening and reading the schema %.1f ms; "
            "the rest %.1f ms\n",
            years, tables, median(whole), rounds, median(firstStatement), median(rest));
    }
    return 0;
}
