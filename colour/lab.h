#pragma once
// CIE tristimulus values and CIELAB coordinates, and the CIE 15 formula between them.

namespace pigmora::colour {

struct Xyz {
    double X = 0;
    double Y = 0;
    double Z = 0;
};

struct Lab {
    double L = 0;
    double a = 0;
    double b = 0;
};

// CIE 1976 L*a*b* of `xyz` relative to the reference white `white` (same scale as `xyz`).
Lab labFromXyz(const Xyz &xyz, const Xyz &white);

// CIE 1976 colour difference ΔE*ab: the distance between two L*a*b* points.
double deltaE76(const Lab &x, const Lab &y);

} // namespace pigmora::colour
