// The older program's folder import: 10 cohort years of level 1, each with 300 students and
// 8 subject rows a student, in one run as the import's window starts it, against plain prepared
// inserts of the same rows into the same tables, one transaction a year. Rounds of both in turn;
// prints each round, the medians of the wall and processor times and, last, "ratio N.NN" = import
// time ÷ plain time (medians of the wall time).
//
//   ./build/bench/bench_older_import [folder [rounds=7]]   (a folder keeps the files and the last
//                                     round's databases, import.db and plain.db, for comparing builds;
//                                     an empty folder argument: a temporary folder)
//
// The imports that add rows to a cohort, in a school's history: databases holding 1 and `years`
// cohort years (every level, made by the program's table routines), into which a new cohort year
// of `students` students takes the score import with its added subject rows, the particulars
// import of new students, the copy from the previous level and the picture import. Each import
// is timed beside the plain floor of its work: the rows it wrote inserted by multi-row INSERT
// statements into the same tables of another new cohort, one transaction. Prints time per row
// at both sizes; the last line is "ratio N.NN": all imports ÷ their floor at `years` years
// (medians).
//
//   ./build/bench/bench_older_import --history [years=20 [students=400 [rounds=5]]]
#include "SchoolCohort.h"
#include "SchoolHistory.h"
#include "core/Cp874.h"
#include "curriculum/Cohort.h"
#include "db/Database.h"
#include "exchange/ColumnMapping.h"
#include "exchange/classio/OlderImport.h"
#include "exchange/classio/ParticularsImport.h"
#include "exchange/classio/ScoreImport.h"
#include "exchange/classio/StudentLists.h"
#include "school/TableEngine.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>

namespace {

struct Field {
    const char *name;
    int length;
};

// A dBASE III table of character fields.
QByteArray dbf(const QList<Field> &fields, const QList<QStringList> &rows)
{
    int recordLength = 1;
    for (const Field &f : fields)
        recordLength += f.length;
    const int headerLength = 32 + 32 * int(fields.size()) + 1;
    QByteArray out(32, '\0');
    out[0] = 0x03;
    const auto put32 = [&](int at, quint32 v) { for (int i = 0; i < 4; ++i) out[at + i] = char((v >> (8 * i)) & 0xff); };
    const auto put16 = [&](int at, quint16 v) { out[at] = char(v & 0xff); out[at + 1] = char(v >> 8); };
    put32(4, quint32(rows.size()));
    put16(8, quint16(headerLength));
    put16(10, quint16(recordLength));
    for (const Field &f : fields) {
        QByteArray d(32, '\0');
        const QByteArray n(f.name);
        d.replace(0, n.size(), n);
        d[11] = 'C';
        d[16] = char(f.length);
        out += d;
    }
    out += '\x0d';
    for (const QStringList &r : rows) {
        out += ' ';
        for (int i = 0; i < fields.size(); ++i)
            out += core::encodeCp874(r.value(i)).leftJustified(fields[i].length, ' ', true);
    }
    out += '\x1a';
    return out;
}

void write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

// The plain floor: rows (all columns but STD_ID) into a table by statements of up to 500 rows.
void plainInsert(db::Database &d, const QString &table, const QStringList &columns, const QList<QVariantList> &rows)
{
    const int perStatement = std::clamp(32766 / int(columns.size()), 1, 500);
    QStringList quoted;
    for (const QString &c : columns)
        quoted << db::quoteIdent(c);
    const QString tuple = QLatin1Char('(') + QStringList(columns.size(), QStringLiteral("?")).join(u',') + QLatin1Char(')');
    const auto statement = [&](int n) {
        return d.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                             .arg(db::quoteIdent(table), quoted.join(u','), QStringList(n, tuple).join(u',')));
    };
    db::Statement full;
    for (qsizetype at = 0; at < rows.size(); at += perStatement) {
        const int n = int(std::min<qsizetype>(perStatement, rows.size() - at));
        db::Statement part;
        db::Statement &st = n == perStatement ? full : part;
        if (!st.isPrepared())
            st = statement(n);
        st.reset();
        int p = 0;
        for (int r = 0; r < n; ++r)
            for (const QVariant &v : rows[at + r])
                st.bind(++p, v);
        st.exec();
    }
}

