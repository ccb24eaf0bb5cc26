// Numbers read from documents and written back, the same under every C locale.
#include "core/text/decimal.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>

using pigmora::formatFixed;
using pigmora::formatSignificant;
using pigmora::formatTwoDecimals;
using pigmora::parseDecimal;

namespace {

// Checks reading decimal text into doubles and writing doubles back as text. Tables of named cases
// feed the parameterised tests, and plain tests cover other precisions and significant digits. A
// seeded random test then compares both directions with strtod and snprintf, which take their
// decimal separator from the process-wide C locale. The last fixture switches that locale to one
// with a decimal comma and puts "C" back afterwards, so that the comparison does not depend on
// test order.
struct DecimalCase {
    const char *name;
    std::string text;
    std::optional<double> value;
};

// gtest finds this overload by argument-dependent lookup, so it has to stay in the namespace of
// DecimalCase. Failure messages then show the case's name.
void PrintTo(const DecimalCase &c, std::ostream *os) { *os << c.name; }

class ParseDecimalTest : public testing::TestWithParam<DecimalCase> {};

TEST_P(ParseDecimalTest, ReadsOnlyDecimalNumbers)
{
    const DecimalCase &c = GetParam();
    const std::optional<double> value = parseDecimal(c.text);
    // A case without a value means that the text must be refused. The ASSERT ends the test on a
    // mismatch, so c.value is known to hold a number when it is dereferenced below.
    ASSERT_EQ(value.has_value(), c.value.has_value());
    if (value) {
        EXPECT_EQ(*value, *c.value); // exactly: the nearest double
    }
}

// A text is refused unless the whole of it is a number, so a leading blank or a trailing unit
// fails. Results outside the range of a double are refused too: 1e400 is above the largest, about
// 1.8e308, and 1e-400 is below the smallest subnormal, which 4.9e-324 still reaches.
const DecimalCase kDecimalCases[] = {
    {"Integer", "380", 380},
    {"Fraction", "0.0179408", 0.0179408},
    {"Negative", "-0.05", -0.05},
    {"PlusSign", "+1.5", 1.5},
    {"NoIntegerPart", ".5", 0.5},
    {"NoFractionDigits", "2.", 2},
    {"Exponent", "1E-3", 0.001},
    {"SignedExponent", "-2.5e+2", -250},
    {"ManyDigits", "0.1000000000000000000000000000000000000000000000000000000000000000000001", 0.1},
    {"FifteenDigits", "-98765.4321098765", -98765.4321098765},
    {"SixteenDigits", "9007199254740993", 9007199254740992.0}, // 2^53 + 1: a tie, to even
    {"NegativeZero", "-0.0", -0.0},
    {"Subnormal", "4.9e-324", 4.9e-324},
    {"Empty", "", std::nullopt},
    {"SignOnly", "-", std::nullopt},
    {"PointOnly", ".", std::nullopt},
    {"DecimalComma", "0,5", std::nullopt},
    {"TwoPoints", "1.2.3", std::nullopt},
    {"Blank", " 1", std::nullopt},
    {"Unit", "380nm", std::nullopt},
    {"ExponentWithoutDigits", "1e", std::nullopt},
    {"Hexadecimal", "0x10", std::nullopt},
    {"Infinity", "INF", std::nullopt},
    {"NotANumber", "NaN", std::nullopt},
    {"TooLarge", "1e400", std::nullopt},
    {"TooSmall", "1e-400", std::nullopt},
    {"FullWidthDigit", "\uFF11", std::nullopt},
};

// The case names become part of the test names, so they must be unique within the table and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ParseDecimalTest, testing::ValuesIn(kDecimalCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct FormatCase {
    const char *name;
    double value;
    std::string twoDecimals;
};

void PrintTo(const FormatCase &c, std::ostream *os) { *os << c.name; }

class FormatTwoDecimalsTest : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatTwoDecimalsTest, RoundsToTheNearest)
{
    EXPECT_EQ(formatTwoDecimals(GetParam().value), GetParam().twoDecimals);
}

// Ties are judged on the stored binary value, not on the digits in the source. With two decimals,
// only odd multiples of 1/8 can be exact ties, such as 0.125, 0.375 or 0.625.
const FormatCase kFormatCases[] = {
    {"Rounded", 49.4962, "49.50"},
    {"Whole", 100, "100.00"},
    {"Negative", -9.0349, "-9.03"},
    {"NegativeZero", -0.0, "0.00"},
    {"RoundsToNegativeZero", -0.004, "0.00"},
    {"NearestBelowATie", 2.675, "2.67"}, // 2.67499999999999982236431605997495353221893310546875
    // An exact tie goes away from zero.
    {"TieUp", 0.125, "0.13"},
    {"TieUpNegative", -0.375, "-0.38"},
    {"TieOfALargeNumber", 123456.625, "123456.63"},
    {"NoTieBelowTheSmallestEighth", 0.005, "0.01"}, // 0.005000000000000000104...
    {"Large", 1e22, "10000000000000000000000.00"},
};

