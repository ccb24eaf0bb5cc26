#pragma once
// The converter's side of the checks: findings as warnings on stderr, and
// the report of --check, one row per converted row with its colour.
#include "core/table/checks.h"
#include "core/text/linelist.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pigmora::cli {

// "PROGRAM: warning: INPUT: line N: TEXT" for each finding, written to
// stderr: the place is the origin's ("byte offset N" for a swatch exchange
// file), left out for findings about the whole file.
void printFindings(std::string_view programName, std::string_view inputName,
                   const std::vector<Finding> &findings, const TableOrigin &origin);

// The lines of the --check report, tab-separated: the header line, then for
// each converted row its line, name, L*, a*, b* as written, the measurement
// condition its values came from, #RRGGBB, in or out of sRGB, and its
// findings joined with "; ". Colour and gamut stay empty when a value is not
// a number; the line, for a file without lines (swatch exchange); the
// condition, when the file names none. The caller writes them (UTF-8, no
// mark).
void writeCheckReport(const std::function<void(std::string_view line)> &addLine, const LineList &table,
                      const TableCheck &check, const TableOrigin &origin);

} // namespace pigmora::cli