// One import at one size: its rounds' times and rows, and its floor's times.
struct Measured {
    QList<double> import, floor; // ms
    qint64 rows = 0;
    double perRow() const { return rows ? median(import) * 1000 / double(rows) : 0; }
    double floorPerRow() const { return rows ? median(floor) * 1000 / double(rows) : 0; }
};

struct Job {
    const char *name;
    QList<QPair<const school::Level *, int>> cohorts; // where it writes
    std::function<void()> run;
};

// Runs a job, then writes the rows it added again as the floor does into `floorYear`'s tables of
// the same levels; both are removed afterwards so that every round starts alike.
void measure(db::Database &d, const Job &job, int floorYear, Measured &m)
{
    struct Watched {
        QString table, floorTable;
        qint64 before = 0;
    };
    QList<Watched> watched;
    for (const auto &[level, year] : job.cohorts)
        for (const school::CohortTableDef &def : level->cohortTables())
            watched.append({level->tableName(year, def.suffix), level->tableName(floorYear, def.suffix), 0});
    for (Watched &w : watched)
        w.before = d.scalar(QStringLiteral("SELECT ifnull(max(STD_ID), 0) FROM %1").arg(db::quoteIdent(w.table))).toLongLong();
    QElapsedTimer t;
    t.start();
    job.run();
    m.import << double(t.nsecsElapsed()) / 1e6;

    struct Added {
        QString table;
        QStringList columns;
        QList<QVariantList> rows;
    };
    QList<Added> added;
    qint64 rows = 0;
    for (const Watched &w : std::as_const(watched)) {
        QStringList columns = d.columns(w.table);
        columns.removeIf([](const QString &c) { return c.compare(QLatin1String("STD_ID"), Qt::CaseInsensitive) == 0; });
        QStringList quoted;
        for (const QString &c : std::as_const(columns))
            quoted << db::quoteIdent(c);
        const QList<QVariantList> r = d.rows(QStringLiteral("SELECT %1 FROM %2 WHERE STD_ID > ? ORDER BY STD_ID")
                                                 .arg(quoted.join(u','), db::quoteIdent(w.table)),
                                             {w.before});
        if (!r.isEmpty())
            added.append({w.floorTable, columns, r});
        rows += r.size();
    }
    m.rows = rows;
    t.restart();
    {
        db::Transaction tx(d);
        for (const Added &a : std::as_const(added))
            plainInsert(d, a.table, a.columns, a.rows);
        tx.commit();
    }
    m.floor << double(t.nsecsElapsed()) / 1e6;

    db::Transaction tx(d);
    for (const Watched &w : std::as_const(watched)) {
        d.exec(QStringLiteral("DELETE FROM %1 WHERE STD_ID > ?").arg(db::quoteIdent(w.table)), {w.before});
        d.exec(QStringLiteral("DELETE FROM %1").arg(db::quoteIdent(w.floorTable)));
    }
    tx.commit();
}

// A history of `years` years with the new cohort the imports write into, and the jobs.
struct History {
    QString file;
    db::Database d;
    int years = 0;
    formats::StringGrid scores, particulars;
    QList<Job> jobs;
    QList<Measured> measured;
};

