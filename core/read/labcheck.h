#pragma once
// A writer's fault that only a second measurement shows: L*a*b* written
// beside a spectrum that gives another colour (instrument software that
// truncates to whole numbers, a value typed into the wrong column). The
// written values stay the ones used; the finding lets a person decide.
#include "colour/lab.h"

#include <optional>
#include <string>
#include <string_view>

namespace pigmora {

// Beyond this ΔE*ab the difference is more than rounding.
inline constexpr double kLabSpectrumToleranceDeltaE = 0.5;

// For a row whose written D50/2° L*a*b* (the texts as the file writes them,
// decimal point or comma) lies more than the tolerance from the L*a*b* of
// its spectrum: "Lab 43 56 16 differs from its spectrum's 43.56 56.33 16.75
// by ΔE 0.9". The spectrum's values are shown, and compared, with two
// decimals, as a row computed from it would be written; ΔE cut to one
// decimal (0.99 is 0.9), so it never reads larger than it is.
// nullopt when they agree, or when a written value is no number (the table
// checks report that on their own).
std::optional<std::string> labSpectrumFinding(std::string_view L, std::string_view a, std::string_view b,
                                              const colour::Lab &fromSpectrum);

} // namespace pigmora
