// Any bytes handed to the page's core in pieces, as its worker hands over a
// file the browser is still reading: they read as they do whole, the lines
// shown meanwhile are those of the table read, and the lines made meanwhile
// are those Convert makes. The first byte picks the size of the pieces, the
// form and the name rule.
#include "tests/support/lines.h"
#include "invariant.h"

#include "core/read/filekind.h"
#include "web/page.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using namespace pigmora;
using namespace pigmora::page;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t piece = 1 + data[0] % 64;
    const OutputForm form = data[0] & 64 ? OutputForm::SpecialColours : OutputForm::Csv;
    const bool allNames = (data[0] & 128) != 0;
    const std::string bytes(reinterpret_cast<const char *>(data) + 1, size - 1);

    Workbench whole;
    const Opened read = whole.open(bytes, "colours.txt");
    Workbench arriving;
    arriving.beginOpen("colours.txt", bytes.size(), Workbench::Ahead{form, allNames});
    std::vector<std::string> shown;
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        const std::size_t in = std::min(bytes.size(), at + piece);
        std::copy(bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(in),
                  arriving.arrivingRoom().begin() + std::ptrdiff_t(at));
        arriving.arrived(in);
        if (const LineList *lines = arriving.arrivingTable()) {
            // Lines shown stay as they were shown.
            FUZZ_CHECK(std::size_t(lines->count()) >= shown.size());
            for (std::size_t i = 0; i < shown.size(); ++i)
                FUZZ_CHECK((*lines)[std::int64_t(i)] == shown[i]);
            shown = test::toStrings(*lines);
        }
    }
    const Opened readInPieces = arriving.finishOpen();
    FUZZ_CHECK(readInPieces.status == read.status && readInPieces.kind == read.kind);
    FUZZ_CHECK(readInPieces.problem.message == read.problem.message
               && readInPieces.problem.reason == read.problem.reason);
    const std::vector<std::string> table = test::toStrings(whole.table());
    FUZZ_CHECK(test::toStrings(arriving.table()) == table);
    FUZZ_CHECK(arriving.origin().lines == whole.origin().lines);
    if (!shown.empty() && read.status == Opened::Table) {
        FUZZ_CHECK(read.kind == FileKind::TextTable && shown.size() <= table.size());
        FUZZ_CHECK(std::equal(shown.begin(), shown.end(), table.begin()));
    }

    const Conversion converted = whole.convert(form, allNames, std::nullopt);
    if (const std::optional<Conversion> ahead = arriving.takeConversionAhead(form, allNames)) {
        FUZZ_CHECK(read.kind == FileKind::TextTable && !converted.problem);
        FUZZ_CHECK(ahead->fileBytes == converted.fileBytes && ahead->lineCount == converted.lineCount);
        FUZZ_CHECK(ahead->lines() == converted.lines() && ahead->fileName == converted.fileName);
    } else if (read.kind == FileKind::TextTable) {
        FUZZ_CHECK(converted.problem.has_value());
    }
    return 0;
}
