/*
 * The text must first parse whole as a decimal, then convert to a double; nullopt if it doesn't
 * parse.
 */
#include "core/read/measurednumber.h"
#include "core/text/decimal.h"

namespace pigmora {

std::optional<double> measuredNumber(std::string_view text)
{
    const std::optional<Decimal> number = readWholeDecimal(text, {.comma = true, .exponent = true});
    if (!number)
        return std::nullopt;
    return decimalValue(*number, text);
}

} // namespace pigmora
