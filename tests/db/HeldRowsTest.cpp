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

TEST(HeldRows, TextsRepeatedFromRowToRowComeBackAsEachRowHoldsThem)
{
    // Texts are made once and shared while they repeat: thousands of different texts (more than
    // are kept made), each asked for again and again out of order, texts that differ only at
    // their end or in one Thai mark, a text longer than those kept, an empty one beside them.
    db::Database d(QStringLiteral(":memory:"));
    d.exec(QStringLiteral("CREATE TABLE t (a, b)"));
    QStringList texts{QString(),
                      QStringLiteral("ภาษาไทย"),
                      QStringLiteral("ภาษาไทย "),
                      QStringLiteral("ภาษาไท่ย"),
                      QStringLiteral("ท").repeated(300),
                      QStringLiteral("ท").repeated(299) + QStringLiteral("ม"),
                      QStringLiteral("4")};
    for (int i = 0; i < 3000; ++i)
        texts << QStringLiteral("ท%1 วิชาที่ %2").arg(i % 7).arg(i);
    for (int i = 0; i < texts.size(); ++i)
        d.exec(QStringLiteral("INSERT INTO t VALUES (?, ?)"), {texts[i].isNull() ? QStringLiteral("") : texts[i], i});
    db::Statement st(d, QStringLiteral("SELECT a, b FROM t ORDER BY rowid"));
    db::HeldRows held(2);
    while (st.step())
        held.append(st);
    ASSERT_EQ(held.rowCount(), texts.size());
    for (int pass = 0; pass < 3; ++pass)
        for (int i = 0; i < held.rowCount(); ++i) {
            const int r = pass == 1 ? held.rowCount() - 1 - i : (i * 7919 + pass) % held.rowCount();
            const QString want = texts[r].isNull() ? QStringLiteral("") : texts[r];
            ASSERT_EQ(held.value(r, 0).toString(), want) << "row " << r << " pass " << pass;
            ASSERT_EQ(held.value(r, 0).typeId(), QMetaType::QString);
            ASSERT_EQ(held.value(r, 1).toLongLong(), r);
        }
}
