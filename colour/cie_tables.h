#pragma once
// CIE standard illuminant D50 and the CIE 1931 standard colorimetric observer, 360-830 nm at 5 nm.
#include <array>

namespace pigmora::colour {

struct CieRow {
    int nm;
    double d50;   // relative spectral power, 100 at 560 nm
    double xBar;  // colour-matching functions
    double yBar;
    double zBar;
};

inline constexpr int kCieFirstNm = 360;
inline constexpr int kCieLastNm = 830;
inline constexpr int kCieStepNm = 5;
inline constexpr std::size_t kCieRows = (kCieLastNm - kCieFirstNm) / kCieStepNm + 1;

extern const std::array<CieRow, kCieRows> kCieD50Observer1931;

} // namespace pigmora::colour
