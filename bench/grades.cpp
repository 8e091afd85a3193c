// Recomputing the grades of a whole class: 500 students of level C, six terms of fifteen subjects
// each and nine learning areas per student (45,000 subject rows), in a school's database file as
// the program opens it (its connection's settings: a rollback journal and a synced commit), not
// in memory. Goal: under 40 ms for the class.
//
// The program's recompute (recomputeResultsWith, what the registrar waits for after "คำนวณใหม่
// ทั้งหมด") beside its floor in the same process: one transaction that reads every subject row
// of the six tables once (the columns the computation needs) and writes the results, each of
// the 4,500 learning-area rows and 500 student rows by its rowid, then commits. The same for one
// student (after an edit of his grades): his rows read from the six tables, his nine area rows
// and his student row written. The two alternate, round by round, so that a busy machine weighs
// on both; the figures are medians.
//
//   bench_grades [rounds=31]
// The last lines are "class: ... ratio N.NN" and "one student: ... ratio N.NN" (program ÷ floor).

#include "curriculum/Cohort.h"
#include "curriculum/GradePoints.h"
#include "db/Database.h"
#include "school/Level.h"
#include "school/TableEngine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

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

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

template<typename F> double msOf(F &&run, std::vector<double> *cpu = nullptr)
{
    QElapsedTimer t;
    const double c0 = threadCpuMs();
    t.start();
    run();
    if (cpu)
        cpu->push_back(threadCpuMs() - c0);
    return double(t.nsecsElapsed()) / 1e6;
}

// The floor: every subject row read once (of one student when `one` is given), the results
// written row by row in one transaction.
void floorRun(ClassFile &f, const QString &one = {})
{
    db::Database &db = *f.db;
    const Cohort &c = f.c;
    db::Transaction tx(db);
    const QString where = one.isEmpty() ? QString() : QStringLiteral(" WHERE SCLINK = ?");
    qint64 seen = 0;
    for (int g = 1; g <= 3; ++g)
        for (int term = 1; term <= 2; ++term) {
            db::Statement rows =
                db.prepare(QStringLiteral("SELECT SCLINK, DESCODE, EDCODE, Status, GP, EDUNIT FROM %1%2")
                               .arg(c.quoted(c.subjectSuffix(g, term, false)), where));
            if (!one.isEmpty())
                rows.bind(1, one);
            while (rows.step())
                seen += rows.bytesAt(0).size() + rows.bytesAt(2).size() + rows.bytesAt(3).size() +
                    rows.bytesAt(4).size() + qint64(rows.realAt(5));
        }
    db::Statement keys =
        db.prepare(QStringLiteral("SELECT rowid, 'a' FROM %1%2").arg(c.quoted(QStringLiteral("Edu_AB")), where));
    db::Statement area =
        db.prepare(QStringLiteral("UPDATE %1 SET GP = ?, EDUNIT = ?, SYT1 = ?, SYT2 = ? WHERE rowid = ?")
                       .arg(c.quoted(QStringLiteral("Edu_AB"))));
    if (!one.isEmpty())
        keys.bind(1, one);
    std::vector<qint64> rowids;
    while (keys.step())
        rowids.push_back(keys.integerAt(0));
    for (const qint64 r : rowids) {
        area.bindAll({QStringLiteral("3.25"), 6.5, 5.0, 1.5, r});
        area.exec();
        area.reset();
    }
    db::Statement students =
        db.prepare(QStringLiteral("SELECT rowid FROM %1%2").arg(c.quoted(QStringLiteral("Student")), where));
    db::Statement student =
        db.prepare(QStringLiteral("UPDATE %1 SET LeTGP = ?, LETUNIT = ?, LEAUNIT = ?, LEBUNIT = ?, LEAPASS = ?, "
                                  "LEBPASS = ?, LETGP80 = ?, LEGP = ? WHERE rowid = ?")
                       .arg(c.quoted(QStringLiteral("Student"))));
    if (!one.isEmpty())
        students.bind(1, one);
    rowids.clear();
    while (students.step())
        rowids.push_back(students.integerAt(0));
    for (const qint64 r : rowids) {
        student.bindAll({3.25, 58.5, 45.0, 13.5, 40.0, 12.0, 2.6, 2.6, r});
        student.exec();
        student.reset();
    }
    tx.commit();
    if (seen == 0)
        std::printf("the floor read nothing\n");
}

void compare(ClassFile &f, int rounds, const char *what, const QString &who)
{
    std::vector<double> program, floor, programCpu, floorCpu;
    for (int i = 0; i < rounds; ++i) {
        floor.push_back(msOf([&] { floorRun(f, who == kAllStudents ? QString() : who); }, &floorCpu));
        program.push_back(msOf(
            [&] {
                const GpaOutcome out = recomputeResultsWith(*f.db, f.c, who, {});
                if (!out.ok)
                    std::printf("recompute failed: %s\n", qPrintable(out.error));
            },
            &programCpu));
    }
    const double p = median(program), fl = median(floor);
    std::printf(
        "%s: program %.1f ms (processor %.1f ms), floor %.1f ms (processor %.1f ms), medians of %d, ratio %.2f\n", what,
        p, median(programCpu), fl, median(floorCpu), rounds, p / fl);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 31;
    ClassFile &f = classFile();
    // The file's pages read once, as in a working session.
    recomputeResultsWith(*f.db, f.c, kAllStudents, {});
    floorRun(f);
    std::printf("journal mode %s, synchronous %s, page size %s\n",
                qPrintable(f.db->scalar(QStringLiteral("PRAGMA journal_mode")).toString()),
                qPrintable(f.db->scalar(QStringLiteral("PRAGMA synchronous")).toString()),
                qPrintable(f.db->scalar(QStringLiteral("PRAGMA page_size")).toString()));
    compare(f, rounds, "class of 500 (goal < 40 ms)", kAllStudents);
    compare(f, rounds, "one student", QStringLiteral("00250"));
    return 0;
}
