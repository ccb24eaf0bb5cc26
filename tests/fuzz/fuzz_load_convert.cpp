// Any bytes as an opened file: load, classify, read a CxF3 document, convert.
#include "invariant.h"

#include "core/errors.h"
#include "core/table/checks.h"
#include "core/table/cxftable.h"
#include "core/table/filekind.h"
#include "core/text/linelist.h"
#include "core/texts.h"
#include "core/wasatch/spotcolourfile.h"
#include "core/wasatch/wasatch.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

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

// One line per row that begins with PANTONE, in the form's shape; the lines
// written into blocks are those handed over one by one.
void checkConversion(const LineList &table)
{
    for (const OutputForm form : {OutputForm::Csv, OutputForm::SpecialColours}) {
        std::int64_t lines = 0;
        std::string oneByOne;
        bool shortRow = false;
        try {
            convertColourTable(table, form, [&](std::string_view line) {
                ++lines;
                FUZZ_CHECK(line.starts_with(form == OutputForm::Csv ? "PANTONE" : "SPOTCOLOR_NAME:PANTONE"));
                FUZZ_CHECK(line.find('\n') == std::string_view::npos);
                oneByOne += line;
                oneByOne += '\n';
            });
        } catch (const ShortRowError &) {
            shortRow = true;
        }
        std::string blocks;
        LineEncoder encoder(TextEncoding::Utf8, [&](std::string_view block) { blocks += block; },
                            ByteOrderMark::Omitted);
        try {
            convertColourTable(table, form, encoder);
            FUZZ_CHECK(!shortRow);
        } catch (const ShortRowError &) {
            FUZZ_CHECK(shortRow);
        }
        encoder.flush();
        FUZZ_CHECK(blocks == oneByOne);
        std::int64_t rows = 0;
        for (std::int64_t i = 1; i < table.count(); ++i)
            rows += table[i].starts_with("PANTONE") ? 1 : 0;
        FUZZ_CHECK(shortRow ? lines < rows : lines == rows);
        FUZZ_CHECK(hasLinesToWrite(table) == (rows > 0));
        // The checks only look; every finding names a row of the table, or none.
        for (const Finding &finding : colourTableFindings(table, form))
            FUZZ_CHECK(finding.row >= -1 && finding.row < table.count() && !finding.text.empty());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    LineList lines;
    try {
        lines.loadFromBytes(std::string_view(reinterpret_cast<const char *>(data), size));
    } catch (const DecodeError &) {
        return 0;
    } catch (const FileReadError &) {
        return 0;
    }
    // What a load reads, saved and loaded again, gives the same lines.
    const LineList again = LineList::fromBytes(lines.toBytes());
    FUZZ_CHECK(again.count() == lines.count());
    FUZZ_CHECK(again.encoding() == lines.encoding());
    for (std::int64_t i = 0; i < lines.count(); ++i)
        FUZZ_CHECK(again[i] == lines[i]);

    const std::string_view kind = validatePantoneFile(lines);
    if (kind == textFile_Type) {
        checkConversion(lines);
    } else if (kind == cxf3_Type) {
        try {
            const LineList table = readCxfTable(lines.loadedText());
            checkTableRows(table);
            checkConversion(table);
        } catch (const CxfReadError &) {
        }
    } else {
        FUZZ_CHECK(kind == Error_Type);
    }
    return 0;
}
