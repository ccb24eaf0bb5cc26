// Any text as a CxF3 document: the reader either fails with its own error or
// gives rows of exactly four fields on one line each, in document order. The
// last byte also picks the measurement condition asked for and the checks.
#include "invariant.h"

#include "core/read/cxf.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace pigmora;

namespace {

bool isOneLineRow(std::string_view row)
{
    return std::count(row.begin(), row.end(), '\t') == 3 && row.find_first_of("\r\n") == std::string_view::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::uint8_t choice = size > 0 ? data[size - 1] : 0;
    CxfReadOptions options;
    if (choice & 4)
        options.condition = MeasurementCondition(choice & 3);
    options.conditionOrder = choice & 8;
    options.compareLabWithSpectrum = choice & 16;
    // The loader hands the reader UTF-8; the loader harness covers the
    // encodings. Invalid UTF-8 here is expat's to refuse.
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    (void)isCxf3Document(text);

    std::int64_t previousLine = 1;
    try {
        readCxF(text, [&](std::string_view row, std::int64_t line) {
            FUZZ_CHECK(line >= previousLine);
            previousLine = line;
            FUZZ_CHECK(isOneLineRow(row));
        });
    } catch (const CxfReadError &e) {
        FUZZ_CHECK(!e.message().empty());
    }

    std::vector<std::optional<MeasurementCondition>> used;
    try {
        const CxfDocumentFacts facts = readCxF(text, options, [&](const CxfRow &row) {
            FUZZ_CHECK(isOneLineRow(row.text));
            for (const std::string &finding : row.findings)
                FUZZ_CHECK(!finding.empty() && finding.find_first_of("\r\n\t") == std::string::npos);
            used.push_back(row.condition);
        });
        const std::vector<MeasurementCondition> &present = facts.conditions;
        FUZZ_CHECK(std::is_sorted(present.begin(), present.end()));
        FUZZ_CHECK(std::adjacent_find(present.begin(), present.end()) == present.end());
        for (const std::optional<MeasurementCondition> &condition : used)
            FUZZ_CHECK(!condition || std::find(present.begin(), present.end(), *condition) != present.end());
        for (const std::string &finding : facts.findings)
            FUZZ_CHECK(!finding.empty() && finding.find_first_of("\r\n\t") == std::string::npos);
    } catch (const CxfReadError &e) {
        FUZZ_CHECK(!e.message().empty());
    }
    return 0;
}
