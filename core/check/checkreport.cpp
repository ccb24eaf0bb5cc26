/*
 * Turns the converted rows of a checked table into colours and a tab-separated report.
 * forEachRowColour splits and converts the rows block by block, then hands them to a visitor in
 * the order given. writeCheckReport passes the header to addLine, then supplies a visitor that
 * builds one line per row. Both reuse their buffers, so a view of a line or a row's words must not
 * be kept after the callback returns.
 */
#include "core/check/checkreport.h"
#include "core/check/values.h"
#include "core/model/messages.h"

#include <algorithm>
#include <string>
#include <vector>

namespace pigmora {

namespace {

// Rows are coloured this many at a time: one call into LittleCMS for many
// colours costs far less than one each, and memory stays small.
constexpr std::size_t kRowsPerBlock = 4096;

void appendHex(std::string &line, const colour::Rgb8 &rgb)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    line += '#';
    for (std::uint8_t channel : rgb) {
        // The high four bits give the first digit, the low four the second: 163 becomes "A3", and
        // 10 keeps its leading zero as "0A".
        line += kDigits[channel >> 4];
        line += kDigits[channel & 0xF];
    }
}

} // namespace

void forEachRowColour(const LineList &table, std::span<const std::uint32_t> rows, const RowColourVisitor &visit)
{
    std::vector<WordList> words(std::min(kRowsPerBlock, rows.size()));
    std::vector<std::string> names(words.size());
    std::vector<colour::Lab> labs;
    std::vector<colour::Rgb> colours;
    std::vector<bool> numeric(words.size());
    for (std::size_t first = 0; first < rows.size(); first += kRowsPerBlock) {
        const std::size_t count = std::min(kRowsPerBlock, rows.size() - first);
        // Holds the numeric rows only, so it may be shorter than the block; numeric remembers
        // which rows have an entry.
        labs.clear();
        for (std::size_t i = 0; i < count; ++i) {
            splitRowWords(table[rows[first + i]], words[i], names[i]);
            const std::optional<colour::Lab> lab = rowLab(words[i]);
            numeric[i] = lab.has_value();
            if (lab)
                labs.push_back(*lab);
        }
        colours.resize(labs.size());
        colour::srgbFromLab(labs, colours);

        // Moves on only at numeric rows, to pair the packed colours with their rows again: if rows
        // 0 and 2 are numeric and row 1 is not, row 2 takes colours[1].
        std::size_t coloured = 0;
        for (std::size_t i = 0; i < count; ++i) {
            std::optional<RowColour> shown;
            if (numeric[i]) {
                const colour::Rgb &rgb = colours[coloured++];
                shown = RowColour{colour::clippedRgb8(rgb), colour::inSrgbGamut(rgb)};
            }
            // The visitor gets the position in rows, not the table's row number; the second block
            // starts at 4096.
            visit(first + i, words[i], shown);
        }
    }
}

namespace {

// A cell that a spreadsheet would run as a formula: one that begins as a
// formula does and is no number ("-4.05" is one).
bool runsAsFormula(std::string_view cell)
{
    if (cell.empty())
        return false;
    const char c = cell.front();
    return (c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r') && !plainDecimal(cell);
}

// Appends a cell, with an apostrophe first where a spreadsheet would run
// it, and says so among the row's notes.
void appendCell(std::string &line, std::string_view column, std::string_view cell, std::vector<std::string> &notes)
{
    if (runsAsFormula(cell)) {
        line += '\'';
        notes.push_back(formulaCellMessage(column, cell));
    }
    line += cell;
}

// Indexed by the word's position in the row, so the order must match the field loop in
// writeCheckReport.
constexpr std::string_view kColumns[] = {"Name", "L*", "a*", "b*"};

} // namespace

void writeCheckReport(const std::function<void(std::string_view line)> &addLine, const LineList &table,
                      const TableCheck &check, const TableOrigin &origin)
{
    std::string line;
    std::string value;
    std::string warnings;
    std::vector<std::string> notes;
    addLine(kCheckReportHeader);
    const std::vector<std::uint32_t> &rows = check.convertedRows;
    forEachRowColour(table, rows, [&](std::size_t index, const WordList &w, const std::optional<RowColour> &shown) {
        const std::int64_t row = rows[index];
        line.clear();
        notes.clear();
        if (const std::int64_t fileLine = origin.fileLine(row); fileLine > 0)
            line += std::to_string(fileLine);
        for (std::size_t field = 0; field < 4; ++field) {
            // The tab comes before the length test, so a short row still fills all four columns
            // with empty cells.
            line += '\t';
            if (field >= w.size())
                continue;
            value.clear();
            if (field == 0)
                value = w[field];
            else
                appendWrittenValue(value, w[field]);
            appendCell(line, kColumns[field], value, notes);
        }
        line += '\t';
        if (const std::optional<MeasurementCondition> condition = origin.condition(row))
            line += conditionName(*condition);
        line += '\t';
        if (shown) {
            appendHex(line, shown->rgb);
            line += shown->inGamut ? "\tin" : "\tout";
        } else {
            // Stands in for the tab before "in" or "out", so an uncoloured row keeps its warnings
            // in the ninth column.
            line += '\t';
        }
        line += '\t';
        warnings.clear();
        const auto join = [&warnings](std::string_view text) {
            if (!warnings.empty())
                warnings += "; ";
            warnings += text;
        };
        for (const Finding &finding : check.findingsOf(row))
            join(finding.text);
        for (const std::string &note : notes)
            join(note);
        // Tested after joining, because only the first character of the whole cell matters.
        if (runsAsFormula(warnings))
            line += '\'';
        line += warnings;
        addLine(line);
    });
}

} // namespace pigmora
