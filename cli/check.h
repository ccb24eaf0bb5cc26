#pragma once
// The converter's side of the checks: findings as warnings on stderr.
#include "core/check/checks.h"

#include <string>
#include <string_view>
#include <vector>

namespace pigmora::cli {

// "PROGRAM: warning: INPUT: line N: TEXT" for each finding, written to
// stderr: the place is the origin's ("byte offset N" for a swatch exchange
// file), left out for findings about the whole file.
void printFindings(std::string_view programName, std::string_view inputName,
                   const std::vector<Finding> &findings, const TableOrigin &origin);

} // namespace pigmora::cli
