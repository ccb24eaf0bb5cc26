/*
 * Checks that parseDecimal accepts decimal text with an optional sign, fraction and exponent, and
 * gives no value for texts with blanks, units, a decimal comma or missing digits. A table of texts
 * and expected results drives one parameterized test.
 */
#include "conversion/decimal.h"

#include <QString>
#include <gtest/gtest.h>

#include <optional>

using pigmora::parseDecimal;

namespace {

// An empty value means that the text must be refused.
struct DecimalCase {
    const char *name;
    QString text;
    std::optional<double> value;
};

void PrintTo(const DecimalCase &c, std::ostream *os) { *os << c.name; }

class ParseDecimalTest : public testing::TestWithParam<DecimalCase> {};

TEST_P(ParseDecimalTest, ReadsOnlyDecimalNumbers)
{
    const DecimalCase &c = GetParam();
    const std::optional<double> value = parseDecimal(c.text);
    // Stops the test when just one side has a value, so that both can be dereferenced below.
    ASSERT_EQ(value.has_value(), c.value.has_value());
    if (value) {
        EXPECT_EQ(*value, *c.value); // exactly: the nearest double
    }
}

// 1e400 is beyond the range of double and is refused instead of becoming infinity. The long text
// in ManyDigits rounds to the double nearest to 0.1.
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
    {"FullWidthDigit", "\uFF11", std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Cases, ParseDecimalTest, testing::ValuesIn(kDecimalCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
