#pragma once
// The one reader of decimal numbers, for every kind of file and check: the
// shape of a number is read once, by rules that say what the caller's files
// may write (a plus sign, a decimal comma, an exponent), and its value is
// exact arithmetic where the digits allow, correctly rounded elsewhere. It
// is inline: the checks and the readers call it for every value of a table.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace pigmora {

struct DecimalRules {
    bool plus = true;       // a leading '+' besides a '-'
    bool point = true;      // a decimal point
    bool comma = false;     // a decimal comma in its place
    bool exponent = false;  // "1E-3", "2e+5"
    // Digits on both sides of the separator: "92,8", never ",8" or "92,".
    bool digitsAroundSeparator = false;
};

struct Decimal {
    bool negative = false;
    bool plus = false;         // written with a leading '+'
    std::uint64_t digits = 0;  // the digits, point left out, as one integer (exact up to 19 of them)
    int digitCount = 0;        // all of them
    int fractionDigits = 0;    // those after the separator
    std::size_t separator = std::string_view::npos; // where the point or comma stands
    bool exponent = false;
    std::size_t length = 0;    // the characters read

    // digits / 10^fractionDigits is exactly the number, and both fit a double.
    bool exact() const { return !exponent && digitCount <= 15; }
};

// 10^n for n up to 15, as integers and as doubles (both exact).
inline constexpr std::uint64_t kTensPowers[] = {
    1,           10,           100,           1000,           10000,           100000,
    1000000,     10000000,     100000000,     1000000000,     10000000000,     100000000000,
    1000000000000, 10000000000000, 100000000000000, 1000000000000000};
inline constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The number that begins text, read by the rules; nothing when none does
// (no digit). Reading stops where the number can go on no further: a caller
// that wants the whole text to be one compares length with its size.
inline std::optional<Decimal> readDecimal(std::string_view text, const DecimalRules &rules)
{
    const char *const begin = text.data();
    const char *p = begin;
    const char *const end = p + text.size();
    bool negative = false;
    bool plus = false;
    if (p < end && (*p == '-' || (rules.plus && *p == '+'))) {
        negative = *p == '-';
        plus = !negative;
        ++p;
    }
    // The digits as one integer; past 19 it would wrap, and exact() refuses
    // more than 15 anyway, so the count alone goes on.
    std::uint64_t digits = 0;
    const char *const integer = p;
    for (; p < end && unsigned(*p - '0') <= 9; ++p)
        digits = digits * 10 + unsigned(*p - '0');
    const int integerDigits = int(p - integer);
    int fractionDigits = 0;
    std::size_t separator = std::string_view::npos;
    if (p < end && ((rules.point && *p == '.') || (rules.comma && *p == ','))) {
        const char *const at = p;
        const char *const fraction = ++p;
        for (; p < end && unsigned(*p - '0') <= 9; ++p)
            digits = digits * 10 + unsigned(*p - '0');
        fractionDigits = int(p - fraction);
        if (rules.digitsAroundSeparator && (integerDigits == 0 || fractionDigits == 0)) {
            // "92," reads as 92 followed by a comma, ",8" as no number.
            if (integerDigits == 0)
                return std::nullopt;
            p = at;
            fractionDigits = 0;
        } else {
            separator = std::size_t(at - begin);
        }
    }
    const int digitCount = integerDigits + fractionDigits;
    if (digitCount == 0)
        return std::nullopt;
    bool exponent = false;
    if (rules.exponent && p < end && (*p == 'e' || *p == 'E')) {
        const char *q = p + 1;
        if (q < end && (*q == '+' || *q == '-'))
            ++q;
        const char *const exponentDigits = q;
        while (q < end && unsigned(*q - '0') <= 9)
            ++q;
        if (q > exponentDigits) {
            exponent = true;
            p = q;
        }
    }
    Decimal number;
    number.negative = negative;
    number.plus = plus;
    number.digits = digits;
    number.digitCount = digitCount;
    number.fractionDigits = fractionDigits;
    number.separator = separator;
    number.exponent = exponent;
    number.length = std::size_t(p - begin);
    return number;
}

// The whole text as one number by the rules; nothing for anything else.
inline std::optional<Decimal> readWholeDecimal(std::string_view text, const DecimalRules &rules)
{
    std::optional<Decimal> number = readDecimal(text, rules);
    if (number && number->length != text.size())
        return std::nullopt;
    return number;
}

// The value of a number read from text (the characters it read), correctly
// rounded; nothing when it does not fit a double. Most values are a few
// digits with a point ("0.4523"): with at most 15 digits the digits as an
// integer and the power of ten below them are both exact doubles, and one
// division rounds correctly (Clinger's fast path).
std::optional<double> inexactDecimalValue(const Decimal &number, std::string_view text);
inline std::optional<double> decimalValue(const Decimal &number, std::string_view text)
{
    if (!number.exact())
        return inexactDecimalValue(number, text);
    const double value = double(number.digits) / kPowersOfTen[number.fractionDigits];
    return number.negative ? -value : value;
}

} // namespace pigmora
