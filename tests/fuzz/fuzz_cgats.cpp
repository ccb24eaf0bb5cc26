// Any text as a CGATS file, with and without a chosen condition: the reader
// either fails with its own error naming a line of the text, or gives rows
// whose fields hold no TAB, CR or LF and name lines that exist.
#include "invariant.h"

#include "core/read/cgats.h"
#include "tests/support/lines.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

using namespace pigmora;

namespace {

bool isOneField(std::string_view field)
{
    return field.find_first_of("\t\r\n") == std::string_view::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const test::SplitLines lines(std::string_view(reinterpret_cast<const char *>(data), size));
    const auto lineCount = std::int64_t(lines.size());
    (void)isCgatsFile(lines);
    for (const std::optional<MeasurementCondition> chosen : {std::optional<MeasurementCondition>(),
                                                             std::optional(MeasurementCondition::M2)}) {
        try {
            const ImportedTable table = readCgats(lines, chosen);
            for (const ImportedRow &row : table.rows) {
                FUZZ_CHECK(isOneField(row.name) && isOneField(row.L) && isOneField(row.a) && isOneField(row.b));
                FUZZ_CHECK(row.line >= 1 && row.line <= lineCount);
                FUZZ_CHECK(row.byteOffset == -1);
                for (const std::string &finding : row.findings)
                    FUZZ_CHECK(!finding.empty());
            }
            for (const ImportedFinding &finding : table.findings)
                FUZZ_CHECK(!finding.text.empty() && finding.line >= 0 && finding.line <= lineCount);
            for (std::size_t i = 0; i < table.conditions.size(); ++i)
                for (std::size_t k = 0; k < i; ++k)
                    FUZZ_CHECK(table.conditions[i] != table.conditions[k]);
        } catch (const CgatsReadError &e) {
            FUZZ_CHECK(!e.reason().empty() && e.line() >= 0 && e.line() <= lineCount);
        }
    }
    return 0;
}
