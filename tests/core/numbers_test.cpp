#include "core/text/numbers.h"

#include <clocale>
#include <gtest/gtest.h>

using namespace pigmora;

namespace {

TEST(NumbersTest, DecimalValuesAreCorrectlyRounded)
{
    EXPECT_EQ(decimalValue("92.8"), 92.8);
    EXPECT_EQ(decimalValue("-.05"), -0.05);
    EXPECT_EQ(decimalValue("2."), 2.0);
    EXPECT_EQ(decimalValue("1E-3"), 0.001);
    EXPECT_EQ(decimalValue("0.1000000000000000055511151231257827"), 0.1);
    EXPECT_EQ(decimalValue("1e400"), std::nullopt);
    EXPECT_EQ(decimalValue("1.5x"), std::nullopt);
}

TEST(NumbersTest, TwoDecimalsRoundTheBinaryValueAndDropTheSignOfZero)
{
    EXPECT_EQ(twoDecimals(43.5612), "43.56");
    EXPECT_EQ(twoDecimals(0.125), "0.12"); // exactly half: to even, as printf does
    EXPECT_EQ(twoDecimals(1.005), "1.00"); // 1.005 is stored just below
    EXPECT_EQ(twoDecimals(-0.004), "0.00");
    EXPECT_EQ(twoDecimals(-12.345678), "-12.35");
}

TEST(NumbersTest, TheProcessLocaleChangesNothing)
{
    bool commaLocale = false;
    // The last is how Windows names a German locale.
    for (const char *name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "German_Germany.1252"})
        if (std::setlocale(LC_NUMERIC, name) && *std::localeconv()->decimal_point == ',') {
            commaLocale = true;
            break;
        }
    if (!commaLocale)
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    const std::string written = twoDecimals(92.8);
    const std::optional<double> read = decimalValue("92.8");
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(written, "92.80");
    EXPECT_EQ(read, 92.8);
}

} // namespace
