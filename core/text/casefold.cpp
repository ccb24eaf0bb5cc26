/*
 * Folds letter case one code point at a time through a sorted table, and compares or rewrites
 * UTF-8 text with it. ASCII bytes are lowered directly; other bytes are decoded by next, which
 * gives an invalid byte a value of its own beyond Unicode. foldCase is the one rule behind both
 * the comparison and the two append functions, which share a template.
 */
#include "core/text/casefold.h"
#include "core/text/encoding.h"
#include "core/text/utf8.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace pigmora {

namespace {

struct Folding {
    std::uint32_t from;
    std::uint32_t to;
};

// Must ascend by from: foldCase finds its entry by binary search.
constexpr Folding kFoldings[] = {
#include "core/text/casefold_table.inc"
};

char asciiLower(unsigned char c)
{
    return char(c >= 'A' && c <= 'Z' ? c + 32 : c);
}

// Reads the code point at p; an invalid byte stands for itself, past the
// range of code points, so it equals only the same byte.
char32_t next(const unsigned char *&p, const unsigned char *end)
{
    char32_t cp = 0;
    const int length = utf8::readSequence(p, end, cp);
    if (length <= 0) {
        return 0x110000 + *p++;
    }
    p += length;
    return cp;
}

template <bool bmpOnly>
void appendFolded(std::string_view text, std::string &out)
{
    out.reserve(out.size() + text.size());
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    const auto *const end = p + text.size();
    while (p < end) {
        if (*p < 0x80) {
            out.push_back(asciiLower(*p++));
            continue;
        }
        const auto *const start = p;
        const char32_t cp = next(p, end);
        // Values past 0x10FFFF are no code points and must not reach appendUtf8, so the source
        // bytes are copied unchanged.
        if (cp >= 0x110000 || (bmpOnly && cp >= 0x10000)) {
            out.append(reinterpret_cast<const char *>(start), std::size_t(p - start));
            continue;
        }
        appendUtf8(foldCase(cp), out);
    }
}

} // namespace

char32_t foldCase(char32_t codePoint)
{
    if (codePoint < 0x80)
        return char32_t(asciiLower(static_cast<unsigned char>(codePoint)));
    // A code point without an entry lands on its successor or the end; the equality test below
    // then returns it unfolded.
    const auto found = std::lower_bound(std::begin(kFoldings), std::end(kFoldings), codePoint,
                                        [](const Folding &f, char32_t cp) { return f.from < cp; });
    return found != std::end(kFoldings) && found->from == codePoint ? found->to : codePoint;
}

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    const auto *p = reinterpret_cast<const unsigned char *>(a.data());
    const auto *const pEnd = p + a.size();
    const auto *q = reinterpret_cast<const unsigned char *>(b.data());
    const auto *const qEnd = q + b.size();
    while (p < pEnd && q < qEnd) {
        if (*p < 0x80 && *q < 0x80) {
            if (asciiLower(*p++) != asciiLower(*q++))
                return false;
            continue;
        }
        // One side may still be ASCII here: in Unicode folding the Kelvin sign U+212A equals k,
        // though it takes three bytes and k one.
        const char32_t x = next(p, pEnd);
        const char32_t y = next(q, qEnd);
        if (x != y && (x >= 0x110000 || y >= 0x110000 || foldCase(x) != foldCase(y)))
            return false;
    }
    return p == pEnd && q == qEnd;
}

void appendCaseFolded(std::string_view text, std::string &out)
{
    appendFolded<false>(text, out);
}

void appendCaseFoldedBmp(std::string_view text, std::string &out)
{
    appendFolded<true>(text, out);
}

} // namespace pigmora
