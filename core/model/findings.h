#pragma once
// Findings in table order, as the checks, the readers and Append make them.
#include "pigmora/table.h"

#include <vector>

namespace pigmora {

// Each row's findings stay together, those of `more` after those it had.
void mergeByRow(std::vector<Finding> &findings, std::vector<Finding> &&more);

} // namespace pigmora
