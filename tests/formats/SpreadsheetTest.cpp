#include "formats/Spreadsheet.h"
#include "formats/XlsxFile.h"
#include "formats/XlsxSheet.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <xlsxwriter.h>

using namespace formats;

namespace {

QString sheetFixture(const QString &name) { return testsupport::fixture(QStringLiteral("exchange/") + name); }

// A workbook written by libxlsxwriter into path, its strings shared or (in constant memory mode)
// inline in the sheet; fill writes the first sheet's cells.
template<typename Fill> void writeWorkbook(const QString &path, bool inlineStrings, Fill fill)
{
    lxw_workbook_options options{};
    options.constant_memory = inlineStrings ? LXW_TRUE : LXW_FALSE;
    lxw_workbook *book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    fill(book, workbook_add_worksheet(book, nullptr));
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
}

const QList<QStringList> kSheet = {
    {QStringLiteral("ชื่อ"), QStringLiteral("เลขประจำตัวประชาชน"), QStringLiteral("วันเกิด"), QStringLiteral("ผ่าน"), QStringLiteral("คะแนน")},
    {QStringLiteral("สมชาย ใจดี"), QStringLiteral("1234567890123"), QStringLiteral("7/5/2010"), QStringLiteral("1"), QStringLiteral("12.5")},
    {QStringLiteral("Ann, \"B\""), QStringLiteral("3100700123456"), QStringLiteral("31/12/2009"), QStringLiteral("0"), QStringLiteral("0.1")},
};


} // namespace

// One sheet saved in every format reads into the same grid: Thai text, a 13-digit identity number
// kept whole, a date, TRUE as "1"; the grid of the CSV file without a byte-order mark says it was
// read as Windows-874.
TEST(SpreadsheetReader, EveryFormatGivesTheSameGrid)
{
    struct Case { const char *file; bool csv; };
    for (const Case c : {Case{"sheet.xls", false}, Case{"sheet.xlsx", false}, Case{"sheet-shared.xlsx", false},
                         Case{"sheet-utf8bom.csv", true}, Case{"sheet-utf16le.csv", true}, Case{"sheet-cp874.csv", true}}) {
        SCOPED_TRACE(c.file);
        StringGrid g(3, 3);
        g.setCell(0, 0, QStringLiteral("caller"));
        ASSERT_TRUE(c.csv ? loadCsvIntoGrid(g, sheetFixture(c.file)) : loadWorkbookIntoGrid(g, sheetFixture(c.file)));
        ASSERT_EQ(g.rowCount(), 4);
        ASSERT_EQ(g.colCount(), 6);
        for (int r = 0; r < 3; ++r) {
            EXPECT_EQ(g.cell(0, r + 1), QString::number(r + 1));
            for (int col = 0; col < 5; ++col)
                EXPECT_EQ(g.cell(col + 1, r + 1), kSheet[r][col]) << "row " << r << " col " << col;
        }
        EXPECT_EQ(g.cell(0, 0), QStringLiteral("caller"));
        // Only a text file without a byte-order mark was read as Windows-874.
        EXPECT_EQ(g.windows874, QByteArray(c.file) == "sheet-cp874.csv");
        if (c.csv) {
            EXPECT_EQ(g.fixedCols, 0);
            EXPECT_EQ(g.cell(1, 0), QString());
        } else {
            EXPECT_EQ(g.cell(1, 0), QStringLiteral("A"));
            EXPECT_EQ(g.cell(5, 0), QStringLiteral("E"));
            EXPECT_EQ(g.defaultRowHeight, 21);
        }
    }
}

TEST(SpreadsheetReader, WorkbookFormatIsToldByContentNotName)
{
    QTemporaryDir dir;
    QFile::copy(sheetFixture("sheet.xlsx"), dir.filePath(QStringLiteral("renamed.XLSM")));
    QFile::copy(sheetFixture("sheet.xls"), dir.filePath(QStringLiteral("renamed.Xlsx")));
    for (const char *name : {"renamed.XLSM", "renamed.Xlsx"}) {
        const SheetCells s = readWorkbook(dir.filePath(QLatin1String(name)));
        EXPECT_EQ(s.at(1, 1), QStringLiteral("1234567890123")) << name;
    }
}

