#include "shell/HuffmanBlocks.h"
#include "shell/HexDigits.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <queue>
#include <utility>
#include <vector>

namespace shell {

namespace {

constexpr int kSymbols = 257; // the byte values and the end of the block
constexpr int kEndOfBlock = 256;
constexpr int kMaxBits = 15;

// Bits written from the least significant end, as deflate packs them.
class BitWriter {
public:
    explicit BitWriter(std::string &out) : m_out(out) {}
    void put(uint32_t bits, int count)
    {
        m_buf |= uint64_t(bits) << m_count;
        m_count += count;
        if (m_count >= 32) {
            const char b[4] = {char(m_buf), char(m_buf >> 8), char(m_buf >> 16), char(m_buf >> 24)};
            m_out.append(b, 4);
            m_buf >>= 32;
            m_count -= 32;
        }
    }
    // Writes the whole bytes held to o and hands over the bits that are left (pending() of
    // them), for a writer of its own to go on from; resume() takes them back.
    uint64_t take(unsigned char *&o)
    {
        while (m_count >= 8) {
            *o++ = static_cast<unsigned char>(m_buf);
            m_buf >>= 8;
            m_count -= 8;
        }
        const uint64_t left = m_buf;
        m_buf = 0;
        return left;
    }
    int pending() const { return m_count; }
    void resume(uint64_t bits, int count)
    {
        m_buf = bits;
        m_count = count;
    }
    // Pads to the next byte boundary and writes what is held.
    void align()
    {
        while (m_count > 0) {
            m_out.push_back(char(m_buf));
            m_buf >>= 8;
            m_count = std::max(0, m_count - 8);
        }
        m_buf = 0;
    }
private:
    std::string &m_out;
    uint64_t m_buf = 0;
    int m_count = 0;
};

// Code lengths of a Huffman code for the counts (0 = unused), none longer than kMaxBits: when
// the tree is too deep the counts are flattened and the tree built again.
std::array<int, kSymbols> codeLengths(std::array<uint64_t, kSymbols> counts)
{
    std::array<int, kSymbols> lengths{};
    for (;;) {
        using Node = std::pair<uint64_t, int>; // weight, node
        std::priority_queue<Node, std::vector<Node>, std::greater<>> queue;
        std::vector<int> parent;
        for (int s = 0; s < kSymbols; ++s)
            if (counts[size_t(s)] > 0) {
                queue.emplace(counts[size_t(s)], int(parent.size()));
                parent.push_back(-1);
            }
        const size_t leaves = parent.size();
        while (queue.size() > 1) {
            const Node a = queue.top();
            queue.pop();
            const Node b = queue.top();
            queue.pop();
            const int node = int(parent.size());
            parent.push_back(-1);
            parent[size_t(a.second)] = node;
            parent[size_t(b.second)] = node;
            queue.emplace(a.first + b.first, node);
        }
        int deepest = 0;
        size_t leaf = 0;
        for (int s = 0; s < kSymbols; ++s) {
            if (counts[size_t(s)] == 0) {
                lengths[size_t(s)] = 0;
                continue;
            }
            int depth = 0;
            for (int n = int(leaf++); parent[size_t(n)] >= 0; n = parent[size_t(n)])
                ++depth;
            lengths[size_t(s)] = std::max(depth, 1); // a lone symbol still takes one bit
            deepest = std::max(deepest, depth);
        }
        if (deepest <= kMaxBits || leaves < 2)
            return lengths;
        for (uint64_t &c : counts)
            if (c > 0)
                c = (c >> 1) | 1;
    }
}

// The canonical codes of the lengths, bit-reversed for writing from the least significant end.
std::array<uint32_t, kSymbols> canonicalCodes(const std::array<int, kSymbols> &lengths)
{
    std::array<int, kMaxBits + 1> perLength{};
    for (int l : lengths)
        if (l > 0)
            ++perLength[size_t(l)];
    std::array<uint32_t, kMaxBits + 2> next{};
    uint32_t code = 0;
    for (int bits = 1; bits <= kMaxBits; ++bits) {
        code = (code + uint32_t(perLength[size_t(bits - 1)])) << 1;
        next[size_t(bits)] = code;
    }
    std::array<uint32_t, kSymbols> codes{};
    for (int s = 0; s < kSymbols; ++s) {
        const int l = lengths[size_t(s)];
        if (l == 0)
            continue;
        const uint32_t c = next[size_t(l)]++;
        uint32_t reversed = 0;
        for (int i = 0; i < l; ++i)
            reversed |= ((c >> i) & 1u) << (l - 1 - i);
        codes[size_t(s)] = reversed;
    }
    return codes;
}

} // namespace

namespace {

// Counts of n bytes into four tables by turns, so that runs of one byte value do not wait on
// each other.
void countBytes(const unsigned char *data, size_t n, std::array<std::array<uint64_t, 256>, 4> &partial)
{
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        ++partial[0][data[i]];
        ++partial[1][data[i + 1]];
        ++partial[2][data[i + 2]];
        ++partial[3][data[i + 3]];
    }
    for (; i < n; ++i)
        ++partial[0][data[i]];
}

// Codes n entries (code bits in the low 32, their count in the high 32) for the bytes at data,
// `perStore` of them into the 64-bit register before it is stored whole; the caller has made
// sure that they fit (7 bits pending and perStore codes of the longest).
// The code of each byte value and its bit count, as two tables.
struct CodeTable {
    std::array<uint32_t, 256> code{};
    std::array<unsigned char, 256> bits{};
    int longest = 0; // bits of the longest code of a byte that occurs
};

// Codes the n bytes at data, `perStore` of them into the 64-bit register before it is stored
// whole; the caller has made sure that they fit (7 bits pending and perStore of the longest).
template <int perStore>
void codeRun(const unsigned char *data, size_t n, const CodeTable &table, uint64_t &heldBits, int &heldCount,
             unsigned char *&out)
{
    // In locals: the stores through `o` would otherwise make the compiler reload them.
    uint64_t held = heldBits;
    unsigned count = unsigned(heldCount);
    unsigned char *o = out;
    const uint32_t *code = table.code.data();
    const unsigned char *bits = table.bits.data();
    auto put = [&](unsigned char b) {
        held |= uint64_t(code[b]) << count;
        count += bits[b];
    };
    auto store = [&] {
        std::memcpy(o, &held, 8);
        o += count >> 3;
        held = count >= 64 ? 0 : held >> (count & ~7U);
        count &= 7;
    };
    size_t k = 0;
    for (; k + perStore <= n; k += perStore) {
        for (int j = 0; j < perStore; ++j)
            put(data[k + size_t(j)]);
        store();
    }
    for (; k < n; ++k) {
        put(data[k]);
        store();
    }
    heldBits = held;
    heldCount = int(count);
    out = o;
}

// Through codeRun with as many codes per store as fit.
void codeRunFitting(const unsigned char *data, size_t n, const CodeTable &table, uint64_t &held, int &count,
                    unsigned char *&o)
{
    const int fit = table.longest > 0 ? (64 - 7) / table.longest : 4;
    if (fit >= 4)
        codeRun<4>(data, n, table, held, count, o);
    else if (fit == 3)
        codeRun<3>(data, n, table, held, count, o);
    else if (fit == 2)
        codeRun<2>(data, n, table, held, count, o);
    else
        codeRun<1>(data, n, table, held, count, o);
}

} // namespace

