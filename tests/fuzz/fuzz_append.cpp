// Append onto any existing file. The first two bytes give the length of the
// existing file's bytes; the rest, split at LF, are the new lines. A failed
// Append leaves the file byte for byte; a successful one read all of the old
// file and holds exactly its lines, then the new ones, in its encoding.
#include "tests/support/lines.h"
#include "invariant.h"

#include "pigmora/errors.h"
#include "pigmora/linelist.h"
#include "core/wasatch/spotcolourfile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace pigmora;

namespace {

std::string readAll(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    FUZZ_CHECK(in.good());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A folder of the run's own; memory-backed when the machine has it, as every run writes a file.
const std::string &folder()
{
    static const std::string path = [] {
        const std::filesystem::path base =
            std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
        std::string pattern = (base / "pigmora-fuzz-XXXXXX").string();
        FUZZ_CHECK(mkdtemp(pattern.data()) != nullptr);
        return pattern;
    }();
    return path;
}

std::size_t filesIn(const std::string &path)
{
    return std::size_t(std::distance(std::filesystem::directory_iterator(path), std::filesystem::directory_iterator()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::size_t existingSize = std::min<std::size_t>(data[0] | (data[1] << 8), size - 2);
    const std::string existing(reinterpret_cast<const char *>(data) + 2, existingSize);
    const std::string rest(reinterpret_cast<const char *>(data) + 2 + existingSize, size - 2 - existingSize);
    std::vector<std::string> newLines;
    if (!rest.empty()) {
        std::size_t start = 0;
        for (std::size_t lf; (lf = rest.find('\n', start)) != std::string::npos; start = lf + 1)
            newLines.push_back(rest.substr(start, lf - start));
        newLines.push_back(rest.substr(start));
    }

    const std::string path = folder() + "/out.csv";
    std::filesystem::remove(path);
    {
        std::ofstream file(path, std::ios::binary);
        file << existing;
        FUZZ_CHECK(file.good());
    }
    try {
        test::writeSpecialColourFile(path, newLines, true);
    } catch (const OutputFileError &) {
        FUZZ_CHECK(readAll(path) == existing);
        FUZZ_CHECK(filesIn(folder()) == 1);
        return 0;
    }
    const LineList old = LineList::fromBytes(existing);
    // Every byte of the old file was read back: no NUL cut it short.
    FUZZ_CHECK(!old.nulEnd());
    std::string expected;
    LineEncoder encoder(old.encoding().value_or(TextEncoding::Utf8),
                        [&](std::string_view block) { expected += block; });
    for (std::int64_t i = 0; i < old.count(); ++i)
        encoder.addLine(old[i]);
    for (const std::string &line : newLines)
        encoder.addLine(line);
    encoder.flush();
    FUZZ_CHECK(readAll(path) == expected);
    return 0;
}
