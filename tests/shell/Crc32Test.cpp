#include "shell/Crc32.h"
#include "shell/HexDigits.h"
#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <string>
#include <vector>
#include <zlib.h>

namespace {

using CrcWay = uint32_t (*)(uint32_t, const void *, size_t);

uint32_t zlibCrc(uint32_t crc, const unsigned char *p, size_t n) { return uint32_t(crc32_z(crc, p, n)); }

// Every way of the program's CRC-32 agrees with zlib's: on every length up to a few blocks and
// on longer runs, at every alignment, from a fresh start and continued from an earlier CRC, and
// over a text taken in uneven pieces (as the backup feeds it).
void expectAsZlib(CrcWay way)
{
    QRandomGenerator rng(65);
    std::vector<unsigned char> bytes((1 << 20) + 64);
    for (unsigned char &b : bytes)
        b = static_cast<unsigned char>(rng.bounded(256));
    std::vector<size_t> lengths;
    for (size_t n = 0; n <= 300; ++n)
        lengths.push_back(n);
    for (size_t n : {511, 512, 513, 1000, 4095, 4096, 65537, 1 << 20})
        lengths.push_back(n);
    for (size_t align = 0; align < 16; ++align)
        for (size_t n : lengths)
            for (uint32_t start : {0u, 0xCBF43926u, 0xFFFFFFFFu}) {
                const unsigned char *p = bytes.data() + align;
                ASSERT_EQ(way(start, p, n), zlibCrc(start, p, n))
                    << "length " << n << ", alignment " << align << ", from " << start;
            }
    // Zeros and ones throughout (a register that cancels out), and the check value of the
    // polynomial.
    const std::vector<unsigned char> zeros(4096, 0), ones(4096, 0xFF);
    for (size_t n : {64, 100, 4096}) {
        EXPECT_EQ(way(0, zeros.data(), n), zlibCrc(0, zeros.data(), n)) << n;
        EXPECT_EQ(way(0, ones.data(), n), zlibCrc(0, ones.data(), n)) << n;
    }
    EXPECT_EQ(way(0, "123456789", 9), 0xCBF43926u);
    const std::string text(200000, 'x');
    uint32_t pieces = 0;
    for (size_t at = 0, step = 1; at < text.size(); at += step, step = step * 3 + 1)
        pieces = way(pieces, text.data() + at, std::min(step, text.size() - at));
    EXPECT_EQ(pieces, zlibCrc(0, reinterpret_cast<const unsigned char *>(text.data()), text.size()));
}

} // namespace

TEST(Crc32, EveryWayAgreesWithZlib)
{
    {
        SCOPED_TRACE("the tables");
        expectAsZlib(shell::crc32detail::plain);
    }
    {
        SCOPED_TRACE("the way this processor takes");
        expectAsZlib(shell::crc32);
    }
    if (!shell::crc32detail::canFold())
        GTEST_SKIP() << "this processor has no carry-less multiplication";
    SCOPED_TRACE("folding");
    expectAsZlib(shell::crc32detail::folded);
}

// The CRC-32 of BLOBs' hex digits, which the backup never writes out whole, is zlib's CRC-32 of
// those digits written out: on lengths around the 16 bytes a shuffle takes and the 2,048 bytes
// a round takes, at every alignment, from a fresh start and continued; and the digits
// themselves are upper case, high nibble first.
TEST(Crc32, OfHexDigitsIsTheCrcOfTheDigitsWrittenOut)
{
    QRandomGenerator rng(2567);
    std::vector<unsigned char> bytes(9000);
    for (unsigned char &b : bytes)
        b = static_cast<unsigned char>(rng.bounded(256));
    for (int b = 0; b < 256; ++b)
        bytes[size_t(b)] = static_cast<unsigned char>(b); // every byte value
    auto written = [](const unsigned char *p, size_t n) {
        std::string s;
        for (size_t i = 0; i < n; ++i) {
            s.push_back("0123456789ABCDEF"[p[i] >> 4]);
            s.push_back("0123456789ABCDEF"[p[i] & 15]);
        }
        return s;
    };
    for (size_t align : {0, 1, 7, 15})
        for (size_t n : {0, 1, 15, 16, 17, 31, 32, 33, 256, 2047, 2048, 2049, 4097, 8000})
            for (uint32_t start : {0u, 0xCBF43926u}) {
                const unsigned char *p = bytes.data() + align;
                const std::string digits = written(p, n);
                std::string made(2 * n, '?');
                shell::hexDigitsOf(p, n, made.data());
                ASSERT_EQ(made, digits) << "length " << n << ", alignment " << align;
                ASSERT_EQ(shell::crc32OfHex(start, p, n),
                          zlibCrc(start, reinterpret_cast<const unsigned char *>(digits.data()), digits.size()))
                    << "length " << n << ", alignment " << align << ", from " << start;
            }
}
