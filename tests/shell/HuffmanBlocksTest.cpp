#include <gtest/gtest.h>
#include "shell/HuffmanBlocks.h"

#include <QRandomGenerator>

#include <functional>
#include <string>
#include <vector>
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

const std::string kBefore = "INSERT INTO \"Student_SubPicture\" (\"SCLINK\",\"Picture\") VALUES('00001',";
const std::string kAfter = ");\nINSERT INTO \"Student_SubPicture\" (\"SCLINK\",\"Picture\") VALUES('00002',NULL);\n";

// A stream as a backup member has it: kBefore deflated by zlib and flushed, the block that
// `append` writes, then kAfter by zlib from a fresh start, up to zlib's last block; inflated
// again (rc: inflate's last answer). blockSize: the bytes `append` wrote.
std::string betweenZlibText(const std::function<void(std::string &)> &append, size_t &blockSize, int &rc)
{
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string stream;
    deflateForTest(z, kBefore, Z_SYNC_FLUSH, stream);
    const size_t blockStart = stream.size();
    append(stream);
    blockSize = stream.size() - blockStart;
    deflateReset(&z);
    deflateForTest(z, kAfter, Z_FINISH, stream);
    deflateEnd(&z);
    return inflateForTest(stream, rc);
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
    for (const auto &c : cases) {
        size_t blockSize = 0;
        int rc = 0;
        const std::string inflated = betweenZlibText(
            [&](std::string &stream) {
                shell::appendHuffmanBlock(reinterpret_cast<const unsigned char *>(c.bytes.data()), c.bytes.size(),
                                          stream);
            },
            blockSize, rc);
        std::string expected = kBefore;
        expected.append(c.bytes).append(kAfter);
        EXPECT_EQ(inflated, expected) << c.name;
        EXPECT_EQ(rc, Z_STREAM_END) << c.name;
        EXPECT_LE(blockSize, c.bytes.size() + 200) << c.name; // no larger than the bytes and a header
        if (c.bytes.empty()) {
            EXPECT_EQ(blockSize, 0u);
        }
    }
}

// Runs whose bytes stand for their hex digits (a photo's bytes as the dump keeps them) are coded
// digit by digit, high nibble first, between runs of plain text: the block inflates to the text
// with the digits written out, whatever the lengths of the digits' codes.
TEST(HuffmanBlocks, BytesCodedAsTheirHexDigitsInflateToTheDigits)
{
    QRandomGenerator rng(7);
    std::string photo(6000, '\0');
    for (char &c : photo)
        c = char(rng.bounded(256));
    std::string everyByte;
    for (int b = 0; b < 256; ++b)
        everyByte.push_back(char(b));
    std::string skewed; // beside it the digits' codes come out long: a byte's two take 30 bits
    for (int s = 0; s <= 20; ++s)
        skewed.append(size_t(1) << s, char('a' + s));
    std::string rareBytes;
    for (int r = 0; r < 6; ++r)
        rareBytes += "\xab\xcd\xef\x98\x76\x54\x32";
    std::string largePhoto(90000, '\0'); // its codes fill the coder's buffer several times
    for (char &c : largePhoto)
        c = char(rng.bounded(256));
    const std::string row = "');\nINSERT INTO \"P\" (\"SCLINK\",\"Picture\") VALUES('00002',X'";
    using Runs = std::vector<std::pair<std::string, bool>>; // bytes, as hex digits
    const struct {
        const char *name;
        Runs runs;
    } cases[] = {
        {"photos between rows",
         {{"X'", false}, {photo, true}, {row, false}, {photo.substr(17, 4001), true}, {"'", false}}},
        {"a photo larger than the coder's buffer", {{"X'", false}, {largePhoto, true}, {"'", false}}},
        {"every byte value", {{everyByte, true}}},
        {"zeros: one digit only", {{std::string(5000, '\0'), true}}},
        {"a lone byte", {{"\x7f", true}}},
        {"long codes of the digits",
         {{skewed, false}, {rareBytes, true}, {skewed.substr(0, 999), false}, {rareBytes.substr(3), true}}},
        {"empty runs around", {{"", false}, {photo.substr(0, 33), true}, {"", true}, {"", false}}},
    };
    for (const auto &c : cases) {
        std::vector<shell::HuffmanRun> runs;
        std::string text;
        for (const auto &[bytes, asHex] : c.runs) {
            runs.push_back({reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(), asHex});
            for (unsigned char b : bytes) {
                if (asHex) {
                    text.push_back("0123456789ABCDEF"[b >> 4]);
                    text.push_back("0123456789ABCDEF"[b & 15]);
                } else {
                    text.push_back(char(b));
                }
            }
        }
        size_t blockSize = 0;
        int rc = 0;
        const std::string inflated = betweenZlibText(
            [&](std::string &stream) { shell::appendHuffmanBlock(runs.data(), runs.size(), stream); }, blockSize, rc);
        std::string expected = kBefore;
        expected.append(text).append(kAfter);
        EXPECT_EQ(inflated, expected) << c.name;
        EXPECT_EQ(rc, Z_STREAM_END) << c.name;
        EXPECT_LE(blockSize, text.size() + 200) << c.name;
    }
}

// The block handed on piece by piece is the block appended whole; a refused piece ends it there.
TEST(HuffmanBlocks, HandedOnInPiecesThatStopAtARefusal)
{
    QRandomGenerator rng(3);
    std::string photo(200000, '\0');
    for (char &c : photo)
        c = char(rng.bounded(256));
    const std::string text = "INSERT INTO \"P\" VALUES(X'";
    const std::vector<shell::HuffmanRun> runs = {
        {reinterpret_cast<const unsigned char *>(text.data()), text.size(), false},
        {reinterpret_cast<const unsigned char *>(photo.data()), photo.size(), true}};
    std::string whole;
    shell::appendHuffmanBlock(runs.data(), runs.size(), whole);
    for (const int refuseAt : {-1, 0, 3}) {
        SCOPED_TRACE(refuseAt);
        std::string pieces;
        int calls = 0;
        const bool written = shell::writeHuffmanBlock(runs.data(), runs.size(), [&](const char *p, size_t n) {
            EXPECT_LE(n, size_t(32) << 10);
            if (calls++ == refuseAt)
                return false;
            pieces.append(p, n);
            return true;
        });
        EXPECT_EQ(written, refuseAt < 0);
        if (refuseAt < 0) {
            EXPECT_EQ(pieces, whole);
            EXPECT_GT(calls, 6);
        } else {
            EXPECT_EQ(calls, refuseAt + 1); // nothing more after the refusal
        }
    }
}
