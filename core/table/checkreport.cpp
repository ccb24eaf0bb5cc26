/*
 * Turns the converted rows of a checked table into sRGB colours and writes them out as
 * tab-separated report lines under one header. Row text is split and converted block by block,
 * then handed to a visitor one row at a time in the order of the given row list. The report is
 * such a visitor: it joins the colour with the row's origin and findings, and reuses one line
 * buffer for all rows.
 */
#include "core/table/checkreport.h"

#include <algorithm>
#include <string>
#include <vector>

namespace pigmora {

namespace {

// The condition stands beside the values it says how they were measured,
// before what is made of them.
constexpr std::string_view kReportHeader = "Line\tName\tL*\ta*\tb*\tCondition\tsRGB\tGamut\tWarnings";
// Rows are coloured this many at a time: one call into LittleCMS for many
// colours costs far less than one each, and memory stays small.
constexpr std::size_t kRowsPerBlock = 4096;

void appendHex(std::string &line, const colour::Rgb8 &rgb)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    line += '#';
    for (std::uint8_t channel : rgb) {
        // High four bits first: 175 is 10 * 16 + 15 and gives "AF", so a channel takes two digits
        // even below 16.
        line += kDigits[channel >> 4];
        line += kDigits[channel & 0xF];
    }
}

} // namespace

void forEachRowColour(const LineList &table, std::span<const std::uint32_t> rows, const RowColourVisitor &visit)
{
    // These buffers are reused by the next block, so a visitor must copy any words it wants to
    // keep. With 10000 rows the blocks hold 4096, 4096 and 1808; entries past count are then
    // stale.
    std::vector<WordList> words(std::min(kRowsPerBlock, rows.size()));
    std::vector<colour::Lab> labs;
    std::vector<colour::Rgb> colours;
    std::vector<bool> numeric(words.size());
    for (std::size_t first = 0; first < rows.size(); first += kRowsPerBlock) {
        const std::size_t count = std::min(kRowsPerBlock, rows.size() - first);
        labs.clear();
        for (std::size_t i = 0; i < count; ++i) {
            SplitTextIntoWords(table[rows[first + i]], words[i]);
            const std::optional<colour::Lab> lab = rowLab(words[i]);
            numeric[i] = lab.has_value();
            if (lab)
                labs.push_back(*lab);
        }
        colours.resize(labs.size());
        colour::srgbFromLab(labs, colours);

        // Colours are packed without gaps for rows that gave no Lab value. If the middle one of
        // three rows has none, colours[1] belongs to the third row, hence a separate counter.
        std::size_t coloured = 0;
        for (std::size_t i = 0; i < count; ++i) {
            std::optional<RowColour> shown;
            if (numeric[i]) {
                const colour::Rgb &rgb = colours[coloured++];
                shown = RowColour{colour::clippedRgb8(rgb), colour::inSrgbGamut(rgb)};
            }
            // Passes the position in rows, not the table row number; the visitor looks that up
            // itself.
            visit(first + i, words[i], shown);
        }
    }
}

void writeCheckReport(const std::function<void(std::string_view line)> &addLine, const LineList &table,
                      const TableCheck &check, const TableOrigin &origin)
{
    std::string line;
    addLine(kReportHeader);
    const std::vector<std::uint32_t> &rows = check.convertedRows;
    forEachRowColour(table, rows, [&](std::size_t index, const WordList &w, const std::optional<RowColour> &shown) {
        const std::int64_t row = rows[index];
        line.clear();
        if (const std::int64_t fileLine = origin.fileLine(row); fileLine > 0)
            line += std::to_string(fileLine);
        for (std::size_t field = 0; field < 4; ++field) {
            line += '\t';
            // The tab is already written, so a short row keeps its later columns in place.
            if (field >= w.size())
                continue;
            if (field == 0)
                line += w[field];
            else
                appendWrittenValue(line, w[field]);
        }
        line += '\t';
        if (const std::optional<MeasurementCondition> condition = origin.condition(row))
            line += conditionName(*condition);
        line += '\t';
        if (shown) {
            appendHex(line, shown->rgb);
            line += shown->inGamut ? "\tin" : "\tout";
        } else {
            // Stands in for the tab before "in" or "out", leaving both sRGB and Gamut empty.
            line += '\t';
        }
        line += '\t';
        bool firstFinding = true;
        for (const Finding &finding : check.findingsOf(row)) {
            if (!firstFinding)
                line += "; ";
            line += finding.text;
            firstFinding = false;
        }
        addLine(line);
    });
}

} // namespace pigmora
