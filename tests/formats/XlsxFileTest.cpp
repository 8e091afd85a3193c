#include "formats/XlsxFile.h"
#include "formats/Spreadsheet.h"
#include "support/SmallDisk.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <xlsxwriter.h>

namespace {

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeCell(formats::XlsxFile &file, const char *text)
{
    lxw_worksheet *sheet = workbook_add_worksheet(file.book(), "Sheet1");
    worksheet_write_string(sheet, 0, 0, text, nullptr);
}

} // namespace

// A workbook given up half-way (an export refused or failing) leaves the earlier file as it was
// and nothing beside it; a finished one replaces it.
TEST(XlsxFile, ReplacesTheTargetOnlyWhenComplete)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("book.xlsx");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("earlier export");
    }
    {
        formats::XlsxFile file(path);
        ASSERT_NE(file.book(), nullptr);
        writeCell(file, "abandoned");
    }
    EXPECT_EQ(contents(path), QByteArray("earlier export"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"book.xlsx"});

    formats::XlsxFile file(path);
    writeCell(file, "ใหม่");
    EXPECT_EQ(file.commit(), QString());
    EXPECT_EQ(formats::readXlsx(path).at(0, 0), QStringLiteral("ใหม่"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"book.xlsx"});
}

TEST(XlsxFile, UnwritableFolderIsReportedAndLeavesNothing)
{
    formats::XlsxFile file(QStringLiteral("/nonexistent-folder/book.xlsx"));
    if (file.book())
        writeCell(file, "x");
    EXPECT_FALSE(file.commit().isEmpty());
    EXPECT_FALSE(QFile::exists(QStringLiteral("/nonexistent-folder/book.xlsx.part")));
}

// libxlsxwriter writes each part of a workbook into a file of the system's temporary folder first
// and does not look at those writes: with that folder's disk full the parts came out empty in a
// workbook said to be written. Such a workbook is refused with the reason, the earlier file stays
// as it was and nothing is left beside it, whether the folder has no room at all or some.
TEST(XlsxFile, PartsTheTemporaryFolderRefusedAreNotCalledWritten)
{
    QTemporaryDir dir;
    for (const int spare : {0, 24 * 1024}) {
        SCOPED_TRACE(spare);
        testsupport::SmallDisk disk(dir.filePath(QStringLiteral("tmp%1").arg(spare)), 128);
        if (!disk.mounted())
            GTEST_SKIP() << "mounting a small file system needs root";
        testsupport::fillDisk(disk.path() + QLatin1Char('/'), spare);
        const QString path = dir.filePath(QStringLiteral("book.xlsx"));
        testsupport::writeFile(path, "earlier export");
        const QByteArray before = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(disk.path()));
        QString told;
        {
            formats::XlsxFile file(path);
            ASSERT_NE(file.book(), nullptr);
            lxw_worksheet *sheet = workbook_add_worksheet(file.book(), "Sheet1");
            for (int r = 0; r < 2000; ++r)
                for (int c = 0; c < 4; ++c)
                    worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c),
                                           QStringLiteral("ภาษาไทย %1 %2").arg(r).arg(c).toUtf8().constData(), nullptr);
            told = file.commit();
        }
        qputenv("TMPDIR", before);
        EXPECT_TRUE(told.startsWith(QStringLiteral("ส่วน "))) << told.toStdString();
        EXPECT_EQ(testsupport::readFile(path), "earlier export");
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("book.xlsx")});
    }
}
