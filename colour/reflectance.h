#pragma once
// Colour of a measured reflectance spectrum: CIE XYZ and L*a*b* under
// illuminant D50 and the CIE 1931 2° observer.
//
// The measured values are interpolated to 5 nm by Sprague's method
// (CIE 167:2005) and held at their end values beyond the measured range
// (ASTM E308), then summed over 360-830 nm at 5 nm with the CIE tables.
// Values above 1 or below 0 are used as they are.
#include "colour/lab.h"

#include <cstddef>
#include <span>
#include <vector>

namespace pigmora::colour {

// Sprague's method fits each interval to six neighbouring values.
inline constexpr std::size_t kSpragueMinimumValues = 6;

// Evenly spaced measured values: the first at startNm, then one every stepNm.
// Every function here expects stepNm > 0 and at least kSpragueMinimumValues values.
struct SampledSpectrum {
    double startNm = 0;
    double stepNm = 0;
    std::span<const double> values;

    double endNm() const { return startNm + stepNm * double(values.size() - 1); }
};

// The spectrum's value at nm.
double spragueValueAt(const SampledSpectrum &spectrum, double nm);

// XYZ is linear in the measured values, so for one spacing the whole
// computation folds into three weights per value. Building the weights costs
// about as much as a few hundred spectra; applying them, one dot product each.
class D50ReflectanceWeights {
public:
    D50ReflectanceWeights(double startNm, double stepNm, std::size_t count);

    bool fits(double startNm, double stepNm, std::size_t count) const
    {
        return startNm == startNm_ && stepNm == stepNm_ && count * 3 == weights_.size();
    }
    // values.size() must be the count the weights were built for.
    Xyz xyz(std::span<const double> values) const;

private:
    double startNm_;
    double stepNm_;
    std::vector<double> weights_; // X, Y, Z weight of each value in turn
};

// The perfect reflector, Y = 100: the white that L*a*b* here is relative to.
Xyz perfectReflectorD50();

Lab labD50(const Xyz &xyz);

// One spectrum, without keeping its weights.
Lab labD50FromReflectance(const SampledSpectrum &spectrum);

} // namespace pigmora::colour
