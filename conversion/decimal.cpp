/*
 * Checks a number's spelling by hand before converting it, so std::from_chars sees only text
 * already known to be a plain decimal. One index walks over sign, digits, point and exponent, and
 * must end exactly at the text's size. The characters are then narrowed into a buffer and
 * converted, whatever the locale.
 */
#include "conversion/decimal.h"

#include <array>
#include <charconv>
#include <string>

namespace pigmora {

namespace {

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Where the digits starting at i end.
qsizetype skipDigits(QStringView text, qsizetype i)
{
    while (i < text.size() && isDigit(text[i].unicode()))
        ++i;
    return i;
}

} // namespace

std::optional<double> parseDecimal(QStringView text)
{
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    const qsizetype integerEnd = skipDigits(text, i);
    qsizetype digits = integerEnd - i;
    i = integerEnd;
    if (i < text.size() && text[i] == u'.') {
        const qsizetype fractionEnd = skipDigits(text, i + 1);
        digits += fractionEnd - i - 1;
        i = fractionEnd;
    }
    // Digits on both sides of the point count together, so "2." and ".5" pass with one each, while
    // "", "+" and "." stop here.
    if (digits == 0)
        return std::nullopt;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype exponent = i + 1;
        if (exponent < text.size() && (text[exponent] == u'+' || text[exponent] == u'-'))
            ++exponent;
        const qsizetype exponentEnd = skipDigits(text, exponent);
        if (exponentEnd == exponent)
            return std::nullopt;
        i = exponentEnd;
    }
    if (i != text.size())
        return std::nullopt;

    // Only ASCII is left, so a narrow copy converts exactly; from_chars
    // rounds correctly and takes no leading '+'.
    const QStringView number = text.startsWith(u'+') ? text.sliced(1) : text;
    std::array<char, 64> small;
    std::string large;
    char *chars = small.data();
    // Longer numbers, such as 70 digits, need the heap; no terminator is added because from_chars
    // takes an end pointer.
    if (number.size() > qsizetype(small.size())) {
        large.resize(std::size_t(number.size()));
        chars = large.data();
    }
    for (qsizetype k = 0; k < number.size(); ++k)
        chars[k] = char(number[k].unicode());
    double value = 0;
    const auto [end, error] = std::from_chars(chars, chars + number.size(), value);
    // A well-formed number can still fail: "1e999" is out of range.
    if (error != std::errc() || end != chars + number.size())
        return std::nullopt;
    return value;
}

} // namespace pigmora
