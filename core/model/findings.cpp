/*
 * Keeps findings in row order and turns a row or a finding into a place to look up. mergeByRow and
 * findingsOf share the order of rowBefore, and both need lists already sorted by it.
 */
#include "core/model/findings.h"

#include <algorithm>
#include <iterator>

namespace pigmora {

namespace {

bool rowBefore(const Finding &a, const Finding &b)
{
    // Findings of one row compare equal, so the stable merge leaves them in the order they came.
    return a.row < b.row;
}

} // namespace

// Each row's findings stay together, those of `more` after those it had.
void mergeByRow(std::vector<Finding> &findings, std::vector<Finding> &&more)
{
    if (more.empty())
        return;
    std::vector<Finding> merged;
    merged.reserve(findings.size() + more.size());
    std::merge(std::make_move_iterator(findings.begin()), std::make_move_iterator(findings.end()),
               std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()),
               std::back_inserter(merged), rowBefore);
    findings = std::move(merged);
}

std::string TableOrigin::place(std::int64_t row) const
{
    // A row outside the offsets gives -1 instead of reading past the end.
    if (!byteOffsets.empty())
        return "byte offset "
               + std::to_string(row >= 0 && std::size_t(row) < byteOffsets.size() ? byteOffsets[std::size_t(row)] : -1);
    return "line " + std::to_string(fileLine(row));
}

std::string TableOrigin::place(const Finding &finding) const
{
    // A finding's own line wins over its row's offset; with neither, the place is empty.
    if (finding.line > 0)
        return "line " + std::to_string(finding.line);
    if (finding.row >= 0 && !byteOffsets.empty())
        return place(finding.row);
    return {};
}

// The span is empty for a row without findings, and it points into the vector, so changing that
// ends its use.
std::span<const Finding> TableCheck::findingsOf(std::int64_t row) const
{
    const Finding probe{row, 0, {}};
    const auto [first, last] = std::equal_range(findings.begin(), findings.end(), probe, rowBefore);
    // Pointer and size: Emscripten's libc++ has no span of an iterator pair.
    return {findings.data() + (first - findings.begin()), std::size_t(last - first)};
}

} // namespace pigmora
