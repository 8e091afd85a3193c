// The registration system's student list: a 2,000-row workbook read, staged and moved into its
// cohorts (ม.1 and ม.4, 1,000 each), against the plain floor of the same work: the workbook's
// sheet and shared strings unpacked with libzip and parsed with pugixml, and the rows' texts
// inserted into the same student tables through prepared statements in one transaction. First
// both again in files that hold 1 and 20 cohort years, per row. Then the thin list (number,
// identity, name, birth date, address, entry date, parents) and the full-width list a school's
// export is (every column filled), each against the plain floor of the same file. Prints the
// times, "ratio full-width N.NN" and, last, "ratio N.NN" = import time ÷ plain time of the thin
// list (1 cohort year).
//
//   ./build/bench/bench_regis_import [folder]   (a folder keeps the workbook and every database,
//                                                db1.db … in the order they are made)
#include "BenchSupport.h"
#include "db/Database.h"
#include "formats/Spreadsheet.h"
#include "exchange/classio/StudentLists.h"
#include "school/TableEngine.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <pugixml.hpp>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string member(zip_t *z, const char *name)
{
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(z, name, 0, &st) != 0)
        return {};
    std::string out(size_t(st.size), '\0');
    zip_file_t *f = zip_fopen(z, name, 0);
    if (!f)
        return {};
    zip_fread(f, out.data(), st.size);
    zip_fclose(f);
    return out;
}

// Column number (0-based) of a cell reference such as "AB12".
int columnOf(const char *ref)
{
    int c = 0;
    for (; *ref >= 'A' && *ref <= 'Z'; ++ref)
        c = c * 26 + (*ref - 'A' + 1);
    return c - 1;
}

// The first sheet's texts, row by row, read as plainly as it gets: no checks, no conversions.
std::vector<std::vector<std::string>> plainSheet(const QString &file)
{
    std::vector<std::vector<std::string>> grid;
    int err = 0;
    zip_t *z = zip_open(file.toLocal8Bit().constData(), ZIP_RDONLY, &err);
    if (!z)
        return grid;
    const std::string shared = member(z, "xl/sharedStrings.xml");
    const std::string sheet = member(z, "xl/worksheets/sheet1.xml");
    zip_close(z);
    std::vector<std::string> strings;
    pugi::xml_document sd;
    sd.load_buffer(shared.data(), shared.size());
    for (pugi::xml_node si : sd.child("sst").children("si")) {
        std::string text = si.child("t").text().get(); // plain, or in runs of rich text
        for (pugi::xml_node r : si.children("r"))
            text += r.child("t").text().get();
        strings.push_back(std::move(text));
    }
    pugi::xml_document doc;
    doc.load_buffer(sheet.data(), sheet.size());
    for (pugi::xml_node row : doc.child("worksheet").child("sheetData").children("row")) {
        std::vector<std::string> &cells = grid.emplace_back();
        for (pugi::xml_node c : row.children("c")) {
            const int col = columnOf(c.attribute("r").value());
            if (col < 0)
                continue;
            if (int(cells.size()) <= col)
                cells.resize(size_t(col) + 1);
            const char *type = c.attribute("t").value();
            if (std::strcmp(type, "s") == 0)
                cells[size_t(col)] = strings.at(size_t(c.child("v").text().as_int()));
            else if (std::strcmp(type, "inlineStr") == 0)
                cells[size_t(col)] = c.child("is").child("t").text().get();
            else
                cells[size_t(col)] = c.child("v").text().get();
        }
    }
    return grid;
}

// The folder of the run: the one named first on the command line, kept afterwards, else `tmp`.
QDir runFolder(int argc, char **argv, const QTemporaryDir &tmp)
{
    const QDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : tmp.path());
    QDir().mkpath(dir.path());
    return dir;
}

