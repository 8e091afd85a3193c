// Every reader meets damaged files: the committed corpus (tests/fixtures/exchange/damaged) and a
// bounded, repeatable pass of truncations and byte flips of the good fixtures. Each gives either
// a clean read or a ReadError that names the file; nothing crashes, hangs or throws anything else.
#include "formats/Dbf.h"
#include "formats/Rtf.h"
#include "formats/Spreadsheet.h"
#include "formats/XlsFormulas.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtEndian>
#include <gtest/gtest.h>

#include <functional>
#include <random>

using namespace formats;

namespace {

struct Reader {
    const char *name;
    std::function<void(const QString &)> read;
};

const QList<Reader> &readers()
{
    static const QList<Reader> all = {
        {"workbook", [](const QString &p) { readWorkbook(p); }},
        {"xlsx", [](const QString &p) { readXlsx(p); }},
        {"xls", [](const QString &p) { readXls(p); }},
        {"csv", [](const QString &p) { readCsvRecords(p); }},
        {"dbf", [](const QString &p) { readDbf(p); }},
        {"rtf", [](const QString &p) { QTextDocument d; readRtfFile(p, d); }},
    };
    return all;
}

const Reader &reader(const char *name)
{
    for (const Reader &r : readers())
        if (qstrcmp(r.name, name) == 0)
            return r;
    throw std::logic_error(name);
}

// Runs one reader; true when it threw a ReadError naming the file. Any other exception fails.
bool rejects(const Reader &r, const QString &path)
{
    try {
        r.read(path);
        return false;
    } catch (const ReadError &e) {
        EXPECT_TRUE(e.message().contains(path)) << r.name << ": " << e.message().toStdString();
        return true;
    } catch (const std::exception &e) {
        ADD_FAILURE() << r.name << " on " << path.toStdString() << ": " << e.what();
    }
    return false;
}

QString fx(const QString &name) { return testsupport::fixture(QStringLiteral("exchange/") + name); }

} // namespace

TEST(DamagedFiles, EveryReaderOnEveryDamagedFile)
{
    const QDir dir(fx(QStringLiteral("damaged")));
    const QStringList files = dir.entryList(QDir::Files);
    ASSERT_GE(files.size(), 10);
    for (const QString &f : files)
        for (const Reader &r : readers())
            rejects(r, dir.filePath(f));

    // Files of a reader's own kind that it must refuse.
    const QList<QPair<const char *, const char *>> mustReject = {
        {"truncated.xlsx", "workbook"},     {"garbage.xlsx", "workbook"},
        {"bad-sheet-xml.xlsx", "workbook"}, {"bad-shared-index.xlsx", "workbook"},
        {"truncated.xls", "workbook"},      {"garbage.xls", "workbook"},
        {"empty.xls", "workbook"},          {"truncated.dbf", "dbf"},
        {"cut-header.dbf", "dbf"},          {"zero-field.dbf", "dbf"},
        {"bad-version.dbf", "dbf"},         {"open-quote.csv", "csv"},
        {"looping-chain.xls", "workbook"},  {"looping-chain.xls", "xls"},
    };
    for (const auto &[file, name] : mustReject)
        EXPECT_TRUE(rejects(reader(name), dir.filePath(QLatin1String(file)))) << name << " accepted " << file;
}

// A package that lost a part its workbook names is refused naming the part: without its styles
// (damaged/missing-styles.xlsx, made by make_missing_parts.py from lo-formats.xlsx) every date
// cell would read as a bare serial day.
TEST(DamagedFiles, AWorkbookWithoutAPartItNamesIsRefused)
{
    const QString path = fx(QStringLiteral("damaged/missing-styles.xlsx"));
    try {
        const SheetCells cells = readWorkbook(path);
        FAIL() << "read, its first date as " << cells.at(4, 1).toStdString();
    } catch (const ReadError &e) {
        EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("ไม่พบส่วน xl/styles.xml"))) << e.message().toStdString();
    }
}

