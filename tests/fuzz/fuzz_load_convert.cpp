// Any bytes as an opened file, through the one entry every front end reads
// with: the kind, the table and its origin, then the conversion under both
// name rules. A text file also loads, saves and loads again to the same lines.
#include "invariant.h"

#include "pigmora/errors.h"
#include "core/read/cxf.h"
#include "core/check/checks.h"
#include "core/read/colourfile.h"
#include "core/read/filekind.h"
#include "core/read/importedtable.h"
#include "pigmora/linelist.h"
#include "core/model/messages.h"
#include "core/wasatch/spotcolourfile.h"
#include "core/wasatch/conversion.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using namespace pigmora;

namespace {

void checkTableRows(const LineList &table)
{
    FUZZ_CHECK(table.count() >= 1 && table[0] == kHeaderLine);
    for (std::int64_t i = 1; i < table.count(); ++i) {
        const std::string_view row = table[i];
        FUZZ_CHECK(std::count(row.begin(), row.end(), '\t') == 3);
        FUZZ_CHECK(row.find_first_of("\r\n") == std::string_view::npos);
    }
}

// The lines a conversion makes; nullopt when a short row stopped it.
std::optional<std::vector<std::string>> convertedLines(const LineList &table, OutputForm form,
                                                      const NameRule &names)
{
    std::vector<std::string> lines;
    std::string oneByOne;
    bool shortRow = false;
    try {
        convertColourTable(
            table, form,
            [&](std::string_view line) {
                FUZZ_CHECK(line.find('\n') == std::string_view::npos);
                lines.emplace_back(line);
                oneByOne += line;
                oneByOne += '\n';
            },
            {}, names);
    } catch (const ShortRowError &) {
        shortRow = true;
    }
    // The lines written into blocks are those handed over one by one.
    std::string blocks;
    LineEncoder encoder(TextEncoding::Utf8, [&](std::string_view block) { blocks += block; },
                        ByteOrderMark::Omitted);
    try {
        convertColourTable(table, form, encoder, {}, names);
        FUZZ_CHECK(!shortRow);
    } catch (const ShortRowError &) {
        FUZZ_CHECK(shortRow);
    }
    encoder.flush();
    FUZZ_CHECK(blocks == oneByOne);
    if (shortRow)
        return std::nullopt;
    return lines;
}

// One line per row that begins with PANTONE (its name quoted as a
// spreadsheet quotes, or not), in the form's shape; every name takes those
// and more, in the same order. The checks only look, every finding names a
// row of the table, or none, and the check refuses what the conversion does.
void checkConversion(const LineList &table, const TableOrigin &origin)
{
    const NameRule allNames{true, "--all-names converts every name"};
    for (const OutputForm form : {OutputForm::Csv, OutputForm::SpecialColours}) {
        const std::optional<std::vector<std::string>> pantone = convertedLines(table, form, {});
        std::int64_t rows = 0;
        for (std::int64_t i = 1; i < table.count(); ++i)
            rows += table[i].starts_with("PANTONE") || ConvertedRowTest::quotedPantone(table[i]) ? 1 : 0;
        if (pantone) {
            FUZZ_CHECK(std::int64_t(pantone->size()) == rows);
            for (const std::string &line : *pantone)
                FUZZ_CHECK(line.starts_with(form == OutputForm::Csv ? "PANTONE" : "SPOTCOLOR_NAME:PANTONE"));
        }
        FUZZ_CHECK(hasLinesToWrite(table) == (rows > 0));
        if (const std::optional<std::vector<std::string>> every = convertedLines(table, form, allNames);
            every && pantone) {
            auto next = every->begin();
            for (const std::string &line : *pantone) {
                next = std::find(next, every->end(), line);
                FUZZ_CHECK(next != every->end());
                ++next;
            }
        }
        for (const NameRule &names : {NameRule{}, allNames}) {
            const TableCheck check = checkColourTable(table, form, origin, names);
            const std::optional<std::vector<std::string>> lines = convertedLines(table, form, names);
            FUZZ_CHECK(check.refusal.has_value() == (!lines || lines->empty()));
            std::int64_t lastRow = -1;
            for (const Finding &finding : check.findings) {
                FUZZ_CHECK(finding.row >= -1 && finding.row < table.count() && !finding.text.empty());
                FUZZ_CHECK(finding.row >= lastRow);
                lastRow = finding.row;
            }
            FUZZ_CHECK(passedOverColours(table, names) <= std::max<std::int64_t>(table.count() - 1, 0));
        }
    }
}

// What a reader gives: its header, then rows of four fields, each placed by
// a file line or a byte offset, and findings about the file before those
// about its rows.
void checkReaderTable(const ColourFile &file)
{
    const LineList &table = file.table;
    const TableOrigin &origin = file.origin;
    checkTableRows(table);
    FUZZ_CHECK(origin.fromReader);
    const auto count = std::size_t(table.count());
    FUZZ_CHECK(file.kind == FileKind::Ase ? origin.byteOffsets.size() == count && origin.lines.empty()
                                     : origin.lines.size() == count && origin.byteOffsets.empty());
    FUZZ_CHECK(origin.conditions.empty() || origin.conditions.size() == count);
    std::int64_t lastRow = -1;
    for (const Finding &finding : origin.readerFindings) {
        FUZZ_CHECK(finding.row == -1 || (finding.row >= 1 && finding.row < table.count()));
        FUZZ_CHECK(finding.row >= lastRow && !finding.text.empty());
        lastRow = finding.row;
    }
    FUZZ_CHECK(std::is_sorted(file.conditions.begin(), file.conditions.end()));
    FUZZ_CHECK(!file.condition || std::find(file.conditions.begin(), file.conditions.end(), *file.condition)
                                      != file.conditions.end());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    // A loaded text, saved and loaded again, gives the same lines.
    try {
        const LineList lines = LineList::fromBytes(bytes);
        const LineList again = LineList::fromBytes(lines.toBytes());
        FUZZ_CHECK(again.count() == lines.count());
        FUZZ_CHECK(again.encoding() == lines.encoding());
        for (std::int64_t i = 0; i < lines.count(); ++i)
            FUZZ_CHECK(again[i] == lines[i]);
    } catch (const DecodeError &) {
    } catch (const FileReadError &) {
    }

    // The input's length picks the condition asked for, if any.
    ColourFileOptions options;
    if (const std::size_t pick = size % 5; pick > 0)
        options.condition = MeasurementCondition(pick - 1);
    ColourFile file;
    try {
        file = readColourBytes(bytes, options);
    } catch (const DecodeError &) {
        return 0;
    } catch (const FileReadError &) {
        return 0;
    } catch (const CxfReadError &) {
        return 0;
    } catch (const CgatsReadError &) {
        return 0;
    } catch (const AseReadError &) {
        return 0;
    }
    if (file.kind == FileKind::None) {
        FUZZ_CHECK(file.table.isEmpty());
        return 0;
    }
    if (file.kind == FileKind::TextTable) {
        FUZZ_CHECK(!file.origin.fromReader && file.conditions.empty());
    } else {
        FUZZ_CHECK(file.kind == FileKind::Cxf3 || file.kind == FileKind::Cgats || file.kind == FileKind::Ase);
        checkReaderTable(file);
    }
    checkConversion(file.table, file.origin);
    return 0;
}
