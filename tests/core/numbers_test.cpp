// Numbers read from files and written back, the same under every C locale.
#include "core/text/numbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>

using namespace pigmora;

namespace {

TEST(NumbersTest, DecimalValuesAreCorrectlyRounded)
{
    // An empty optional never equals a number, so these lines check both that the text is accepted
    // and that the value is the very double the compiler makes of the literal.
    EXPECT_EQ(decimalValue("92.8"), 92.8);
    EXPECT_EQ(decimalValue("-.05"), -0.05);
    EXPECT_EQ(decimalValue("2."), 2.0);
    EXPECT_EQ(decimalValue("1E-3"), 0.001);
    EXPECT_EQ(decimalValue("0.1000000000000000055511151231257827"), 0.1);
    EXPECT_EQ(decimalValue("-98765.4321098765"), -98765.4321098765); // fifteen digits
    EXPECT_EQ(decimalValue("9007199254740993"), 9007199254740992.0); // 2^53 + 1: a tie, to even
    EXPECT_EQ(decimalValue("4.9e-324"), 4.9e-324);
    // Too large a number gives no value rather than infinity, and one stray character at the end
    // refuses the whole text.
    EXPECT_EQ(decimalValue("1e400"), std::nullopt);
    EXPECT_EQ(decimalValue("1.5x"), std::nullopt);
}

struct PlainCase {
    const char *name;
    std::string text;
    std::optional<double> value;
};

void PrintTo(const PlainCase &c, std::ostream *os) { *os << c.name; }

class PlainDecimalTest : public testing::TestWithParam<PlainCase> {};

TEST_P(PlainDecimalTest, ReadsOnlyDecimalNumbers)
{
    EXPECT_EQ(plainDecimal(GetParam().text), GetParam().value); // exactly: the nearest double
}

// The whole text has to be a number: no blanks, no unit after it, no digits outside ASCII. A
// decimal comma is refused here, although measuredNumber takes one. Numbers beyond the range of a
// double are refused at both ends, so 1e-400 gives no value rather than 0.
const PlainCase kPlainCases[] = {
    {"Integer", "380", 380},
    {"Fraction", "0.0179408", 0.0179408},
    {"Negative", "-0.05", -0.05},
    {"PlusSign", "+1.5", 1.5},
    {"NoIntegerPart", ".5", 0.5},
    {"NoFractionDigits", "2.", 2},
    {"Exponent", "1E-3", 0.001},
    {"SignedExponent", "-2.5e+2", -250},
    {"ManyDigits", "0.1000000000000000000000000000000000000000000000000000000000000000000001", 0.1},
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

INSTANTIATE_TEST_SUITE_P(Cases, PlainDecimalTest, testing::ValuesIn(kPlainCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct TwoDecimalsCase {
    const char *name;
    double value;
    std::string written;
};

void PrintTo(const TwoDecimalsCase &c, std::ostream *os) { *os << c.name; }

class TwoDecimalsTest : public testing::TestWithParam<TwoDecimalsCase> {};

TEST_P(TwoDecimalsTest, RoundTheBinaryValueAndDropTheSignOfZero)
{
    EXPECT_EQ(twoDecimals(GetParam().value), GetParam().written);
}

// The double nearest to 1.005 lies slightly below it, so the exact binary value rounds down to
// 1.00, while 0.125 is stored exactly and is a true tie. 1e22 has more digits than a 64-bit
// integer can hold, so scaling to an integer number of hundredths cannot serve for every value.
const TwoDecimalsCase kTwoDecimalsCases[] = {
    {"Rounded", 43.5612, "43.56"},
    {"Whole", 100, "100.00"},
    {"Negative", -12.345678, "-12.35"},
    {"NegativeZero", -0.0, "0.00"},
    {"RoundsToNegativeZero", -0.004, "0.00"},
    {"StoredJustBelowATie", 1.005, "1.00"},
    // Exactly half: away from zero, as CxF3 rows have always been written.
    {"Tie", 0.125, "0.13"},
    {"NegativeTie", -0.375, "-0.38"},
    {"TieOfALargeNumber", 123456.625, "123456.63"},
    {"Large", 1e22, "10000000000000000000000.00"},
};

INSTANTIATE_TEST_SUITE_P(Cases, TwoDecimalsTest, testing::ValuesIn(kTwoDecimalsCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The common short forms take a shortcut; against the C library under the
// C locale, on many numbers of each length and scale.
TEST(NumbersTest, ShortcutsAgreeWithTheCLibrary)
{
    // A fixed seed gives the same numbers in each run, so a failure can be repeated.
    std::mt19937_64 random(11);
    for (int i = 0; i < 200000; ++i) {
        const int digits = 1 + int(random() % 17);
        std::string text = random() % 4 == 0 ? "-" : "";
        // The point goes before digit number `point`: with three digits, 0 gives ".427" and 1
        // gives "4.27". A value equal to `digits` is never reached in the loop and leaves an
        // integer without a point.
        const int point = int(random() % (digits + 1));
        for (int d = 0; d < digits; ++d)
            text += (d == point ? "." : "") + std::to_string(random() % 10);
        // strtod reads the point according to LC_NUMERIC, so this comparison needs the C locale.
        // The locale test below sets it back for that reason too.
        ASSERT_EQ(decimalValue(text), std::strtod(text.c_str(), nullptr)) << text;

        // An integer below 2^53 fits a double exactly and ldexp only moves its exponent, so no
        // rounding happens before the one under test.
        const double value = std::ldexp(double(random() % (1ull << 53)), -int(random() % 60)) * (i % 2 ? -1 : 1);
        const double eighths = std::abs(value) * 8;
        // A tie at two decimals is an odd multiple of 1/200, and a binary fraction can be that
        // only as an odd multiple of 1/8: 0.125 is 12.5 hundredths, 0.25 is 25. Ties are left out
        // because the C library may round them to even, 0.125 to 0.12, where twoDecimals goes away
        // from zero.
        if (eighths == std::floor(eighths) && std::fmod(eighths, 2) == 1)
            continue; // a tie
        char printed[512];
        std::snprintf(printed, sizeof printed, "%.2f", value);
        // printf keeps the sign of a small negative number that rounds to zero; twoDecimals drops
        // it, so the expected text is adjusted.
        ASSERT_EQ(twoDecimals(value), std::string(printed) == "-0.00" ? "0.00" : printed) << printed;
    }
}

// The window sets the C locale from the environment, where printf and strtod
// may use a decimal comma. A German locale is built for the test (once per
// build folder) when the machine has none installed.
TEST(NumbersTest, TheProcessLocaleChangesNothing)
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
            // Tells glibc where to look for compiled locales. It has to be set before the next
            // setlocale call, and it stays set for the rest of the process.
            setenv("LOCPATH", folder.c_str(), 1);
            std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
        }
#endif
    }
    char comma[16];
    std::snprintf(comma, sizeof comma, "%.1f", 0.5);
    // Tests what printf really does, whichever of the attempts above worked.
    const bool commaLocale = std::string(comma) == "0,5";
    // The results are taken while the comma locale is active and compared only after the C locale
    // is back. A skip or a failure then leaves no comma behind for other tests.
    const std::string written = twoDecimals(92.8);
    const std::string tie = twoDecimals(-0.125);
    const std::string large = twoDecimals(1e15);
    const std::optional<double> read = decimalValue("92.8");
    const std::optional<double> long_ = decimalValue("92.80000000000000000001");
    const std::optional<double> comma_ = plainDecimal("0,5");
    std::setlocale(LC_NUMERIC, "C");
    if (!commaLocale)
        GTEST_SKIP() << "no locale with a decimal comma, and none could be built (Debian package locales)";
    EXPECT_EQ(written, "92.80");
    EXPECT_EQ(tie, "-0.13");
    EXPECT_EQ(large, "1000000000000000.00");
    EXPECT_EQ(read, 92.8);
    EXPECT_EQ(long_, 92.8);
    EXPECT_EQ(comma_, std::nullopt);
}

} // namespace
