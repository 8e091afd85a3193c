// Workbooks and CSV files beyond the bounds of a sheet are refused with a Thai reason while they
// are read, before their strings or cells are held; files at the bounds read. The bounds are
// lowered here so that the hostile files stay small.

#include "formats/Spreadsheet.h"
#include "formats/XlsxFile.h"
#include "formats/XlsxSheet.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace formats;

namespace {

// An .xlsx as libxlsxwriter writes it (texts in the shared-string table), filled by `fill`.
QByteArray workbook(const QString &folder, const std::function<void(XlsxSheet &)> &fill)
{
    const QString path = folder + QStringLiteral("/book.xlsx");
    {
        XlsxFile file(path);
        XlsxSheet sheet(file, QStringLiteral("Sheet1"));
        fill(sheet);
        EXPECT_EQ(file.commit(), QString());
    }
    return testsupport::readFile(path);
}

// The reason a read was refused; empty when it read.
QString refusal(const std::function<void()> &read)
{
    try {
        read();
        return {};
    } catch (const ReadError &e) {
        return e.message();
    }
}

} // namespace

TEST(SheetLimits, WorkbooksBeyondTheBoundsAreRefusedWithTheReason)
{
    QTemporaryDir dir;
    SheetLimits limits;
    limits.sharedStrings = 50;
    limits.cells = 400;
    limits.textBytes = 4000;
    const struct {
        const char *name;
        std::function<void(XlsxSheet &)> fill;
        const char *reason; // empty: read
    } cases[] = {
        {"50 distinct strings",
         [](XlsxSheet &s) {
             for (int i = 0; i < 50; ++i)
                 s.writeText(i, 0, QStringLiteral("ชื่อ %1").arg(i));
         },
         ""},
        {"51 distinct strings",
         [](XlsxSheet &s) {
             for (int i = 0; i < 51; ++i)
                 s.writeText(i / 3, i % 3, QStringLiteral("ชื่อ %1").arg(i));
         },
         "แผ่นงานมีขนาดใหญ่เกินไป: จำนวนข้อความใช้ร่วมเกิน 50"},
        {"20 x 20 cells", [](XlsxSheet &s) { s.writeNumber(19, 19, 1); }, ""},
        {"a cell beyond 400", [](XlsxSheet &s) { s.writeNumber(20, 19, 1); }, "แผ่นงานมีขนาดใหญ่เกินไป: จำนวนเซลล์เกิน 400"},
        {"one string cell repeated past the text bound",
         [](XlsxSheet &s) {
             for (int i = 0; i < 5; ++i)
                 s.writeText(i, 0, QString(500, QChar(0x0E01)));
         },
         "แผ่นงานมีขนาดใหญ่เกินไป: ข้อความในแฟ้ม (ไบต์)เกิน 4,000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray data = workbook(dir.path(), c.fill);
        EXPECT_EQ(refusal([&] { readXlsxData(data, QStringLiteral("book.xlsx"), limits); }),
                  *c.reason ? QStringLiteral("อ่านแฟ้ม book.xlsx ไม่ได้: %1").arg(QString::fromUtf8(c.reason)) : QString());
    }
}

TEST(SheetLimits, CsvFilesBeyondTheBoundsAreRefusedWithTheReason)
{
    SheetLimits limits;
    limits.cells = 12;
    limits.textBytes = 100;
    const struct {
        const char *name;
        QByteArray data;
        const char *reason;
    } cases[] = {
        {"12 fields", "a,b,c\r\nd,e,f\r\ng,h,i\r\nj,k,l\r\n", ""},
        {"13 fields", "a,b,c\r\nd,e,f\r\ng,h,i\r\nj,k,l\r\nm\r\n", "แผ่นงานมีขนาดใหญ่เกินไป: จำนวนเซลล์เกิน 12"},
        {"13 fields on one line", "1,2,3,4,5,6,7,8,9,10,11,12,13\r\n", "แผ่นงานมีขนาดใหญ่เกินไป: จำนวนเซลล์เกิน 12"},
        {"101 bytes", QByteArray(101, 'x'), "แผ่นงานมีขนาดใหญ่เกินไป: ข้อความในแฟ้ม (ไบต์)เกิน 100"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(refusal([&] { parseCsvData(c.data, QStringLiteral("list.csv"), limits); }),
                  *c.reason ? QStringLiteral("อ่านแฟ้ม list.csv ไม่ได้: %1").arg(QString::fromUtf8(c.reason)) : QString());
    }
}
