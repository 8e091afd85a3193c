// db::SqlSum against SQLite's own sum() over the same values in the same order: the result's
// type and every bit of its value, and the overflow sum() fails on.
#include "db/SqlSum.h"
#include "db/Database.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <cstring>

namespace {

// A result as text that tells its type and every bit of a real.
QString shown(bool null, bool integer, qint64 i, double r)
{
    if (null)
        return QStringLiteral("null");
    if (integer)
        return QStringLiteral("integer %1").arg(i);
    quint64 bits = 0;
    std::memcpy(&bits, &r, sizeof bits);
    return QStringLiteral("real %1").arg(bits, 16, 16, QLatin1Char('0'));
}

} // namespace

TEST(SqlSum, GivesWhatSqlsSumGivesToTheBit)
{
    db::Database d(QStringLiteral(":memory:"));
    d.execScript(QStringLiteral("CREATE TABLE v (n INTEGER PRIMARY KEY, x)"));
    QRandomGenerator rng(11);
    // Units as schools store them, hours ÷ 40 (no exact binary fractions), texts that read as a
    // number or as none, NULLs, and integers near the end of the range.
    const auto value = [&](int kind) -> QVariant {
        switch (kind) {
        case 0:
            return qint64(rng.bounded(200));
        case 1:
            return double(rng.bounded(200)) / 40.0;
        case 2:
            return 0.1 * rng.bounded(30);
        case 3:
            return QStringLiteral("1,5");
        case 4:
            return QStringLiteral(" 2 ");
        case 5:
            return QStringLiteral("abc");
        case 6:
            return QVariant();
        case 7:
            return 1e16 + rng.bounded(100);
        default:
            return qint64(9223372036854775000LL);
        }
    };
    const struct {
        const char *name;
        QList<int> kinds; // the kinds of value a sequence draws from
    } cases[] = {{"integers", {0}},
                 {"hours over 40", {1}},
                 {"tenths", {2, 1}},
                 {"integers then reals", {0, 0, 0, 2}},
                 {"texts", {3, 4, 5, 0}},
                 {"only texts that read as integers", {4}},
                 {"nulls", {6}},
                 {"nulls and reals", {6, 1}},
                 {"large reals and small", {7, 2}},
                 {"integer overflow", {8}}};
    for (const auto &c : cases)
        for (int round = 0; round < 40; ++round) {
            d.execScript(QStringLiteral("DELETE FROM v"));
            const int count = int(rng.bounded(1, 30));
            for (int i = 0; i < count; ++i)
                d.exec(QStringLiteral("INSERT INTO v (x) VALUES (?)"),
                       {value(c.kinds[int(rng.bounded(int(c.kinds.size())))])});
            db::SqlSum sum, twice;
            db::Statement rows = d.prepare(QStringLiteral("SELECT x FROM v ORDER BY n"));
            while (rows.step())
                sum.addColumn(rows, 0);
            twice.add(sum);
            twice.add(sum);
            const auto expect = [&](const QString &sql, const db::SqlSum &got) {
                QString want;
                try {
                    db::Statement st = d.prepare(sql);
                    st.step();
                    want =
                        shown(st.isNull(0), st.kind(0) == db::Statement::Kind::Integer, st.integerAt(0), st.realAt(0));
                } catch (const db::Error &e) {
                    want = e.message();
                }
                const QString have = got.overflowed() ? QStringLiteral("integer overflow")
                                                      : shown(got.isNull(), got.isInteger(), got.integer(), got.real());
                EXPECT_EQ(have, want) << c.name << " round " << round << ": " << sql.toStdString();
            };
            expect(QStringLiteral("SELECT sum(x) FROM (SELECT x FROM v ORDER BY n)"), sum);
            expect(QStringLiteral("SELECT sum(s) FROM (SELECT sum(x) AS s FROM v UNION ALL SELECT sum(x) FROM v)"),
                   twice);
        }
}
