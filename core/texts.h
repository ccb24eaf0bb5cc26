#pragma once
// The fixed user-facing texts and the two built-in settings, in UTF-8.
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
// "\"notes.txt\" is neither a PANTONE text table (...) nor a CxF3 document."
std::string notATableMessage(std::string_view fileName);

// Header line of a PANTONE text table: Name, L*, a*, b* separated by TAB.
inline constexpr std::string_view kHeaderLine = "Name\tL*\ta*\tb*";
// The line that opens a CxF3 document's root element, exactly.
inline constexpr std::string_view kCxf3RootLine =
    "<cc:CxF xmlns:cc=\"http://colorexchangeformat.com/CxF3-core\"";
inline constexpr std::string_view kCxf3CoreNamespace = "http://colorexchangeformat.com/CxF3-core";

inline constexpr std::string_view kCsvFileName = "PANTONE_Color_Database.csv";
inline constexpr std::string_view kSpecialColorsFileName = "specialColors";

} // namespace pigmora
