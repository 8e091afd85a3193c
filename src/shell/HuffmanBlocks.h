#pragma once
// Deflate blocks (RFC 1951) that code single bytes with a Huffman code of their own counts and
// no back-references: for text with almost no repeats worth matching, such as the hex digits of
// photos, this is several times faster than zlib's Huffman-only mode and as small.

#include <cstddef>
#include <functional>
#include <string>

namespace shell {

// Appends one block of the n bytes at data to out, followed by an empty stored block, so that
// out ends on a byte boundary and another deflate stream's blocks may follow (a deflater
// continuing after them must not refer back to data before them). Never the last block of a
// stream. Nothing is appended for n == 0.
void appendHuffmanBlock(const unsigned char *data, size_t n, std::string &out);

// A run of the block's text: bytes as they are, or bytes that stand for their upper-case hex
// digits (two symbols each, coded straight from the byte).
struct HuffmanRun {
    const unsigned char *data;
    size_t size;
    bool asHex;
};
// The same for the text the runs make together, in order.
void appendHuffmanBlock(const HuffmanRun *runs, size_t count, std::string &out);
// The same block handed to `put` in pieces of at most 32 KB as it is coded, instead of appended
// to a string: false as soon as `put` returns false (the rest is not coded).
bool writeHuffmanBlock(const HuffmanRun *runs, size_t count, const std::function<bool(const char *, size_t)> &put);

} // namespace shell
