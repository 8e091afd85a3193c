#include "formats/CsvWriter.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace formats;

namespace {


MemoryRowSource sampleRows()
{
    return MemoryRowSource(
        {QStringLiteral("ชื่อ"), QStringLiteral("หมายเหตุ"), QStringLiteral("คะแนน"), QStringLiteral("รูป")},
        {
            {QStringLiteral("a\"b"), QStringLiteral("a,b"), 12.5, QByteArray("jpeg")},
            {QStringLiteral("two\nlines"), QStringLiteral("x;y"), QVariant(), QVariant()},
            {QStringLiteral("   "), QString(), 3, QVariant()},
            {QStringLiteral("สมชาย ?"), QStringLiteral("ok"), -0.5, QVariant()},
        },
        {false, false, false, true});
}

// A source that fails on its second row.
class FailingSource : public MemoryRowSource {
public:
    FailingSource() : MemoryRowSource({QStringLiteral("n")}, {{1}, {2}, {3}}) {}
    void next() override { MemoryRowSource::next(); ++m_row; }
    void first() override { MemoryRowSource::first(); m_row = 0; firstCalls++; }
    QString text(int c) const override
    {
        if (m_row == 1)
            throw std::runtime_error("bad value");
        return MemoryRowSource::text(c);
    }
    int firstCalls = 0;
private:
    int m_row = 0;
};

} // namespace

TEST(CsvWriter, MatchesTheGoldenFileByteForByte)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.csv"));
    QFile old(out);
    old.open(QIODevice::WriteOnly);
    old.write(QByteArray(5000, 'x')); // an existing file is replaced whole
    old.close();
    MemoryRowSource rows = sampleRows();
    const CsvWritten written = writeCsvFile(rows, out);
    EXPECT_EQ(testsupport::readFile(out), testsupport::readFile(testsupport::fixture(QStringLiteral("exchange/export-golden.csv"))));
    EXPECT_FALSE(rows.atEnd()); // back on the first row
    // Every value fits CP874: the file is CP874, nothing is said of it.
    EXPECT_FALSE(written.utf8);
    EXPECT_EQ(written.unfitCells, QStringList());
    EXPECT_EQ(written.note(), QString());
}

// A title or value with a letter CP874 lacks (accented Latin, Lao, Khmer, a character outside
// the BMP) makes the whole file UTF-8 with a byte-order mark, every other line unchanged but for
// its encoding; the cells that did it are named by their file row and column title.
TEST(CsvWriter, ValuesCp874CannotHoldMakeTheFileUtf8)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("u.csv"));
    const QStringList lines{
        QStringLiteral("ชื่อ,ชื่อสกุล,Prénom"),
        QStringLiteral("สมชาย,ใจดี,x"),
        QStringLiteral("José,\"García, Ñúñez\",ok"),
        QStringLiteral("ສົມໃຈ, ,សុខា \U0001F600"),
    };
    MemoryRowSource rows({QStringLiteral("ชื่อ"), QStringLiteral("ชื่อสกุล"), QStringLiteral("Prénom")},
                         {{QStringLiteral("สมชาย"), QStringLiteral("ใจดี"), QStringLiteral("x")},
                          {QStringLiteral("José"), QStringLiteral("García, Ñúñez"), QStringLiteral("ok")},
                          {QStringLiteral("ສົມໃຈ"), QVariant(), QStringLiteral("សុខា \U0001F600")}});
    const CsvWritten written = writeCsvFile(rows, out);
    EXPECT_TRUE(written.utf8);
    EXPECT_EQ(written.unfitCells,
              (QStringList{QStringLiteral("แถว 1 Prénom"), QStringLiteral("แถว 3 ชื่อ"), QStringLiteral("แถว 3 ชื่อสกุล"),
                           QStringLiteral("แถว 4 ชื่อ"), QStringLiteral("แถว 4 Prénom")}));
    EXPECT_EQ(testsupport::readFile(out),
              "\xEF\xBB\xBF" + (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    EXPECT_EQ(written.note(),
              QStringLiteral("ข้อมูล 5 ช่องมีอักขระที่แฟ้มภาษาไทย (Windows-874) เก็บไม่ได้ จึงบันทึกแฟ้มเป็น UTF-8 "
                             "เพื่อให้เก็บได้ครบทุกตัวอักษร: แถว 1 Prénom, แถว 3 ชื่อ, แถว 3 ชื่อสกุล, "
                             "แถว 4 ชื่อ, แถว 4 Prénom"));
    // A long list names its first twenty cells and counts the rest.
    QList<QVariantList> many;
    for (int i = 0; i < 23; ++i)
        many << QVariantList{QStringLiteral("Zoë")};
    MemoryRowSource manyRows({QStringLiteral("n")}, many);
    const QString note = writeCsvFile(manyRows, out).note();
    EXPECT_TRUE(note.startsWith(QStringLiteral("ข้อมูล 23 ช่อง"))) << note.toStdString();
    EXPECT_TRUE(note.endsWith(QStringLiteral("แถว 21 n และอีก 3 ช่อง"))) << note.toStdString();
}

TEST(CsvWriter, Escaping)
{
    struct Case { const char *in; const char *out; };
    for (const Case c : {Case{"plain", "plain"}, Case{"a\"b", "\"a\"\"b\""}, Case{"a,b", "\"a,b\""},
                         Case{"cr\rlf", "\"cr\rlf\""}, Case{"x;y\t", "x;y\t"}, Case{" ", " "}})
        EXPECT_EQ(escapeCsvField(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(CsvWriter, EmptySourceGivesTheHeaderOnly)
{
    QTemporaryDir dir;
    MemoryRowSource rows({QStringLiteral("a"), QStringLiteral("b,c")}, {});
    writeCsvFile(rows, dir.filePath(QStringLiteral("e.csv")));
    EXPECT_EQ(testsupport::readFile(dir.filePath(QStringLiteral("e.csv"))), QByteArray("a,\"b,c\"\r\n"));
}

TEST(CsvWriter, FailuresReachTheCaller)
{
    QTemporaryDir dir;
    // A row that cannot be read: the error goes on and nothing is written, neither a new file nor
    // over an older one of the name (a file of the rows before it would pass for the whole list).
    FailingSource failing;
    const QString out = dir.filePath(QStringLiteral("f.csv"));
    EXPECT_THROW(writeCsvFile(failing, out), std::runtime_error);
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_GE(failing.firstCalls, 2);
    testsupport::writeFile(out, "n\r\n1\r\n2\r\n3\r\n");
    EXPECT_THROW(writeCsvFile(failing, out), std::runtime_error);
    EXPECT_EQ(testsupport::readFile(out), QByteArray("n\r\n1\r\n2\r\n3\r\n"));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size() == 1)
        << QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString();
    // A folder that does not exist.
    MemoryRowSource rows = sampleRows();
    EXPECT_THROW(writeCsvFile(rows, dir.filePath(QStringLiteral("no/such/x.csv"))), WriteError);
}
