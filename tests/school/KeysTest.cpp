/*
 * Checks how the next running key is worked out, first from a list of texts and then from a column
 * of a database table. In both, the highest number held plus one is written at the width of the
 * format, after the prefix if there is one. When the number no longer fits that width, the call
 * throws instead of handing out a key.
 */
#include <gtest/gtest.h>
#include "school/Keys.h"
#include "school/TableEngine.h"

using namespace school;

TEST(Keys, NextKeyCases)
{
    // With prefix "25", only keys that begin with it count and the prefix is kept in front: 25007
    // gives 25008, while 26001 alone starts the run at 25001.
    const struct { std::vector<const char *> values; const char *format, *prefix, *next;
    } cases[] = {
        {{}, "00000", "", "00001"},
        {{"00041", "00007"}, "00000", "", "00042"},
        {{"00099", "00098"}, "00000", "", "00100"},
        {{"00001", "00002", "00010"}, "00000", "", "00011"},  // gaps stay gaps
        {{"9", "00010"}, "00000", "", "00011"},               // by value, not text order ("9" > "00010")
        {{"0003", "ABCD", "", " 0004 "}, "0000", "", "0005"}, // non-digit values are skipped
        {{"25001", "25007", "26001"}, "000", "25", "25008"},
        {{"26001"}, "000", "25", "25001"},
        {{"000999"}, "000000", "", "001000"},
        // Keys stored in Thai digits or pasted with invisible blanks are the numbers they show:
        // the next key passes them, or it would be one already held.
        {{"00011", "๐๐๐๔๑"}, "00000", "", "00042"},
        {{"๐๐๐๗", "0003"}, "0000", "", "0008"},
        {{"\u00a00009\u200b", "0002"}, "0000", "", "0010"},
        {{"\ufeff๐๐๑๒๐ ", "00100"}, "00000", "", "00121"},
        {{"๒๕๐๐๙", "25003"}, "000", "25", "25010"},
        {{"๙๙๙๙๙"}, "00000", "", nullptr}, // no room left: refused, not "00001" again
    };
    for (const auto &c : cases) {
        QStringList values;
        for (const char *v : c.values)
            values << QString::fromUtf8(v);
        // A null next marks a list that must be refused, so it is handled before the comparison,
        // which needs a real key.
        if (!c.next) {
            EXPECT_THROW(nextKey(values, QLatin1String(c.format), QLatin1String(c.prefix)), KeyOverflow)
                << values.join(u',').toStdString();
            continue;
        }
        EXPECT_EQ(nextKey(values, QLatin1String(c.format), QLatin1String(c.prefix)), QLatin1String(c.next)) << c.next;
    }
}

TEST(Keys, OverflowIsRefusedWithAThaiMessage)
{
    // The second list already holds a number wider than the format; the small 00005 beside it must
    // not lead to 00006.
    for (const QStringList &values : {QStringList{QStringLiteral("99999")}, QStringList{QStringLiteral("100000"), QStringLiteral("00005")}}) {
        try {
            nextKey(values, QStringLiteral("00000"));
            FAIL() << "expected KeyOverflow";
        } catch (const KeyOverflow &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("99999"))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("รหัส")));
        }
    }
}

TEST(Keys, KeyNewDataReadsTheColumn)
{
    db::Database d(QStringLiteral(":memory:"));
    ensureCohortTables(d, Level::B(), 2569);
    const QString t = QStringLiteral("Y_2569_Std_2_Student");
    EXPECT_EQ(nextKeyInTable(d, t, QStringLiteral("00000"), {}, QStringLiteral("SCLINK")), QStringLiteral("00001"));
    // The NULL in each column is passed over, so SCLINK goes on from 00100 and NoBill from 000010.
    d.exec(QStringLiteral("INSERT INTO ") + t + QStringLiteral(" (SCLINK, NoBill) VALUES ('00099', NULL), ('00100', '000010'), (NULL, '000009')"));
    EXPECT_EQ(nextKeyInTable(d, t, QStringLiteral("00000"), {}, QStringLiteral("SCLINK")), QStringLiteral("00101"));
    EXPECT_EQ(nextKeyInTable(d, t, QStringLiteral("000000"), {}, QStringLiteral("NOBILL")), QStringLiteral("000011"));
}
