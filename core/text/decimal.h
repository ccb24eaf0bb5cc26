#pragma once
// Decimal numbers as documents write them and as we write them back, the
// same on every platform and under every C locale: the window sets the
// locale from the environment, where strtod and printf may take a comma.
#include <optional>
#include <string>
#include <string_view>

namespace pigmora {

// An optional sign, digits with at most one decimal point (at least one
// digit), and an optional exponent: "0.5", "-.05", "+1", "2.", "1E-3". No
// blanks, no "INF" or "NaN". nullopt for anything else, or a number too large
// for a double. Correctly rounded.
std::optional<double> parseDecimal(std::string_view text);

// value with 1 to 15 decimals, rounded to the nearest (an exact tie away
// from zero: 0.125 gives "0.13" with two); a zero never carries a sign:
// "-0.004" gives "0.00".
std::string formatFixed(double value, int decimals);

// How computed L*a*b* values are written.
inline std::string formatTwoDecimals(double value)
{
    return formatFixed(value, 2);
}

// value with at most `digits` significant digits, as printf's "%.*g" in the
// C locale gives it: 380, 402.5.
std::string formatSignificant(double value, int digits);

} // namespace pigmora
