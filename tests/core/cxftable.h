#pragma once
// A CxF3 document as a colour table: the header line, then one row per named
// colour object, as a text table would hold them.
#include "core/read/cxf.h"
#include "pigmora/progress.h"
#include "pigmora/linelist.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pigmora {

// objectLines, when given, receives one entry per table line: 0 for the
// header, then the document line (from 1) where each row's object begins.
// Throws CxfReadError.
LineList readCxfTable(std::string_view documentText, const ProgressCallback &progress = {},
                      std::vector<std::int64_t> *objectLines = nullptr,
                      const ProgressCallback &parsing = {});

// Loads the file afresh with the line-list rules, then reads it.
LineList readCxfTableFile(const std::string &path, const ProgressCallback &progress = {},
                          std::vector<std::int64_t> *objectLines = nullptr,
                          const ProgressCallback &parsing = {});

} // namespace pigmora
