#pragma once
// The upper-case hex digits of byte values, as the backup's scripts write BLOBs.

#include <cstddef>

namespace shell {

inline constexpr char kHexDigits[] = "0123456789ABCDEF";

// The hex digits of the n bytes at data into out (2n chars); 16 bytes at a time by shuffles
// where the processor has them.
void hexDigitsOf(const unsigned char *data, size_t n, char *out);

} // namespace shell
