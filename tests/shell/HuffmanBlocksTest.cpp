#include <gtest/gtest.h>
#include "shell/HuffmanBlocks.h"

#include <QRandomGenerator>

#include <string>
#include <zlib.h>

namespace {

// Raw deflate of text with zlib, flushed to a byte boundary (not the end of the stream).
void deflateForTest(z_stream &z, const std::string &text, int flush, std::string &out)
{
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(text.data()));
    z.avail_in = uInt(text.size());
    char buf[1 << 14];
    do {
        z.next_out = reinterpret_cast<Bytef *>(buf);
        z.avail_out = sizeof buf;
        deflate(&z, flush);
        out.append(buf, sizeof buf - z.avail_out);
    } while (z.avail_out == 0);
}

std::string inflateForTest(const std::string &stream, int &rc)
{
    z_stream z{};
    inflateInit2(&z, -MAX_WBITS);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(stream.data()));
    z.avail_in = uInt(stream.size());
    std::string out;
    char buf[1 << 16];
    do {
        z.next_out = reinterpret_cast<Bytef *>(buf);
        z.avail_out = sizeof buf;
        rc = inflate(&z, Z_NO_FLUSH);
        out.append(buf, sizeof buf - z.avail_out);
    } while (rc == Z_OK);
    inflateEnd(&z);
    return out;
}

} // namespace

// The blocks sit inside a zlib stream as a backup member has them: text deflated by zlib and
// flushed, our block, then zlib again from a fresh start, up to zlib's last block.
TEST(HuffmanBlocks, InflateBackToTheirBytesBetweenZlibText)
{
    QRandomGenerator rng(42);
    std::string hexDigits;
    for (int i = 0; i < 200000; ++i)
        hexDigits.push_back("0123456789ABCDEF"[rng.bounded(16)]);
    std::string everyByte;
    for (int r = 0; r < 40; ++r)
        for (int b = 0; b < 256; ++b)
            everyByte.push_back(char(b));
    std::string skewed; // counts 1, 2, 4, ... 2^20: a plain Huffman tree would be 21 bits deep
    for (int s = 0; s <= 20; ++s)
        skewed.append(size_t(1) << s, char('a' + s));
    const struct {
        const char *name;
        std::string bytes;
    } cases[] = {
        {"hex digits of a photo", "X'" + hexDigits + "'"},
        {"every byte value", everyByte},
        {"one byte value", std::string(5000, 'F')},
        {"a single byte", "7"},
        {"two bytes", "7F"},
        {"three bytes", "7F0"},
        {"ten bytes", "0123456789"},
        {"counts too skewed for 15 bits", skewed},
        {"nothing", ""},
    };
    const std::string before = "INSERT INTO \"Student_SubPicture\" (\"SCLINK\",\"Picture\") VALUES('00001',";
    const std::string after = ");\nINSERT INTO \"Student_SubPicture\" (\"SCLINK\",\"Picture\") VALUES('00002',NULL);\n";
    for (const auto &c : cases) {
        z_stream z{};
        ASSERT_EQ(deflateInit2(&z, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
        std::string stream;
        deflateForTest(z, before, Z_SYNC_FLUSH, stream);
        const size_t blockStart = stream.size();
        shell::appendHuffmanBlock(reinterpret_cast<const unsigned char *>(c.bytes.data()), c.bytes.size(), stream);
        const size_t blockSize = stream.size() - blockStart;
        deflateReset(&z);
        deflateForTest(z, after, Z_FINISH, stream);
        deflateEnd(&z);

        int rc = 0;
        std::string expected = before;
        expected.append(c.bytes).append(after);
        EXPECT_EQ(inflateForTest(stream, rc), expected) << c.name;
        EXPECT_EQ(rc, Z_STREAM_END) << c.name;
        EXPECT_LE(blockSize, c.bytes.size() + 200) << c.name; // no larger than the bytes and a header
        if (c.bytes.empty()) {
            EXPECT_EQ(blockSize, 0u);
        }
    }
}
