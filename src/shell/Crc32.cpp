#include "shell/Crc32.h"
#include "shell/HexDigits.h"

#include <algorithm>
#include <cstring>

#include <zlib.h>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ZORV_CRC32_FOLDING 1
#endif

namespace shell {

namespace crc32detail {

uint32_t plain(uint32_t crc, const void *data, size_t n)
{
    return uint32_t(crc32_z(crc, static_cast<const Bytef *>(data), n));
}

#ifdef ZORV_CRC32_FOLDING

namespace {

// Folding constants of the reflected polynomial 0xEDB88320: x^(4*128+32) and x^(4*128-32) mod P
// (four blocks apart), x^(128+32) and x^(128-32) (one block apart), x^64, and for the Barrett
// reduction P' = x^64 / P and P itself (each bit-reflected, shifted left by one).
alignas(16) constexpr uint64_t kFourBlocks[2] = {0x0154442bd4, 0x01c6e41596};
alignas(16) constexpr uint64_t kOneBlock[2] = {0x01751997d0, 0x00ccaa009e};
alignas(16) constexpr uint64_t kTo64[2] = {0x0163cd6124, 0};
alignas(16) constexpr uint64_t kBarrett[2] = {0x01db710641, 0x01f7011641};

__m128i load(const unsigned char *p) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p)); }

// x folded forward by the distance of k, plus next: x's low half times k's low, its high half
// times k's high.
__attribute__((target("pclmul,sse4.1"))) inline __m128i fold(__m128i x, __m128i k, __m128i next)
{
    const __m128i lo = _mm_clmulepi64_si128(x, k, 0x00);
    const __m128i hi = _mm_clmulepi64_si128(x, k, 0x11);
    return _mm_xor_si128(_mm_xor_si128(hi, lo), next);
}

// The CRC register (not inverted) after n bytes, n a multiple of 16 and at least 64.
__attribute__((target("pclmul,sse4.1"))) uint32_t foldBlocks(const unsigned char *p, size_t n, uint32_t crc)
{
    __m128i x1 = _mm_xor_si128(load(p), _mm_cvtsi32_si128(int(crc)));
    __m128i x2 = load(p + 16);
    __m128i x3 = load(p + 32);
    __m128i x4 = load(p + 48);
    p += 64;
    n -= 64;
    __m128i k = _mm_load_si128(reinterpret_cast<const __m128i *>(kFourBlocks));
    for (; n >= 64; p += 64, n -= 64) {
        x1 = fold(x1, k, load(p));
        x2 = fold(x2, k, load(p + 16));
        x3 = fold(x3, k, load(p + 32));
        x4 = fold(x4, k, load(p + 48));
    }
    k = _mm_load_si128(reinterpret_cast<const __m128i *>(kOneBlock));
    x1 = fold(x1, k, x2);
    x1 = fold(x1, k, x3);
    x1 = fold(x1, k, x4);
    for (; n >= 16; p += 16, n -= 16)
        x1 = fold(x1, k, load(p));

    // 128 bits to 64, then Barrett's reduction to 32.
    const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);
    __m128i x2b = _mm_clmulepi64_si128(x1, k, 0x10);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2b);
    k = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(kTo64));
    x2b = _mm_srli_si128(x1, 4);
    x1 = _mm_and_si128(x1, low32);
    x1 = _mm_xor_si128(_mm_clmulepi64_si128(x1, k, 0x00), x2b);
    k = _mm_load_si128(reinterpret_cast<const __m128i *>(kBarrett));
    x2b = _mm_and_si128(x1, low32);
    x2b = _mm_clmulepi64_si128(x2b, k, 0x10);
    x2b = _mm_and_si128(x2b, low32);
    x2b = _mm_clmulepi64_si128(x2b, k, 0x00);
    x1 = _mm_xor_si128(x1, x2b);
    return uint32_t(_mm_extract_epi32(x1, 1));
}

bool foldingOffered()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
}

} // namespace

bool canFold()
{
    static const bool offered = foldingOffered();
    return offered;
}

uint32_t folded(uint32_t crc, const void *data, size_t n)
{
    const auto *p = static_cast<const unsigned char *>(data);
    if (n >= 64) {
        const size_t blocks = n & ~size_t(15);
        crc = ~foldBlocks(p, blocks, ~crc);
        p += blocks;
        n -= blocks;
    }
    return plain(crc, p, n);
}

#else

bool canFold() { return false; }
uint32_t folded(uint32_t crc, const void *data, size_t n) { return plain(crc, data, n); }

#endif

} // namespace crc32detail

uint32_t crc32(uint32_t crc, const void *data, size_t n)
{
    return crc32detail::canFold() ? crc32detail::folded(crc, data, n) : crc32detail::plain(crc, data, n);
}

uint32_t crc32OfHex(uint32_t crc, const unsigned char *data, size_t n)
{
    char digits[4096];
    while (n > 0) {
        const size_t step = std::min(n, sizeof digits / 2);
        hexDigitsOf(data, step, digits);
        crc = crc32(crc, digits, 2 * step);
        data += step;
        n -= step;
    }
    return crc;
}

} // namespace shell
