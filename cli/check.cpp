/*
 * Turns the results of the checks into text: warnings for stderr and the tab-separated report.
 * Places and conditions come from the table's origin, and the findings are printed as they were
 * handed in. The report walks the converted rows in blocks: it splits and parses a block, colours
 * its numeric rows in one call, then writes the rows in their order.
 */
#include "cli/check.h"
#include "colour/srgb.h"
#include "core/wasatch/wasatch.h"

#include <algorithm>
#include <cstdio>

namespace pigmora::cli {

namespace {

// The condition stands beside the values it says how they were measured,
// before what is made of them.
constexpr std::string_view kReportHeader = "Line\tName\tL*\ta*\tb*\tCondition\tsRGB\tGamut\tWarnings";
// Rows are coloured this many at a time: one call into LittleCMS for many
// colours costs far less than one each, and memory stays small.
constexpr std::size_t kRowsPerBlock = 4096;
constexpr std::size_t kFlushBytes = 1 << 20;

// The high four bits give the first digit, the low four the second: 181 is 11 * 16 + 5 and becomes
// B5.
void appendHex(std::string &line, const colour::Rgb8 &rgb)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    line += '#';
    for (std::uint8_t channel : rgb) {
        line += kDigits[channel >> 4];
        line += kDigits[channel & 0xF];
    }
}

} // namespace

void printFindings(std::string_view programName, std::string_view inputName,
                   const std::vector<Finding> &findings, const TableOrigin &origin)
{
    std::string bytes;
    const std::string prefix = std::string(programName) + ": warning: " + std::string(inputName) + ": ";
    for (const Finding &finding : findings) {
        bytes += prefix;
        if (const std::string place = origin.place(finding); !place.empty())
            bytes += place + ": ";
        bytes += finding.text;
        bytes += '\n';
        // Tested only after a whole finding, so no warning is split between two writes; the rest
        // goes out after the loop.
        if (bytes.size() >= kFlushBytes) {
            std::fwrite(bytes.data(), 1, bytes.size(), stderr);
            bytes.clear();
        }
    }
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
    std::fflush(stderr);
}

void writeCheckReport(const std::function<void(std::string_view line)> &addLine, const LineList &table,
                      const TableCheck &check, const TableOrigin &origin)
{
    std::string line;
    addLine(kReportHeader);

    // Sized once and reused: 5000 rows make blocks of 4096 and 904, and in the second the entries
    // from 904 on are stale.
    std::vector<WordList> words(kRowsPerBlock);
    std::vector<colour::Lab> labs;
    std::vector<colour::Rgb> colours;
    std::vector<bool> numeric(kRowsPerBlock);
    const std::vector<std::uint32_t> &rows = check.convertedRows;
    for (std::size_t first = 0; first < rows.size(); first += kRowsPerBlock) {
        const std::size_t count = std::min(kRowsPerBlock, rows.size() - first);
        labs.clear();
        for (std::size_t i = 0; i < count; ++i) {
            SplitTextIntoWords(table[rows[first + i]], words[i]);
            // Rows without a colour add nothing to labs, so its indexes fall behind those of the
            // block; numeric keeps track of which rows have one.
            const std::optional<colour::Lab> lab = rowLab(words[i]);
            numeric[i] = lab.has_value();
            if (lab)
                labs.push_back(*lab);
        }
        colours.resize(labs.size());
        colour::srgbFromLab(labs, colours);

        // Counts numeric rows only: if the middle one of three rows has no colour, the third takes
        // colours[1].
        std::size_t coloured = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const std::int64_t row = rows[first + i];
            const WordList &w = words[i];
            line.clear();
            if (const std::int64_t fileLine = origin.fileLine(row); fileLine > 0)
                line += std::to_string(fileLine);
            for (std::size_t field = 0; field < 4; ++field) {
                line += '\t';
                // The tab is already written, so a short row keeps its columns aligned.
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
            if (numeric[i]) {
                const colour::Rgb &rgb = colours[coloured++];
                appendHex(line, colour::clippedRgb8(rgb));
                // Gamut is judged on the unclipped colour, as clipping would hide that it lay
                // outside.
                line += colour::inSrgbGamut(rgb) ? "\tin" : "\tout";
            } else {
                // Stands in for the tab before the gamut, keeping the warnings in the ninth
                // column.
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
            // The next row overwrites this buffer, so the receiver must use or copy the text
            // during the call.
            addLine(line);
        }
    }
}

} // namespace pigmora::cli
