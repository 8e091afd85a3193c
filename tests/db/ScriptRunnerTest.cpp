/*
 * Cuts small SQL scripts into statements against in-memory SQLite databases and checks which
 * statements run, which fail and with what text they are reported. The ScriptRunner tests hand
 * over a whole script, and failures come back as a list in RunAll mode or as a thrown db::Error in
 * the default mode. The ScriptStatement tests drive the cutting themselves: next() moves a
 * position through the bytes and prepares one statement per call. Every database starts empty, so
 * the rows left at the end show which statements took effect.
 */
#include <gtest/gtest.h>
#include "db/ScriptRunner.h"

using db::Database;
using db::ScriptRunner;

namespace {
// The counts in the two tests that run this script rest on it: CREATE TABLE, the first INSERT, the
// trigger and the last INSERT succeed, while one statement breaks a constraint when it runs and
// one names a table that does not exist.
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

    // The callback also gets the statements that fail: 4 executed and 2 failed make 6. The trigger
    // counts once despite the semicolons in its body, and the trailing comment not at all.
    EXPECT_EQ(seen.size(), 6);
    EXPECT_EQ(result.executed, 4);
    ASSERT_EQ(result.errors.size(), 2);
    // The reported text starts at the statement itself, without the comment standing before it,
    // and keeps its semicolon.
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
        // No mode is passed, so the first failure is thrown instead of collected.
        runner.run(kScript);
        FAIL() << "expected an error";
    } catch (const db::Error &e) {
        EXPECT_EQ(e.sql(), QStringLiteral("INSERT INTO t VALUES('x;y');"));
    }
    // The row inserted before the failure stays: stopping does not roll back what already ran.
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 1);
    EXPECT_FALSE(d.scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name='tr'")).isValid());
}

TEST(ScriptRunner, ASyntaxErrorSkipsOnlyItsOwnStatement)
{
    Database d(QStringLiteral(":memory:"));
    ScriptRunner runner(d);
    // The first INSERT lacks its closing parenthesis. The semicolon inside 'a;b' does not end it,
    // the one after the blank does, so the next INSERT is still run. The last statement runs
    // without a semicolon.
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
    // next() advances pos itself and returns false once only blanks and comments are left.
    while (s.next(d, pos, end)) {
        texts << QByteArray(s.begin, int(s.end - s.begin));
        prepared << s.statement.isPrepared();
        // Each statement must run before the following call to next(), because SQLite prepares an
        // INSERT only when its table already exists.
        if (s.statement.isPrepared())
            s.statement.exec();
        else
            EXPECT_FALSE(s.error.isEmpty());
    }
    EXPECT_EQ(pos, end);
    const QList<QByteArray> expected = {"CREATE TABLE t(a);", "INSERT INTO t VALUES('a;b');",
                                        "INSERT INTO t VALUES('c;d' 'e');", "SELECT count(*) FROM t;"};
    EXPECT_EQ(texts, expected);
    // The third statement is broken by two text literals standing side by side; its end is still
    // found after the semicolon that lies outside them.
    EXPECT_EQ(prepared, (QList<bool>{true, true, false, true}));
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT a FROM t")).toString(), QStringLiteral("a;b"));
}

