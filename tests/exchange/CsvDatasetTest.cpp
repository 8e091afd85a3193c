/*
 * Checks the CSV export byte for byte: each test fills its own database, opens a query on it, has
 * the writer put the file in a temporary folder and compares the bytes read back. The first covers
 * headings, quoting, nulls and the state the dataset is left in. The second exports one student
 * twice, from plain and from pasted text, and wants equal files.
 */
#include "exchange/CsvDataset.h"
#include "ExchangeCohort.h"
#include "db/Database.h"
#include "db/Dataset.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using testsupport::readFile;

TEST(CsvDataset, WritesAnOpenDataset)
{
    QTemporaryDir dir;
    db::Database database(dir.filePath(QStringLiteral("t.db")));
    database.execScript(QStringLiteral("create table T (NAME varchar(20), NOTE text, SCORE real);"
                                       "insert into T values ('a,b', 'x', 2.5), (null, 'y', null);"));
    db::Dataset ds(database);
    ds.setQuery(QStringLiteral("select NAME as \"ชื่อ\", SCORE from T order by rowid"));
    ds.open();
    // Moved before the export, yet both rows are expected in the file: the result must not depend
    // on where the dataset stands.
    ds.next();
    exchange::writeCsvFile(ds, dir.filePath(QStringLiteral("d.csv")));
    // The heading is the query's alias, one Windows-874 byte per Thai character; a value holding a
    // comma is quoted and a null becomes one blank.
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("d.csv"))),
              QByteArray("\xAA\xD7\xE8\xCD,SCORE\r\n\"a,b\",2.5\r\n , \r\n"));
    EXPECT_EQ(ds.row(), 0);
    EXPECT_FALSE(ds.controlsDisabled());
}

// A student list whose values were kept as pasted text (Thai digits, invisible blanks) before
// their readers existed: the file holds what the readers read, the same file as of the list
// kept in Arabic digits, in Windows-874 (no invisible blank left to make it UTF-8).
TEST(CsvDataset, ValuesKeptAsPastedTextAreWrittenAsTheirReadersReadThem)
{
    const auto exported = [](bool pasted) {
        exchangetest::CohortDb t("3", "2566");
        const auto v = [&](const char *text) {
            QString s = QString::fromUtf8(text);
            if (!pasted)
                return s;
            // Only digits move, to U+0E50 and up: 2550 becomes ๒๕๕๐, while the point in 3.5 and
            // the slashes of the date stay.
            for (QChar &c : s)
                if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                    c = QChar(0x0E50 + (c.unicode() - '0'));
            return QChar(0x00A0) + s + QChar(0x200B);
        };
        t.db.exec(
            QStringLiteral("INSERT INTO %1 (SCLINK, LICENSE, FNAME, BDate, BYEAR, NoBook, LeTGP, leAUnit, Room04, "
                           "Start, Status) VALUES ('00001', ?, 'ก', ?, ?, ?, ?, ?, ?, ?, ?)")
                .arg(t.t(QStringLiteral("Student"))),
            {v("001"), v("5"), v("2550"), v("000125"), v("3.5"), v("40"), v("2"), v("16/05/2564"),
             curriculum::kEnrolled});
        db::Dataset ds(t.db);
        ds.setQuery(
            QStringLiteral("SELECT SCLINK, LICENSE, FNAME, BDate, BYEAR, NoBook, LeTGP, leAUnit, Room04, Start FROM %1")
                .arg(t.t(QStringLiteral("Student"))));
        ds.open();
        QTemporaryDir dir;
        const formats::CsvWritten written = exchange::writeCsvFile(ds, dir.filePath(QStringLiteral("p.csv")));
        // Not an ASSERT, which returns void and would not compile in a lambda that returns the
        // bytes.
        EXPECT_FALSE(written.utf8) << written.note().toStdString();
        return readFile(dir.filePath(QStringLiteral("p.csv")));
    };
    const QByteArray arabic = exported(false);
    EXPECT_EQ(exported(true), arabic);
    // Two equal files could be equally wrong, so the row itself is pinned: 001 and 000125 keep
    // their leading zeros.
    EXPECT_TRUE(arabic.endsWith("\r\n00001,001,\xA1,5,2550,000125,3.5,40,2,16/05/2564\r\n")) << arabic.toStdString();
}
