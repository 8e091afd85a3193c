// Recomputing the grades of a whole class: 500 students of level C, six terms of fifteen subjects
// each and nine learning areas per student (45,000 subject rows), in a school's database file as
// the program opens it (its connection's settings: a rollback journal and a synced commit), not
// in memory. Goal: under 40 ms for the class.
//
// The program's recompute (recomputeResultsWith, what the registrar waits for after "คำนวณใหม่
// ทั้งหมด") beside its floor in the same process: one transaction that reads every subject row
// of the six tables once (the columns the computation needs) and writes the results, each of
// the 4,500 learning-area rows and 500 student rows by its rowid (the values of the program's
// first recompute), then commits. Three cases, each with its floor:
// - the class over results as stored (a recompute after nothing or little changed). SQLite
//   leaves a page alone when a row is written again with the bytes it holds, so the floor's
//   writes cost their statements but no page and no sync; the program leaves such rows alone;
// - the class after every result was cleared (untimed, before the floor and before the
//   program): both write every row and sync the journal;
// - one student after his results were cleared (an edit of his grades): his rows read from the
//   six tables, his nine area rows and his student row written.
// Floor and program alternate, round by round, so that a busy machine weighs on both; the
// figures are medians.
//
//   bench_grades [rounds=31] [stored|changed|one: that line only]
// The last lines are "class ...: ... ratio N.NN" and "one student: ... ratio N.NN" (program ÷
// floor). After each case, "results ...: <digest>" sums up every result the program left in the
// file (each value's storage class and its bits or bytes), so that two builds can be seen to
// store the same results.

#include "curriculum/Cohort.h"
#include "curriculum/GradePoints.h"
#include "db/Database.h"
#include "school/Level.h"
#include "school/TableEngine.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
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

// The results the program stored after its first recompute: the values the floor writes.
struct StoredResults {
    struct Row {
        QString key;
        QVariantList values; // the columns, then the rowid
    };
    QString table;
    QStringList columns;
    QList<Row> rows;
};

StoredResults storedResults(ClassFile &f, const QString &table, const QStringList &columns)
{
    StoredResults r{table, columns, {}};
    db::Statement rows = f.db->prepare(QStringLiteral("SELECT SCLINK, %1, rowid FROM %2")
                                           .arg(columns.join(QStringLiteral(", ")), f.c.quoted(table)));
    while (rows.step()) {
        StoredResults::Row row{rows.textAt(0), {}};
        for (int i = 1; i <= columns.size() + 1; ++i)
            row.values << rows.value(i);
        r.rows << row;
    }
    return r;
}

const QList<StoredResults> &results(ClassFile &f)
{
    static const QList<StoredResults> r = {
        storedResults(f, QStringLiteral("Edu_AB"),
                      {QStringLiteral("GP"), QStringLiteral("EDUNIT"), QStringLiteral("SYT1"), QStringLiteral("SYT2")}),
        storedResults(f, QStringLiteral("Student"),
                      {QStringLiteral("LeTGP"), QStringLiteral("LETUNIT"), QStringLiteral("LEAUNIT"),
                       QStringLiteral("LEBUNIT"), QStringLiteral("LEAPASS"), QStringLiteral("LEBPASS"),
                       QStringLiteral("LETGP80"), QStringLiteral("LEGP")})};
    return r;
}

// The floor: every subject row read once (of one student when `one` is given), the results
// (the values of the program's first recompute) written row by row by their rowid, in one
// transaction.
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
    for (const StoredResults &r : results(f)) {
        db::Statement write = db.prepare(QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?")
                                             .arg(c.quoted(r.table), r.columns.join(QStringLiteral(" = ?, "))));
        for (const StoredResults::Row &row : r.rows)
            if (one.isEmpty() || row.key == one) {
                write.bindAll(row.values);
                write.exec();
            }
    }
    tx.commit();
    if (seen == 0)
        std::printf("the floor read nothing\n");
}

// Every result of the class (of one student when `one` is given) cleared, so that the next
// recompute or floor writes each of them.
void clearResults(ClassFile &f, const QString &one = {})
{
    db::Database &db = *f.db;
    const QString where = one.isEmpty() ? QString() : QStringLiteral(" WHERE SCLINK = ?");
    const QVariantList key = one.isEmpty() ? QVariantList() : QVariantList{one};
    db::Transaction tx(db);
    for (const StoredResults &r : results(f))
        db.exec(QStringLiteral("UPDATE %1 SET %2 = NULL%3")
                    .arg(f.c.quoted(r.table), r.columns.join(QStringLiteral(" = NULL, ")), where),
                key);
    tx.commit();
}

// A digest of every result column of the area and student rows, in rowid order: each value's
// storage class and its value (an integer's or a real's bits, a text's or a blob's bytes).
QByteArray resultsDigest(ClassFile &f)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const StoredResults &r : results(f)) {
        db::Statement rows = f.db->prepare(QStringLiteral("SELECT rowid, %1 FROM %2 ORDER BY rowid")
                                               .arg(r.columns.join(QStringLiteral(", ")), f.c.quoted(r.table)));
        while (rows.step())
            for (int i = 0; i < rows.columnCount(); ++i) {
                const db::Statement::Cell cell = rows.cellAt(i);
                QByteArray value(1, char(cell.kind));
                if (cell.kind == db::Statement::Kind::Integer)
                    value.append(reinterpret_cast<const char *>(&cell.integer), sizeof cell.integer);
                else if (cell.kind == db::Statement::Kind::Real)
                    value.append(reinterpret_cast<const char *>(&cell.real), sizeof cell.real);
                else
                    value.append(QByteArray::number(cell.bytes.size()) + ':' + cell.bytes.toByteArray());
                hash.addData(value);
            }
    }
    return hash.result().toHex().left(16);
}

// `before` runs untimed ahead of each round of the floor and of the program.
void compare(ClassFile &f, int rounds, const char *what, const QString &who, const std::function<void()> &before)
{
    std::vector<double> program, floor, programCpu, floorCpu;
    for (int i = 0; i < rounds; ++i) {
        before();
        floor.push_back(msOf([&] { floorRun(f, who == kAllStudents ? QString() : who); }, &floorCpu));
        before();
        program.push_back(msOf(
            [&] {
                const GpaOutcome out = recomputeResultsWith(*f.db, f.c, who, {});
                if (!out.ok)
                    std::printf("recompute failed: %s\n", qPrintable(out.error));
            },
            &programCpu));
    }
    const double p = median(program), fl = median(floor);
    std::printf("results after the program's last run: %s\n", resultsDigest(f).constData());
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
    results(f);
    std::printf("results of the first recompute: %s\n", resultsDigest(f).constData());
    floorRun(f);
    std::printf("journal mode %s, synchronous %s, page size %s\n",
                qPrintable(f.db->scalar(QStringLiteral("PRAGMA journal_mode")).toString()),
                qPrintable(f.db->scalar(QStringLiteral("PRAGMA synchronous")).toString()),
                qPrintable(f.db->scalar(QStringLiteral("PRAGMA page_size")).toString()));
    const QString one = QStringLiteral("00250");
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (only.isEmpty() || only == QLatin1String("stored"))
        compare(f, rounds, "class of 500, results as stored (goal < 40 ms)", kAllStudents, [] {});
    if (only.isEmpty() || only == QLatin1String("changed"))
        compare(f, rounds, "class of 500, every result changed", kAllStudents, [&] { clearResults(f); });
    if (only.isEmpty() || only == QLatin1String("one"))
        compare(f, rounds, "one student, his results changed", one, [&] { clearResults(f, one); });
    return 0;
}
