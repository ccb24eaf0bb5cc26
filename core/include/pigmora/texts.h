#pragma once
// The texts a front end shows of its own, the same in each, and the two
// built-in settings, in UTF-8. Everything a failure says comes with the
// job's Problem (pigmora/job.h).
#include <string>
#include <string_view>

namespace pigmora {

// CR separates the lines of a message; message boxes show one per line.
inline constexpr char kMessageLineBreak = '\r';

std::string supportEmail();
std::string userGuideUrl();
std::string versionString();

std::string inputFileErrorMessage();  // "Pantone (input) file error." ...
std::string outputFileErrorMessage(); // "Wasatch Special Color (output) file error." ...
inline constexpr std::string_view kPantoneFileNotSelected = "PANTONE file not selected";
// "\"notes.txt\" is neither a PANTONE text table (...), a CxF3 document, a
// CGATS measurement file (...) nor an Adobe swatch exchange file (.ase)."
std::string notATableMessage(std::string_view fileName);
inline constexpr std::string_view kCsvFileName = "PANTONE_Color_Database.csv";
inline constexpr std::string_view kSpecialColorsFileName = "specialColors";

#ifdef _WIN32
// Windows hands arguments and file names over in UTF-16; the core takes UTF-8.
std::string narrow(std::wstring_view utf16);
#endif

} // namespace pigmora
