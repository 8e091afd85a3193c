#include "db/Database.h"
#include "db/Dataset.h"
#include "exchange/CsvDataset.h"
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
    ds.next();
    exchange::writeCsvFile(ds, dir.filePath(QStringLiteral("d.csv")));
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("d.csv"))),
              QByteArray("\xAA\xD7\xE8\xCD,SCORE\r\n\"a,b\",2.5\r\n , \r\n"));
    EXPECT_EQ(ds.row(), 0);
    EXPECT_FALSE(ds.controlsDisabled());
}
