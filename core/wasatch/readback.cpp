/*
 * Takes spot-colour lines apart into a name and its values, checks one such line, and finds table
 * rows whose names an existing file already holds. Both uses rest on splitSpotColourLine, so they
 * agree on where a name ends. The names are views into the line passed in, whose text must outlive
 * the results that hold them.
 */
#include "core/wasatch/readback.h"
#include "core/check/repeatednames.h"
#include "core/check/values.h"
#include "core/model/findings.h"
#include "core/model/messages.h"

#include <algorithm>
#include <unordered_map>

namespace pigmora {

namespace {

// These must match, byte for byte, the texts the conversion writes, or its lines would be read as
// the CSV form.
constexpr std::string_view kSpecialPrefix = "SPOTCOLOR_NAME:";
constexpr std::string_view kLabPrefix = "; D50_LAB:";

// A spot-colour line's name and the text of its values, as the RIP reads
// them: the special-colours form's name between its two fixed texts, the
// CSV form's up to its first comma. Nothing when the line has no values.
struct NameAndValues {
    std::string_view name;
    std::string_view values;
};
std::optional<NameAndValues> splitSpotColourLine(std::string_view line)
{
    if (line.starts_with(kSpecialPrefix)) {
        // The last match is taken, so a name that itself contains "; D50_LAB:" stays whole. In
        // "SPOTCOLOR_NAME:PANTONE 100 C; D50_LAB:90,-5,60" end is 28: the name is the 13 bytes
        // from 15, the values start at 38.
        const std::size_t end = line.rfind(kLabPrefix);
        if (end == std::string_view::npos || end < kSpecialPrefix.size())
            return std::nullopt;
        return NameAndValues{line.substr(kSpecialPrefix.size(), end - kSpecialPrefix.size()),
                             line.substr(end + kLabPrefix.size())};
    }
    // A comma in a CSV name ends it early: "A,B,1,2,3" gives the name A and four values, B first.
    const std::size_t comma = line.find(',');
    if (comma == std::string_view::npos)
        return std::nullopt;
    return NameAndValues{line.substr(0, comma), line.substr(comma + 1)};
}

// The name an existing special-colour line gives its colour.
std::optional<std::string_view> existingName(std::string_view line)
{
    if (const std::optional<NameAndValues> split = splitSpotColourLine(line))
        return split->name;
    return std::nullopt;
}

} // namespace

std::optional<SpotColourLine> readSpotColourLine(std::string_view line)
{
    if (trimBlanks(line).empty())
        return std::nullopt;
    SpotColourLine read;
    const std::optional<NameAndValues> split = splitSpotColourLine(line);
    if (!split) {
        // Without values the line still yields a name, so the check can report all three values as
        // missing.
        read.name = line.starts_with(kSpecialPrefix) ? line.substr(kSpecialPrefix.size()) : line;
        return read;
    }
    read.name = split->name;
    // Every comma separates two values, so an empty one between two commas counts.
    std::string_view values = split->values;
    for (;;) {
        const std::size_t comma = values.find(',');
        // On the last pass comma is npos and substr takes the rest. "90,,60" gives three values,
        // the middle one empty; an empty text gives one empty value.
        read.values.push_back(values.substr(0, comma));
        if (comma == std::string_view::npos)
            break;
        values.remove_prefix(comma + 1);
    }
    return read;
}

LineCheck checkSpotColourLine(std::string_view text)
{
    LineCheck check;
    check.line = readSpotColourLine(text);
    if (!check.line)
        return check;
    const WordList &values = check.line->values;
    const auto add = [&](std::string finding) { check.findings.push_back(std::move(finding)); };
    for (std::size_t i = 0; i < std::min<std::size_t>(values.size(), 3); ++i)
        valueFindings(values[i], i, check.findings);
    if (values.size() < 3)
        add(missingValuesText(values.size()));
    // Extra values do not prevent a colour: "X,50,0,0,9" reports the 9 and still fills lab from
    // 50, 0 and 0.
    if (values.size() > 3)
        add(extraFieldsList(values, 3) + " after b*");
    if (std::string hidden = hiddenCharactersFinding(check.line->name); !hidden.empty())
        add(std::move(hidden));
    if (values.size() >= 3) {
        const std::optional<double> L = plainDecimal(values[0]);
        const std::optional<double> a = plainDecimal(values[1]);
        const std::optional<double> b = plainDecimal(values[2]);
        if (L && a && b)
            check.lab = colour::Lab{*L, *a, *b};
    }
    return check;
}

void checkAgainstExistingFile(std::vector<Finding> &findings, const LineList &table, const TableOrigin &origin,
                              const LineList &existingFile, const NameRule &names)
{
    std::unordered_map<std::string, std::int64_t> existing;
    // Lines are numbered from 1, and try_emplace keeps the first when a name recurs, so the
    // finding points at its earliest line.
    for (std::int64_t i = 0; i < existingFile.count(); ++i)
        if (const std::optional<std::string_view> name = existingName(existingFile[i]))
            existing.try_emplace(nameKey(*name), i + 1);
    if (existing.empty())
        return;

    std::vector<Finding> found;
    WordList words;
    std::string name;
    // The conversion's own test, so a row that would not be written is not reported.
    const ConvertedRowTest converted(table, names);
    for (std::int64_t row = 1; row < table.count(); ++row) {
        if (!converted(row, table[row]))
            continue;
        splitRowWords(table[row], words, name);
        const auto it = existing.find(nameKey(words[0]));
        if (it != existing.end())
            found.push_back({row, origin.fileLine(row),
                             quoted(words[0]) + " is already in the file (line " + std::to_string(it->second)
                                 + ")"});
    }
    // The loop goes up through the table, so found is already in row order when it is merged.
    mergeByRow(findings, std::move(found));
}

} // namespace pigmora
