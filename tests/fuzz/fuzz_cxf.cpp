// Any text as a CxF3 document: the reader either fails with its own error or
// gives rows of exactly four fields on one line each, in document order.
#include "invariant.h"

#include "core/cxf/cxf.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace pigmora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The loader hands the reader UTF-8; the loader harness covers the
    // encodings. Invalid UTF-8 here is expat's to refuse.
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    (void)isCxf3Document(text);
    std::int64_t previousLine = 1;
    try {
        readCxF(text, [&](std::string_view row, std::int64_t line) {
            FUZZ_CHECK(line >= previousLine);
            previousLine = line;
            std::size_t tabs = 0;
            for (const char c : row) {
                FUZZ_CHECK(c != '\n' && c != '\r');
                tabs += c == '\t';
            }
            FUZZ_CHECK(tabs == 3);
        });
    } catch (const CxfReadError &e) {
        FUZZ_CHECK(!e.message().empty());
    }
    return 0;
}
