#pragma once
// The three file-kind tags and the classification of a loaded file.
#include "core/text/linelist.h"

#include <string_view>

namespace pigmora {

inline constexpr std::string_view textFile_Type = "textFile_Type"; // a PANTONE text table
inline constexpr std::string_view cxf3_Type = "cxf3_Type";         // a CxF3 document
inline constexpr std::string_view Error_Type = "Error";            // neither

// A table whose header line stands anywhere is a text table (the header test
// comes first); otherwise the exact CxF3 root line on any line but the first
// makes a CxF3 document; otherwise a document whose document element is CxF
// in the CxF3-core namespace is one too; otherwise the kind is "Error".
std::string_view validatePantoneFile(const LineList &lines);

} // namespace pigmora
