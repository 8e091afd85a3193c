/*
 * Fills a size-limited database in three ways inside a savepoint nested in a transaction, then
 * checks what survives and what the error reports. The outcome splits on whether SQLite undid just
 * the failing statement or the whole transaction: in the first case the outer work can still
 * commit, in the second every later write must be refused. A separate table-driven test checks how
 * result codes turn into the messages shown.
 */
#include "db/Database.h"
#include "db/ScriptRunner.h"
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cerrno>

#include <functional>

// A database whose disk fills in the middle of a unit of bulk work (`PRAGMA max_page_count`
// stands for the disk): the unit, and when SQLite ends the whole transaction everything under
// the outermost guard, is left whole or untouched, and each failure names the cause.

namespace {

// The message prefix that every disk-full failure here must begin with.
const QString kFull = QStringLiteral("ดิสก์เต็ม");

QList<QVariantList> keptRows(db::Database &d) { return d.rows(QStringLiteral("SELECT a FROM kept ORDER BY rowid")); }

// Leaves the loop by the exception exec throws when no page is left; the count is just an upper
// bound.
void insertRowsUntilFull(db::Database &d)
{
    for (int i = 0; i < 100000; ++i)
        d.exec(QStringLiteral("INSERT INTO big (b, k) VALUES (randomblob(3000), ?)"), {i});
}

// One statement makes all the rows, so its failure can be undone alone, leaving the surrounding
// transaction open.
void insertManyInOneStatement(db::Database &d)
{
    d.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
                          "INSERT INTO big (b, k) SELECT randomblob(3000), i FROM n"));
}

// 200 rows of 3000 bytes are about 600 kB, far beyond the room left, so the script fails midway.
// Its last, tiny insert into kept would show up if running on past the error still wrote
// something.
void runScriptGoingOnPastErrors(db::Database &d)
{
    QString script;
    for (int i = 0; i < 200; ++i)
        script += QStringLiteral("INSERT INTO big (b, k) VALUES (randomblob(3000), %1);\n").arg(i);
    script += QStringLiteral("INSERT INTO kept (a) VALUES ('after the script');\n");
    db::ScriptRunner(d).run(script, db::ScriptRunner::Mode::RunAll);
}

} // namespace

