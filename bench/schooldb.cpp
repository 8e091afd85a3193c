// How long the database check takes on a school database holding 20 cohorts of each of the three
// levels (1,200 cohort tables): the start-up check of the global tables plus the check of every
// cohort, the index check and the structure upgrade (which copies every row).
#include "shell/TableEngine.h"
#include "shell/Level.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

using namespace shell;

namespace {

double ms(QElapsedTimer &t) { return t.nsecsElapsed() / 1e6; }

} // namespace

int main()
{
    QTemporaryDir dir;
    db::Database d(dir.filePath(QStringLiteral("F0000.db")));
    const int firstYear = 2561, cohorts = 20, students = 40;

    QElapsedTimer t;
    t.start();
    ensureGlobalTables(d);
    for (int y = firstYear; y < firstYear + cohorts; ++y)
        for (const Level *l : Level::all())
            ensureCohortTables(d, *l, y);
    std::printf("create 6 global + %d cohort tables:     %8.1f ms\n", cohorts * 3 * 20, ms(t));

    {
        db::Transaction tx(d);
        for (int y = firstYear; y < firstYear + cohorts; ++y)
            for (const Level *l : Level::all()) {
                db::Statement ins = d.prepare(QStringLiteral("INSERT INTO ") + db::quoteIdent(l->tableName(y, QStringLiteral("Student")))
                                              + QStringLiteral(" (SCLINK, FNAME, LNAME) VALUES (?, 'ชื่อ', 'สกุล')"));
                for (int s = 1; s <= students; ++s) {
                    ins.bind(1, QStringLiteral("%1").arg(s, 5, 10, QLatin1Char('0')));
                    ins.exec();
                }
            }
        tx.commit();
    }

    const int rounds = 5;
    double best = 1e9;
    for (int r = 0; r < rounds; ++r) {
        t.restart();
        TestDataBase(d, CheckHeader, QStringLiteral("0"), QStringLiteral("std"), QStringLiteral("2567"));
        for (const CohortRef &c : findCohorts(d))
            TestDataBase(d, CheckHeader, QStringLiteral("0"), c.level->infix(), yearText(c.year));
        best = std::min(best, ms(t));
    }
    std::printf("TestDataBase, global + %d cohorts (best of %d): %8.1f ms  (limit 500 ms)\n", cohorts * 3, rounds, best);

    t.restart();
    checkIndexes(d);
    std::printf("index check, all cohorts:                 %8.1f ms\n", ms(t));

    t.restart();
    upgradeStructure(d);
    std::printf("structure upgrade, all cohorts (%d students each): %8.1f ms\n", students, ms(t));
    return best < 500 ? 0 : 1;
}