// A file chosen as a workbook that is empty, or holds no workbook at all (a list saved as text
// and named .xlsx, a web page named .xls), is refused in words that say so, whatever its name.
TEST(SpreadsheetReader, EmptyOrNonWorkbookFilesAreToldSo)
{
    const QString notExcel = QStringLiteral("ไม่ใช่แฟ้ม Excel (.xls หรือ .xlsx)");
    const struct {
        const char *name;
        QByteArray bytes;
        QString reason;
    } cases[] = {
        {"empty.xlsx", "", QStringLiteral("แฟ้มไม่มีข้อมูล")},
        {"empty.xls", "", QStringLiteral("แฟ้มไม่มีข้อมูล")},
        {"list.xlsx", "\xEF\xBB\xBF\xE0\xB9\x80\xE0\xB8\xA5\xE0\xB8\x82,name\r\n00123,x\r\n", notExcel},
        {"page.xls", "<html><table><tr><td>1</td></tr></table></html>", notExcel},
        {"ab.xls", "ab", notExcel},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        const QString path = testsupport::writeFile(dir.filePath(QLatin1String(c.name)), c.bytes);
        try {
            readWorkbook(path);
            ADD_FAILURE() << c.name << " was read";
        } catch (const ReadError &e) {
            EXPECT_EQ(e.message(), ReadError::cannotRead(path, c.reason).message()) << c.name;
        }
    }
}

TEST(SpreadsheetReader, CellTexts)
{
    EXPECT_EQ(numberText(1234567890123.0), QStringLiteral("1234567890123"));
    EXPECT_EQ(numberText(0.1 + 0.2), QStringLiteral("0.3"));
    EXPECT_EQ(numberText(-2.5), QStringLiteral("-2.5"));
    EXPECT_EQ(numberText(-0.0), QStringLiteral("0"));
    // Small numbers are written out: a reader of numbers takes no exponent.
    EXPECT_EQ(numberText(0.00001), QStringLiteral("0.00001"));
    EXPECT_EQ(numberText(-1.5e-7), QStringLiteral("-0.00000015"));
    EXPECT_EQ(numberText(1.0 / 30000), QStringLiteral("0.0000333333333333333"));
    EXPECT_EQ(numberText(1e20), QStringLiteral("1e+20"));
    EXPECT_EQ(dateSerialText(40305), QStringLiteral("7/5/2010"));
    EXPECT_EQ(dateSerialText(40305.5), QStringLiteral("7/5/2010 12:00:00"));
    EXPECT_EQ(dateSerialText(0.25), QStringLiteral("6:00:00"));
    EXPECT_EQ(dateSerialText(59), QStringLiteral("28/2/1900"));
    EXPECT_EQ(dateSerialText(61), QStringLiteral("1/3/1900"));
    EXPECT_EQ(dateSerialText(0, true), QStringLiteral("1/1/1904"));
}

// Characters that XML cannot carry (a carriage return, other control characters) are written
// into a workbook's strings as "_xHHHH_", as this program's own exports write them (a pasted
// address with CR LF): the reader gives the characters back, in the shared strings and in inline
// strings alike, and leaves an underscore that starts no such escape alone.
TEST(SpreadsheetReader, EscapedCharactersOfStringsReadBack)
{
    const QList<QByteArray> texts = {
        "99 หมู่ 2\r\nตำบลบางรัก",
        "ชื่อ\x01สกุล",
        "ขีด_ล่าง_x00",
        "\r",
    };
    QTemporaryDir dir;
    for (const bool inlineStrings : {false, true}) {
        SCOPED_TRACE(inlineStrings ? "inline strings" : "shared strings");
        const QString path = dir.filePath(QStringLiteral("escaped%1.xlsx").arg(int(inlineStrings)));
        writeWorkbook(path, inlineStrings, [&](lxw_workbook *, lxw_worksheet *sheet) {
            for (int r = 0; r < texts.size(); ++r)
                worksheet_write_string(sheet, lxw_row_t(r), 0, texts[r].constData(), nullptr);
        });
        const SheetCells s = readWorkbook(path);
        ASSERT_EQ(s.rows, texts.size());
        for (int r = 0; r < texts.size(); ++r)
            EXPECT_EQ(s.at(0, r), QString::fromUtf8(texts[r])) << "row " << r + 1;
    }
}

