#pragma once
// Numbers as measurement files write them. Instrument software follows the
// desktop's locale, so a German one writes 85,46 where others write 85.46.
#include <optional>
#include <string_view>

namespace pigmora {

// An optional sign, digits with at most one decimal point or comma (at
// least one digit), and an optional exponent: "85,46", "-.5", "+1", "2E-3".
// No blanks, no thousands separators. nullopt for anything else, or a value
// too large for a double.
std::optional<double> measuredNumber(std::string_view text);

} // namespace pigmora
