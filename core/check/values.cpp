/*
 * Turns the value words of a colour row into numbers and words the findings about them and about
 * the row's names and fields. A value is read as a plain decimal or as a decimal-comma number that
 * is first rewritten; valueFindings reports on both forms, while writtenNumber only gives the
 * number. rowLab builds on writtenNumber and needs all three values to be numbers. Nothing here
 * keeps state between calls.
 */
#include "core/check/values.h"
#include "core/model/messages.h"
#include "core/text/hidden.h"
#include "core/text/decimal.h"

#include <algorithm>
#include <array>

namespace pigmora {

namespace {

// A plain decimal number: an optional sign, digits with at most one point.
constexpr DecimalRules kPlain{};

constexpr std::array<std::string_view, 3> kValueNames = {"L*", "a*", "b*"};

// inRange negates low and casts the bound to an unsigned integer, so low must be zero or less and
// both bounds whole numbers.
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

// A number, but for its one comma where the point would stand.
bool wouldBeNumberWithPoint(std::string_view text)
{
    const std::optional<Decimal> number = readWholeDecimal(trimBlanks(text), {.point = false, .comma = true});
    // Digits without a comma read as a number here too, so the separator must have been found.
    return number && number->separator != std::string_view::npos;
}

// Compared as integers where the number is exact (a million rows need no
// division), as doubles where it is long.
bool inRange(const Decimal &number, std::string_view text, const Range &range)
{
    // A long number is read again from text, which must be the trimmed text it was parsed from.
    if (!number.exact()) {
        const double value = *decimalValue(number, text);
        return value >= range.low && value <= range.high;
    }
    // The sign picks the bound and magnitudes are compared: for a*, -128.5 has digits 1285 and one
    // fraction digit, and 1285 exceeds 128 * 10, so it is outside. For L* a negative number has
    // bound 0, so only -0 passes.
    const double bound = number.negative ? -range.low : range.high;
    // Bounds are whole numbers up to 128: times 10^15 they fit 64 bits.
    return number.digits <= std::uint64_t(bound) * kTensPowers[number.fractionDigits];
}


std::optional<Decimal> readPlainDecimal(std::string_view text)
{
    return readWholeDecimal(trimBlanks(text), kPlain);
}

} // namespace

std::string missingValuesText(std::size_t valueCount)
{
    static constexpr std::array<std::string_view, 3> missing = {
        "missing L*, a* and b*", "missing a* and b*", "missing b*"};
    // valueCount is how many values are present: 1 gives "missing a* and b*".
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
    // The test above may let through a name that hides nothing, so an empty list still means no
    // finding.
    const std::string codePoints = hiddenCodePoints(name);
    return codePoints.empty() ? std::string() : invisibleCharactersMessage(codePoints);
}

// Appends to found without clearing it; index is 0 to 2 and is not checked.
void valueFindings(std::string_view value, std::size_t index, std::vector<std::string> &found)
{
    const auto add = [&found](std::string text) { found.push_back(std::move(text)); };
    // text is the number as written.
    const auto checkRange = [&](std::string_view text, const Decimal &number) {
        const Range &range = kRanges[index];
        if (!inRange(number, trimBlanks(text), range))
            add(std::string(kValueNames[index]) + " " + std::string(trimBlanks(text)) + " is outside "
                + std::string(range.text));
    };
    if (const std::optional<Decimal> number = readPlainDecimal(value)) {
        checkRange(value, *number);
        return;
    }
    if (isDecimalCommaNumber(value)) {
        const std::string written = writtenValue(value);
        add(decimalCommaWrittenMessage(kValueNames[index], value, written));
        // A decimal-comma value can get a second finding, for its range. The dereference relies on
        // writtenValue giving a plain decimal here.
        checkRange(written, *readPlainDecimal(written));
        return;
    }
    add(std::string(kValueNames[index]) + " " + quoted(value) + " is not a number"
        + (wouldBeNumberWithPoint(value) ? " (decimal comma?)" : ""));
}

std::optional<double> plainDecimal(std::string_view text)
{
    text = trimBlanks(text);
    const std::optional<Decimal> number = readWholeDecimal(text, kPlain);
    if (!number)
        return std::nullopt;
    return decimalValue(*number, text);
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
    // Word 0 is the name and words past the fourth are ignored. Ranges are not checked, so the
    // colour may lie outside them.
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