// A blank that is a string's only text, or a run of its own between runs of other formats (a
// name typed with the given name in bold), is kept: "สมชาย ใจดี" does not read as "สมชายใจดี".
TEST(SpreadsheetReader, BlankOnlyTextsOfStringsAreKept)
{
    QTemporaryDir dir;
    for (const bool inlineStrings : {false, true}) {
        SCOPED_TRACE(inlineStrings ? "inline strings" : "shared strings");
        const QString path = dir.filePath(QStringLiteral("blanks%1.xlsx").arg(int(inlineStrings)));
        writeWorkbook(path, inlineStrings, [&](lxw_workbook *book, lxw_worksheet *sheet) {
            lxw_format *bold = workbook_add_format(book);
            format_set_bold(bold);
            lxw_format *italic = workbook_add_format(book);
            format_set_italic(italic);
            lxw_rich_string_tuple given{bold, const_cast<char *>("สมชาย")};
            lxw_rich_string_tuple blank{italic, const_cast<char *>(" ")};
            lxw_rich_string_tuple family{nullptr, const_cast<char *>("ใจดี")};
            lxw_rich_string_tuple *name[] = {&given, &blank, &family, nullptr};
            EXPECT_EQ(worksheet_write_rich_string(sheet, 0, 0, name, nullptr), LXW_NO_ERROR);
            worksheet_write_string(sheet, 1, 0, "  ", nullptr);
            worksheet_write_string(sheet, 2, 0, "x", nullptr);
        });
        const SheetCells s = readWorkbook(path);
        ASSERT_EQ(s.rows, 3);
        EXPECT_EQ(s.at(0, 0), QStringLiteral("สมชาย ใจดี"));
        EXPECT_EQ(s.at(0, 1), QStringLiteral("  "));
    }
}

// The built-in formats of a workbook have no definition in it. Those of the Thai edition of
// Excel (ids 71 to 81: "ว/ด/ปปปป", "d/m/bb" …) show dates and times; its Thai-digit number
// formats (59 to 62, 67 to 70) show numbers.
TEST(SpreadsheetReader, ThaiBuiltInFormatsOfDatesAreDates)
{
    const struct {
        int format;
        double value;
        QString text;
    } cases[] = {
        {14, 40305, QStringLiteral("7/5/2010")},   {71, 40305, QStringLiteral("7/5/2010")},
        {72, 40305, QStringLiteral("7/5/2010")},   {76, 0.5, QStringLiteral("12:00:00")},
        {81, 40178, QStringLiteral("31/12/2009")}, {59, 40305, QStringLiteral("40305")},
        {62, 12.5, QStringLiteral("12.5")},        {70, 0.5, QStringLiteral("0.5")},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("thai-formats.xlsx"));
    writeWorkbook(path, false, [&](lxw_workbook *book, lxw_worksheet *sheet) {
        for (int r = 0; r < int(std::size(cases)); ++r) {
            lxw_format *f = workbook_add_format(book);
            format_set_num_format_index(f, uint8_t(cases[r].format));
            worksheet_write_number(sheet, lxw_row_t(r), 0, cases[r].value, f);
        }
    });
    const SheetCells s = readWorkbook(path);
    for (int r = 0; r < int(std::size(cases)); ++r)
        EXPECT_EQ(s.at(0, r), cases[r].text) << "format " << cases[r].format;
}

// An .xls of the Thai edition of Excel names its built-in date format by the id alone
// (thai-builtin-date.xls, made by make_thai_builtin_xls.py from lo-formats.xls): its date cells,
// plain and formula, read as dates, every cell as the same sheet saved as .xlsx reads.
TEST(SpreadsheetReader, XlsDatesInAThaiBuiltInFormatAreDates)
{
    const SheetCells want = readWorkbook(sheetFixture(QStringLiteral("lo-formats.xlsx")));
    const SheetCells got = readWorkbook(sheetFixture(QStringLiteral("thai-builtin-date.xls")));
    ASSERT_EQ(got.rows, want.rows);
    ASSERT_EQ(got.cols, want.cols);
    for (int r = 0; r < want.rows; ++r)
        for (int c = 0; c < want.cols; ++c)
            EXPECT_EQ(got.at(c, r), want.at(c, r)) << "row " << r + 1 << " column " << c + 1;
    EXPECT_EQ(got.at(4, 1), QStringLiteral("7/5/2010"));
}

