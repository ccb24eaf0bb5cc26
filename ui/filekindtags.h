#pragma once
// The window's names for the kinds of file it reads: the tags its handlers
// pass on (the core knows the kinds as pigmora::FileKind).
#include <string_view>

namespace pigmora::ui {

inline constexpr std::string_view textFile_Type = "textFile_Type"; // a PANTONE text table
inline constexpr std::string_view cxf3_Type = "cxf3_Type";         // a CxF3 document
inline constexpr std::string_view cgats_Type = "cgats_Type";       // a CGATS.17 / IT8.7 measurement file
inline constexpr std::string_view ase_Type = "ase_Type";           // an Adobe swatch exchange file
inline constexpr std::string_view Error_Type = "Error";            // none of them

} // namespace pigmora::ui