// A package part declared larger than any sheet, or packed as tightly as a zip bomb packs, is
// refused before it is inflated; a workbook of the same parts packed normally reads.
TEST(DamagedFiles, PartsDeclaredTooLargeOrPackedTooTightAreRefusedUnread)
{
    const QDir dir(fx(QStringLiteral("damaged")));
    for (const char *file : {"packed-tight.xlsx", "huge-declared.xlsx"}) {
        try {
            readWorkbook(dir.filePath(QLatin1String(file)));
            ADD_FAILURE() << file << " was read";
        } catch (const ReadError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("ใหญ่เกินไป"))) << file << ": " << e.message().toStdString();
        }
    }
    EXPECT_EQ(readWorkbook(fx(QStringLiteral("sheet-shared.xlsx"))).rows, 3);
}

// A compound file whose sector chains loop gives the read error, not an allocation table or a
// stream of gigabytes: the index of the allocation table (the committed fixture), the directory's
// chain, and the workbook stream's chain each sent round in a loop.
TEST(DamagedFiles, LoopingSectorChainsOfAnXlsAreRefused)
{
    const QByteArray good = testsupport::readFile(fx(QStringLiteral("sheet.xls")));
    ASSERT_EQ(good.size(), 5632);
    ASSERT_TRUE(xlsSheetExtras(good).has_value());
    // The allocation table is sector 8 (at 9 * 512); entry n of it is the sector after n.
    const auto withNext = [&](int sector, quint32 next) {
        QByteArray b = good;
        qToLittleEndian(next, b.data() + 9 * 512 + 4 * sector);
        return b;
    };
    struct Case {
        const char *what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"index of the allocation table", testsupport::readFile(fx(QStringLiteral("damaged/looping-chain.xls")))},
        {"directory", withNext(9, 9)},
        {"workbook stream", withNext(6, 2)},
    };
    QTemporaryDir tmp;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(xlsSheetExtras(c.bytes).has_value());
        const QString path = tmp.filePath(QStringLiteral("loop.xls"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        try {
            readWorkbook(path);
            ADD_FAILURE() << "read";
        } catch (const ReadError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("ไม่ใช่แฟ้ม Excel (.xls) หรือแฟ้มเสียหาย")))
                << e.message().toStdString();
        }
    }
}

TEST(DamagedFiles, TruncationsAndByteFlipsOfGoodFixtures)
{
    QTemporaryDir tmp;
    // The memo file goes with every mutated table.
    QFile::copy(fx(QStringLiteral("Student.DBT")), tmp.filePath(QStringLiteral("m.dbt")));
    struct Source { const char *file; const char *reader; const char *ext; };
    const Source sources[] = {
        {"sheet-shared.xlsx", "workbook", "xlsx"}, {"sheet.xls", "workbook", "xls"}, {"Student.dbf", "dbf", "dbf"},
        {"sheet-utf16le.csv", "csv", "csv"}, {"remark.rtf", "rtf", "rtf"},
    };
    std::mt19937 rng(20240501);
    for (const Source &s : sources) {
        const QByteArray good = testsupport::readFile(fx(QLatin1String(s.file)));
        ASSERT_FALSE(good.isEmpty()) << s.file;
        const QString path = tmp.filePath(QStringLiteral("m.") + QLatin1String(s.ext));
        for (int i = 0; i < 40; ++i) {
            QByteArray bad = good;
            if (i % 2 == 0) {
                bad.truncate(qsizetype(rng() % quint32(good.size())));
            } else {
                for (int k = 0, n = 1 + int(rng() % 8); k < n; ++k)
                    bad[qsizetype(rng() % quint32(bad.size()))] = char(rng());
            }
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bad);
            f.close();
            SCOPED_TRACE(std::string(s.file) + " mutation " + std::to_string(i));
            rejects(reader(s.reader), path);
        }
    }
}
