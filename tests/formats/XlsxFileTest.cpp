#include "formats/Spreadsheet.h"
#include "formats/XlsxFile.h"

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
