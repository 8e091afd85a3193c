// What reaches the log file of the data folder: a failed statement with its text and an
// exception caught by the school record, each under its library's category.
#include "core/Log.h"
#include "db/Database.h"
#include "school/SchoolRecord.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(LogFile, FailedStatementAndCaughtExceptionLandInTheFile)
{
    QTemporaryDir dir;
    core::startLogFile(dir.path());
    db::Database db(QStringLiteral(":memory:"));
    // A view where the school record's table belongs: reading or adding its row fails.
    db.execScript(QStringLiteral("CREATE VIEW Std_Station_Ini AS SELECT 1 AS x"));
    school::SchoolRecord out;
    EXPECT_FALSE(school::loadSchoolRecord(db, QString(), {}, out));
    core::stopLogFile();

    QFile f(dir.filePath(QStringLiteral("zorv.log")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString log = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(log.contains(QLatin1String("zorv.db: statement failed:"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QLatin1String("Std_Station_Ini"), Qt::CaseInsensitive)) << log.toStdString();
    EXPECT_TRUE(log.contains(QLatin1String("zorv.school: loadSchoolRecord failed:"))) << log.toStdString();
}
