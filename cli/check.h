#pragma once
// The converter's side of the checks: findings as warnings on stderr.
#include "core/table/checks.h"

#include <string>
#include <string_view>
#include <vector>

namespace pigmora::cli {

// "PROGRAM: warning: INPUT: line N: TEXT" for each finding ("line N: " left
// out for whole-table findings), written to stderr.
void printFindings(std::string_view programName, std::string_view inputName,
                   const std::vector<Finding> &findings);

} // namespace pigmora::cli
