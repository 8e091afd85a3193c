#include "formats/CsvWriter.h"
#include "support/TestSupport.h"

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
            {QStringLiteral("สมชาย 中"), QStringLiteral("ok"), -0.5, QVariant()},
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
    writeCsvFile(rows, out);
    EXPECT_EQ(testsupport::readFile(out), testsupport::readFile(testsupport::fixture(QStringLiteral("exchange/export-golden.csv"))));
    EXPECT_FALSE(rows.atEnd()); // back on the first row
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
    // A row that cannot be read: the header and the rows before it are written, the error goes on.
    FailingSource failing;
    const QString out = dir.filePath(QStringLiteral("f.csv"));
    EXPECT_THROW(writeCsvFile(failing, out), std::runtime_error);
    EXPECT_EQ(testsupport::readFile(out), QByteArray("n\r\n1\r\n"));
    EXPECT_GE(failing.firstCalls, 2);
    // A folder that does not exist.
    MemoryRowSource rows = sampleRows();
    EXPECT_THROW(writeCsvFile(rows, dir.filePath(QStringLiteral("no/such/x.csv"))), WriteError);
}