// A new database in `file`, whatever an earlier run left there.
std::unique_ptr<db::Database> freshDatabase(const QString &file)
{
    QFile::remove(file);
    return std::make_unique<db::Database>(file);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const int rows = 2000;
    QTemporaryDir tmp;
    const QDir dir = runFolder(argc, argv, tmp);
    const QString file = dir.filePath(QStringLiteral("regis.xlsx"));
    bench::writeRegisList(file, rows);

    // The cohorts the list goes into; `years` cohort years before them, every table made by the
    // table check and holding a row, so that SQLite's counter table has a row for each as a
    // school's file has.
    int made = 0;
    const auto prepare = [&](int years) {
        auto d = freshDatabase(dir.filePath(QStringLiteral("db%1.db").arg(++made)));
        school::checkTables(*d, QString(), QStringLiteral("0"), QStringLiteral("std"), QStringLiteral("0000"));
        for (int y = 2568 - years + 1; y <= 2568; ++y)
            for (const char *g : {"_std_1_", "_std_2_", "_std_3_"})
                school::checkTables(*d, QString(), QStringLiteral("0"), QLatin1String(g), QString::number(y));
        db::Transaction tx(*d);
        for (const QString &table : d->tables())
            if (!table.startsWith(QLatin1String("Y_2568_")))
                try {
                    d->exec(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(db::quoteIdent(table)));
                } catch (const db::Error &) {
                    // a table whose columns want values keeps no counter row; the others are enough
                }
        tx.commit();
        return d;
    };
    QElapsedTimer t;
    double stepMs[2] = {}; // staging; room counts and the moves (of the last run)
    // The processor time of a run besides its wall time: on a busy machine the wall time also
    // holds the waits for the disk and for other work.
    double cpuMs = 0;
    const auto cpuNow = [] {
        timespec ts{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
        return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
    };
    double cpuStart = 0;
    const auto runImport = [&](db::Database &a, double *readMs) {
        t.restart();
        cpuStart = cpuNow();
        const formats::SheetCells sheet = formats::readWorkbook(file);
        if (readMs)
            *readMs = double(t.nsecsElapsed()) / 1e6;
        QElapsedTimer step;
        step.start();
        db::Transaction write(a); // as the import's window writes them: staging and move in one transaction
        exchange::stageStudentList(a, exchange::StudentList::Regis, 2566, sheet);
        stepMs[0] = double(step.nsecsElapsed()) / 1e6;
        step.restart();
        exchange::moveStagedClasses(a, QStringLiteral("Y_2566_Regis"), {QStringLiteral("ม.1"), QStringLiteral("ม.4")},
                                    2566, false, true);
        write.commit();
        stepMs[1] = double(step.nsecsElapsed()) / 1e6;
        cpuMs = cpuNow() - cpuStart;
        return double(t.nsecsElapsed()) / 1e6;
    };
    const auto runPlain = [&](db::Database &b, double *readMs) {
        t.restart();
        cpuStart = cpuNow();
        const std::vector<std::vector<std::string>> grid = plainSheet(file);
        if (readMs)
            *readMs = double(t.nsecsElapsed()) / 1e6;
        if (grid.size() != size_t(rows) + 2) {
            std::printf("the plain reader found %zu rows, not %d\n", grid.size(), rows + 2);
            std::exit(1);
        }
        db::Transaction tx(b);
        db::Statement st2 = b.prepare(QStringLiteral("INSERT INTO Y_2568_Std_2_Student (SCLINK, LICENSE, IDCODE, SNAME, FNAME, LNAME, BDATE, BMONTH, BYEAR, Sex, Nation, Religion, MADD0, Start, FFNAME, MFNAME, ROOM01, Status, PLLINK, DEST) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
        db::Statement st3 = b.prepare(QStringLiteral("INSERT INTO Y_2568_Std_3_Student (SCLINK, LICENSE, IDCODE, SNAME, FNAME, LNAME, BDATE, BMONTH, BYEAR, Sex, Nation, Religion, MADD0, Start, FFNAME, MFNAME, ROOM01, Status, PLLINK, DEST) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
        for (int r = 0; r < rows; ++r) {
            const std::vector<std::string> &line = grid[size_t(r) + 2];
            const auto cell = [&](int col) { // 1-based, as the list's columns are counted
                return size_t(col) <= line.size() ? QString::fromStdString(line[size_t(col) - 1]) : QString();
            };
            // The text a cell holds goes in as it is, split only where one cell fills two fields.
            const QString name = cell(5);
            const QString klass = cell(4);
            db::Statement &st = klass.startsWith(QStringLiteral("ม.1")) ? st2 : st3;
            st.reset();
            st.bindAll({QStringLiteral("%1").arg(r / 2 + 1, 5, 10, QLatin1Char('0')), cell(3), cell(2), name.section(u' ', 0, 0),
                        name.section(u' ', 1, 1), name.section(u' ', 2), cell(6).section(u' ', 0, 0), cell(6).section(u' ', 1, 1),
                        cell(6).section(u' ', 2), cell(7), cell(8), cell(9), cell(14) + QStringLiteral(" หมู่ที่ ") + cell(15),
                        cell(23), cell(26), cell(32), klass.section(u'/', 1), QStringLiteral("นักเรียน"), QStringLiteral("0001"),
                        QStringLiteral("สามัญ")});
            st.exec();
        }
        tx.commit();
        cpuMs = cpuNow() - cpuStart;
        return double(t.nsecsElapsed()) / 1e6;
    };

    // A school's history in the file: the time per row of the import (rows written many to a
    // statement) and of the plain floor (one statement a row) with 1 and with 20 cohort years.
    double perRow[2][2] = {};
    for (int i = 0; i < 2; ++i) {
        const int years = i ? 20 : 1;
        const auto forImport = prepare(years), forPlain = prepare(years);
        perRow[i][0] = runImport(*forImport, nullptr) * 1000 / rows;
        perRow[i][1] = runPlain(*forPlain, nullptr) * 1000 / rows;
        std::printf("%2d cohort year(s), %lld tables: import %.1f µs/row, plain floor %.1f µs/row\n", years,
                    qlonglong(forImport->tables().size()), perRow[i][0], perRow[i][1]);
    }
    std::printf("per row, 20 years ÷ 1 year: import %.2f, plain floor %.2f\n", perRow[1][0] / perRow[0][0], perRow[1][1] / perRow[0][1]);

    // The best of five fresh runs of each, taken in turn, so that a busy machine's disk flushes
    // and other work weigh on neither side alone. First the thin list, then the full-width one
    // (every column filled as a school's export fills it), each against the plain floor of the
    // same file.
    const auto bestOfFive = [&](const char *which) {
        const int runs = 5;
        double importMs = 1e300, plainMs = 1e300, readMs = 0, plainReadMs = 0, bestSteps[2] = {};
        double importCpu = 1e300, plainCpu = 1e300;
        for (int i = 0; i < runs; ++i) {
            const auto a = prepare(1), b = prepare(1);
            double read = 0, plainRead = 0;
            if (const double ms = runImport(*a, &read); ms < importMs) {
                importMs = ms;
                readMs = read;
                bestSteps[0] = stepMs[0];
                bestSteps[1] = stepMs[1];
            }
            importCpu = std::min(importCpu, cpuMs);
            if (const double ms = runPlain(*b, &plainRead); ms < plainMs) {
                plainMs = ms;
                plainReadMs = plainRead;
            }
            plainCpu = std::min(plainCpu, cpuMs);
        }
        std::printf("%s list, %lld bytes: rows %d, best of %d runs each\n", which, qlonglong(QFileInfo(file).size()),
                    rows, runs);
        std::printf("  import %.1f ms (reading the workbook %.1f ms, staging %.1f ms, room counts and the move of two "
                    "classes %.1f ms)\n",
                    importMs, readMs, bestSteps[0], bestSteps[1]);
        std::printf("  plain floor %.1f ms (zip + XML parse %.1f ms, prepared inserts of the texts)\n", plainMs,
                    plainReadMs);
        std::printf("  processor time: import %.1f ms, plain floor %.1f ms, ratio %.2f\n", importCpu, plainCpu,
                    importCpu / plainCpu);
        return importMs / plainMs;
    };
    const double thin = bestOfFive("thin");
    bench::writeRegisList(file, rows, true);
    const double full = bestOfFive("full-width");
    std::printf("ratio full-width %.2f\n", full);
    std::printf("ratio %.2f\n", thin);
    return 0;
}
