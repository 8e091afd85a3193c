#include <gtest/gtest.h>

#include "db/Database.h"
#include "db/RawHandles.h"
#include "shell/BackupDump.h"

#include <sqlite3.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// What SQLite itself makes of each literal, read as a statement's values (not through the
// program's own reader).
std::vector<double> sqliteReads(db::Database &d, const std::vector<std::string> &literals)
{
    std::vector<double> out;
    for (size_t first = 0; first < literals.size(); first += 500) {
        std::string sql = "SELECT ";
        const size_t end = std::min(literals.size(), first + 500);
        for (size_t i = first; i < end; ++i)
            sql += (i > first ? "," : "") + literals[i];
        sqlite3_stmt *st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db::RawHandles::of(d), sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sql;
        EXPECT_EQ(sqlite3_step(st), SQLITE_ROW);
        for (int c = 0; c < int(end - first); ++c)
            out.push_back(sqlite3_column_type(st, c) == SQLITE_NULL ? std::nan("") : sqlite3_column_double(st, c));
        sqlite3_finalize(st);
    }
    return out;
}

// The shortest literal that names the double, as the dump writes it when SQLite reads it back.
std::string shortest(double v)
{
    char buf[64];
    std::string s(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
    if (s.find_first_of(".e") == std::string::npos)
        s += ".0";
    return s;
}

} // namespace

// Every real the dump writes reads back with its own bits; where its shortest literal does,
// that literal is the one written (the hundredths a school keeps, every one of them below
// 655.36, and values of every other kind).
TEST(BackupDump, RealLiteralsReadBackToTheirOwnBits)
{
    db::Database d(":memory:");
    shell::RealWriter writer(d);
    std::vector<double> values;
    for (unsigned k = 0; k < 65536 + 100; ++k)
        values.push_back(double(k) / 100);
    for (double v : {-0.0, -1.5, -87.45, 0.005, 655.36, 655.355, 1e5, 123456789.125, 1e300, 1e-300,
                     -5.396236579598856e-306, 1.7228395010027857e-298, 4.9406564584124654e-324,
                     std::numeric_limits<double>::max(), 0.1 + 0.2, 2.675, 1.0 / 3})
        values.push_back(v);
    std::vector<std::string> written, shortestForms;
    for (double v : values) {
        // Twice: the second comes from what the writer kept.
        const std::string first(writer.literal(v));
        EXPECT_EQ(std::string(writer.literal(v)), first) << v;
        written.push_back(first);
        shortestForms.push_back(shortest(v));
    }
    const std::vector<double> back = sqliteReads(d, written);
    const std::vector<double> shortestBack = sqliteReads(d, shortestForms);
    ASSERT_EQ(back.size(), values.size());
    int notShortest = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(std::bit_cast<quint64>(back[i]), std::bit_cast<quint64>(values[i])) << written[i];
        if (std::bit_cast<quint64>(shortestBack[i]) == std::bit_cast<quint64>(values[i]))
            EXPECT_EQ(written[i], shortestForms[i]);
        else
            ++notShortest;
    }
    // The values SQLite reads wrongly from their shortest literal are few (and were written so
    // before the hundredths had a way of their own).
    EXPECT_LT(notShortest, 20);
}
