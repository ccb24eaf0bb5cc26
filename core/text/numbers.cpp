#include "core/text/numbers.h"
#include "core/text/decimal.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <locale>
#include <sstream>

namespace pigmora {

namespace {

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

namespace {

// Correctly rounded, for what the exact route cannot take: many digits, an
// exponent. text is ASCII with a point and no '+'.
std::optional<double> generalValue(std::string_view text)
{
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

} // namespace

std::optional<double> inexactDecimalValue(const Decimal &number, std::string_view text)
{
    std::string ascii(text.substr(number.plus ? 1 : 0, number.length - (number.plus ? 1 : 0)));
    if (number.separator != std::string_view::npos)
        ascii[number.separator - (number.plus ? 1 : 0)] = '.';
    return generalValue(ascii);
}

std::optional<double> decimalValue(std::string_view checkedAscii)
{
    if (const std::optional<Decimal> number = readWholeDecimal(checkedAscii, {.plus = false}); number && number->exact())
        return decimalValue(*number, checkedAscii);
    return generalValue(checkedAscii);
}

std::optional<double> parseDecimal(std::string_view text)
{
    const std::optional<Decimal> number = readWholeDecimal(text, {.exponent = true});
    if (!number)
        return std::nullopt;
    return decimalValue(*number, text);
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
