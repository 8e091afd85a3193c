// The older program's data folder imported onto a database whose disk fills midway: each year
// comes in whole or stays as it was, and the log says why a year stopped.
#include "CohortRows.h"
#include "core/Cp874.h"
#include "db/Database.h"
#include "exchange/classio/OlderImport.h"
#include "printing/TemplateStore.h"
#include "school/TableEngine.h"
#include "support/SmallDisk.h"
#include "support/TestSupport.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

namespace olderfulldisk {

const QList<int> kYears{2563, 2564};

QString olderRoot() { return testsupport::fixture(QStringLiteral("exchange/older/Many/E0000")); }

// The rows of one cohort year's tables, without their row keys, table by table.
QString yearRows(db::Database &db, int year)
{
    return exchangetest::cohortRows(db, QStringLiteral("Y_%1_").arg(year));
}

// A data folder whose cohorts of the imported years exist and hold a row of their own.
struct FullDiskHome {
    testsupport::TempHome home;
    db::Database db{home.path() + QStringLiteral("F0000.db")};
    FullDiskHome()
    {
        school::ensureStartupTables(db);
        school::checkTables(db, school::CheckHeader, QStringLiteral("0"), QStringLiteral("std"),
                            QStringLiteral("0000"));
        for (int year : kYears)
            for (const char *group : {"_std_1_", "_std_2_", "_std_3_"})
                school::checkTables(db, school::CheckHeader, QStringLiteral("0"), QLatin1String(group),
                                    QString::number(year));
        for (int year : kYears)
            db.exec(QStringLiteral("INSERT INTO Y_%1_Std_1_Student (SCLINK, FNAME) VALUES ('00009', 'เดิม')").arg(year));
        // No free pages: what the import writes needs pages the disk must give.
        db.execScript(QStringLiteral("VACUUM"));
    }
    // Runs the import; the message of a failure that ended the whole run, empty when none.
    QString run(QStringList &log)
    {
        try {
            exchange::OlderImport job(db, home.path(), QString());
            job.run(olderRoot(), exchange::listOlderFolders(olderRoot()), {}, log);
        } catch (const db::Error &e) {
            return e.message();
        }
        return {};
    }
};

} // namespace olderfulldisk

using namespace olderfulldisk;

TEST(OlderImportFullDisk, EachYearComesInWholeOrStaysAsItWasAndTheLogSaysWhy)
{
    // What each year holds before and after an import with room enough.
    std::map<int, QString> before, after;
    int pagesBefore = 0, pagesAfter = 0;
    {
        FullDiskHome s;
        for (int year : kYears)
            before[year] = yearRows(s.db, year);
        pagesBefore = s.db.scalar(QStringLiteral("PRAGMA page_count")).toInt();
        QStringList log;
        ASSERT_EQ(s.run(log), QString());
        for (int year : kYears) {
            after[year] = yearRows(s.db, year);
            ASSERT_NE(after[year], before[year]);
        }
        pagesAfter = s.db.scalar(QStringLiteral("PRAGMA page_count")).toInt();
    }
    ASSERT_GT(pagesAfter, pagesBefore + 2);

    // The disk fills at every point of the import in turn.
    int stopped = 0;
    const int steps = std::min(24, pagesAfter - pagesBefore - 1);
    for (int i = 0; i < steps; ++i) {
        const int limit = pagesBefore + 1 + (pagesAfter - pagesBefore - 1) * i / steps;
        SCOPED_TRACE(QStringLiteral("disk full at page %1").arg(limit).toStdString());
        FullDiskHome s;
        s.db.scalar(QStringLiteral("PRAGMA max_page_count = %1").arg(limit));
        QStringList log;
        const QString failure = s.run(log);
        const QString text = log.join(u'\n');
        EXPECT_FALSE(text.contains(QStringLiteral("savepoint"))) << text.toStdString();
        if (!failure.isEmpty()) {
            EXPECT_TRUE(failure.contains(QStringLiteral("ดิสก์เต็ม"))) << failure.toStdString();
        }
        for (int year : kYears) {
            const QString rows = yearRows(s.db, year);
            const bool whole = rows == after[year];
            EXPECT_TRUE(whole || rows == before[year]) << year << " is partly imported:\n" << rows.toStdString();
            const bool toldStopped = log.contains(exchange::olderYearStoppedLine(year));
            if (!whole && failure.isEmpty()) {
                // Told, with the cause.
                EXPECT_TRUE(toldStopped) << year << "\n" << text.toStdString();
                EXPECT_TRUE(text.contains(QStringLiteral("ดิสก์เต็ม"))) << text.toStdString();
            }
            EXPECT_FALSE(whole && toldStopped) << year << "\n" << text.toStdString();
            stopped += toldStopped ? 1 : 0;
        }
        EXPECT_FALSE(s.db.inTransaction());
    }
    EXPECT_GT(stopped, 0);
}