// Quoting (RFC 4180): a quoted comma or line break stays in its cell, doubled quotes become one,
// the width is the widest line, a trailing comma adds nothing, an empty line is a row of empty cells.
TEST(CsvReader, QuotedFieldsAndWidth)
{
    QTemporaryDir dir;
    const QString p = testsupport::writeFile(dir.filePath(QStringLiteral("q.csv")),
                                "h1,h2\r\n"
                                "x,\"a,b\",y,\"\"\r\n"
                                "\"say \"\"hi\"\"\",\"two\nlines\",\r\n"
                                "\n"
                                "1,2,3,4,5\n");
    StringGrid g;
    ASSERT_TRUE(loadCsvIntoGrid(g, p));
    ASSERT_EQ(g.rowCount(), 6);
    ASSERT_EQ(g.colCount(), 6);
    const QList<QStringList> want = {
        {"h1", "h2", "", "", ""},
        {"x", "a,b", "y", "", ""},
        {"say \"hi\"", "two\nlines", "", "", ""},
        {"", "", "", "", ""},
        {"1", "2", "3", "4", "5"},
    };
    for (int r = 0; r < want.size(); ++r)
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(g.cell(c + 1, r + 1), want[r][c]) << r << "," << c;
}

TEST(CsvReader, ShortFilesAndFirstLine)
{
    QTemporaryDir dir;
    StringGrid g;
    // A header-only file loads with no data rows; a one-line file is not an error.
    ASSERT_TRUE(loadCsvIntoGrid(g, testsupport::writeFile(dir.filePath(QStringLiteral("h.csv")), "a,b,c\r\n")));
    EXPECT_EQ(g.rowCount(), 2);
    EXPECT_EQ(g.colCount(), 4);
    EXPECT_EQ(g.cell(3, 1), QStringLiteral("c"));
    // An empty file, or one holding only a byte-order mark, is refused naming the file; the
    // grid keeps what it had.
    for (const QByteArray &empty : {QByteArray(), QByteArray("\xEF\xBB\xBF"), QByteArray("\xFF\xFE")}) {
        const QString file = testsupport::writeFile(dir.filePath(QStringLiteral("e.csv")), empty);
        try {
            loadCsvIntoGrid(g, file);
            ADD_FAILURE() << "no error for " << empty.toHex().constData();
        } catch (const ReadError &e) {
            EXPECT_TRUE(e.message().contains(file)) << e.message().toStdString();
        }
        EXPECT_EQ(g.rowCount(), 2);
        EXPECT_EQ(g.cell(3, 1), QStringLiteral("c"));
    }
    ASSERT_TRUE(loadCsvIntoGrid(g, testsupport::writeFile(dir.filePath(QStringLiteral("f.csv")), "skip\r\nkeep,1\r\n"), 1));
    EXPECT_EQ(g.rowCount(), 2);
    EXPECT_EQ(g.cell(1, 1), QStringLiteral("keep"));
    // Without a byte-order mark the text is CP874.
    ASSERT_TRUE(loadCsvIntoGrid(g, testsupport::writeFile(dir.filePath(QStringLiteral("t.csv")), "\xA1\xD2\xC3")));
    EXPECT_EQ(g.cell(1, 1), QStringLiteral("การ"));
}

