/*
 * Turns a reflectance spectrum into D50 L*a*b* after checking its length and range, and then
 * checks that the result is finite. The first check that fails fills whyNot and ends the call.
 * Weights are kept between calls, so lab() changes the object it is called on.
 */
#include "core/read/reflectancelab.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>

namespace pigmora {

namespace {

// Under D50 the eye's weights outside this range hold under 2 % of X, Y or Z.
constexpr double kNeededFromNm = 400;
constexpr double kNeededToNm = 680;

} // namespace

std::string nanometres(double nm)
{
    // The classic locale keeps the decimal point a point, whatever the global locale is.
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.precision(10);
    out << nm;
    return out.str();
}

std::optional<colour::Lab> SpectrumColours::lab(double startNm, double stepNm, std::span<const double> values,
                                                std::string &whyNot)
{
    if (values.size() < colour::kSpragueMinimumValues) {
        whyNot = "its spectrum has " + std::to_string(values.size()) + (values.size() == 1 ? " value" : " values")
                 + "; at least " + std::to_string(colour::kSpragueMinimumValues) + " are needed";
        return std::nullopt;
    }
    // n values span n - 1 steps: 31 values from 400 every 10 nm end at 700. The length check above
    // keeps size() - 1 from wrapping at zero.
    const double endNm = startNm + stepNm * double(values.size() - 1);
    if (startNm > kNeededFromNm || endNm < kNeededToNm) {
        whyNot = "spectrum covers " + nanometres(startNm) + "\u2013" + nanometres(endNm) + " nm; "
                 + nanometres(kNeededFromNm) + "\u2013" + nanometres(kNeededToNm) + " nm at least is needed";
        return std::nullopt;
    }
    auto found = std::find_if(weights_.begin(), weights_.end(),
                              [&](const auto &w) { return w.fits(startNm, stepNm, values.size()); });
    // When full, the set built earliest is dropped, however recently it was used. Erasing and
    // appending invalidate iterators, so found is set anew.
    if (found == weights_.end()) {
        if (weights_.size() >= kKept)
            weights_.erase(weights_.begin());
        weights_.emplace_back(startNm, stepNm, values.size());
        found = weights_.end() - 1;
    }
    const colour::Lab lab = colour::labD50(found->xyz(values));
    if (!std::isfinite(lab.L) || !std::isfinite(lab.a) || !std::isfinite(lab.b)) {
        whyNot = "its spectrum values are too large to give a colour";
        return std::nullopt;
    }
    return lab;
}

} // namespace pigmora
