#include "colour/srgb.h"

#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <type_traits>

namespace pigmora::colour {

namespace {

// TYPE_Lab_DBL and TYPE_RGB_DBL read and write three doubles a colour, so
// our structs go to LittleCMS as they are.
static_assert(std::is_standard_layout_v<Lab> && sizeof(Lab) == 3 * sizeof(double));
static_assert(std::is_standard_layout_v<Rgb> && sizeof(Rgb) == 3 * sizeof(double));

constexpr double kGamutTolerance = 0.5 / 255.0;

class LabToSrgb {
public:
    LabToSrgb()
    {
        cmsHPROFILE lab = cmsCreateLab4Profile(cmsD50_xyY());
        cmsHPROFILE srgb = cmsCreate_sRGBProfile();
        // Without optimisation the pipeline stays a matrix and parametric
        // curves, which extend past [0, 1] instead of clamping; without a
        // cache the transform keeps no state between calls.
        if (lab && srgb)
            transform_ = cmsCreateTransform(lab, TYPE_Lab_DBL, srgb, TYPE_RGB_DBL,
                                            INTENT_RELATIVE_COLORIMETRIC,
                                            cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE);
        if (lab)
            cmsCloseProfile(lab);
        if (srgb)
            cmsCloseProfile(srgb);
        if (!transform_)
            throw std::runtime_error("LittleCMS could not build the Lab to sRGB transform");
    }
    ~LabToSrgb() { cmsDeleteTransform(transform_); }
    LabToSrgb(const LabToSrgb &) = delete;
    LabToSrgb &operator=(const LabToSrgb &) = delete;

    void run(const Lab *in, Rgb *out, std::size_t count) const
    {
        // LittleCMS counts pixels in a 32-bit number.
        constexpr std::size_t kChunk = 1u << 20;
        while (count > 0) {
            const std::size_t n = std::min(count, kChunk);
            cmsDoTransform(transform_, in, out, cmsUInt32Number(n));
            in += n;
            out += n;
            count -= n;
        }
    }

private:
    cmsHTRANSFORM transform_ = nullptr;
};

const LabToSrgb &sharedTransform()
{
    static const LabToSrgb transform;
    return transform;
}

} // namespace

Rgb srgbFromLab(const Lab &lab)
{
    Rgb rgb;
    sharedTransform().run(&lab, &rgb, 1);
    return rgb;
}

void srgbFromLab(std::span<const Lab> labs, std::span<Rgb> out)
{
    sharedTransform().run(labs.data(), out.data(), std::min(labs.size(), out.size()));
}

bool inSrgbGamut(const Rgb &rgb)
{
    const auto inside = [](double c) {
        return c >= -kGamutTolerance && c <= 1.0 + kGamutTolerance;
    };
    return inside(rgb.r) && inside(rgb.g) && inside(rgb.b);
}

double relativeLuminance(const Rgb8 &rgb)
{
    const auto linear = [](std::uint8_t channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(rgb[0]) + 0.7152 * linear(rgb[1]) + 0.0722 * linear(rgb[2]);
}

bool blackStandsOut(const Rgb8 &rgb)
{
    return relativeLuminance(rgb) > 0.179;
}

Rgb8 clippedRgb8(const Rgb &rgb)
{
    const auto channel = [](double c) {
        // NaN (from a NaN input) shows as 0 rather than as undefined behaviour.
        const double clipped = std::isnan(c) ? 0.0 : std::clamp(c, 0.0, 1.0);
        return std::uint8_t(std::lround(clipped * 255.0));
    };
    return {channel(rgb.r), channel(rgb.g), channel(rgb.b)};
}

} // namespace pigmora::colour
