// Dataset layer figures: opening a class-sized list (500 students x 170 columns) and posting
// 10,000 new rows inside one transaction.
#include <benchmark/benchmark.h>

#include "db/Dataset.h"

#include <QCoreApplication>

namespace {

// Builds a wide Student table in an in-memory database and times two paths through the dataset
// layer: opening a filled table with a calculated field, and appending and posting rows to an
// empty one. makeTable, fill and cell share one column layout, so they have to change together:
// the generated columns run from C0 to C168, and cell picks its values by the same c % 10 rule
// that gives the column types. STD_ID brings the count to 170 and is left for the database to
// assign.
constexpr int kColumns = 170;

// A student-like table: mostly varchar columns, some decimals and flags, STD_ID last.
void makeTable(db::Database &d, const QString &name)
{
    QString sql = QStringLiteral("CREATE TABLE ") + name + QStringLiteral("(");
    for (int c = 0; c < kColumns - 1; ++c) {
        // Columns ending in 3 (C3, C13 ... C163) are decimals, those ending in 7 are flags, and
        // the remaining 135 are text.
        const char *type = c % 10 == 3 ? "decimal(18,2) DEFAULT 0" : c % 10 == 7 ? "Boolean DEFAULT false"
                                                                                : "varchar(50) DEFAULT NULL";
        sql += QStringLiteral("C%1 %2, ").arg(c).arg(QLatin1String(type));
    }
    sql += QStringLiteral("STD_ID INTEGER PRIMARY KEY AUTOINCREMENT)");
    d.execScript(sql);
}

// Every cell a distinct Thai text (worst case), or a typical student row: a few distinct
// texts (names, keys), repeated texts (status, sex, years, rooms), numbers, flags and NULLs.
enum class Fill { Distinct, Typical };

// The number and flag tests come first, so both kinds of fill hold the same values there and
// differ only in their text columns.
QVariant cell(int r, int c, Fill fill)
{
    if (c % 10 == 3)
        return r * 1.5;
    if (c % 10 == 7)
        return r % 2;
    if (fill == Fill::Distinct)
        return QStringLiteral("นักเรียน %1-%2").arg(r).arg(c);
    if (c < 20)
        return QStringLiteral("ชื่อ%1-%2").arg(r).arg(c);
    // The integer division keeps a text the same for 40 rows running, and the remainder limits a
    // column to five texts: row 45 of column 20 gives (1 + 20) % 5 = 1.
    if (c < 80)
        return QStringLiteral("สถานะ%1").arg((r / 40 + c) % 5);
    return QVariant();
}

void fill(db::Database &d, const QString &name, int rows, Fill kind)
{
    QStringList cols, marks;
    for (int c = 0; c < kColumns - 1; ++c) {
        cols << QStringLiteral("C%1").arg(c);
        marks << QStringLiteral("?");
    }
    db::Transaction tx(d);
    // Prepared once and bound again for every row; parameters count from 1, hence c + 1 below.
    auto st = d.prepare(QStringLiteral("INSERT INTO %1(%2) VALUES(%3)").arg(name, cols.join(','), marks.join(',')));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < kColumns - 1; ++c)
            st.bind(c + 1, cell(r, c, kind));
        st.exec();
    }
    tx.commit();
}

void BM_Open500x170(benchmark::State &state)
{
    db::Database d(QStringLiteral(":memory:"));
    makeTable(d, QStringLiteral("Student"));
    // The benchmark's argument is the Fill value passed through Arg; filling happens before the
    // timed loop and is not measured.
    fill(d, QStringLiteral("Student"), 500, Fill(state.range(0)));
    for (auto _ : state) {
        // A new dataset for each iteration, so every open starts from nothing; its destruction is
        // timed too.
        db::Dataset ds(d);
        ds.setTable(QStringLiteral("Student"));
        ds.addCalculatedField(QStringLiteral("CalName"));
        ds.events.onCalcFields = [](db::Dataset &s) {
            s.setValue(QStringLiteral("CalName"), s.field(1).asString() + QStringLiteral("  ") + s.field(2).asString());
        };
        ds.open();
        benchmark::DoNotOptimize(ds.rowCount());
    }
    state.counters["rows"] = 500;
}
BENCHMARK(BM_Open500x170)->Arg(int(Fill::Typical))->Arg(int(Fill::Distinct))->Unit(benchmark::kMillisecond);

void BM_Post10000InOneTransaction(benchmark::State &state)
{
    for (auto _ : state) {
        // Each iteration posts into a new, empty table, whose creation is kept out of the figure.
        state.PauseTiming();
        db::Database d(QStringLiteral(":memory:"));
        makeTable(d, QStringLiteral("Student"));
        db::Dataset ds(d);
        ds.setTable(QStringLiteral("Student"));
        ds.open();
        state.ResumeTiming();
        db::Transaction tx(d);
        for (int r = 0; r < 10000; ++r) {
            ds.append();
            // Padded with zeros to five digits: row 42 gives "00042".
            ds.field(0).setValue(QStringLiteral("%1").arg(r, 5, 10, QLatin1Char('0')));
            ds.field(1).setValue(QStringLiteral("ชื่อ %1").arg(r));
            ds.field(3).setValue(r);
            ds.post();
        }
        tx.commit();
        benchmark::DoNotOptimize(ds.rowCount());
    }
    state.counters["rows"] = 10000;
}
BENCHMARK(BM_Post10000InOneTransaction)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    db::keepFreedMemory(); // as the program does at start
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