// Import.txt on a disk that is full: the log is not saved, the message says so with the
// system's reason in Thai, the log of an earlier run stays as it was and nothing else is left.
TEST(OlderImportFullDisk, TheLogOnAFullDiskIsToldAndTheEarlierLogStays)
{
    QTemporaryDir dir;
    testsupport::SmallDisk disk(dir.filePath(QStringLiteral("disk")), 256);
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a small file system needs root";
    const QString appPath = disk.path() + QLatin1Char('/');
    const QStringList lines(5000, QStringLiteral("แฟ้ม E0000/2563/Std_1_Student.DBF Ok 40"));
    EXPECT_EQ(exchange::saveOlderImportLog(appPath, {QStringLiteral("ครั้งก่อน")}), QString());
    EXPECT_EQ(testsupport::readFile(appPath + QStringLiteral("Import.txt")),
              core::encodeCp874(QStringLiteral("ครั้งก่อน")) + "\r\n");
    ASSERT_TRUE(disk.fill());
    const QString told = exchange::saveOlderImportLog(appPath, lines);
    EXPECT_TRUE(told.startsWith(QStringLiteral("เขียนแฟ้ม %1Import.txt ไม่ได้: ดิสก์เต็ม").arg(appPath)))
        << told.toStdString();
    EXPECT_EQ(testsupport::readFile(appPath + QStringLiteral("Import.txt")),
              core::encodeCp874(QStringLiteral("ครั้งก่อน")) + "\r\n");
    EXPECT_EQ(disk.names(), QStringList{QStringLiteral("Import.txt")});
}

// The older program's templates copied onto a full disk: the copy of an earlier import stays as
// it was (the family's next reset seeds from it), nothing half-written lies beside it, and the
// log says which template was not copied and why.
TEST(OlderImportFullDisk, ATemplateNotCopiedLeavesTheEarlierCopyAndTheLogSaysWhy)
{
    QTemporaryDir dir;
    testsupport::SmallDisk disk(dir.filePath(QStringLiteral("disk")), 128);
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a small file system needs root";
    const QString appPath = disk.path() + QLatin1Char('/');
    olderfulldisk::FullDiskHome data; // the database beside, on a disk with room
    db::Database &db = data.db;
    const QString form = dir.filePath(QStringLiteral("Form/"));
    ASSERT_TRUE(QDir().mkpath(form + QStringLiteral("PP7/Std_1")));
    const QString source = form + QStringLiteral("PP7/Std_1/A.fr3");
    const auto import = [&] {
        QStringList log;
        exchange::OlderImport(db, appPath, QString()).importTemplates(form, log);
        return log;
    };
    testsupport::writeFile(source, "<TfrxReport Name=\"earlier\"/>");
    EXPECT_EQ(import(), QStringList());
    const QString copy = appPath + QStringLiteral("Report/PP7Std1/Ulvo_A.fr3");
    EXPECT_EQ(testsupport::readFile(copy), "<TfrxReport Name=\"earlier\"/>");

    testsupport::writeFile(source, "<TfrxReport Name=\"later\"/>" + QByteArray(64 * 1024, ' '));
    ASSERT_TRUE(disk.fill());
    EXPECT_EQ(import(), QStringList{QStringLiteral("คัดลอกแบบพิมพ์ A.fr3 ไม่ได้: ดิสก์เต็ม (No space left on device)")});
    EXPECT_EQ(QString::fromUtf8(testsupport::readFile(copy)), QStringLiteral("<TfrxReport Name=\"earlier\"/>"));
    EXPECT_EQ(QDir(QFileInfo(copy).absolutePath()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Ulvo_A.fr3")});
    // The store keeps the earlier one too.
    const auto stored = printing::listTemplates(db, QStringLiteral("ปพ.7 : ป"));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].data, "<TfrxReport Name=\"earlier\"/>");
}
