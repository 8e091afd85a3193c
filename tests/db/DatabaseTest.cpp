#include <gtest/gtest.h>
#include "db/Database.h"
#include <QTemporaryDir>
#include <QFile>

using db::Database;

TEST(Database, FailingStatementInsideTransactionLeavesDatabaseUnchanged)
{
    Database d(QStringLiteral(":memory:"));
    d.execScript(QStringLiteral("CREATE TABLE t(a TEXT UNIQUE, STD_ID INTEGER PRIMARY KEY AUTOINCREMENT)"));
    d.exec(QStringLiteral("INSERT INTO t(a) VALUES(?)"), {QStringLiteral("x")});
    try {
        db::Transaction tx(d);
        d.exec(QStringLiteral("INSERT INTO t(a) VALUES(?)"), {QStringLiteral("y")});
        d.exec(QStringLiteral("INSERT INTO t(a) VALUES(?)"), {QStringLiteral("x")}); // violates UNIQUE
        tx.commit();
        FAIL() << "expected an error";
    } catch (const db::Error &e) {
        EXPECT_FALSE(e.message().isEmpty());
    }
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 1);
    EXPECT_FALSE(d.inTransaction());
}

TEST(Database, NestedGuardsRollBackOnlyTheirOwnWork)
{
    Database d(QStringLiteral(":memory:"));
    d.execScript(QStringLiteral("CREATE TABLE t(a)"));
    db::Transaction outer(d);
    d.exec(QStringLiteral("INSERT INTO t VALUES(1)"));
    {
        db::Savepoint inner(d);
        d.exec(QStringLiteral("INSERT INTO t VALUES(2)"));
    }
    outer.commit();
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT group_concat(a) FROM t")).toString(), QStringLiteral("1"));
}

TEST(Database, ValuesRoundTripUnchanged)
{
    Database d(QStringLiteral(":memory:"));
    d.execScript(QStringLiteral("CREATE TABLE t(a TEXT, b BLOB, c REAL, d INTEGER)"));
    const QString thai = QStringLiteral("ด.ช. O'Brien \"สมชาย\"");
    QByteArray blob("\x00\xff\x10jpeg", 8);
    auto st = d.prepare(QStringLiteral("INSERT INTO t VALUES(:a, :b, :c, :d)"));
    st.bind(QStringLiteral("a"), thai).bind(QStringLiteral(":b"), blob).bind(QStringLiteral("c"), 2.5).bind(QStringLiteral("d"), QVariant());
    st.exec();
    auto row = d.rows(QStringLiteral("SELECT a, b, c, d FROM t")).value(0);
    EXPECT_EQ(row[0].toString(), thai);
    EXPECT_EQ(row[1].toByteArray(), blob);
    EXPECT_DOUBLE_EQ(row[2].toDouble(), 2.5);
    EXPECT_TRUE(row[3].isNull());
}

TEST(Database, TableExistsIgnoresCaseIndexExistsDoesNot)
{
    Database d(QStringLiteral(":memory:"));
    d.execScript(QStringLiteral("CREATE TABLE Std_StRoom(x); CREATE INDEX IdxRoom ON Std_StRoom(x);"
                                "CREATE TEMP TABLE FrxStudent(x)"));
    EXPECT_TRUE(d.tableExists(QStringLiteral("STD_STROOM")));
    EXPECT_FALSE(d.tableExists(QStringLiteral("FrxStudent"))); // temporary tables do not count
    EXPECT_TRUE(d.indexExists(QStringLiteral("IdxRoom")));
    EXPECT_FALSE(d.indexExists(QStringLiteral("idxroom")));
}

TEST(Database, OpeningAFileThatIsNotADatabaseFails)
{
    QTemporaryDir dir;
    const QString p = dir.path() + QStringLiteral("/bad.db");
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    Database d;
    EXPECT_THROW(d.open(p), db::Error);
    EXPECT_FALSE(d.isOpen());
}
