#pragma once
// Checks over a colour table for what the RIP would take silently wrong:
// values that are no numbers or out of range, names that clash or break the
// CSV line, rows that are passed over. They only look: the conversion makes
// the same lines whether or not they ran.
#include "colour/lab.h"
#include "core/text/linelist.h"
#include "core/wasatch/wasatch.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pigmora {

// Where the colour table came from, so findings name lines of the file.
struct TableOrigin {
    bool cxf3 = false;
    // CxF3: the file line of each table line's object (the header's is 0).
    // Empty for a text table, whose table line i is file line i + 1.
    std::vector<std::int64_t> lines;

    std::int64_t fileLine(std::int64_t row) const
    {
        return row >= 0 && std::size_t(row) < lines.size() ? lines[std::size_t(row)] : row + 1;
    }
};

struct Finding {
    std::int64_t row = -1; // colour-table index; -1 for the whole table
    std::int64_t line = 0; // file line from 1; 0 for the whole table
    std::string text;
};

struct TableCheck {
    // Whole-table findings first, then each row's in table order.
    std::vector<Finding> findings;
    // Table indexes of the rows that become lines, in order: the n-th
    // converted line comes from convertedRows[n].
    std::vector<std::uint32_t> convertedRows;

    std::span<const Finding> findingsOf(std::int64_t row) const;
    bool hasFindings(std::int64_t row) const { return !findingsOf(row).empty(); }
};

// Every finding of the rows that begin with "PANTONE" (line 0 excluded),
// and of the table as a whole.
TableCheck checkColourTable(const LineList &table, OutputForm form, const TableOrigin &origin = {});
// The findings alone, for whoever needs no list of rows (the converter's
// warnings): four bytes a row less.
std::vector<Finding> colourTableFindings(const LineList &table, OutputForm form,
                                         const TableOrigin &origin = {});

// Append: rows whose names the existing special-colour file already holds
// (either form), added to the findings in table order.
void checkAgainstExistingFile(std::vector<Finding> &findings, const LineList &table,
                              const TableOrigin &origin, const LineList &existingFile);

// A line of a spot-colour file read back as the RIP reads it: the name, and
// the values after it. The special-colours form's name runs from its prefix
// to "; D50_LAB:", the CSV form's to its first comma; the values are
// separated by commas.
struct SpotColourLine {
    std::string_view name;
    WordList values;
};
// Nothing for a line of blanks alone.
std::optional<SpotColourLine> readSpotColourLine(std::string_view line);

// What the checks find in one spot-colour line, as a person may have typed
// it into the window's output view: values that are no numbers or out of
// range, missing or extra values. lab holds the colour when all three values
// are numbers.
struct LineCheck {
    std::optional<SpotColourLine> line; // nothing for a blank line
    std::optional<colour::Lab> lab;
    std::vector<std::string> findings;
};
LineCheck checkSpotColourLine(std::string_view line);

// A plain decimal number: an optional sign, digits with at most one point,
// blanks around allowed; no exponent, no thousands separator.
std::optional<double> plainDecimal(std::string_view text);

// The number a value is written as: a plain decimal number, or a number
// written with a decimal comma, which the line holds with a point.
std::optional<double> writtenNumber(std::string_view value);

// The L*, a* and b* of a table row as its line is written, when it has four
// fields and all three are written as numbers.
std::optional<colour::Lab> rowLab(std::string_view row);
std::optional<colour::Lab> rowLab(const WordList &words);

} // namespace pigmora
