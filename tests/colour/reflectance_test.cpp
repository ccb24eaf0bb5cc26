#include "colour/reflectance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace pigmora::colour;

namespace {

struct SpragueCase {
    const char *what;
    double startNm;
    double stepNm;
    std::vector<double> values;
    double nm;
    double expected; // worked out by hand
};

class SpragueTest : public testing::TestWithParam<SpragueCase> {};

TEST_P(SpragueTest, GivesTheHandWorkedValue)
{
    const SpragueCase &c = GetParam();
    EXPECT_NEAR(spragueValueAt({c.startNm, c.stepNm, c.values}, c.nm), c.expected, 1e-12);
}

const std::vector<double> kCubes{0, 1, 8, 27, 64, 125, 216, 343};
const std::vector<double> kFourthPowers{0, 1, 16, 81, 256, 625, 1296, 2401};
const std::vector<double> kSpike{0, 0, 0, 1, 0, 0, 0, 0};

INSTANTIATE_TEST_SUITE_P(
    Cases, SpragueTest,
    testing::Values(
        SpragueCase{"measuredPointIsKept", 400, 10, {0.1, 0.7, 0.2, 0.9, 0.4, 0.3, 0.8}, 430, 0.9},
        // The added end points are exact for straight lines, so a ramp stays
        // straight in the end intervals too.
        SpragueCase{"rampInFirstInterval", 400, 10, {0, 1, 2, 3, 4, 5}, 401, 0.1},
        SpragueCase{"rampInLastInterval", 400, 10, {0, 1, 2, 3, 4, 5}, 447.5, 4.75},
        SpragueCase{"rampWithTwentyNmStep", 380, 20, {3, 5, 7, 9, 11, 13, 15}, 395, 4.5},
        // Inner intervals reproduce polynomials up to the fourth degree:
        // 3.5^3 = 42.875, 3.5^4 = 150.0625.
        SpragueCase{"cubeInInnerInterval", 0, 1, kCubes, 3.5, 42.875},
        SpragueCase{"fourthPowerInInnerInterval", 0, 1, kFourthPowers, 3.5, 150.0625},
        // f2 = 1, the other five 0, x = 1/2:
        // 1 + (-30/4 - 70/8 + 126/16 - 50/32) / 24 = 450/768.
        SpragueCase{"spikeHalfAStepAfter", 400, 10, kSpike, 435, 450.0 / 768.0},
        // f3 = 1: (16/2 + 16/4 + 66/8 - 124/16 + 50/32) / 24 = 450/768.
        SpragueCase{"spikeHalfAStepBefore", 400, 10, kSpike, 425, 450.0 / 768.0},
        // First interval, 1 then five zeros: f0 = 884/209, f1 = 508/209,
        // f2 = 1, and at x = 1/2 the value is (9 f0 - 75 f1 + 450) / 768.
        SpragueCase{"firstIntervalUsesAddedPoints", 400, 10, {1, 0, 0, 0, 0, 0}, 405,
                    63906.0 / 160512.0},
        SpragueCase{"lastIntervalMirrorsThem", 400, 10, {0, 0, 0, 0, 0, 1}, 445, 63906.0 / 160512.0},
        SpragueCase{"heldBeforeTheRange", 400, 10, {0.25, 0.5, 0.5, 0.5, 0.5, 0.75}, 360, 0.25},
        SpragueCase{"heldAfterTheRange", 400, 10, {0.25, 0.5, 0.5, 0.5, 0.5, 0.75}, 830, 0.75}),
    [](const testing::TestParamInfo<SpragueCase> &info) { return std::string(info.param.what); });

struct GreyCase {
    const char *what;
    double reflectance;
    double L;
};

class GreyTest : public testing::TestWithParam<GreyCase> {};

// A flat spectrum is the perfect reflector scaled: Y = 100 R, a* = b* = 0.
TEST_P(GreyTest, IsNeutralWithTheLightnessOfItsReflectance)
{
    const GreyCase &c = GetParam();
    const std::vector<double> values(31, c.reflectance);
    const Lab lab = labD50FromReflectance({400, 10, values});
    EXPECT_NEAR(lab.L, c.L, 5e-5);
    EXPECT_NEAR(lab.a, 0, 1e-9);
    EXPECT_NEAR(lab.b, 0, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GreyTest,
    testing::Values(GreyCase{"perfectReflector", 1, 100},
                    GreyCase{"half", 0.5, 76.06926},
                    GreyCase{"eighteenPercent", 0.18, 49.49611},
                    GreyCase{"black", 0, 0}),
    [](const testing::TestParamInfo<GreyCase> &info) { return std::string(info.param.what); });

// The white of ASTM E308 Table 5 for D50 / 2° (96.422, 100, 82.521) checks
// every row of the illuminant and observer tables at once.
TEST(PerfectReflectorD50, IsTheTabulatedWhite)
{
    const Xyz white = perfectReflectorD50();
    EXPECT_NEAR(white.X, 96.422, 0.0006);
    EXPECT_DOUBLE_EQ(white.Y, 100.0);
    EXPECT_NEAR(white.Z, 82.521, 0.0006);
}

// A straight-line spectrum is interpolated exactly at any spacing, so the
// colour must not depend on how densely it was measured.
TEST(LabD50FromReflectance, DoesNotDependOnTheSpacingOfALinearSpectrum)
{
    const auto ramp = [](double startNm, double stepNm, int count) {
        std::vector<double> values;
        for (int i = 0; i < count; ++i)
            values.push_back(0.1 + 0.8 * (startNm + stepNm * i - 360) / 470);
        return values;
    };
    const std::vector<double> fine = ramp(360, 5, 95);
    const std::vector<double> coarse = ramp(360, 10, 48);
    const std::vector<double> odd = ramp(357, 7, 69);
    const Lab a = labD50FromReflectance({360, 5, fine});
    const Lab b = labD50FromReflectance({360, 10, coarse});
    const Lab c = labD50FromReflectance({357, 7, odd});
    for (const Lab &other : {b, c}) {
        EXPECT_NEAR(other.L, a.L, 1e-9);
        EXPECT_NEAR(other.a, a.a, 1e-9);
        EXPECT_NEAR(other.b, a.b, 1e-9);
    }
    EXPECT_GT(a.b, 5); // rising towards red: a yellowish colour, not grey
}

} // namespace
