#include "shell/HexDigits.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ZORV_HEX_SHUFFLE 1
#endif

namespace shell {

namespace {

// The two hex digits of every byte value.
struct HexPairs {
    char pair[256][2];
    constexpr HexPairs() : pair()
    {
        for (int i = 0; i < 256; ++i) {
            pair[i][0] = kHexDigits[i >> 4];
            pair[i][1] = kHexDigits[i & 15];
        }
    }
};
constexpr HexPairs kHexPairs;

// The hex digits of n bytes into out (2n chars).
void expandHex(const unsigned char *data, size_t n, char *out)
{
    for (size_t i = 0; i < n; ++i)
        std::memcpy(out + 2 * i, kHexPairs.pair[data[i]], 2);
}

#ifdef ZORV_HEX_SHUFFLE
// The same, 16 bytes at a time: each byte's two nibbles looked up in the digits by a shuffle.
__attribute__((target("ssse3"))) void expandHexWide(const unsigned char *data, size_t n, char *out)
{
    const __m128i digits = _mm_loadu_si128(reinterpret_cast<const __m128i *>(kHexDigits));
    const __m128i low = _mm_set1_epi8(0x0F);
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
        const __m128i hi = _mm_shuffle_epi8(digits, _mm_and_si128(_mm_srli_epi16(b, 4), low));
        const __m128i lo = _mm_shuffle_epi8(digits, _mm_and_si128(b, low));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 2 * i), _mm_unpacklo_epi8(hi, lo));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 2 * i + 16), _mm_unpackhi_epi8(hi, lo));
    }
    expandHex(data + i, n - i, out + 2 * i);
}

bool wideHexOffered()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3");
}
#endif

} // namespace

void hexDigitsOf(const unsigned char *data, size_t n, char *out)
{
#ifdef ZORV_HEX_SHUFFLE
    static const bool wide = wideHexOffered();
    if (wide) {
        expandHexWide(data, n, out);
        return;
    }
#endif
    expandHex(data, n, out);
}

} // namespace shell
