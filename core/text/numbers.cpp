#include "core/text/numbers.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <locale>
#include <sstream>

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

// printf's "%.*f" in the C locale, whatever the process's locale is.
std::string fixed(double value, int decimals)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.setf(std::ios::fixed, std::ios::floatfield);
    out.precision(decimals);
    out << value;
    return out.str();
}

} // namespace

std::optional<double> decimalValue(std::string_view text)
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
        p += negative;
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

    double value = 0;
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L && !defined(_LIBCPP_VERSION)
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
#else
    // libc++ before LLVM 20 has no floating-point from_chars; a stream in the
    // classic locale rounds correctly and ignores the process's locale.
    std::istringstream in{std::string(text)};
    in.imbue(std::locale::classic());
    in >> value;
    if (in.fail() || in.peek() != std::char_traits<char>::eof())
        return std::nullopt;
#endif
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> plainDecimal(std::string_view text)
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
        return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t exponent = i + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-'))
            ++exponent;
        const std::size_t exponentEnd = skipDigits(text, exponent);
        if (exponentEnd == exponent)
            return std::nullopt;
        i = exponentEnd;
    }
    if (i != text.size())
        return std::nullopt;
    return decimalValue(text.front() == '+' ? text.substr(1) : text);
}

std::string twoDecimals(double value)
{
    // Most values are small: a hundred times them rounds to an integer that
    // is written with the point put in, unless it lies so near a tie that
    // the multiplication's error could decide it.
    const double hundredfold = value * 100;
    if (std::abs(hundredfold) < 1e12 && std::abs(hundredfold - std::floor(hundredfold) - 0.5) > 1e-3) {
        const long long rounded = std::llround(hundredfold);
        std::string digits = std::to_string(rounded < 0 ? -rounded : rounded);
        if (digits.size() < 3)
            digits.insert(0, 3 - digits.size(), '0');
        digits.insert(digits.size() - 2, 1, '.');
        return rounded < 0 ? "-" + digits : digits;
    }

    // An odd multiple of 1/8 (x.125, x.375, x.625, x.875) is an exact tie,
    // which printf gives to the even neighbour. The digit raised is a 2 or a
    // 7, so nothing carries.
    const double eighths = std::abs(value) * 8;
    if (eighths < 0x1p53 && eighths == std::floor(eighths) && std::fmod(eighths, 2) == 1) {
        std::string text = fixed(value, 3);
        text.pop_back(); // the 5
        ++text.back();
        return text;
    }
    std::string text = fixed(value, 2);
    if (text == "-0.00")
        text = "0.00";
    return text;
}

} // namespace pigmora
