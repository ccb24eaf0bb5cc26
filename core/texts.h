#pragma once
// The fixed user-facing texts and the two built-in settings, in UTF-8.
#include <cstdint>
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
// The converter's shorter words for the same: "neither a PANTONE text
// table, a CxF3 document, ...".
inline constexpr std::string_view kNotAColourFile =
    "neither a PANTONE text table, a CxF3 document, a CGATS measurement file nor an Adobe swatch "
    "exchange file";

// What refuses to write a file the person did not mean to write. Each says
// what was found and what to do instead.
// A table of which no row becomes a line; passedOver counts its colours
// (rows holding more than blanks). 'no colour name begins with "PANTONE":
// nothing to write (144 colours passed over; ...)', ending with the rule's
// hint; with allNames 'no row has a name: ...'.
struct NameRule;
std::string nothingToWriteMessage(std::int64_t passedOver);
std::string nothingToWriteMessage(std::int64_t passedOver, const NameRule &names);
// Rows a reader made that the rule passed over, out of `colours`: '2 of 5
// colours skipped: their names do not begin with "PANTONE"', then the
// rule's hint.
std::string skippedColoursMessage(std::int64_t skipped, std::int64_t colours, const NameRule &names);
// Writing OUTPUT would replace the INPUT it is made from.
std::string sameFileMessage(std::string_view output, std::string_view input);
// Append onto a file that is no spot-colour file; looksLike is one of the
// kLooksLike texts below.
std::string notASpotColourFileMessage(std::string_view path, std::string_view looksLike);
inline constexpr std::string_view kLooksLikeColourTable = "a PANTONE colour table";
inline constexpr std::string_view kLooksLikeCxf3Document = "a CxF3 document";
inline constexpr std::string_view kLooksLikeCgatsFile = "a CGATS measurement file";
inline constexpr std::string_view kLooksLikeAseFile = "an Adobe swatch exchange file";

// A regular file that changed while it was read (InputChangedError):
// "table.txt changed while it was read: try again once it is complete".
std::string inputChangedMessage(std::string_view inputName);

// Called in a catch block: why the input named inputName could not be read,
// as the converter says it ("table.cxf: line 12: object ..."); the window
// shows the same words under its input-file message.
std::string inputProblemText(std::string_view inputName);
// Called in a catch block: why saving the lines of form failed, naming the
// form ("Saving the CSV form failed: /folder/out.csv: Permission denied").
enum class OutputForm;
std::string outputProblemText(OutputForm form, bool append);

// A row with fewer than four fields, which stops a conversion; place is
// where it stands in the file: 'table.txt: line 7: List index out of bounds
// (3) (a PANTONE row needs four tab-separated fields)'.
class ShortRowError;
std::string shortRowText(std::string_view inputName, std::string_view place, const ShortRowError &error,
                         const NameRule &names);

// A value written with a point where the table had a decimal comma:
// 'L* "92,8" written as 92.8'.
std::string decimalCommaWrittenMessage(std::string_view valueName, std::string_view value,
                                       std::string_view written);

// Header line of a PANTONE text table: Name, L*, a*, b* separated by TAB.
inline constexpr std::string_view kHeaderLine = "Name\tL*\ta*\tb*";
// The line that opens a CxF3 document's root element, exactly.
inline constexpr std::string_view kCxf3RootLine =
    "<cc:CxF xmlns:cc=\"http://colorexchangeformat.com/CxF3-core\"";

inline constexpr std::string_view kCsvFileName = "PANTONE_Color_Database.csv";
inline constexpr std::string_view kSpecialColorsFileName = "specialColors";

} // namespace pigmora
