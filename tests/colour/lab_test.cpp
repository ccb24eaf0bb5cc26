#include "colour/lab.h"

#include <gtest/gtest.h>

using pigmora::colour::Lab;
using pigmora::colour::labFromXyz;
using pigmora::colour::Xyz;

namespace {

// D50 white of ICC profiles; the values below were worked out by hand from the CIE 15 formula.
const Xyz kD50{0.9642, 1.0, 0.8249};

struct LabCase {
    const char *what;
    Xyz xyz;
    Lab expected;
};

class LabFromXyzTest : public testing::TestWithParam<LabCase> {};

TEST_P(LabFromXyzTest, MatchesTheCieFormula)
{
    const LabCase &c = GetParam();
    const Lab lab = labFromXyz(c.xyz, kD50);
    EXPECT_NEAR(lab.L, c.expected.L, 1e-6);
    EXPECT_NEAR(lab.a, c.expected.a, 1e-6);
    EXPECT_NEAR(lab.b, c.expected.b, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LabFromXyzTest,
    testing::Values(
        LabCase{"white", kD50, {100, 0, 0}},
        LabCase{"black", {0, 0, 0}, {0, 0, 0}},
        // Y = 0.18 lies above the junction: L* = 116 * cbrt(0.18) - 16.
        LabCase{"grey18", {0.18 * 0.9642, 0.18, 0.18 * 0.8249}, {49.49610761, 0, 0}},
        // Y = 0.001 lies below the junction: L* = 24389/27 * 0.001.
        LabCase{"darkGrey", {0.001 * 0.9642, 0.001, 0.001 * 0.8249}, {0.90329630, 0, 0}}),
    [](const testing::TestParamInfo<LabCase> &info) { return std::string(info.param.what); });

} // namespace

TEST(DeltaE76Test, IsTheEuclideanDistanceInLab)
{
    // The ColorPort file's truncated Lab against the Lab its spectrum gives.
    EXPECT_NEAR(pigmora::colour::deltaE76({43, 56, 16}, {43.56, 56.33, 16.75}), 0.9924717, 1e-6);
    EXPECT_EQ(pigmora::colour::deltaE76({50, -20, 30}, {50, -20, 30}), 0.0);
}
