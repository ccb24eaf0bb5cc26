#include "colour/reflectance.h"

#include "colour/cie_tables.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace pigmora::colour {

namespace {

// CIE 167:2005. Interval [f2, f3] of six neighbouring values f0..f5 is the
// polynomial a0 + a1 x + ... + a5 x^5 with x from 0 to 1, where
// a_p = sum over m of kPolynomial[p][m] * f_m / 24.
constexpr std::array<std::array<double, 6>, 6> kPolynomial{{
    {0, 0, 24, 0, 0, 0},
    {2, -16, 0, 16, -2, 0},
    {-1, 16, -30, 16, -1, 0},
    {-9, 39, -70, 66, -33, 7},
    {13, -64, 126, -124, 61, -12},
    {-5, 25, -50, 50, -25, 5},
}};

// The two values added before the first measured one, from the first six
// (divided by 209); mirrored at the far end.
constexpr std::array<double, 6> kOuter{884, -1960, 3033, -2648, 1080, -180};
constexpr std::array<double, 6> kInner{508, -540, 488, -367, 144, -24};

// Adds `scale` times the weight of each measured value in the spectrum's
// value at nm to weights[0..count).
void addSpragueWeights(double startNm, double stepNm, std::size_t count, double nm, double scale,
                       double *weights)
{
    const auto n = static_cast<std::ptrdiff_t>(count);
    if (nm <= startNm) {
        weights[0] += scale;
        return;
    }
    if (nm >= startNm + stepNm * double(n - 1)) {
        weights[n - 1] += scale;
        return;
    }
    const double position = (nm - startNm) / stepNm;
    auto interval = static_cast<std::ptrdiff_t>(std::floor(position));
    double x = position - double(interval);
    if (interval > n - 2) { // rounding at the last value
        interval = n - 2;
        x = 1;
    }

    const auto addValue = [&](std::ptrdiff_t index, double weight) {
        if (index >= 0 && index < n) {
            weights[index] += weight;
            return;
        }
        const std::array<double, 6> &extra = index == -2 || index == n + 1 ? kOuter : kInner;
        for (std::ptrdiff_t j = 0; j < 6; ++j) {
            const std::ptrdiff_t from = index < 0 ? j : n - 1 - j;
            weights[from] += weight * extra[std::size_t(j)] / 209.0;
        }
    };

    for (std::size_t m = 0; m < 6; ++m) {
        double coefficient = 0;
        for (std::size_t p = 6; p-- > 0;)
            coefficient = coefficient * x + kPolynomial[p][m];
        addValue(interval - 2 + std::ptrdiff_t(m), scale * coefficient / 24.0);
    }
}

// 100 / sum of D50 times y-bar: the perfect reflector then has Y = 100.
double normalisation()
{
    double sum = 0;
    for (const CieRow &row : kCieD50Observer1931)
        sum += row.d50 * row.yBar;
    return 100.0 / sum;
}

} // namespace

double spragueValueAt(const SampledSpectrum &spectrum, double nm)
{
    std::vector<double> weights(spectrum.values.size());
    addSpragueWeights(spectrum.startNm, spectrum.stepNm, weights.size(), nm, 1.0, weights.data());
    double value = 0;
    for (std::size_t i = 0; i < weights.size(); ++i)
        value += weights[i] * spectrum.values[i];
    return value;
}

D50ReflectanceWeights::D50ReflectanceWeights(double startNm, double stepNm, std::size_t count)
    : startNm_(startNm), stepNm_(stepNm), weights_(count * 3)
{
    const double k = normalisation();
    std::vector<double> row(count);
    for (const CieRow &cie : kCieD50Observer1931) {
        std::fill(row.begin(), row.end(), 0.0);
        addSpragueWeights(startNm, stepNm, count, cie.nm, k * cie.d50, row.data());
        for (std::size_t i = 0; i < count; ++i) {
            weights_[3 * i] += row[i] * cie.xBar;
            weights_[3 * i + 1] += row[i] * cie.yBar;
            weights_[3 * i + 2] += row[i] * cie.zBar;
        }
    }
}

Xyz D50ReflectanceWeights::xyz(std::span<const double> values) const
{
    Xyz xyz;
    for (std::size_t i = 0; i < values.size(); ++i) {
        xyz.X += weights_[3 * i] * values[i];
        xyz.Y += weights_[3 * i + 1] * values[i];
        xyz.Z += weights_[3 * i + 2] * values[i];
    }
    return xyz;
}

Xyz perfectReflectorD50()
{
    static const Xyz white = [] {
        const double k = normalisation();
        Xyz sum;
        for (const CieRow &row : kCieD50Observer1931) {
            sum.X += row.d50 * row.xBar;
            sum.Z += row.d50 * row.zBar;
        }
        return Xyz{k * sum.X, 100.0, k * sum.Z};
    }();
    return white;
}

Lab labD50(const Xyz &xyz)
{
    return labFromXyz(xyz, perfectReflectorD50());
}

Lab labD50FromReflectance(const SampledSpectrum &spectrum)
{
    const D50ReflectanceWeights weights(spectrum.startNm, spectrum.stepNm, spectrum.values.size());
    return labD50(weights.xyz(spectrum.values));
}

} // namespace pigmora::colour