// A score sheet saved as CSV and cut short (a copy broken off, a download stopped): the bytes that
// are left must not read as a whole sheet, or its last student's scores and names would be
// emptied or written with a broken letter. A file cut in the middle of a letter or of a line is
// refused, saying so and naming the line; a file that ends with a whole line reads as it is.
TEST(CsvReader, AFileCutShortIsRefusedNotReadAsWhole)
{
    // As Excel's "CSV UTF-8" saves it (byte-order mark, CR LF) and as a Thai Windows saves it
    // (CP874, CR LF): a heading, a student with a zero score, a blank line, a student of 56 letters.
    const QByteArray utf8 = QByteArray("\xEF\xBB\xBF") +
        QStringLiteral("เลขประจำตัวนักเรียน,ชื่อ,ชื่อสกุล,ท11101,ค11101\r\n"
                       "01234,สมชาย,ใจดี,85,0\r\n"
                       ",,,,\r\n"
                       "01236,%1,ทอง,79.99,50\r\n")
            .arg(QString(56, QChar(0x0E01)))
            .toUtf8();
    const QByteArray cp874 = QByteArray("\xE0\xC5\xA2,\xAA\xD7\xE8\xCD,x\r\n") + // เลข,ชื่อ,x
        "01234,\xCA\xC1\xAA\xD2\xC2,85\r\n" +                                    // 01234,สมชาย,85
        "01236,\xC7\xD4\xC0\xD2,50\r\n";                                         // 01236,วิภา,50
    const qsizetype secondLine = utf8.indexOf("01234");
    const qsizetype lastLine = utf8.indexOf("01236");
    struct Case {
        const char *what;
        QByteArray bytes;
        int rows;          // data rows read; -1: refused
        const char *names; // what the refusal names
    } cases[] = {
        {"whole", utf8, 3, nullptr},
        {"whole, last line without its line end", utf8.chopped(2), 3, nullptr},
        {"cut after a whole line", utf8.left(lastLine), 2, nullptr},
        {"cut inside a Thai letter of a name", utf8.left(secondLine + 10), -1, "บรรทัดที่ 2"},
        {"cut inside the name of 56 letters", utf8.left(lastLine + 60), -1, "บรรทัดที่ 4"},
        {"cut after a comma", utf8.left(utf8.indexOf(",79.99") + 1), -1, "บรรทัดที่ 4"},
        {"cut inside a score", utf8.left(utf8.indexOf("79.99") + 2), -1, "บรรทัดที่ 4"},
        {"a byte of another code page inside", utf8.left(secondLine + 6) + "\xA1" + utf8.mid(secondLine + 6), -1,
         "บรรทัดที่ 2"},
        {"CP874, whole", cp874, 2, nullptr},
        {"CP874, cut inside a name", cp874.left(cp874.lastIndexOf(',') - 1), -1, "บรรทัดที่ 3"},
        {"UTF-16, cut inside a letter",
         QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(u"a,b\r\n\u0E01,x"), 16).chopped(3), -1,
         "บรรทัดที่ 2"},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = testsupport::writeFile(dir.filePath(QStringLiteral("cut.csv")), c.bytes);
        StringGrid g(2, 2);
        g.setCell(1, 1, QStringLiteral("keep"));
        try {
            loadCsvIntoGrid(g, file);
            EXPECT_EQ(c.rows, g.rowCount() - 2) << "read as a sheet of " << g.rowCount() - 2 << " data rows";
        } catch (const ReadError &e) {
            EXPECT_EQ(c.rows, -1) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(file)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("ไม่สมบูรณ์"))) << e.message().toStdString();
            if (c.names) {
                EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.names))) << e.message().toStdString();
            }
            EXPECT_EQ(g.cell(1, 1), QStringLiteral("keep"));
        }
    }
}

TEST(Readers, ErrorsNameTheFileAndLeaveTheGridAlone)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("ไม่มี.xlsx"));
    StringGrid g(2, 2);
    g.setCell(1, 1, QStringLiteral("keep"));
    try {
        loadWorkbookIntoGrid(g, missing);
        FAIL() << "no error";
    } catch (const ReadError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("ไม่พบแฟ้ม ") + missing);
    }
    const QString open = sheetFixture("damaged/open-quote.csv");
    try {
        loadCsvIntoGrid(g, open);
        FAIL() << "no error";
    } catch (const ReadError &e) {
        EXPECT_TRUE(e.message().contains(open)) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("บรรทัดที่ 2"))) << e.message().toStdString();
    }
    EXPECT_EQ(g.rowCount(), 2);
    EXPECT_EQ(g.cell(1, 1), QStringLiteral("keep"));
}

