/*
 * Checks the list of name titles that ensureGlobalTables puts into Std_Regis_Surname: its length
 * and order, the code found for a title, and when a later check fills the list again. Each test
 * opens its own in-memory database and lets ensureGlobalTables make and fill the table before
 * anything is read.
 */
#include <gtest/gtest.h>
#include "school/TableEngine.h"
#include "school/NameTitles.h"

using namespace school;

namespace {
QString codeOf(db::Database &d, const char *title)
{
    return d.scalar(QStringLiteral("select Surcode from std_Regis_surname where Surname = ?"), {QString::fromUtf8(title)})
        .toString();
}
// The ids in rising order, so two calls compare equal only if the same numbers are there, and
// first() is the lowest id.
QVariantList ids(db::Database &d)
{
    QVariantList out;
    for (const QVariantList &r : d.rows(QStringLiteral("SELECT STD_ID FROM Std_Regis_Surname ORDER BY STD_ID")))
        out << r[0];
    return out;
}
} // namespace

TEST(NameTitles, GlobalCheckSeedsTheListInOrder)
{
    db::Database d(QStringLiteral(":memory:"));
    ensureGlobalTables(d);
    const auto rows = d.rows(QStringLiteral("SELECT Number, surcode, surname FROM Std_Regis_Surname ORDER BY STD_ID"));
    ASSERT_EQ(rows.size(), 534);
    // Codes compare as text, so "801" < "eee" < "nnn" < "zzz" holds; starting from the empty
    // string lets the first code pass.
    QString previous;
    for (int i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i][0].toString(), QString::number(i + 1));
        EXPECT_GT(rows[i][1].toString(), previous) << "codes rise strictly at row " << i + 1;
        previous = rows[i][1].toString();
    }
    const struct { int number; const char *code, *title; } telling[] = {
        {1, "001", "เด็กชาย"}, {2, "002", "เด็กหญิง"}, {3, "003", "นาย"}, {4, "004", "นางสาว"}, {5, "005", "นาง"},
        {532, "eee", "ไม่สามารถจำแนกข้อมูลได้"}, {533, "nnn", "ไม่จัดเก็บข้อมูล"}, {534, "zzz", "ไม่ระบุข้อมูล"}};
    for (const auto &t : telling) {
        // Numbers count from 1 and rows from 0: number 532 is read at rows[531].
        EXPECT_EQ(rows[t.number - 1][1].toString(), QLatin1String(t.code));
        EXPECT_EQ(rows[t.number - 1][2].toString(), QString::fromUtf8(t.title));
    }
    EXPECT_EQ(codeOf(d, "นาย"), QStringLiteral("003"));
    EXPECT_EQ(codeOf(d, "จ่าเอก"), QStringLiteral("374")); // listed twice: the first row wins
    EXPECT_EQ(codeOf(d, "สมเด็จพระสังฆราช*"), QStringLiteral("801"));
    EXPECT_EQ(codeOf(d, "พระเจ้าหลานเธอ พระองค์เจ้า"), QStringLiteral("099"));
}

TEST(NameTitles, RefilledOnlyWhenRowsAreMissing)
{
    db::Database d(QStringLiteral(":memory:"));
    ensureGlobalTables(d);
    const QVariantList first = ids(d);
    ensureGlobalTables(d);
    EXPECT_EQ(ids(d), first); // a second start leaves the rows and their numbers

    // One missing row is enough for the whole list to be written anew: the count is 534 again, and
    // even the lowest id now lies above the first filling's.
    d.exec(QStringLiteral("DELETE FROM Std_Regis_Surname WHERE surcode = '003'"));
    ensureGlobalTables(d);
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT count(*) FROM Std_Regis_Surname")).toInt(), 534);
    EXPECT_EQ(codeOf(d, "นาย"), QStringLiteral("003"));
    EXPECT_GT(ids(d).first().toInt(), 534); // numbered after the highest ever used

    // A surplus row, 535 in all, is no reason to refill, and the added row stays.
    d.exec(QStringLiteral("INSERT INTO Std_Regis_Surname (Number, surcode, surname) VALUES ('535', 'x', 'y')"));
    const QVariantList extra = ids(d);
    ensureGlobalTables(d);
    EXPECT_EQ(ids(d), extra);
}
