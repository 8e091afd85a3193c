// Recomputing the grades of a whole class: 500 students, six terms of fifteen subjects each and
// nine learning areas per student (45,000 subject rows). Target: under 100 ms.

#include "curriculum/CohortFixture.cpp" // the same cohort tables the tests use
#include "curriculum/GradePoints.h"
#include <QRandomGenerator>
#include <benchmark/benchmark.h>

using namespace curriculum;

namespace {

curriculumtest::CohortDb &cohort()
{
    static curriculumtest::CohortDb *t = [] {
        auto *c = new curriculumtest::CohortDb(QStringLiteral("3"));
        QRandomGenerator rng(7);
        const char *grades[] = {"0", "1", "1.5", "2", "2.5", "3", "3.5", "4", "ร", "มส"};
        const char *areas[] = {"ท", "ค", "ว", "ส", "พ", "ศ", "ง", "อ", "I"};
        db::Transaction tx(c->db);
        for (int s = 1; s <= 500; ++s) {
            const QString key = QStringLiteral("%1").arg(s, 5, 10, QLatin1Char('0'));
            c->addStudent(key);
            for (const char *a : areas)
                c->addArea(key, QString::fromUtf8(a));
            for (int g = 1; g <= 3; ++g)
                for (int term = 1; term <= 2; ++term)
                    for (int k = 0; k < 15; ++k)
                        c->addSubject(c->c.subjectSuffix(g, term, false), key,
                                      QString::fromUtf8(areas[k % 9]) + QString::number(30000 + k),
                                      QString::fromUtf8(grades[rng.bounded(10)]), 0.5 * (1 + rng.bounded(3)),
                                      k % 4 ? QStringLiteral("A") : QStringLiteral("B"));
        }
        tx.commit();
        return c;
    }();
    return *t;
}

void RecomputeClass(benchmark::State &state)
{
    auto &t = cohort();
    for (auto _ : state) {
        const GpaOutcome out = recomputeResultsWith(t.db, t.c, kAllStudents, {});
        if (!out.ok)
            state.SkipWithError(out.error.toUtf8().constData());
    }
}
BENCHMARK(RecomputeClass)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void RecomputeOneStudent(benchmark::State &state)
{
    auto &t = cohort();
    for (auto _ : state)
        recomputeResultsWith(t.db, t.c, QStringLiteral("00250"), {});
}
BENCHMARK(RecomputeOneStudent)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
