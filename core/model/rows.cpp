/*
 * Decides which table rows a conversion turns into lines, and reads such rows into words and
 * values. ConvertedRowTest is built once for a table and a name rule, then asked row by row;
 * hasLinesToWrite and passedOverColours both run it, so they agree on each row, and
 * ensureLinesToWrite throws where no row is taken. Words are views into the row, except a quoted
 * name, which views the caller's string.
 */
#include "core/model/rows.h"
#include "core/model/messages.h"
#include "core/text/decimal.h"
#include "pigmora/errors.h"

#include <algorithm>
#include <limits>

namespace pigmora {

ConvertedRowTest::ConvertedRowTest(const LineList &table, const NameRule &names)
    : allNamesFrom_(std::numeric_limits<std::int64_t>::max())
{
    if (names.allNames)
        allNamesFrom_ = std::max<std::int64_t>(table.indexOf(kHeaderLine) + 1, 1);
}

bool ConvertedRowTest::quotedPantone(std::string_view row)
{
    const std::string_view cell = row.substr(0, row.find('\t'));
    // Nine characters is the least that fits: PANTONE and its two quotes. The cheap prefix test
    // comes before the scan of the whole cell.
    return cell.size() > 8 && startsWithPantone(cell.substr(1)) && isQuotedCell(cell);
}

bool isQuotedCell(std::string_view cell)
{
    if (cell.size() < 2 || cell.front() != '"' || cell.back() != '"')
        return false;
    const std::string_view inside = cell.substr(1, cell.size() - 2);
    for (std::size_t i = 0; i < inside.size(); ++i) {
        if (inside[i] != '"')
            continue;
        // A quote inside must have its twin right after it: "a""b" passes, "a"b" fails at its
        // middle quote.
        if (i + 1 == inside.size() || inside[i + 1] != '"')
            return false;
        ++i;
    }
    return true;
}

std::string unquotedCell(std::string_view cell)
{
    std::string text;
    // Needs a cell that isQuotedCell accepts: the wrapping quotes are cut off unchecked.
    const std::string_view inside = cell.substr(1, cell.size() - 2);
    text.reserve(inside.size());
    for (std::size_t i = 0; i < inside.size(); ++i) {
        text += inside[i];
        if (inside[i] == '"')
            ++i;
    }
    return text;
}

void splitRowWords(std::string_view row, WordList &words, std::string &name)
{
    SplitTextIntoWords(row, words);
    if (!words.empty() && !words[0].empty() && words[0][0] == '"' && isQuotedCell(words[0])) {
        // From here words[0] views name, so name must outlive words and stay unchanged while they
        // are in use.
        name = unquotedCell(words[0]);
        words[0] = name;
    }
}

bool ConvertedRowTest::hasName(std::string_view row)
{
    for (const char c : row) {
        if (c == '\t')
            return false;
        if (c != ' ')
            return true;
    }
    return false;
}

void SplitTextIntoWords(std::string_view text, WordList &words)
{
    if (text.empty())
        return;
    words.clear();
    const std::size_t length = text.size();
    std::size_t i = 0;
    while (i < length) {
        // Tabs are skipped along with blanks, so an empty field leaves no word: A, TAB, TAB, 5
        // gives the two words A and 5.
        while (i < length && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        if (i >= length)
            break;
        // Fields are short: a plain loop beats a call to memchr.
        std::size_t j = i + 1;
        while (j < length && text[j] != '\t')
            ++j;
        words.push_back(text.substr(i, j - i));
        i = j + 1;
    }
}

bool isDecimalCommaNumber(std::string_view value)
{
    const std::optional<Decimal> number =
        readWholeDecimal(value, {.point = false, .comma = true, .digitsAroundSeparator = true});
    return number && number->separator != std::string_view::npos;
}

void appendWrittenValue(std::string &line, std::string_view value)
{
    // The old length shifts the comma's place in value to its place in line: "92,8" added to 10
    // characters changes index 12.
    const std::size_t size = line.size();
    line += value;
    if (isDecimalCommaNumber(value))
        line[size + value.find(',')] = '.';
}

std::string writtenValue(std::string_view value)
{
    std::string written;
    appendWrittenValue(written, value);
    return written;
}

bool hasLinesToWrite(const LineList &table, const NameRule &names)
{
    const ConvertedRowTest converted(table, names);
    for (std::int64_t i = 1; i < table.count(); ++i)
        if (converted(i, table[i]))
            return true;
    return false;
}

std::int64_t passedOverColours(const LineList &table, const NameRule &names)
{
    const ConvertedRowTest converted(table, names);
    std::int64_t passedOver = 0;
    for (std::int64_t i = 1; i < table.count(); ++i) {
        const std::string_view row = table[i];
        if (converted(i, row))
            continue;
        if (row.find_first_not_of(" \t") != std::string_view::npos)
            ++passedOver;
    }
    return passedOver;
}

void ensureLinesToWrite(const LineList &table, const NameRule &names)
{
    if (!hasLinesToWrite(table, names))
        throw NothingToWriteError(passedOverColours(table, names), names);
}

NothingToWriteError::NothingToWriteError(std::int64_t passedOver)
    : Error(nothingToWriteMessage(passedOver)), passedOver_(passedOver)
{
}

NothingToWriteError::NothingToWriteError(std::int64_t passedOver, const NameRule &names)
    : Error(nothingToWriteMessage(passedOver, names)), passedOver_(passedOver)
{
}

} // namespace pigmora
