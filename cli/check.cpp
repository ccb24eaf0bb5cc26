#include "cli/check.h"

#include <cstdio>

namespace pigmora::cli {

namespace {

constexpr std::size_t kFlushBytes = 1 << 20;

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
        if (bytes.size() >= kFlushBytes) {
            std::fwrite(bytes.data(), 1, bytes.size(), stderr);
            bytes.clear();
        }
    }
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
    std::fflush(stderr);
}

} // namespace pigmora::cli
