#pragma once
// L*a*b* (D50, 2°) of measured reflectance spectra, under the same rules
// whichever file they come from: at least six values, 400-680 nm covered,
// a finite result. The failure texts are shared so every reader words them
// alike; the reader says which object or line they are about.
#include "colour/lab.h"
#include "colour/reflectance.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace pigmora {

class SpectrumColours {
public:
    // The colour of values measured from startNm every stepNm (> 0); nullopt
    // with the reason in whyNot when they give none ("its spectrum has 5
    // values; at least 6 are needed").
    std::optional<colour::Lab> lab(double startNm, double stepNm, std::span<const double> values,
                                   std::string &whyNot);

private:
    // Spectra of one spacing share their weights, and files hold one or a few
    // spacings: building weights costs as much as a few hundred spectra.
    static constexpr std::size_t kKept = 8;
    std::vector<colour::D50ReflectanceWeights> weights_;
};

// A wavelength as people write it: 380, 382.5.
std::string nanometres(double nm);

} // namespace pigmora