INSTANTIATE_TEST_SUITE_P(Cases, FormatTwoDecimalsTest, testing::ValuesIn(kFormatCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(FormatFixedTest, OtherNumbersOfDecimals)
{
    EXPECT_EQ(formatFixed(0.94, 1), "0.9");
    EXPECT_EQ(formatFixed(0.25, 1), "0.3"); // a tie
    EXPECT_EQ(formatFixed(-0.75, 1), "-0.8");
    EXPECT_EQ(formatFixed(-0.04, 1), "0.0");
    // 0.0625 is 1/16, and a thousand times that is 62.5: an exact tie, so it goes up to 63
    // thousandths.
    EXPECT_EQ(formatFixed(0.0625, 3), "0.063");
    EXPECT_EQ(formatFixed(2.5, 3), "2.500");
}

TEST(FormatSignificantTest, WritesWavelengthsAsPeopleDo)
{
    EXPECT_EQ(formatSignificant(380, 10), "380");
    EXPECT_EQ(formatSignificant(402.5, 10), "402.5");
    EXPECT_EQ(formatSignificant(797.5, 10), "797.5");
    EXPECT_EQ(formatSignificant(1.0 / 3, 10), "0.3333333333");
    // 1e21 would need 22 digits, more than the ten asked for, so the exponent form is used, as
    // with printf's %g.
    EXPECT_EQ(formatSignificant(1e21, 10), "1e+21");
}

// The common short forms take a shortcut; against the C library under the
// C locale, on many values of each length and scale.
TEST(DecimalShortcutTest, AgreesWithTheCLibrary)
{
    std::mt19937_64 random(11);
    for (int i = 0; i < 200000; ++i) {
        const int digits = 1 + int(random() % 17);
        std::string text = random() % 4 == 0 ? "-" : "";
        // The point may stand before any digit, as in ".5". When it equals digits, the loop never
        // meets it and the text is a plain integer.
        const int point = int(random() % (digits + 1));
        for (int d = 0; d < digits; ++d)
            text += (d == point ? "." : "") + std::to_string(random() % 10);
        const double expected = std::strtod(text.c_str(), nullptr);
        // An empty optional never equals a double, so a refused text fails here as well.
        ASSERT_EQ(parseDecimal(text), expected) << text;

        // An integer below 2^53 converts to double exactly, and scaling it by 2^0 to 2^-59 only
        // changes the exponent. Odd rounds give negative values.
        const double value = std::ldexp(double(random() % (1ull << 53)), -int(random() % 60)) * (i % 2 ? -1 : 1);
        char printed[512];
        for (const int decimals : {1, 2, 4}) {
            std::snprintf(printed, sizeof printed, "%.*f", decimals, value);
            std::string written = printed;
            // snprintf keeps the sign of a negative value that rounds to zero, as in "-0.00",
            // while formatFixed writes no sign there.
            if (written.find_first_not_of("-0.") == std::string::npos && written.front() == '-')
                written.erase(0, 1);
            // A double is a tie at n decimals exactly when it is an odd multiple of 2^-(n+1):
            // 0.125 at two decimals gives 0.125 * 8 = 1. Ties are left out because the C library
            // may round them to even, 0.12, where formatFixed gives 0.13. The absolute value
            // matters because fmod keeps the sign and would give -1 for negative ties.
            const double doubled = std::ldexp(std::abs(value), decimals + 1);
            if (doubled != std::floor(doubled) || std::fmod(doubled, 2) != 1) { // not a tie
                ASSERT_EQ(formatFixed(value, decimals), written) << printed;
            }
        }
    }
}

// The window sets the C locale from the environment, where printf and strtod
// may use a decimal comma. A German locale is built for the test (once per
// build folder) when the machine has none installed.
class DecimalCommaLocaleTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
#if defined(_WIN32)
            std::setlocale(LC_NUMERIC, "German_Germany.1252");
#else
            // glibc remembers a locale it did not find: build it first.
            const std::filesystem::path folder = PIGMORA_TEST_LOCALES;
            const std::filesystem::path built = folder / "de_DE.UTF-8";
            const std::string command = "localedef -i de_DE -f UTF-8 '" + built.string() + "' >/dev/null 2>&1";
            std::filesystem::create_directories(folder);
            if (std::filesystem::exists(built) || std::system(command.c_str()) == 0) {
                // glibc looks for locales in the folder LOCPATH names, so it must be set before
                // the next setlocale call.
                setenv("LOCPATH", folder.c_str(), 1);
                std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
            }
#endif
        }
        // Printing a number shows whether any of the attempts above took effect. If not, the test
        // is skipped rather than failed.
        char text[16];
        std::snprintf(text, sizeof text, "%.1f", 0.5);
        if (std::string(text) != "0,5")
            GTEST_SKIP() << "no locale with a decimal comma, and none could be built (Debian package locales)";
    }

    void TearDown() override { std::setlocale(LC_NUMERIC, "C"); }
};

TEST_F(DecimalCommaLocaleTest, ReadAndWrittenWithAPoint)
{
    EXPECT_EQ(parseDecimal("0.5"), 0.5);
    EXPECT_EQ(parseDecimal("0,5"), std::nullopt);
    EXPECT_EQ(formatTwoDecimals(49.4962), "49.50");
    EXPECT_EQ(formatTwoDecimals(-0.125), "-0.13");
    EXPECT_EQ(formatSignificant(402.5, 10), "402.5");
}

} // namespace