void appendHuffmanBlock(const unsigned char *data, size_t n, std::string &out)
{
    const HuffmanRun run{data, n, false};
    appendHuffmanBlock(&run, 1, out);
}

void appendHuffmanBlock(const HuffmanRun *runs, size_t runCount, std::string &out)
{
    writeHuffmanBlock(runs, runCount, [&out](const char *p, size_t n) {
        out.append(p, n);
        return true;
    });
}

bool writeHuffmanBlock(const HuffmanRun *runs, size_t runCount, const std::function<bool(const char *, size_t)> &put)
{
    std::array<std::array<uint64_t, 256>, 4> plainCounts{};
    std::array<std::array<uint64_t, 256>, 4> hexCounts{};
    size_t n = 0;
    for (size_t r = 0; r < runCount; ++r) {
        countBytes(runs[r].data, runs[r].size, runs[r].asHex ? hexCounts : plainCounts);
        n += runs[r].size;
    }
    if (n == 0)
        return true;
    std::array<uint64_t, kSymbols> counts{};
    std::array<uint64_t, 256> hexBytes{}; // how often each byte stands for its digits
    for (size_t s = 0; s < 256; ++s) {
        counts[s] = plainCounts[0][s] + plainCounts[1][s] + plainCounts[2][s] + plainCounts[3][s];
        hexBytes[s] = hexCounts[0][s] + hexCounts[1][s] + hexCounts[2][s] + hexCounts[3][s];
    }
    for (size_t b = 0; b < 256; ++b) {
        counts[size_t(static_cast<unsigned char>(kHexDigits[b >> 4]))] += hexBytes[b];
        counts[size_t(static_cast<unsigned char>(kHexDigits[b & 15]))] += hexBytes[b];
    }
    counts[kEndOfBlock] = 1;
    const std::array<int, kSymbols> lengths = codeLengths(counts);
    const std::array<uint32_t, kSymbols> codes = canonicalCodes(lengths);

    std::string header;
    BitWriter w(header);
    w.put(0, 1); // not the last block
    w.put(2, 2); // dynamic Huffman codes
    w.put(kSymbols - 257, 5); // literal/length codes: the bytes and the end only
    w.put(2 - 1, 5);          // two distance codes of one bit, never used
    w.put(19 - 4, 4);         // every code length code is given
    // The code length code: the lengths 0-15 each four bits long (codes 16-18 unused), so a
    // length is written as its own value, bit-reversed.
    static constexpr int kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    for (int symbol : kOrder)
        w.put(symbol < 16 ? 4 : 0, 3);
    auto putLength = [&w](int length) {
        uint32_t reversed = 0;
        for (int b = 0; b < 4; ++b)
            reversed |= ((uint32_t(length) >> b) & 1u) << (3 - b);
        w.put(reversed, 4);
    };
    for (int l : lengths)
        putLength(l);
    putLength(1);
    putLength(1);

    // The codes: several at a time into a 64-bit register that is then stored whole, the
    // pointer moving on by its whole bytes, into a buffer on the stack that is handed on each
    // time it is full (a buffer for the whole block would be a megabyte of fresh pages for a
    // piece of photos). Eight bytes past its end take the last store.
    constexpr size_t kBuffer = size_t(32) << 10;
    unsigned char buffer[kBuffer + 16];
    std::copy(header.begin(), header.end(), buffer); // about 140 bytes
    unsigned char *o = buffer + header.size();
    uint64_t held = w.take(o);
    int count = w.pending();
    const auto handOn = [&]() {
        const auto whole = size_t(o - buffer);
        o = buffer;
        return put(reinterpret_cast<const char *>(buffer), whole);
    };
    // For each byte value its code, and the codes of its two hex digits one after the other.
    CodeTable plain;
    CodeTable pair;
    for (size_t b = 0; b < 256; ++b) {
        plain.code[b] = codes[b];
        plain.bits[b] = static_cast<unsigned char>(lengths[b]);
        if (counts[b] > 0)
            plain.longest = std::max(plain.longest, lengths[b]);
        const auto hi = size_t(static_cast<unsigned char>(kHexDigits[b >> 4]));
        const auto lo = size_t(static_cast<unsigned char>(kHexDigits[b & 15]));
        pair.code[b] = codes[hi] | codes[lo] << lengths[hi];
        pair.bits[b] = static_cast<unsigned char>(lengths[hi] + lengths[lo]);
        if (hexBytes[b] > 0)
            pair.longest = std::max(pair.longest, lengths[hi] + lengths[lo]);
    }
    for (size_t r = 0; r < runCount; ++r) {
        const CodeTable &table = runs[r].asHex ? pair : plain;
        const auto longest = size_t(std::max(table.longest, 1));
        const unsigned char *data = runs[r].data;
        for (size_t left = runs[r].size; left > 0;) {
            // As many bytes as surely fit, with the 7 bits that may be pending, before the end.
            const size_t fit = (size_t(buffer + kBuffer - o) * 8 - 8) / longest;
            if (fit == 0) {
                if (!handOn())
                    return false;
                continue;
            }
            const size_t step = std::min(left, fit);
            codeRunFitting(data, step, table, held, count, o);
            data += step;
            left -= step;
        }
    }
    if (!handOn())
        return false;
    std::string tail;
    BitWriter end(tail);
    end.resume(held, count);
    end.put(codes[kEndOfBlock], lengths[kEndOfBlock]);
    // An empty stored block: the stream goes on at a byte boundary.
    end.put(0, 3);
    end.align();
    tail.append("\x00\x00\xff\xff", 4);
    return put(tail.data(), tail.size());
}

} // namespace shell
