/*
 * Joins all findings into one buffer and passes it to stderr in large blocks, sparing a write per
 * finding.
 */
#include "check.h"

#include <cstdio>

namespace pigmora::cli {

namespace {

constexpr std::size_t kFlushBytes = 1 << 20;

} // namespace

void printFindings(std::string_view programName, const Job &job, const std::vector<Finding> &findings)
{
    std::string bytes;
    const std::string prefix = std::string(programName) + ": warning: " + job.inputName() + ": ";
    for (const Finding &finding : findings) {
        bytes += prefix;
        bytes += job.placedText(finding);
        bytes += '\n';
        // Tested only after a whole line, so no block ends mid-line.
        if (bytes.size() >= kFlushBytes) {
            std::fwrite(bytes.data(), 1, bytes.size(), stderr);
            bytes.clear();
        }
    }
    // The rest, under 1 MiB; zero bytes without findings.
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
    std::fflush(stderr);
}

} // namespace pigmora::cli
