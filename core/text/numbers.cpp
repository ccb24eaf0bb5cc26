#include "core/text/numbers.h"

#include <charconv>
#include <cmath>
#include <locale>
#include <sstream>

namespace pigmora {

std::optional<double> decimalValue(std::string_view text)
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

std::string twoDecimals(double value)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.setf(std::ios::fixed, std::ios::floatfield);
    out.precision(2);
    out << value;
    std::string text = out.str();
    if (text == "-0.00")
        text = "0.00";
    return text;
}

} // namespace pigmora
