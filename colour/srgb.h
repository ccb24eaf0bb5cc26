#pragma once
// CIELAB (D50) to display sRGB through LittleCMS 2: a Lab profile for D50,
// the built-in sRGB profile, relative colorimetric intent, in double
// precision and unbounded, so colours outside sRGB come out beyond [0, 1].
#include "colour/lab.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace pigmora::colour {

// sRGB channels, 0 to 1 inside the gamut; unbounded outside it.
struct Rgb {
    double r = 0;
    double g = 0;
    double b = 0;
};

// The transform is built on first use and shared: LittleCMS transforms
// without a cache may be used from several threads at once.
Rgb srgbFromLab(const Lab &lab);
// Many colours in one call, which costs far less per colour.
void srgbFromLab(std::span<const Lab> labs, std::span<Rgb> out);

// Inside sRGB when no channel lies outside [0, 1] by more than half an 8-bit step.
bool inSrgbGamut(const Rgb &rgb);

// Each channel clipped to [0, 1] and rounded to 8 bits.
using Rgb8 = std::array<std::uint8_t, 3>;
Rgb8 clippedRgb8(const Rgb &rgb);

// The relative luminance of an 8-bit sRGB colour, 0 (black) to 1 (white):
// the channels decoded by the sRGB transfer function (IEC 61966-2-1), then
// weighted as BT.709 weighs them, as WCAG 2 reckons contrast.
double relativeLuminance(const Rgb8 &rgb);

// Whether black stands out more than white on this colour: where both stand
// out equally, (L + 0.05) / 0.05 = 1.05 / (L + 0.05), L is about 0.179.
bool blackStandsOut(const Rgb8 &rgb);

} // namespace pigmora::colour
