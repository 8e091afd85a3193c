#pragma once
// CRC-32 of zip members and archives (the zlib and zip polynomial, reflected), with zlib's
// conventions: start with 0, pass the result on to continue over the next bytes.
// On processors with carry-less multiplication (PCLMULQDQ) runs of 64 bytes and more are folded
// 16 bytes at a time; the rest, and every byte on other processors, goes through zlib's tables.

#include <cstddef>
#include <cstdint>

namespace shell {

uint32_t crc32(uint32_t crc, const void *data, size_t n);

// The same over the upper-case hex digits of the n bytes at data (two digits a byte), which are
// made a few kilobytes at a time and never kept whole.
uint32_t crc32OfHex(uint32_t crc, const unsigned char *data, size_t n);

namespace crc32detail {
// The two ways, for the tests: the tables alone, and folding (only where it is offered).
uint32_t plain(uint32_t crc, const void *data, size_t n);
bool canFold();
uint32_t folded(uint32_t crc, const void *data, size_t n);
} // namespace crc32detail

} // namespace shell
