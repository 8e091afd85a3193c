/*
 * Checks two things on one small in-memory table: reading a column's distinct values into a string
 * list, and the ORDER BY expression that sorts numbers stored as text. The fixture builds the
 * table anew for each test. Both the Thai-prefixed names and the numbers are picked so that a
 * plain text sort or a missing NULL case would show.
 */
#include "core/TextNumber.h"
#include "db/Database.h"
#include "db/FieldItems.h"

#include <gtest/gtest.h>

namespace {

class FieldItemsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.open(QStringLiteral(":memory:"));
        // "Sort No" holds a space, so SQL must quote it; the tests pass the bare name to the
        // helpers.
        db.execScript(QStringLiteral("create table \"Y_2567_Std_2_Student\" (SNAME text, \"Sort No\" text, STD_ID integer primary key);"));
        const QVariantList rows[] = {
            {QStringLiteral("นาย"), QStringLiteral("10")}, {QStringLiteral("นาง"), QStringLiteral("9")},
            {QStringLiteral("นาย"), QStringLiteral("100")}, {QVariant(), QStringLiteral("2")},
            {QStringLiteral("O'Neil"), QStringLiteral("11")},
        };
        for (const QVariantList &r : rows)
            db.exec(QStringLiteral("insert into \"Y_2567_Std_2_Student\" (SNAME, \"Sort No\") values (?, ?)"), r);
    }
    db::Database db;
};

} // namespace

TEST_F(FieldItemsTest, DistinctValuesInOrder)
{
    QStringList items{QStringLiteral("old")};
    db::getfielditems(db, QStringLiteral("Y_2567_Std_2_Student"), QStringLiteral("SNAME"), QStringLiteral("SNAME"), items);
    // The old entry is replaced, the two equal names merge, and the NULL name comes back as an
    // empty string, sorted first.
    EXPECT_EQ(items, (QStringList{"", "O'Neil", QStringLiteral("นาง"), QStringLiteral("นาย")}));
}

TEST_F(FieldItemsTest, FailureLeavesListAsItWas)
{
    // A failing query must neither throw nor clear the list.
    QStringList items{QStringLiteral("old")};
    db::getfielditems(db, QStringLiteral("NoTable"), QStringLiteral("SNAME"), QString(), items);
    EXPECT_EQ(items, QStringList{"old"});
    db::getfielditems(db, QStringLiteral("Y_2567_Std_2_Student"), QStringLiteral("NoColumn"), QString(), items);
    EXPECT_EQ(items, QStringList{"old"});
}

TEST_F(FieldItemsTest, TextNumberOrderInSql)
{
    QStringList order;
    for (const QVariantList &row :
         db.rows(QStringLiteral("select \"Sort No\" from \"Y_2567_Std_2_Student\" order by ") + core::textNumberOrderBy("Sort No")))
        order.append(row.at(0).toString());
    // Plain text order would give 10, 100, 11, 2, 9.
    EXPECT_EQ(order, (QStringList{"2", "9", "10", "11", "100"}));
    order.clear();
    for (const QVariantList &row : db.rows(QStringLiteral("select \"Sort No\" from \"Y_2567_Std_2_Student\" order by ")
                                           + core::textNumberOrderBy("Sort No", true)))
        order.append(row.at(0).toString());
    EXPECT_EQ(order, (QStringList{"100", "11", "10", "9", "2"}));
}
