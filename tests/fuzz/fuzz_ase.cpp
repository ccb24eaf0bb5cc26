// Any bytes as a swatch exchange file: the reader either fails with its own
// error naming an offset inside the file, or gives rows with UTF-8 names
// free of TAB, CR and LF, numbers written with two decimals, and offsets of
// blocks that lie inside the file.
#include "invariant.h"

#include "core/read/ase.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace pigmora;

namespace {

bool isUtf8WithoutLineBreaks(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = std::uint8_t(text[i]);
        const std::size_t length = lead < 0x80            ? 1
                                   : (lead >> 5) == 0x6  ? 2
                                   : (lead >> 4) == 0xE  ? 3
                                   : (lead >> 3) == 0x1E ? 4
                                                         : 0;
        if (length == 0 || i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((std::uint8_t(text[i + k]) & 0xC0) != 0x80)
                return false;
        if (lead == '\t' || lead == '\r' || lead == '\n' || lead == 0)
            return false;
        i += length;
    }
    return true;
}

// -?digits.dd, never -0.00
bool isTwoDecimals(std::string_view text)
{
    if (text == "-0.00")
        return false;
    if (!text.empty() && text.front() == '-')
        text.remove_prefix(1);
    const std::size_t point = text.find('.');
    if (point == 0 || point == std::string_view::npos || text.size() - point != 3)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (i != point && (text[i] < '0' || text[i] > '9'))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    (void)isAseFile(bytes);
    try {
        const ImportedTable table = readAse(bytes);
        for (const ImportedRow &row : table.rows) {
            FUZZ_CHECK(isUtf8WithoutLineBreaks(row.name));
            FUZZ_CHECK(isTwoDecimals(row.L) && isTwoDecimals(row.a) && isTwoDecimals(row.b));
            FUZZ_CHECK(row.line == 0 && row.byteOffset >= 12 && std::size_t(row.byteOffset) < size);
            FUZZ_CHECK(row.findings.empty() && !row.condition);
        }
        FUZZ_CHECK(table.findings.size() <= 1 && table.conditions.empty());
    } catch (const AseReadError &e) {
        FUZZ_CHECK(!e.reason().empty() && e.byteOffset() >= 0 && std::size_t(e.byteOffset()) <= size);
    }
    return 0;
}
