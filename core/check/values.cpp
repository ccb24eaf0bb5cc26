#include "core/check/values.h"
#include "core/model/messages.h"
#include "core/text/hidden.h"
#include "core/text/numbers.h"

#include <algorithm>
#include <array>

namespace pigmora {

namespace {

// A plain decimal number as written: its digits as one integer (the first
// 19), how many there are, and how many follow the point.
struct PlainDecimal {
    bool negative = false;
    std::uint64_t digits = 0;
    int digitCount = 0;
    int fractionDigits = 0;
    std::string_view unsignedText;

    // digits / 10^fractionDigits is exactly the number, and both fit a double.
    bool exact() const { return digitCount <= 15 && fractionDigits <= 15; }
};

constexpr std::array<std::string_view, 3> kValueNames = {"L*", "a*", "b*"};

struct Range {
    double low;
    double high;
    std::string_view text;
};
// a* and b* are stored as signed bytes by the Lab encodings of colour files.
constexpr std::array<Range, 3> kRanges = {{
    {0, 100, "0\u2026100"},
    {-128, 127, "\u2212" "128\u2026127"},
    {-128, 127, "\u2212" "128\u2026127"},
}};

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view trimBlanks(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool wouldBeNumberWithPoint(std::string_view text)
{
    if (std::count(text.begin(), text.end(), ',') != 1)
        return false;
    std::string withPoint(text);
    std::replace(withPoint.begin(), withPoint.end(), ',', '.');
    return plainDecimal(withPoint).has_value();
}

// Compared as integers where the number is exact (a million rows need no
// division), as doubles where it is long.
bool inRange(const PlainDecimal &number, const Range &range)
{
    if (!number.exact()) {
        const double value = *plainDecimal(number.unsignedText) * (number.negative ? -1 : 1);
        return value >= range.low && value <= range.high;
    }
    const double bound = number.negative ? -range.low : range.high;
    // Bounds are whole numbers up to 128: times 10^15 they fit 64 bits.
    return number.digits <= std::uint64_t(bound) * kTensPowers[number.fractionDigits];
}


std::optional<PlainDecimal> readPlainDecimal(std::string_view text)
{
    text = trimBlanks(text);
    if (text.empty())
        return std::nullopt;
    PlainDecimal number;
    number.negative = text.front() == '-';
    const std::size_t start = (number.negative || text.front() == '+') ? 1 : 0;
    const char *p = text.data() + start;
    const char *const end = text.data() + text.size();
    // Up to 19 digits fit a 64-bit integer; Lab values have a handful.
    const auto readDigits = [&] {
        for (; p < end && unsigned(*p - '0') <= 9; ++p, ++number.digitCount)
            if (number.digitCount < 19)
                number.digits = number.digits * 10 + unsigned(*p - '0');
    };
    readDigits();
    const int integerDigits = number.digitCount;
    if (p < end && *p == '.') {
        ++p;
        readDigits();
    }
    if (p != end || number.digitCount == 0)
        return std::nullopt;
    number.fractionDigits = number.digitCount - integerDigits;
    number.unsignedText = text.substr(start);
    return number;
}

} // namespace

std::string missingValuesText(std::size_t valueCount)
{
    static constexpr std::array<std::string_view, 3> missing = {
        "missing L*, a* and b*", "missing a* and b*", "missing b*"};
    return std::string(missing[std::min<std::size_t>(valueCount, 2)]);
}

std::string extraFieldsList(const WordList &words, std::size_t first)
{
    std::string text = words.size() == first + 1 ? "extra field " : "extra fields ";
    for (std::size_t i = first; i < words.size(); ++i) {
        if (i > first)
            text += ", ";
        text += quoted(words[i]);
    }
    return text;
}

std::string hiddenCharactersFinding(std::string_view name)
{
    if (!mayHoldHiddenCharacters(name))
        return {};
    const std::string codePoints = hiddenCodePoints(name);
    return codePoints.empty() ? std::string() : invisibleCharactersMessage(codePoints);
}

void valueFindings(std::string_view value, std::size_t index, std::vector<std::string> &found)
{
    const auto add = [&found](std::string text) { found.push_back(std::move(text)); };
    // text is the number as written.
    const auto checkRange = [&](std::string_view text, const PlainDecimal &number) {
        const Range &range = kRanges[index];
        if (!inRange(number, range))
            add(std::string(kValueNames[index]) + " " + std::string(trimBlanks(text)) + " is outside "
                + std::string(range.text));
    };
    if (const std::optional<PlainDecimal> number = readPlainDecimal(value)) {
        checkRange(value, *number);
        return;
    }
    if (isDecimalCommaNumber(value)) {
        const std::string written = writtenValue(value);
        add(decimalCommaWrittenMessage(kValueNames[index], value, written));
        checkRange(written, *readPlainDecimal(written));
        return;
    }
    add(std::string(kValueNames[index]) + " " + quoted(value) + " is not a number"
        + (wouldBeNumberWithPoint(value) ? " (decimal comma?)" : ""));
}

std::optional<double> plainDecimal(std::string_view text)
{
    const std::optional<PlainDecimal> number = readPlainDecimal(text);
    if (!number)
        return std::nullopt;
    // An integer and a power of ten both exact in a double give a correctly
    // rounded quotient; longer numbers take the general route.
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    double value = 0;
    if (number->exact()) {
        value = double(number->digits) / kPowersOfTen[number->fractionDigits];
    } else {
        const std::optional<double> general = decimalValue(number->unsignedText);
        if (!general)
            return std::nullopt;
        value = *general;
    }
    return number->negative ? -value : value;
}

std::optional<double> writtenNumber(std::string_view value)
{
    if (isDecimalCommaNumber(value))
        return plainDecimal(writtenValue(value));
    return plainDecimal(value);
}

std::optional<colour::Lab> rowLab(const WordList &words)
{
    if (words.size() < 4)
        return std::nullopt;
    const std::optional<double> L = writtenNumber(words[1]);
    const std::optional<double> a = writtenNumber(words[2]);
    const std::optional<double> b = writtenNumber(words[3]);
    if (!L || !a || !b)
        return std::nullopt;
    return colour::Lab{*L, *a, *b};
}

std::optional<colour::Lab> rowLab(std::string_view row)
{
    WordList words;
    SplitTextIntoWords(row, words);
    return rowLab(words);
}

} // namespace pigmora
