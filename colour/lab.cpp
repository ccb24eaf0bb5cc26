#include "colour/lab.h"

#include <cmath>

namespace pigmora::colour {

namespace {

// CIE 15:2004 uses the exact rational forms of the junction, so the two branches meet.
constexpr double kEpsilon = 216.0 / 24389.0;
constexpr double kKappa = 24389.0 / 27.0;

double f(double t)
{
    return t > kEpsilon ? std::cbrt(t) : (kKappa * t + 16.0) / 116.0;
}

} // namespace

Lab labFromXyz(const Xyz &xyz, const Xyz &white)
{
    const double fx = f(xyz.X / white.X);
    const double fy = f(xyz.Y / white.Y);
    const double fz = f(xyz.Z / white.Z);
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

double deltaE76(const Lab &x, const Lab &y)
{
    return std::hypot(x.L - y.L, x.a - y.a, x.b - y.b);
}

} // namespace pigmora::colour
