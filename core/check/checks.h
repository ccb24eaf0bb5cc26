#pragma once
// Checks over a colour table for what the RIP would take silently wrong:
// values that are no numbers or out of range, names that clash or break the
// CSV line, rows that are passed over. They only look: the conversion makes
// the same lines whether or not they ran.
#include "colour/lab.h"
#include "pigmora/table.h"
#include "pigmora/linelist.h"
#include "core/wasatch/lineforms.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pigmora {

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

// Every finding of the rows the name rule takes (line 0 excluded), the
// reader's among them, and of the table as a whole.
TableCheck checkColourTable(const LineList &table, OutputForm form, const TableOrigin &origin = {},
                            const NameRule &names = {});
// TableCheck::convertedRows alone.
std::vector<std::uint32_t> convertedRows(const LineList &table, const NameRule &names = {});
// The findings alone, for whoever needs no list of rows (the converter's
// warnings): four bytes a row less.
std::vector<Finding> colourTableFindings(const LineList &table, OutputForm form,
                                         const TableOrigin &origin = {}, const NameRule &names = {});

// The checks of colourTableFindings in parts that may run at once, each on
// a thread of the caller's: a part checks a run of rows. Once every part is
// checked, findings(), called once, searches the names for repeats and gives
// what colourTableFindings gives. The table, origin and rule must outlive it.
class TableChecker {
public:
    TableChecker(const LineList &table, OutputForm form, const TableOrigin &origin, const NameRule &names,
                 int parts = 1);
    ~TableChecker();
    TableChecker(const TableChecker &) = delete;
    TableChecker &operator=(const TableChecker &) = delete;

    int parts() const { return int(parts_.size()); }
    void checkPart(int part);
    std::vector<Finding> findings();
    // TableCheck::refusal, once findings() has been called.
    const std::optional<Finding> &refusal() const { return refusal_; }

private:
    struct Part;
    const LineList &table_;
    OutputForm form_;
    const TableOrigin &origin_;
    const NameRule &names_;
    // Rows from here on that the rule passes over are worth a finding when
    // they hold a colour: those of a text table below its header line.
    std::int64_t passedOverFrom_;
    std::vector<std::unique_ptr<Part>> parts_;
    std::optional<Finding> refusal_;
};

// Append: rows whose names the existing special-colour file already holds
// (either form), added to the findings in table order.
void checkAgainstExistingFile(std::vector<Finding> &findings, const LineList &table,
                              const TableOrigin &origin, const LineList &existingFile,
                              const NameRule &names = {});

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
