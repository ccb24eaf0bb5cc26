#pragma once
// Reading UTF-8 byte by byte, and skipping its ASCII runs fast.
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define PIGMORA_SSE2 1
#endif

namespace pigmora::utf8 {

// Reads one sequence: its length, 0 when the bytes end before it does, -1
// when it is invalid (overlong, a surrogate, beyond U+10FFFF, a stray byte).
inline int readSequence(const unsigned char *p, const unsigned char *end, char32_t &codePoint)
{
    const unsigned char lead = p[0];
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    int length;
    unsigned char secondMin = 0x80, secondMax = 0xBF;
    if (lead < 0xC2) {
        return -1; // a continuation byte, or an overlong two-byte lead
    } else if (lead < 0xE0) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead < 0xF0) {
        length = 3;
        codePoint = lead & 0x0F;
        if (lead == 0xE0)
            secondMin = 0xA0; // overlong
        else if (lead == 0xED)
            secondMax = 0x9F; // surrogates
    } else if (lead < 0xF5) {
        length = 4;
        codePoint = lead & 0x07;
        if (lead == 0xF0)
            secondMin = 0x90; // overlong
        else if (lead == 0xF4)
            secondMax = 0x8F; // beyond U+10FFFF
    } else {
        return -1;
    }
    for (int k = 1; k < length; ++k) {
        if (p + k >= end)
            return 0;
        const unsigned char b = p[k];
        const unsigned char lo = k == 1 ? secondMin : 0x80;
        const unsigned char hi = k == 1 ? secondMax : 0xBF;
        if (b < lo || b > hi)
            return -1;
        codePoint = (codePoint << 6) | (b & 0x3F);
    }
    return length;
}

// The first byte at or after p that is not ASCII, or end.
inline const unsigned char *skipAscii(const unsigned char *p, const unsigned char *end)
{
#ifdef PIGMORA_SSE2
    while (end - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const int high = _mm_movemask_epi8(bytes);
        if (high != 0)
            return p + std::countr_zero(unsigned(high));
        p += 16;
    }
#endif
    while (end - p >= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        if (word & 0x8080808080808080ULL)
            break;
        p += 8;
    }
    while (p < end && *p < 0x80)
        ++p;
    return p;
}

} // namespace pigmora::utf8
