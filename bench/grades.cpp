// Recomputing the grades of a whole class: 500 students of level C, six terms of fifteen subjects
// each and nine learning areas per student (45,000 subject rows), in a school's database file as
// the program opens it (its connection's settings: a rollback journal and a synced commit), not
// in memory. Goal: under 50 ms for the class.
//
// First where the time goes: each statement of the run timed alone inside the run's one
// transaction, the commit, how SQLite reads each statement (EXPLAIN QUERY PLAN: which tables it
// scans and which indexes it uses) and whether a statement is prepared once; then the program's
// recompute of the class and of one student, timed by the benchmark library.
//
//   bench_grades [benchmark options]

#include "curriculum/Cohort.h"
#include "curriculum/GradePoints.h"
#include "db/Database.h"
#include "school/Level.h"
#include "school/TableEngine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace curriculum;

namespace {

struct ClassFile {
    QTemporaryDir dir;
    std::unique_ptr<db::Database> db;
    Cohort c{school::Level::C(), QStringLiteral("2569")};
};

ClassFile &classFile()
{
    static ClassFile *f = [] {
        auto *f = new ClassFile;
        f->db = std::make_unique<db::Database>(f->dir.filePath(QStringLiteral("F0000.db")));
        db::Database &db = *f->db;
        const Cohort &c = f->c;
        school::ensureStartupTables(db);
        school::ensureCohortTables(db, c.shellLevel(), c.year.toInt());
        QRandomGenerator rng(7);
        const char *grades[] = {"0", "1", "1.5", "2", "2.5", "3", "3.5", "4", "ร", "มส"};
        const char *areas[] = {"ท", "ค", "ว", "ส", "พ", "ศ", "ง", "อ", "I"};
        db::Transaction tx(db);
        db::Statement student =
            db.prepare(QStringLiteral("INSERT INTO %1 (SCLINK, Status, PLLINK, LICENSE, Year01, Year02, Year03) "
                                      "VALUES (?, 'นักเรียน', '0001', ?, '2569', '2570', '2571')")
                           .arg(c.quoted(QStringLiteral("Student"))));
        db::Statement area = db.prepare(QStringLiteral("INSERT INTO %1 (Status, SCLINK, EDCODE) VALUES ('AV', ?, ?)")
                                            .arg(c.quoted(QStringLiteral("Edu_AB"))));
        for (int s = 1; s <= 500; ++s) {
            const QString key = QStringLiteral("%1").arg(s, 5, 10, QLatin1Char('0'));
            student.reset();
            student.bindAll({key, key});
            student.exec();
            for (const char *a : areas) {
                area.reset();
                area.bindAll({key, QString::fromUtf8(a)});
                area.exec();
            }
            for (int g = 1; g <= 3; ++g)
                for (int term = 1; term <= 2; ++term) {
                    db::Statement subject = db.prepare(
                        QStringLiteral("INSERT INTO %1 (SCLINK, EDCODE, GP, EDUNIT, Status) VALUES (?, ?, ?, ?, ?)")
                            .arg(c.quoted(c.subjectSuffix(g, term, false))));
                    for (int k = 0; k < 15; ++k) {
                        subject.reset();
                        subject.bindAll({key, QString::fromUtf8(areas[k % 9]) + QString::number(30000 + k),
                                         QString::fromUtf8(grades[rng.bounded(10)]), 0.5 * (1 + rng.bounded(3)),
                                         k % 4 ? QStringLiteral("A") : QStringLiteral("B")});
                        subject.exec();
                    }
                }
        }
        tx.commit();
        return f;
    }();
    return *f;
}

// Each statement of the recompute of the class alone (inside one transaction, as the run does),
// then the commit; and how SQLite reads each.
void whereTheTimeGoes()
{
    ClassFile &f = classFile();
    db::Database &db = *f.db;
    recomputeResultsWith(db, f.c, kAllStudents, {}); // the file's pages read once, as in a working session
    const QStringList statements =
        recomputeScript(f.c, kAllStudents, {}).split(QStringLiteral(" ;\n"), Qt::SkipEmptyParts);
    std::printf("journal mode %s, synchronous %s, page size %s, %d statements each prepared once a run\n",
                qPrintable(db.scalar(QStringLiteral("PRAGMA journal_mode")).toString()),
                qPrintable(db.scalar(QStringLiteral("PRAGMA synchronous")).toString()),
                qPrintable(db.scalar(QStringLiteral("PRAGMA page_size")).toString()), int(statements.size()));
    const auto runOnce = [&] {
        QElapsedTimer all;
        all.start();
        recomputeResultsWith(db, f.c, kAllStudents, {});
        return double(all.nsecsElapsed()) / 1e6;
    };
    for (const char *setting :
         {"", "PRAGMA temp_store = MEMORY", "PRAGMA cache_size = -16000", "PRAGMA temp_store = DEFAULT"}) {
        if (*setting)
            db.execScript(QString::fromLatin1(setting));
        double best = 1e300;
        for (int i = 0; i < 5; ++i)
            best = std::min(best, runOnce());
        std::printf("with %s: class %.1f ms (best of 5)\n", *setting ? setting : "the program's settings", best);
    }
    db.execScript(QStringLiteral("PRAGMA cache_size = -2000"));
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer all;
        all.start();
        db.exec(QStringLiteral("BEGIN"));
        QStringList parts;
        for (const QString &s : statements) {
            QElapsedTimer t;
            t.start();
            db.execScript(s);
            parts << QString::number(double(t.nsecsElapsed()) / 1e6, 'f', 1);
        }
        QElapsedTimer t;
        t.start();
        db.exec(QStringLiteral("COMMIT"));
        const double commit = double(t.nsecsElapsed()) / 1e6;
        std::printf("round %d: statements %s ms; commit %.1f ms; whole %.1f ms\n", round + 1,
                    qPrintable(parts.join(QStringLiteral(" | "))), commit, double(all.nsecsElapsed()) / 1e6);
    }
    db.exec(QStringLiteral("BEGIN"));
    for (int i = 0; i < statements.size(); ++i) {
        const QString s = statements[i].trimmed();
        if (!s.startsWith(QLatin1String("DROP")) && !s.startsWith(QLatin1String("CREATE INDEX"))) {
            QStringList plan;
            for (const QVariantList &r : db.rows(QStringLiteral("EXPLAIN QUERY PLAN ") + s))
                plan << r.value(3).toString();
            std::printf("statement %d reads: %s\n", i + 1, qPrintable(plan.join(QStringLiteral("; "))));
        }
        db.execScript(s); // the next statements read what this one made
    }
    db.exec(QStringLiteral("ROLLBACK"));
}

void RecomputeClass(benchmark::State &state)
{
    ClassFile &f = classFile();
    for (auto _ : state) {
        const GpaOutcome out = recomputeResultsWith(*f.db, f.c, kAllStudents, {});
        if (!out.ok)
            state.SkipWithError(out.error.toUtf8().constData());
    }
}
BENCHMARK(RecomputeClass)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void RecomputeOneStudent(benchmark::State &state)
{
    ClassFile &f = classFile();
    for (auto _ : state)
        recomputeResultsWith(*f.db, f.c, QStringLiteral("00250"), {});
}
BENCHMARK(RecomputeOneStudent)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    whereTheTimeGoes();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
