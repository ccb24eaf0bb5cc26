#include "core/text/decimal.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>

// libstdc++ (Linux, mingw-w64) converts doubles with <charconv>, exactly and
// in no locale. The libc++ of Emscripten has no floating-point <charconv>;
// its C library is musl's, whose strtod and printf know no decimal point
// but '.', so there the C functions are as locale-free.
#if !defined(__cpp_lib_to_chars) && !defined(__EMSCRIPTEN__)
#error "No locale-independent conversion of doubles: <charconv> lacks them and the C library may use a comma"
#endif

namespace pigmora {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::size_t skipDigits(std::string_view text, std::size_t i)
{
    while (i < text.size() && isDigit(text[i]))
        ++i;
    return i;
}

// The plain decimal forms only: what strtod and from_chars accept besides
// ("inf", "0x1p3", leading blanks) is no number here.
bool isPlainDecimal(std::string_view text)
{
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    const std::size_t integerEnd = skipDigits(text, i);
    std::size_t digits = integerEnd - i;
    i = integerEnd;
    if (i < text.size() && text[i] == '.') {
        const std::size_t fractionEnd = skipDigits(text, i + 1);
        digits += fractionEnd - i - 1;
        i = fractionEnd;
    }
    if (digits == 0)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t exponent = i + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-'))
            ++exponent;
        const std::size_t exponentEnd = skipDigits(text, exponent);
        if (exponentEnd == exponent)
            return false;
        i = exponentEnd;
    }
    return i == text.size();
}

// printf's conversion of one double in the C locale. Room for the longest:
// a fixed-point DBL_MAX has 309 digits before the point.
std::string format(double value, [[maybe_unused]] const char *printfFormat,
                   [[maybe_unused]] std::chars_format style, int precision)
{
    std::array<char, 320 + 32> buffer;
#if defined(__cpp_lib_to_chars)
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, style, precision);
    return error == std::errc() ? std::string(buffer.data(), end) : std::string();
#else
    const int length = std::snprintf(buffer.data(), buffer.size(), printfFormat, precision, value);
    return length >= 0 && std::size_t(length) < buffer.size() ? std::string(buffer.data(), std::size_t(length))
                                                              : std::string();
#endif
}

} // namespace

std::optional<double> parseDecimal(std::string_view text)
{
    // Most values are a few digits with a point: "0.4523". With at most 15
    // digits the digits as an integer and the power of ten below them are both
    // exact doubles, and one division rounds correctly (Clinger's fast path).
    {
        static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                  1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        const char *p = text.data();
        const char *const end = p + text.size();
        const bool negative = p != end && *p == '-';
        p += p != end && (*p == '-' || *p == '+');
        std::uint64_t digits = 0; // wraps past 19 digits, which the count then refuses
        const char *const integer = p;
        while (p != end && isDigit(*p))
            digits = digits * 10 + std::uint64_t(*p++ - '0');
        std::ptrdiff_t count = p - integer;
        std::ptrdiff_t decimals = 0;
        if (p != end && *p == '.') {
            const char *const fraction = ++p;
            while (p != end && isDigit(*p))
                digits = digits * 10 + std::uint64_t(*p++ - '0');
            decimals = p - fraction;
            count += decimals;
        }
        if (p == end && count > 0 && count <= 15) {
            const double value = double(digits) / kPowersOfTen[decimals];
            return negative ? -value : value;
        }
    }
    if (!isPlainDecimal(text))
        return std::nullopt;
    // Neither takes a leading '+'.
    const std::string_view number = text.front() == '+' ? text.substr(1) : text;
#if defined(__cpp_lib_to_chars)
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc() || end != number.data() + number.size())
        return std::nullopt;
    return value;
#else
    const std::string terminated(number);
    char *end = nullptr;
    errno = 0;
    const double value = std::strtod(terminated.c_str(), &end);
    if (end != terminated.c_str() + terminated.size())
        return std::nullopt;
    // As from_chars: out of range when it overflows, or underflows to zero.
    if (errno == ERANGE && (std::isinf(value) || value == 0))
        return std::nullopt;
    return value;
#endif
}

std::string formatFixed(double value, int decimals)
{
    // Most values are small: scaled by 10^decimals they round to an integer
    // that is written with the point put in, unless the scaled value lies so
    // near a tie that the multiplication's error could decide it.
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const double scaled = value * kPowersOfTen[decimals];
    const double below = std::floor(scaled);
    if (std::abs(scaled) < 1e12 && std::abs(scaled - below - 0.5) > 1e-3) {
        const long long rounded = std::llround(scaled);
        std::string digits = std::to_string(rounded < 0 ? -rounded : rounded);
        if (digits.size() <= std::size_t(decimals))
            digits.insert(0, std::size_t(decimals) + 1 - digits.size(), '0');
        digits.insert(digits.size() - std::size_t(decimals), 1, '.');
        return rounded < 0 ? "-" + digits : digits;
    }

    std::string text = format(value, "%.*f", std::chars_format::fixed, decimals);
    // An odd multiple of 2^-(decimals + 1) (with two decimals x.125, x.375,
    // x.625, x.875) is an exact tie, which printf and to_chars give to the
    // even neighbour. Ours have always gone away from zero. The digit raised
    // is a 2 or a 7 (5^(decimals + 1) ends in 25), so nothing carries.
    const double doubled = std::ldexp(std::abs(value), decimals + 1);
    if (doubled < 0x1p53 && doubled == std::floor(doubled) && std::fmod(doubled, 2) == 1) {
        text = format(value, "%.*f", std::chars_format::fixed, decimals + 1);
        text.pop_back(); // the 5
        ++text.back();
        return text;
    }
    if (text.find_first_not_of("-0.") == std::string::npos && text.front() == '-')
        text.erase(0, 1);
    return text;
}

std::string formatSignificant(double value, int digits)
{
    return format(value, "%.*g", std::chars_format::general, digits);
}

} // namespace pigmora
