/*
 * Lists the invisible characters of a UTF-8 text by code point. The text is decoded one sequence
 * at a time, each code point is looked up in a sorted table of ranges, and the distinct hits are
 * then formatted in order of first appearance.
 */
#include "core/text/hidden.h"
#include "core/text/utf8.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <vector>

namespace pigmora {

namespace {

// Both ends are inclusive. The table below must stay ascending by first and free of overlaps,
// because the lookup is a binary search.
struct Range {
    char32_t first;
    char32_t last;
};

// General categories Cc and Cf of Unicode 15.
constexpr Range kHidden[] = {
    {0x0000, 0x001F}, {0x007F, 0x009F}, {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},
    {0x06DD, 0x06DD}, {0x070F, 0x070F}, {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},
    {0x200B, 0x200F}, {0x202A, 0x202E}, {0x2060, 0x2064},   {0x2066, 0x206F},   {0xFEFF, 0xFEFF},
    {0xFFF9, 0xFFFB}, {0x110BD, 0x110BD}, {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3},
    {0x1D173, 0x1D17A}, {0xE0001, 0xE0001}, {0xE0020, 0xE007F},
};

bool isHidden(char32_t codePoint)
{
    const Range *const end = std::end(kHidden);
    // Finds the first range that starts beyond the code point, so only the one before it can hold
    // it: U+202C stops at 0x2060, and the range before, 0x202A to 0x202E, takes it in.
    const Range *const range =
        std::upper_bound(std::begin(kHidden), end, codePoint, [](char32_t c, const Range &r) { return c < r.first; });
    return range != std::begin(kHidden) && codePoint <= (range - 1)->last;
}

} // namespace

std::string hiddenCodePoints(std::string_view text)
{
    std::vector<char32_t> found;
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    const auto *const end = p + text.size();
    while (p < end) {
        char32_t codePoint = 0;
        const int length = utf8::readSequence(p, end, codePoint);
        // Loaded text is valid UTF-8; a stray byte is passed over.
        p += length > 0 ? length : 1;
        // A linear search keeps first-seen order, and found never outgrows the set of distinct
        // hidden characters.
        if (length > 0 && isHidden(codePoint) && std::find(found.begin(), found.end(), codePoint) == found.end())
            found.push_back(codePoint);
    }
    std::string named;
    for (const char32_t codePoint : found) {
        // Room for "U+", eight hex digits at most and the NUL; short values are padded to four
        // digits, as in U+00AD.
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "U+%04X", unsigned(codePoint));
        if (!named.empty())
            named += ", ";
        named += buffer;
    }
    return named;
}

} // namespace pigmora
