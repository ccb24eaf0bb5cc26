#include "core/read/measurednumber.h"

#include "core/text/numbers.h"

#include <array>
#include <string>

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

} // namespace

std::optional<double> measuredNumber(std::string_view text)
{
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    const std::size_t integerEnd = skipDigits(text, i);
    std::size_t digits = integerEnd - i;
    i = integerEnd;
    std::size_t separator = std::string_view::npos;
    if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
        separator = i;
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

    // decimalValue takes a point and no '+'.
    std::string ascii(text.substr(text.front() == '+' ? 1 : 0));
    if (separator != std::string_view::npos)
        ascii[separator - (text.front() == '+' ? 1 : 0)] = '.';
    return decimalValue(ascii);
}

} // namespace pigmora
