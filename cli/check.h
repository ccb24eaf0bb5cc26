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

// "PROGRAM: warning: INPUT: line N: TEXT" for each finding ("line N: " left
// out for whole-table findings), written to stderr.
void printFindings(std::string_view programName, std::string_view inputName,
                   const std::vector<Finding> &findings);

// The lines of the --check report, tab-separated: the header line, then for
// each converted row its line, name, L*, a*, b* as written, #RRGGBB, in or
// out of sRGB, and its findings joined with "; ". Colour and gamut stay
// empty when a value is not a number. The caller writes them (UTF-8, no mark).
void writeCheckReport(const std::function<void(std::string_view line)> &addLine, const LineList &table,
                      const TableCheck &check, const TableOrigin &origin);

} // namespace pigmora::cli
