#include "core/read/labcheck.h"

#include "core/read/measurednumber.h"
#include "core/text/numbers.h"

#include <cmath>
#include <locale>
#include <sstream>

namespace pigmora {

namespace {

// Cut after the first decimal, never rounded up: a difference is never shown
// larger than it is (0.99 reads 0.9). The allowance only keeps a ΔE that is
// a whole tenth from reading a tenth less through floating-point noise.
std::string oneDecimalCut(double value)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.setf(std::ios::fixed, std::ios::floatfield);
    out.precision(1);
    out << std::floor(value * 10 + 1e-9) / 10;
    return out.str();
}

} // namespace

std::optional<std::string> labSpectrumFinding(std::string_view L, std::string_view a, std::string_view b,
                                              const colour::Lab &fromSpectrum)
{
    const std::optional<double> writtenL = measuredNumber(L);
    const std::optional<double> writtenA = measuredNumber(a);
    const std::optional<double> writtenB = measuredNumber(b);
    if (!writtenL || !writtenA || !writtenB)
        return std::nullopt;
    const std::string shownL = twoDecimals(fromSpectrum.L);
    const std::string shownA = twoDecimals(fromSpectrum.a);
    const std::string shownB = twoDecimals(fromSpectrum.b);
    // Compared as shown, so a person who checks the finding gets the same ΔE.
    const colour::Lab shown{*decimalValue(shownL), *decimalValue(shownA), *decimalValue(shownB)};
    const double deltaE = colour::deltaE76({*writtenL, *writtenA, *writtenB}, shown);
    if (!(deltaE > kLabSpectrumToleranceDeltaE))
        return std::nullopt;
    std::string finding = "Lab ";
    finding.append(L).append(" ").append(a).append(" ").append(b);
    finding += " differs from its spectrum's " + shownL + " " + shownA + " " + shownB + " by \u0394E "
               + oneDecimalCut(deltaE);
    return finding;
}

} // namespace pigmora
