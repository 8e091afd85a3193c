#include "shell/HuffmanBlocks.h"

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

void appendHuffmanBlock(const unsigned char *data, size_t n, std::string &out)
{
    if (n == 0)
        return;
    // Counted in four tables by turns, so that runs of one byte value do not wait on each other.
    std::array<std::array<uint64_t, kSymbols>, 4> partial{};
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        ++partial[0][data[i]];
        ++partial[1][data[i + 1]];
        ++partial[2][data[i + 2]];
        ++partial[3][data[i + 3]];
    }
    for (; i < n; ++i)
        ++partial[0][data[i]];
    std::array<uint64_t, kSymbols> counts{};
    for (size_t s = 0; s < size_t(kSymbols); ++s)
        counts[s] = partial[0][s] + partial[1][s] + partial[2][s] + partial[3][s];
    counts[kEndOfBlock] = 1;
    const std::array<int, kSymbols> lengths = codeLengths(counts);
    const std::array<uint32_t, kSymbols> codes = canonicalCodes(lengths);

    BitWriter w(out);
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

    // The codes of the bytes: three at a time (at most 45 bits) into a 64-bit register that is
    // then stored whole, the pointer moving on by its whole bytes. The room is known from the
    // counts; eight bytes more take the last store.
    uint64_t bits = 0;
    for (size_t s = 0; s < size_t(kSymbols); ++s)
        bits += counts[s] * uint64_t(lengths[s]);
    const size_t at = out.size();
    out.resize(at + size_t(bits / 8) + 16);
    auto *o = reinterpret_cast<unsigned char *>(out.data() + at);
    uint64_t held = w.take(o);
    int count = w.pending();
    // The code of each byte value with its length in the upper bits.
    std::array<uint32_t, 256> entry{};
    for (size_t s = 0; s < 256; ++s)
        entry[s] = codes[s] | uint32_t(lengths[s]) << 16;
    auto code = [&](unsigned char b) {
        const uint32_t e = entry[b];
        held |= uint64_t(e & 0xFFFF) << count;
        count += int(e >> 16);
    };
    auto store = [&] {
        std::memcpy(o, &held, 8);
        o += count >> 3;
        held >>= count & ~7;
        count &= 7;
    };
    size_t k = 0;
    for (; k + 3 <= n; k += 3) {
        code(data[k]);
        code(data[k + 1]);
        code(data[k + 2]);
        store();
    }
    for (; k < n; ++k) {
        code(data[k]);
        store();
    }
    out.resize(size_t(reinterpret_cast<char *>(o) - out.data()));
    w.resume(held, count);
    w.put(codes[kEndOfBlock], lengths[kEndOfBlock]);

    // An empty stored block: the stream goes on at a byte boundary.
    w.put(0, 3);
    w.align();
    out.append("\x00\x00\xff\xff", 4);
}

} // namespace shell
