#include "core/read/labcheck.h"
#include "core/read/measurednumber.h"

#include <gtest/gtest.h>

using namespace pigmora;

namespace {

TEST(MeasuredNumber, TakesADecimalPointOrComma)
{
    EXPECT_EQ(measuredNumber("85,46"), 85.46);
    EXPECT_EQ(measuredNumber("85.46"), 85.46);
    EXPECT_EQ(measuredNumber("+1"), 1.0);
    EXPECT_EQ(measuredNumber("-,5"), -0.5);
    EXPECT_EQ(measuredNumber("2,"), 2.0);
    EXPECT_EQ(measuredNumber("1,5E-3"), 0.0015);
    for (const char *no : {"", "-", ",", "1,2,3", "1.2,3", "1 000", " 1", "1 ", "1e", "0x10", "inf", "1e999"})
        EXPECT_EQ(measuredNumber(no), std::nullopt) << '"' << no << '"';
}

TEST(LabSpectrumFinding, NamesBothWhenTheyAreMoreThanHalfAUnitApart)
{
    // The ColorPort patch: written truncated, ΔE 0.992 from the spectrum's,
    // shown cut to 0.9 rather than rounded up to 1.0.
    EXPECT_EQ(labSpectrumFinding("43", "56", "16", {43.56033, 56.32857, 16.75116}),
              "Lab 43 56 16 differs from its spectrum's 43.56 56.33 16.75 by \u0394E 0.9");
    // Compared as shown: 50 against 49.50 is 0.5, not more.
    EXPECT_EQ(labSpectrumFinding("50", "0", "0", {49.49611, 0.0000001, -0.0000001}), std::nullopt);
    EXPECT_EQ(labSpectrumFinding("50,01", "0", "0", {49.49611, 0, 0}),
              "Lab 50,01 0 0 differs from its spectrum's 49.50 0.00 0.00 by \u0394E 0.5");
    // A whole tenth stays itself, whatever the floating-point sum gives.
    EXPECT_EQ(labSpectrumFinding("20", "-3,5", "7", {20, -3.5, 7.6}),
              "Lab 20 -3,5 7 differs from its spectrum's 20.00 -3.50 7.60 by \u0394E 0.6");
    EXPECT_EQ(labSpectrumFinding("50.2", "0", "0", {49.5, 0, 0}),
              "Lab 50.2 0 0 differs from its spectrum's 49.50 0.00 0.00 by \u0394E 0.7");
    EXPECT_EQ(labSpectrumFinding("n/a", "0", "0", {10, 0, 0}), std::nullopt);
}

} // namespace
