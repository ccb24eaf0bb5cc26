#pragma once
// Numbers as files write them, read and written the same way on every
// target and in every locale: a window started under a German desktop must
// still write 92.80, not 92,80.
#include <optional>
#include <string>
#include <string_view>

namespace pigmora {

// The value of an ASCII decimal the caller has already checked the shape of
// (optional '-', digits, at most one '.', optional exponent; no '+', no
// blanks), correctly rounded. nullopt when it does not fit a double.
std::optional<double> decimalValue(std::string_view checkedAscii);

// A number as XML documents write one: an optional sign, digits with at
// most one decimal point (at least one digit), and an optional exponent:
// "0.5", "-.05", "+1", "2.", "1E-3". No blanks, no comma, no "INF" or "NaN".
// nullopt for anything else, or a number too large for a double.
std::optional<double> plainDecimal(std::string_view text);

// Two decimals, rounded to the nearest; an exact tie away from zero (0.125
// gives "0.13"), as CxF3 rows computed from spectra have always been
// written. A zero never carries a sign ("0.00", not "-0.00"). Spectra give
// colours with more digits than any instrument measures, and two decimals is
// what colour tables print.
std::string twoDecimals(double value);

} // namespace pigmora
