// Any text as a CxF3 document: the reader either fails with its own error or
// gives a header and rows of exactly four fields on one line each.
#include "invariant.h"

#include "conversion/cxf.h"
#include "conversion/texts.h"

#include <QString>
#include <cstddef>
#include <cstdint>

using namespace pigmora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // UTF-8 reaches the reader's text paths fastest; the loader harness
    // covers the other encodings.
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    (void)isCxf3Document(text);
    try {
        const LineList table = readCxF(text);
        FUZZ_CHECK(table.count() >= 1 && table[0] == kHeaderLine);
        for (qsizetype i = 1; i < table.count(); ++i) {
            FUZZ_CHECK(table[i].count(u'\t') == 3);
            FUZZ_CHECK(!table[i].contains(u'\n') && !table[i].contains(u'\r'));
        }
    } catch (const CxfReadError &e) {
        FUZZ_CHECK(!e.message().isEmpty());
    }
    return 0;
}
