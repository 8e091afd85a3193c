// Rows held compactly give back every value as the statement itself gives it: type, value and
// nullness, for each kind SQLite stores, after many rows and a clearing in between.
#include "db/Database.h"
#include "db/HeldRows.h"

#include <gtest/gtest.h>

namespace {

struct Kind {
    const char *name;
    const char *sql; // one value
};

} // namespace

TEST(HeldRows, EveryValueComesBackAsTheStatementGivesIt)
{
    const Kind kinds[] = {
        {"integer", "42"},
        {"large integer", "9007199254740993"},
        {"negative real", "-2.5"},
        {"Thai text", "'ผลการเรียน ๔'"},
        {"empty text", "''"},
        {"null", "NULL"},
        {"blob", "x'00ff10'"},
        {"empty blob", "x''"},
        {"text of digits", "'0012'"},
    };
    db::Database d(QStringLiteral(":memory:"));
    QStringList columns;
    for (const Kind &k : kinds)
        columns << QString::fromLatin1(k.sql);
    // Three rows of every kind (the second with the columns turned by one), so that a value is
    // found at its own row and column, not at a neighbour's.
    const QString row = columns.join(QLatin1Char(','));
    QStringList turned = columns;
    turned.append(turned.takeFirst());
    db::Statement st(d, QStringLiteral("SELECT %1 UNION ALL SELECT %2 UNION ALL SELECT %1").arg(row, turned.join(QLatin1Char(','))));
    const int width = int(columns.size());
    db::HeldRows held(width);
    QList<QVariantList> expected;
    for (int round = 0; round < 2; ++round) { // the second round after a clearing
        held.clear();
        expected.clear();
        st.reset();
        while (st.step()) {
            held.append(st);
            QVariantList values;
            for (int c = 0; c < width; ++c)
                values << st.value(c);
            expected << values;
        }
        ASSERT_EQ(held.rowCount(), 3);
        for (int r = 0; r < held.rowCount(); ++r)
            for (int c = 0; c < width; ++c) {
                const QVariant got = held.value(r, c), want = expected[r][c];
                SCOPED_TRACE(QStringLiteral("round %1, row %2, %3")
                                 .arg(round)
                                 .arg(r)
                                 .arg(QString::fromLatin1(kinds[(c + r % 2) % width].name))
                                 .toStdString());
                EXPECT_EQ(got.typeId(), want.typeId());
                EXPECT_EQ(got, want);
                EXPECT_EQ(got.isNull(), want.isNull());
                if (want.typeId() == QMetaType::QByteArray) {
                    EXPECT_EQ(got.toByteArray().isNull(), want.toByteArray().isNull());
                }
                if (want.typeId() == QMetaType::QString) {
                    EXPECT_EQ(got.toString().isNull(), want.toString().isNull());
                }
            }
    }
    // Outside the rows and columns held: nothing.
    for (const auto &[r, c] : {std::pair{-1, 0}, {3, 0}, {0, -1}, {0, width}})
        EXPECT_FALSE(held.value(r, c).isValid()) << r << "," << c;
}
