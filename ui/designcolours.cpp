#include "ui/designcolours.h"
#include "colour/srgb.h"

#include <algorithm>

namespace pigmora::ui {

namespace {

double luminance(const QColor &c)
{
    const QColor rgb = c.toRgb();
    return colour::relativeLuminance(
        {std::uint8_t(rgb.red()), std::uint8_t(rgb.green()), std::uint8_t(rgb.blue())});
}

// Mixing with white keeps the hue: each channel moves toward 255 by the same share.
QColor tint(const QColor &c, int share255)
{
    const auto mix = [share255](int channel) { return channel + ((255 - channel) * share255 + 127) / 255; };
    return QColor(mix(c.red()), mix(c.green()), mix(c.blue()));
}

} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool isDarkPalette(const QPalette &palette)
{
    return luminance(palette.color(QPalette::Window)) < luminance(palette.color(QPalette::WindowText));
}

QColor readableColour(QRgb design, const QColor &background, bool darkPalette)
{
    const QColor colour = QColor::fromRgb(design);
    if (!darkPalette || contrastRatio(colour, background) >= kReadableContrast)
        return colour;
    // The contrast grows with the share of white: the least share that reads.
    int low = 0, high = 255;
    while (low < high) {
        const int share = (low + high) / 2;
        if (contrastRatio(tint(colour, share), background) >= kReadableContrast)
            high = share;
        else
            low = share + 1;
    }
    return tint(colour, low);
}

} // namespace pigmora::ui
