#pragma once
// What a colour file reads as: the measurement condition of its values,
// where each row came from, and what was found about the rows.
//
// ISO 13655 measurement conditions: the light an instrument measured a
// colour under. A file may carry the same colour under several of them.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pigmora {

// The kinds of colour file read.
enum class FileKind {
    TextTable, // a PANTONE text table: a header line Name, L*, a*, b* separated by TABs
    Cxf3,      // a CxF3 document
    Cgats,     // a CGATS.17 / IT8.7 measurement file
    Ase,       // an Adobe swatch exchange file
    None,      // none of them
};
// How a message names the kind: "a PANTONE colour table", "a CxF3
// document", "a CGATS measurement file", "an Adobe swatch exchange file";
// "no colour file" for None.
std::string_view fileKindName(FileKind kind);

enum class MeasurementCondition { M0, M1, M2, M3 };

constexpr std::string_view conditionName(MeasurementCondition condition)
{
    constexpr std::array<std::string_view, 4> names = {"M0", "M1", "M2", "M3"};
    return names[std::size_t(condition)];
}

// "M0" to "M3" exactly, as the converter's --condition takes them.
constexpr std::optional<MeasurementCondition> parseConditionName(std::string_view name)
{
    for (MeasurementCondition c : {MeasurementCondition::M0, MeasurementCondition::M1,
                                   MeasurementCondition::M2, MeasurementCondition::M3})
        if (name == conditionName(c))
            return c;
    return std::nullopt;
}

// Without a choice: M1 first, the condition that matches D50 viewing, then
// the others.
inline constexpr std::array<MeasurementCondition, 4> kDefaultConditionOrder = {
    MeasurementCondition::M1, MeasurementCondition::M0, MeasurementCondition::M2,
    MeasurementCondition::M3};

struct Finding {
    std::int64_t row = -1; // colour-table index; -1 for the whole table
    std::int64_t line = 0; // file line from 1; 0 for the whole table, or where the file has no lines
    std::string text;
};

// Where the colour table came from, so findings name places of the file,
// and what its reader knew about each row.
struct TableOrigin {
    // Made by a reader (CxF3, CGATS, swatch exchange) rather than loaded as
    // a text table: line 0 is the header it wrote, and colours it made that
    // are passed over are worth a finding.
    bool fromReader = false;
    // Per table line, the file line (from 1) of the row's object or data
    // row; the header's is 0. Empty for a text table, whose table line i is
    // file line i + 1, and for a swatch exchange file.
    std::vector<std::int64_t> lines;
    // Swatch exchange, whose colours have no lines: per table line, the byte
    // offset where the colour's block starts; the header's is -1.
    std::vector<std::int64_t> byteOffsets = {};
    // Per table line, the measurement condition of the values the row was
    // read from; empty when no row has one.
    std::vector<std::optional<MeasurementCondition>> conditions = {};
    // What the reader noticed: about the file (row -1) first, then each
    // row's, in table order.
    std::vector<Finding> readerFindings = {};

    std::int64_t fileLine(std::int64_t row) const
    {
        if (row >= 0 && std::size_t(row) < lines.size())
            return lines[std::size_t(row)];
        return byteOffsets.empty() ? row + 1 : 0;
    }
    std::optional<MeasurementCondition> condition(std::int64_t row) const
    {
        return row >= 0 && std::size_t(row) < conditions.size() ? conditions[std::size_t(row)] : std::nullopt;
    }
    // How a person finds a row in the file: "line 12", "byte offset 212".
    std::string place(std::int64_t row) const;
    // The place a finding names, or "" for one about the whole file.
    std::string place(const Finding &finding) const;
};

// A table line's fields, as views into it.
using WordList = std::vector<std::string_view>;
// Splits a table line at TAB, as the conversion reads a row. Blanks and
// tabs before a field are dropped, blanks inside and after it kept; an
// empty field gives no word, so later fields move up. An empty text leaves
// the list as it was.
void SplitTextIntoWords(std::string_view text, WordList &words);
// A value as the spot-colour line holds it: a number written with a decimal
// comma with a point instead, anything else exactly as it is.
std::string writtenValue(std::string_view value);

// A colour as a view shows it: L*a*b* (D50) in sRGB, each channel clipped
// and rounded to 8 bits, as the check report's #RRGGBB gives it.
struct ShownColour {
    std::array<std::uint8_t, 3> rgb{};
    bool inGamut = true; // false: outside sRGB, shown clipped
};
// The colour of a row whose L*, a* and b* (words 1 to 3 of
// SplitTextIntoWords) are written as numbers, a decimal comma too; nothing
// when one is not.
std::optional<ShownColour> rowColour(const WordList &words);

struct TableCheck {
    // Whole-table findings first, then each row's in table order.
    std::vector<Finding> findings;
    // Table indexes of the rows that become lines, in order: the n-th
    // converted line comes from convertedRows[n].
    std::vector<std::uint32_t> convertedRows;
    // Why the conversion would refuse the table, kept apart from the
    // findings: no row that the rule takes (row -1, nothingToWriteMessage),
    // else the first it takes with fewer than four fields (its row and line,
    // shortRowReason). conversionRefusalText (core/model/messages.h) words it as the
    // conversion does. Nothing when the table converts.
    std::optional<Finding> refusal;

    std::span<const Finding> findingsOf(std::int64_t row) const;
    bool hasFindings(std::int64_t row) const { return !findingsOf(row).empty(); }
};

} // namespace pigmora
