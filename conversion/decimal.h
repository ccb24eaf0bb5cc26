#pragma once
// Decimal numbers as XML documents write them.
#include <QStringView>

#include <optional>

namespace pigmora {

// An optional sign, digits with at most one decimal point (at least one
// digit), and an optional exponent: "0.5", "-.05", "+1", "2.", "1E-3". No
// blanks, no "INF" or "NaN". nullopt for anything else, or a number too large
// for a double.
std::optional<double> parseDecimal(QStringView text);

} // namespace pigmora