TEST(ScriptStatement, BrokenStatementsEndWhereSQLiteWouldTakeThemAsComplete)
{
    // ';' inside quotes, brackets, comments and the body of CREATE TRIGGER does not end a
    // statement; nothing past a NUL byte does.
    const struct {
        const char *name;
        // The NUL case gives its length, 23 bytes, because a QByteArray made from a plain C string
        // would stop at the NUL.
        QByteArray text;
        QByteArray broken; // the first statement's text
    } cases[] = {
        {"quotes", "SELEC 'a;b' \"c;d\" `e;f` [g;h] 'i''j;' ; SELECT 1;", "SELEC 'a;b' \"c;d\" `e;f` [g;h] 'i''j;' ;"},
        {"comments", "SELEC 1 /* ; */ -- ;\n ; SELECT 1;", "SELEC 1 /* ; */ -- ;\n ;"},
        {"trigger body", "CREATE TEMP TRIGGER tr AFTER INSERT ON t BEGIN SELEC 1; SELECT 2; END; SELECT 3;",
         "CREATE TEMP TRIGGER tr AFTER INSERT ON t BEGIN SELEC 1; SELECT 2; END;"},
        {"a word that only starts like END", "CREATE TRIGGER tr AFTER INSERT ON t BEGIN SELEC ENDING; END; SELECT 3;",
         "CREATE TRIGGER tr AFTER INSERT ON t BEGIN SELEC ENDING; END;"},
        {"open quote", "SELEC 'a; SELECT 1; SELECT 2;", "SELEC 'a; SELECT 1; SELECT 2;"},
        {"open comment", "SELEC 1 /* ; SELECT 2;", "SELEC 1 /* ; SELECT 2;"},
        {"NUL", QByteArray("SELEC 1 '\0' ; SELECT 2;", 23), QByteArray("SELEC 1 '\0' ; SELECT 2;", 23)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Database d(QStringLiteral(":memory:"));
        // With t in place, the trigger cases fail by their misspelt SELEC and not by a missing
        // table.
        d.execScript(QStringLiteral("CREATE TABLE t(a)"));
        const char *pos = c.text.constData();
        const char *end = pos + c.text.size();
        db::ScriptStatement s;
        ASSERT_TRUE(s.next(d, pos, end));
        EXPECT_FALSE(s.statement.isPrepared());
        // In the comments case the semicolon after the dashes belongs to the comment, so the
        // statement ends at the one on the next line. A quote or comment left open takes the whole
        // rest of the text with it.
        EXPECT_EQ(QByteArray(s.begin, int(s.end - s.begin)), c.broken);
    }
}

TEST(ScriptRunner, TextAfterANulByteFailsAndEmptyStatementsDoNot)
{
    // A string of one NUL character; a "\0" literal would be taken as empty.
    const QString nul(QChar(0));
    const struct {
        const char *name;
        QString script;
        int executed;
        QStringList failing; // the failing statements' texts
    } cases[] = {
        {"NUL between statements",
         "CREATE TABLE t(a); INSERT INTO t VALUES(1);" + nul + " INSERT INTO t VALUES(2);",
         2,
         {nul + " INSERT INTO t VALUES(2);"}},
        {"NUL at the end", "CREATE TABLE t(a); INSERT INTO t VALUES(1);\n" + nul, 2, {nul}},
        {"NUL inside a text",
         "CREATE TABLE t(a); INSERT INTO t VALUES('a" + nul + "b'); INSERT INTO t VALUES(2);",
         1,
         {"INSERT INTO t VALUES('a" + nul + "b'); INSERT INTO t VALUES(2);"}},
        {"NUL in a comment", "CREATE TABLE t(a); -- a" + nul + "b\nINSERT INTO t VALUES(1);", 2, {}},
        {"empty statements", "CREATE TABLE t(a);; ; INSERT INTO t VALUES(1); ;\n;INSERT INTO t VALUES(2);", 3, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Database d(QStringLiteral(":memory:"));
        ScriptRunner runner(d);
        const auto result = runner.run(c.script, ScriptRunner::Mode::RunAll);
        // Empty statements count neither as executed nor as failed: the last case gives 3 for its
        // CREATE and two INSERTs. In the first case the NUL and all that follows it form one
        // failing statement, which leaves 2.
        EXPECT_EQ(result.executed, c.executed);
        QStringList failing;
        for (const db::ScriptError &e : result.errors) {
            failing << e.statement;
            EXPECT_TRUE(e.message.contains(QStringLiteral("NUL"))) << e.message.toStdString();
        }
        EXPECT_EQ(failing, c.failing);
    }
}