void prepare(History &h, const QString &folder, int years, int students, const QString &pictures)
{
    h.years = years;
    h.file = folder + QStringLiteral("/F%1.db").arg(years);
    QFile::remove(h.file);
    h.d.open(h.file);
    db::Database &d = h.d;
    QElapsedTimer made;
    made.start();
    bench::generateHistory(d, years, 40);
    const int w = 2561 + years; // the new cohort year
    const school::Level &a = school::Level::A(), &b = school::Level::B(), &c = school::Level::C();
    for (const auto &[level, year] : QList<QPair<const school::Level *, int>>{{&a, w}, {&b, w + 1}, {&c, w + 1}, {&a, w + 2}, {&b, w + 3}, {&c, w + 3}})
        school::ensureCohortTables(d, *level, year);
    const curriculum::Cohort first{school::Level::A(), QString::number(w)},
        upper{school::Level::C(), QString::number(w + 1)};
    // The new cohort's students and its subject templates (ป.1; ม.4 both terms).
    {
        db::Transaction tx(d);
        for (int s = 1; s <= students; ++s)
            d.exec(QStringLiteral("INSERT INTO %1 (SCLINK, LICENSE, Status, SNAME, FNAME, LNAME, PLLINK) VALUES (?, ?, ?, 'เด็กชาย', ?, 'ใจดี', '0001')")
                       .arg(first.quoted(QStringLiteral("Student"))),
                   {QStringLiteral("%1").arg(s, 5, 10, QLatin1Char('0')), QString::number(70000 + s), curriculum::kEnrolled,
                    QStringLiteral("ชื่อ%1").arg(s)});
        for (int k = 1; k <= 8; ++k) {
            d.exec(QStringLiteral("INSERT INTO %1 (PLLINK, Class, Status, EDCODE, DEST, EduSort, EDUNIT) VALUES ('0001', 'ป.1', 'A', ?, ?, ?, 1)")
                       .arg(first.quoted(QStringLiteral("Edu_00"))),
                   {QStringLiteral("ท1110%1").arg(k), QStringLiteral("วิชาที่ %1").arg(k), k});
            for (const char *term : {"1", "2"})
                d.exec(QStringLiteral("INSERT INTO %1 (PLLINK, Class, Term, Status, EDCODE, DEST, EduSort, EDUNIT) VALUES ('0001', 'ม.4', ?, 'A', ?, ?, ?, 1)")
                           .arg(upper.quoted(QStringLiteral("Edu_00"))),
                       {QLatin1String(term), QStringLiteral("ท3110%1").arg(k), QStringLiteral("วิชาที่ %1").arg(k), k});
        }
        tx.commit();
    }
    std::printf("%d year(s): %.1f MB, %lld tables, made in %.1f s\n", years, double(QFileInfo(h.file).size()) / 1e6,
                qlonglong(d.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table'")).toLongLong()),
                double(made.elapsed()) / 1000.0);

    // The score import: every student a grade in each of the 8 subjects, rows added.
    h.scores = formats::StringGrid(9, students + exchange::kFirstDataRow);
    h.scores.setCell(0, 0, exchange::kStudentNumberTarget);
    for (int k = 1; k <= 8; ++k) {
        h.scores.setCell(k, 0, QStringLiteral("ท1110%1").arg(k));
        h.scores.setCell(k, 1, QStringLiteral("ท1110%1 วิชาที่ %1").arg(k));
    }
    for (int s = 1; s <= students; ++s) {
        h.scores.setCell(0, s + 1, QString::number(70000 + s));
        for (int k = 1; k <= 8; ++k)
            h.scores.setCell(k, s + 1, QString::number((s + k) % 4 + 1));
    }
    // The particulars of as many new students.
    const QList<exchange::ParticularField> fields = exchange::particularFields(d, upper);
    const auto label = [&](const char *column) {
        for (const exchange::ParticularField &f : fields)
            if (f.column.compare(QLatin1String(column), Qt::CaseInsensitive) == 0)
                return f.label;
        return QString::fromLatin1(column);
    };
    const QList<const char *> particularColumns{"SNAME", "FNAME", "LNAME", "IDCODE"};
    h.particulars = formats::StringGrid(int(particularColumns.size()) + 1, students + exchange::kFirstDataRow);
    h.particulars.setCell(0, 0, exchange::kStudentNumberTarget);
    for (int k = 0; k < particularColumns.size(); ++k)
        h.particulars.setCell(k + 1, 0, label(particularColumns[k]));
    for (int s = 1; s <= students; ++s) {
        h.particulars.setCell(0, s + 1, QString::number(80000 + s));
        h.particulars.setCell(1, s + 1, QStringLiteral("นาย"));
        h.particulars.setCell(2, s + 1, QStringLiteral("ชื่อ%1").arg(s));
        h.particulars.setCell(3, s + 1, QStringLiteral("สกุล%1").arg(s));
        h.particulars.setCell(4, s + 1, QString::number(1100000000000LL + s));
    }

    h.jobs = {
        {"score import, rows added",
         {{&a, w}},
         [&h, first] {
             exchange::importScores(h.d, first, h.scores, {exchange::ScoreKind::Grade, 100, true});
         }},
        {"particulars, new students",
         {{&c, w + 1}},
         [&h, upper] { exchange::importParticulars(h.d, upper, h.particulars, {}); }},
        {"copy from previous level",
         {{&b, w + 1}},
         [&h, w] { exchange::copyFromPreviousLevel(h.d, school::Level::B(), QString::number(w + 1), w + 1, {}); }},
        {"picture import",
         {{&a, w}},
         [&h, w, folder, pictures] {
             QStringList log;
             const school::Level &level = school::Level::A();
             exchange::OlderImport(h.d, folder + u'/', QString())
                 .importPictures(pictures, level, level.tableName(w, QStringLiteral("Student")),
                                 level.tableName(w, QStringLiteral("Student_SubPicture")), log);
         }},
    };
    h.measured = QList<Measured>(h.jobs.size());
}

void report(const History &h)
{
    std::printf("%d year(s):\n", h.years);
    for (qsizetype j = 0; j < h.jobs.size(); ++j) {
        const Measured &m = h.measured[j];
        std::printf("  %-27s %6lld rows  import %8.1f ms (best %8.1f) %7.1f µs/row   floor %7.1f ms %5.1f µs/row\n", h.jobs[j].name,
                    qlonglong(m.rows), median(m.import), *std::min_element(m.import.begin(), m.import.end()), m.perRow(),
                    median(m.floor), m.floorPerRow());
    }
}

int history(int years, int students, int rounds)
{
    QTemporaryDir dir;
    const QString pictures = dir.filePath(QStringLiteral("PICTURE"));
    QDir().mkpath(pictures);
    for (int s = 1; s <= students; ++s) {
        QFile f(pictures + QStringLiteral("/%1P.JPG").arg(s, 5, 10, QLatin1Char('0')));
        f.open(QIODevice::WriteOnly);
        f.write(bench::studentPhoto(s));
    }
    History small, large;
    prepare(small, dir.path(), 1, students, pictures);
    prepare(large, dir.path(), years, students, pictures);
    // The sizes in turn, round after round, so that a warming cache or a busy moment weighs on both.
    for (int r = 0; r < rounds; ++r)
        for (History *h : {&small, &large})
            for (qsizetype j = 0; j < h->jobs.size(); ++j)
                measure(h->d, h->jobs[j], h->jobs[j].cohorts.first().second + 2, h->measured[j]);
    report(small);
    report(large);
    std::printf("\n%-27s %14s %14s %8s %14s\n", "µs a row (median)", "1 year", QByteArray::number(years).append(" years").constData(),
                "growth", "floor growth");
    double imports = 0, floors = 0;
    for (qsizetype j = 0; j < large.jobs.size(); ++j) {
        const Measured &s = small.measured[j], &l = large.measured[j];
        std::printf("%-27s %14.1f %14.1f %8.2f %14.2f\n", large.jobs[j].name, s.perRow(), l.perRow(), l.perRow() / s.perRow(),
                    l.floorPerRow() / s.floorPerRow());
        imports += median(l.import);
        floors += median(l.floor);
    }
    std::printf("ratio %.2f\n", imports / floors);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc > 1 && QByteArray(argv[1]) == "--history")
        return history(argc > 2 ? std::max(1, std::atoi(argv[2])) : 20, argc > 3 ? std::max(1, std::atoi(argv[3])) : 400,
                       argc > 4 ? std::max(1, std::atoi(argv[4])) : 5);
    const int years = 10, students = 300, subjects = 8;
    QTemporaryDir tmp;
    const QDir dir(argc > 1 && argv[1][0] ? QString::fromLocal8Bit(argv[1]) : tmp.path());
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    if (argc > 1 && argv[1][0]) {
        QDir(dir.filePath(QStringLiteral("E0000"))).removeRecursively();
        QDir().mkpath(dir.path());
    }
    const QString root = dir.filePath(QStringLiteral("E0000"));
    const QList<Field> studentFields{{"SCLINK", 5}, {"LICENSE", 10}, {"FNAME", 30}, {"LNAME", 30}, {"STATUS", 20}};
    const QList<Field> subjectFields{{"SCLINK", 5}, {"EDCODE", 10}, {"DEST", 40}, {"GP", 5}, {"SY1", 6}, {"SYT", 6}};
    QList<QStringList> studentRows, subjectRows;
    for (int s = 1; s <= students; ++s) {
        const QString key = QStringLiteral("%1").arg(s, 5, 10, QLatin1Char('0'));
        studentRows << QStringList{key, QString::number(1000 + s), QStringLiteral("ชื่อ%1").arg(s), QStringLiteral("สกุล"), QStringLiteral("นักเรียน")};
        for (int j = 1; j <= subjects; ++j)
            subjectRows << QStringList{key, QStringLiteral("ท1110%1").arg(j), QStringLiteral("วิชาที่ %1").arg(j), QStringLiteral("3"),
                                       QStringLiteral("70"), QStringLiteral("100")};
    }
    QList<exchange::OlderFolder> lines;
    for (int y = 0; y < years; ++y) {
        const QString folder = root + QStringLiteral("/%1").arg(2560 + y);
        write(folder + QStringLiteral("/Std_1/Student.dbf"), dbf(studentFields, studentRows));
        write(folder + QStringLiteral("/Std_1/Edu_1A.dbf"), dbf(subjectFields, subjectRows));
        lines << exchange::OlderFolder{folder, true};
    }

    // Rounds of the import and of the plain inserts in turn, each into a fresh database whose
    // cohort tables are made beforehand (untimed), so that both write into the same tables and a
    // busy moment of the machine weighs on both. The processor time is printed beside the wall
    // time: on a busy machine the wall time also holds the waits for the disk and other work.
    const auto cpuNow = [] {
        timespec ts{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
        return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
    };
    const auto fresh = [&](const char *name, bool everyGroup) {
        QFile::remove(dir.filePath(QLatin1String(name)));
        auto d = std::make_unique<db::Database>(dir.filePath(QLatin1String(name)));
        school::ensureStartupTables(*d);
        for (int y = 0; y < years; ++y)
            for (const char *g : {"_std_1_", "_std_2_", "_std_3_"})
                if (everyGroup || g[5] == '1')
                    school::checkTables(*d, QString(), QStringLiteral("0"), QLatin1String(g),
                                        QString::number(2560 + y));
        return d;
    };
    QList<double> importMs, plainMs, importCpu, plainCpu;
    QElapsedTimer t;
    for (int round = 0; round < rounds; ++round) {
        {
            const std::unique_ptr<db::Database> a = fresh("import.db", true);
            t.start();
            const double cpu0 = cpuNow();
            // One run over every year, as the import's window starts it.
            QStringList log;
            exchange::OlderImport(*a, dir.path() + u'/', QString()).run(root, lines, {false, true, false}, log);
            importMs << double(t.nsecsElapsed()) / 1e6;
            importCpu << cpuNow() - cpu0;
        }
        const std::unique_ptr<db::Database> b = fresh("plain.db", false);
        t.start();
        const double cpu0 = cpuNow();
        for (int y = 0; y < years; ++y) {
            db::Transaction tx(*b);
            db::Statement st = b->prepare(
                QStringLiteral(
                    "INSERT INTO Y_%1_Std_1_Student (SCLINK, LICENSE, FNAME, LNAME, Status) VALUES (?,?,?,?,?)")
                    .arg(2560 + y));
            for (const QStringList &r : std::as_const(studentRows)) {
                st.reset();
                st.bindAll({r[0], r[1], r[2], r[3], r[4]});
                st.exec();
            }
            db::Statement su = b->prepare(
                QStringLiteral(
                    "INSERT INTO Y_%1_Std_1_Edu_1A (SCLINK, EDCODE, DEST, GP, SY1, SYT) VALUES (?,?,?,?,?,?)")
                    .arg(2560 + y));
            for (const QStringList &r : std::as_const(subjectRows)) {
                su.reset();
                su.bindAll({r[0], r[1], r[2], r[3], r[4].toDouble(), r[5].toDouble()});
                su.exec();
            }
            tx.commit();
        }
        plainMs << double(t.nsecsElapsed()) / 1e6;
        plainCpu << cpuNow() - cpu0;
        std::printf("round %d: import %7.1f ms (cpu %7.1f ms)   plain insert %7.1f ms (cpu %7.1f ms)\n", round + 1,
                    importMs.last(), importCpu.last(), plainMs.last(), plainCpu.last());
    }
    std::printf("rows %d (students %d, subject rows %d)\n", years * students * (1 + subjects), years * students, years * students * subjects);
    std::printf("import %.1f ms, median of %d rounds (one run over every year: the table checks of each year, the "
                "subject order)\n",
                median(importMs), rounds);
    std::printf("plain insert %.1f ms, median (one prepared statement a table, one transaction a year)\n",
                median(plainMs));
    std::printf("processor time: import %.1f ms, plain insert %.1f ms, ratio %.2f\n", median(importCpu),
                median(plainCpu), median(importCpu) / median(plainCpu));
    std::printf("ratio %.2f\n", median(importMs) / median(plainMs));
    return 0;
}