// Workbooks saved by LibreOffice (tests/fixtures/exchange/make_libreoffice_fixtures.sh): its
// "General" custom format and a scientific format are no dates, percent, date and time cells
// read as elsewhere, and formula cells (TRUE/FALSE among them, which the .xls holds as formulas)
// give their stored results; a formula's date, in a plain or a Buddhist-era date format, reads
// as the date it shows, and a formula's error as its error's name, in either format.
TEST(SpreadsheetReader, WorkbooksSavedByLibreOffice)
{
    const QList<QStringList> want = {
        {"คะแนน", "เลขประจำตัว", "วิทยาศาสตร์", "ร้อยละ", "วันเกิด", "เวลา", "ผ่าน", "สูตรจริงเท็จ", "สูตรตัวเลข", "สูตรวันที่",
         "สูตรวันที่ พ.ศ.", "สูตรผิด"},
        {"80", "1240", "1500", "0.25", "7/5/2010", "8:30:00", "1", "1", "160", "8/5/2010", "7/5/2011", "#DIV/0!"},
        {"12.5", "3", "0.000125", "1", "31/12/2009", "23:15:00", "0", "0", "25", "1/1/2010", "31/12/2010", "#N/A"},
    };
    for (const char *file : {"lo-formats.xlsx", "lo-formats.xls"}) {
        SCOPED_TRACE(file);
        StringGrid g;
        ASSERT_TRUE(loadWorkbookIntoGrid(g, sheetFixture(file)));
        EXPECT_EQ(g.rowCount(), 4);
        EXPECT_EQ(g.colCount(), 13);
        for (int r = 0; r < want.size(); ++r)
            for (int c = 0; c < want[r].size(); ++c)
                EXPECT_EQ(g.cell(c + 1, r + 1), want[r][c]) << "row " << r + 1 << " column " << c + 1;
    }
}

// Dates as Thai schools type them into a sheet: a birth date with its Buddhist-era year as the
// date's year (5/1/2555, a serial of the year 2555), a date and time, and dates on both sides of
// 1/3/2100 and of 29/2/2400 (the Gregorian calendar skips 29/2 in 2100, 2200, 2300 and 2500). The
// .xls and the .xlsx LibreOffice saves of one sheet (lo-dates.fods) read as the same dates: the
// .xls gave 1/1/2555 for 5/1/2555, four days early.
TEST(SpreadsheetReader, DatesOfBuddhistEraYearsReadAlikeFromXlsAndXlsx)
{
    const QList<QStringList> want = {
        {"เลขประจำตัวนักเรียน", "วันเกิด", "เวลาบันทึก"},  {"01234", "5/1/2555", "5/1/2555 13:45:00"},
        {"01235", "31/12/2554", "31/12/2554"},      {"01236", "28/2/2100", "1/3/2100 7:30:00"},
        {"01237", "1/3/2100", "5/1/2012 8:00:00"},  {"01238", "29/2/2400", "1/3/2400"},
        {"01239", "5/1/2012", "16/5/2568 9:15:00"},
    };
    for (const char *file : {"lo-dates.xlsx", "lo-dates.xls"}) {
        SCOPED_TRACE(file);
        StringGrid g;
        ASSERT_TRUE(loadWorkbookIntoGrid(g, sheetFixture(file)));
        ASSERT_EQ(g.rowCount(), int(want.size()) + 1);
        for (int r = 0; r < want.size(); ++r)
            for (int c = 0; c < want[r].size(); ++c)
                EXPECT_EQ(g.cell(c + 1, r + 1), want[r][c]) << "row " << r + 1 << " column " << c + 1;
    }
}

// A sheet of many megabytes is parsed a stretch of rows at a time; every cell comes through
// whole across the stretches' seams, with its row and column, numbers and gaps included.
TEST(SpreadsheetReader, ALargeSheetReadsWholeAcrossItsStretches)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.xlsx"));
    const int rows = 12000, cols = 9; // a sheet part of about 3 MB, packed to under 1 MB
    const auto text = [](int r, int c) { return QStringLiteral("แถว%1 คอลัมน์%2 นักเรียนชื่อยาวพอสมควร").arg(r).arg(c); };
    {
        XlsxFile book(path);
        XlsxSheet sheet(book, QString());
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                if (c == 4 && r % 7 == 0)
                    continue; // a gap
                if (c == 8)
                    sheet.writeNumber(r, c, r + 0.5);
                else
                    sheet.writeText(r, c, text(r, c));
            }
        ASSERT_TRUE(book.commit().isEmpty());
    }
    const SheetCells s = readWorkbook(path);
    ASSERT_EQ(s.rows, rows);
    ASSERT_EQ(s.cols, cols);
    int wrong = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const QString expected = c == 4 && r % 7 == 0 ? QString() : c == 8 ? QString::number(r + 0.5) : text(r, c);
            if (s.at(c, r) != expected && ++wrong <= 3)
                ADD_FAILURE() << r << "," << c << ": " << s.at(c, r).toStdString();
        }
    EXPECT_EQ(wrong, 0);
}