TEST(FullDisk, AFailedWriteEndsItsUnitWholeOrUntouchedAndNamesTheCause)
{
    const struct {
        const char *name;
        std::function<void(db::Database &)> fill;
        bool endsTransaction; // SQLite rolls back the transaction, not only the statement
    } cases[] = {
        {"rows one at a time", insertRowsUntilFull, true},
        {"many rows in one statement", insertManyInOneStatement, false},
        {"a script that goes on past errors", runScriptGoingOnPastErrors, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir tmp;
        db::Database d(tmp.filePath(QStringLiteral("F0000.db")));
        d.execScript(QStringLiteral("CREATE TABLE kept (a TEXT); CREATE TABLE big (b BLOB, k INTEGER UNIQUE);"
                                    "INSERT INTO kept (a) VALUES ('before');"));
        const auto before = keptRows(d);
        const int pages = d.scalar(QStringLiteral("PRAGMA page_count")).toInt();
        // Twelve spare pages, about 49 kB at SQLite's default page size of 4096, take the small
        // 'first unit' row but not the bulk rows.
        d.scalar(QStringLiteral("PRAGMA max_page_count = %1").arg(pages + 12));
        {
            db::Transaction job(d);
            d.exec(QStringLiteral("INSERT INTO kept (a) VALUES ('first unit')"));
            try {
                // Declared inside the try, so when the fill throws, the savepoint is destroyed
                // uncommitted before the handler runs and the count below sees its result.
                db::Savepoint unit(d);
                c.fill(d);
                unit.commit();
                ADD_FAILURE() << "the disk did not fill";
            } catch (const db::Error &e) {
                EXPECT_TRUE(e.message().startsWith(kFull)) << e.message().toStdString();
                EXPECT_EQ(e.endedTransaction(), c.endsTransaction);
            }
            EXPECT_EQ(d.scalar(QStringLiteral("SELECT count(*) FROM big")).toInt(), 0); // the unit: untouched
            if (c.endsTransaction) {
                // Nothing more may go in: not a next unit, not a single write, not the commit.
                const auto expectLost = [&](const std::function<void()> &write) {
                    try {
                        write();
                        ADD_FAILURE() << "a write went in after the transaction ended";
                    } catch (const db::Error &e) {
                        EXPECT_TRUE(e.message().startsWith(kFull)) << e.message().toStdString();
                        EXPECT_TRUE(e.endedTransaction());
                    }
                };
                // The constructor itself must throw; otherwise a caller would start a new unit
                // outside the lost transaction.
                expectLost([&] { db::Savepoint next(d); });
                expectLost([&] { d.exec(QStringLiteral("INSERT INTO kept (a) VALUES ('second unit')")); });
                expectLost([&] { job.commit(); });
                // 'first unit' is gone too, though its own insert had succeeded, because it
                // belonged to the transaction that SQLite ended.
                EXPECT_EQ(keptRows(d), before);
            } else {
                // Just the savepoint was lost, so the outer transaction still commits the row
                // written before it.
                job.commit();
                EXPECT_EQ(keptRows(d), before + QList<QVariantList>{{QStringLiteral("first unit")}});
            }
        }
        // Both guards are out of scope here, and neither path may leave a transaction open.
        EXPECT_FALSE(d.inTransaction());
        // With room again the guards work as before.
        d.scalar(QStringLiteral("PRAGMA max_page_count = 1000000"));
        db::Transaction again(d);
        // The key -1 is used by none of the fills, and big is empty by now, so the count below
        // must be exactly 1.
        d.exec(QStringLiteral("INSERT INTO big (b, k) VALUES (zeroblob(10), -1)"));
        again.commit();
        EXPECT_EQ(d.scalar(QStringLiteral("SELECT count(*) FROM big")).toInt(), 1);
        EXPECT_FALSE(keptRows(d).contains(QVariantList{QStringLiteral("after the script")}));
    }
}

TEST(FullDisk, FailuresOfTheDiskAndTheFileSayTheirCauseInThai)
{
    // code may be an extended result code, with the primary code in its low byte: 10 | (3 << 8) is
    // 778. systemError is an errno value, 0 when there is none; ENOSPC turns what is otherwise a
    // general I/O message into the disk-full one.
    const struct {
        int code;
        int systemError;
        const char *sqlite;
        const char *shown;
    } cases[] = {
        {13 /* SQLITE_FULL */, 0, "database or disk is full", "ดิสก์เต็ม: database or disk is full"},
        {10 | (3 << 8) /* SQLITE_IOERR_WRITE */, ENOSPC, "disk I/O error", "ดิสก์เต็ม: disk I/O error ("},
        {10 /* SQLITE_IOERR */, 0, "disk I/O error", "อ่านหรือเขียนแฟ้มฐานข้อมูลไม่ได้: disk I/O error"},
        {8 /* SQLITE_READONLY */, 0, "attempt to write a readonly database", "ฐานข้อมูลเขียนไม่ได้"},
        {5 /* SQLITE_BUSY */, 0, "database is locked", "โปรแกรมอื่นกำลังใช้ฐานข้อมูลอยู่"},
        {11 /* SQLITE_CORRUPT */, 0, "database disk image is malformed", "แฟ้มฐานข้อมูลเสียหาย"},
        // no words of its own: SQLite's text alone
        {19 /* SQLITE_CONSTRAINT */, 0, "UNIQUE constraint failed: t.a", "UNIQUE constraint failed: t.a"},
    };
    for (const auto &c : cases) {
        const QString m = db::failureMessage(c.code, QString::fromUtf8(c.sqlite), c.systemError);
        // Compares the beginning alone, so shown may stop early, as the ENOSPC case does at its
        // opening bracket.
        EXPECT_TRUE(m.startsWith(QString::fromUtf8(c.shown))) << c.code << " " << m.toStdString();
    }
}
