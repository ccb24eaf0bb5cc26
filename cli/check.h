#pragma once
// The converter's side of the checks: findings as warnings on stderr.
#include "pigmora/job.h"

#include <string_view>
#include <vector>

namespace pigmora::cli {

// "PROGRAM: warning: INPUT: line N: TEXT" for each finding, written to
// stderr: the place as the job gives it ("byte offset N" for a swatch
// exchange file), left out for findings about the whole file.
void printFindings(std::string_view programName, const Job &job, const std::vector<Finding> &findings);

} // namespace pigmora::cli
