#include <gtest/gtest.h>
#include "db/ScriptRunner.h"

using db::Database;
using db::ScriptRunner;

namespace {
const QString kScript = QStringLiteral(
    "CREATE TABLE t(a TEXT UNIQUE);\n"
    "INSERT INTO t VALUES('x;y');   -- a ';' inside a text\n"
    "INSERT INTO t VALUES('x;y');\n"          // fails: UNIQUE
    "INSERT INTO nowhere VALUES(1);\n"        // fails: no such table
    "CREATE TRIGGER tr AFTER INSERT ON t BEGIN SELECT 1; SELECT 2; END;\n"
    "INSERT INTO t VALUES('ครู O''Brien');\n"
    "/* trailing comment */\n");
}

TEST(ScriptRunner, RunAllReportsEachFailingStatementAndRunsTheRest)
{
    Database d(QStringLiteral(":memory:"));
    ScriptRunner runner(d);
    QStringList seen;
    runner.onStatement = [&](int, const QString &s) { seen << s; };
    const auto result = runner.run(kScript, ScriptRunner::Mode::RunAll);

    EXPECT_EQ(seen.size(), 6);
    EXPECT_EQ(result.executed, 4);
    ASSERT_EQ(result.errors.size(), 2);
    EXPECT_EQ(result.errors[0].statement, QStringLiteral("INSERT INTO t VALUES('x;y');"));
    EXPECT_TRUE(result.errors[0].message.contains(QStringLiteral("UNIQUE"))) << result.errors[0].message.toStdString();
    EXPECT_EQ(result.errors[1].statement, QStringLiteral("INSERT INTO nowhere VALUES(1);"));
    EXPECT_TRUE(result.errors[1].message.contains(QStringLiteral("nowhere")));
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT group_concat(a, '|') FROM t")).toString(),
              QStringLiteral("x;y|ครู O'Brien"));
}

TEST(ScriptRunner, StopModeThrowsTheFirstFailureAndRunsNothingAfterIt)
{
    Database d(QStringLiteral(":memory:"));
    ScriptRunner runner(d);
    try {
        runner.run(kScript);
        FAIL() << "expected an error";
    } catch (const db::Error &e) {
        EXPECT_EQ(e.sql(), QStringLiteral("INSERT INTO t VALUES('x;y');"));
    }
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 1);
    EXPECT_FALSE(d.scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name='tr'")).isValid());
}

TEST(ScriptRunner, ASyntaxErrorSkipsOnlyItsOwnStatement)
{
    Database d(QStringLiteral(":memory:"));
    ScriptRunner runner(d);
    const auto result = runner.run(QStringLiteral("CREATE TABLE t(a); INSERT INTO t VALUES('a;b' ; "
                                                  "INSERT INTO t VALUES(2); SELEC 1; INSERT INTO t VALUES(3)"),
                                   ScriptRunner::Mode::RunAll);
    ASSERT_EQ(result.errors.size(), 2);
    EXPECT_EQ(result.errors[0].statement, QStringLiteral("INSERT INTO t VALUES('a;b' ;"));
    EXPECT_EQ(result.errors[1].statement, QStringLiteral("SELEC 1;"));
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT group_concat(a) FROM t")).toString(), QStringLiteral("2,3"));
}

TEST(ScriptStatement, StatementsOneByOneWithTheirTextAndBrokenOnesToTheirEnd)
{
    Database d(QStringLiteral(":memory:"));
    const QByteArray text = QByteArrayLiteral("  -- a comment\nCREATE TABLE t(a);\n"
                                              "INSERT INTO t VALUES('a;b');"
                                              "INSERT INTO t VALUES('c;d' 'e');"
                                              "\n/* end */ SELECT count(*) FROM t; -- done\n");
    const char *pos = text.constData();
    const char *end = pos + text.size();
    db::ScriptStatement s;
    QList<QByteArray> texts;
    QList<bool> prepared;
    while (s.next(d, pos, end)) {
        texts << QByteArray(s.begin, int(s.end - s.begin));
        prepared << s.statement.isPrepared();
        if (s.statement.isPrepared())
            s.statement.exec();
        else
            EXPECT_FALSE(s.error.isEmpty());
    }
    EXPECT_EQ(pos, end);
    const QList<QByteArray> expected = {"CREATE TABLE t(a);", "INSERT INTO t VALUES('a;b');",
                                        "INSERT INTO t VALUES('c;d' 'e');", "SELECT count(*) FROM t;"};
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(prepared, (QList<bool>{true, true, false, true}));
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT a FROM t")).toString(), QStringLiteral("a;b"));
}
