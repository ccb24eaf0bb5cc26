#pragma once
// The converter's side of the checks: findings as warnings on stderr, and
// the report of --check, one row per converted row with its colour.
#include "conversion/checks.h"
#include "conversion/linelist.h"

#include <QString>
#include <functional>
#include <vector>

namespace pigmora::cli {

// "PROGRAM: warning: INPUT: line N: TEXT" for each finding ("line N: " left
// out for whole-table findings), written to stderr.
void printFindings(const QString &programName, const QString &inputName,
                   const std::vector<Finding> &findings);

// The lines of the --check report, tab-separated: the header line, then for
// each converted row its line, name, L*, a*, b* as written, #RRGGBB, in or
// out of sRGB, and its findings joined with "; ". Colour and gamut stay
// empty when a value is not a number. The caller writes them (UTF-8, no mark).
void writeCheckReport(const std::function<void(QStringView line)> &addLine, const LineList &table,
                      const TableCheck &check, const TableOrigin &origin);

} // namespace pigmora::cli
