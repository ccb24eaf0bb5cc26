#pragma once
// The file-kind tags and the classification of a loaded file.
#include "pigmora/linelist.h"

#include <string_view>

namespace pigmora {

inline constexpr std::string_view textFile_Type = "textFile_Type"; // a PANTONE text table
inline constexpr std::string_view cxf3_Type = "cxf3_Type";         // a CxF3 document
inline constexpr std::string_view cgats_Type = "cgats_Type";       // a CGATS.17 / IT8.7 measurement file
inline constexpr std::string_view ase_Type = "ase_Type";           // an Adobe swatch exchange file
inline constexpr std::string_view Error_Type = "Error";            // none of them

// A table whose header line stands anywhere is a text table (the header test
// comes first); otherwise the exact CxF3 root line on any line but the first
// makes a CxF3 document; otherwise a document whose document element is CxF
// in the CxF3-core namespace is one too; otherwise BEGIN_DATA_FORMAT within
// the first 200 lines and BEGIN_DATA after it make a CGATS file; otherwise
// the kind is "Error". A swatch exchange file is told by its bytes, before
// any line is loaded (readColourFile, core/read/colourfile.h): its NULs
// would end the text.
std::string_view validatePantoneFile(const LineList &lines);

} // namespace pigmora
