#pragma once
// The words of the core's messages, in UTF-8, for every layer that says
// what it found (the front ends' own texts are pigmora/texts.h).
#include "pigmora/lineforms.h"
#include "pigmora/texts.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace pigmora {

// A text from a file as a message quotes it: "92,8".
std::string quoted(std::string_view text);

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
inline constexpr std::string_view kLooksLikeCheckReport = "a check report (pigmora-convert --check)";

// A save that would replace a colour file of one of the kinds read (the
// kLooksLike texts above but the check report): 'b.txt looks like a CxF3
// document, a colour file to convert: saving the spot-colour lines there
// would replace it; nothing written, choose another name for the file to
// save'.
std::string replacesColourFileMessage(std::string_view path, std::string_view looksLike, WrittenFile written);

// Append onto a file it cannot keep whole in the encoding it writes it back
// in; reason says why ('invalid UTF-8 byte sequence at byte offset 8').
enum class TextEncoding;
std::string appendCannotKeepMessage(std::string_view path, TextEncoding encoding, std::string_view reason);
// The reason for a file whose text a NUL ends: 'it holds a NUL byte at byte
// offset 1, and the 40 bytes after it would be lost', read in encoding
// (UTF-16 without a mark reads as UTF-8 so).
std::string nulInExistingFileReason(std::int64_t nulOffset, std::int64_t bytesAfter, TextEncoding encoding);
// Append of lines of newForm onto a file whose spot-colour lines (the first
// at line) are of fileForm.
std::string otherFormMessage(std::string_view path, OutputForm fileForm, std::int64_t line, OutputForm newForm);
// Append onto a text file none of whose lines is a spot-colour line; line
// and text are its first non-blank one.
std::string noSpotColourLinesMessage(std::string_view path, std::int64_t line, std::string_view text);

// A finding about a text whose first NUL ended it: 'the text ends at a NUL
// byte at byte offset 2050; the 120 bytes after it were not read' (or, where
// the source was not read on, 'what follows it was not read').
std::string nulEndsTextMessage(std::int64_t nulOffset, std::int64_t bytesAfter);

// A regular file that changed while it was read (InputChangedError):
// "table.txt changed while it was read: try again once it is complete".
std::string inputChangedMessage(std::string_view inputName);

// Called in a catch block: why the input named inputName could not be read,
// as the converter says it ("table.cxf: line 12: object ..."); the window
// shows the same words under its input-file message.
std::string inputProblemText(std::string_view inputName);
// Called in a catch block: why saving the lines of form failed, naming the
// form ("Saving the CSV form failed: /folder/out.csv: Permission denied").
std::string outputProblemText(OutputForm form, bool append);

// A row with fewer than four fields, which stops a conversion; place is
// where it stands in the file: 'table.txt: line 7: List index out of bounds
// (3) (a PANTONE row needs four tab-separated fields)'.
class ShortRowError;
std::string shortRowText(std::string_view inputName, std::string_view place, const ShortRowError &error,
                         const NameRule &names);
// The same without the name and the place: 'List index out of bounds (3) (a
// PANTONE row needs four tab-separated fields)'; missingIndex is the first
// field the row lacks.
std::string shortRowReason(std::int64_t missingIndex, const NameRule &names);
// What a conversion says when it refuses a table, from the check's refusal
// (TableCheck::refusal, core/check/checks.h): the input's name, the place
// where there is one, and the refusal's words, as the converter prints them.
struct Finding;
struct TableOrigin;
std::string conversionRefusalText(std::string_view inputName, const TableOrigin &origin, const Finding &refusal);

// A text-table row that holds a colour (four fields, three number-like
// values) but that the rule passes over for its name: 'name "Pantone 286 C"
// does not begin with "PANTONE" in capitals: the row is passed over'.
std::string passedOverRowMessage(std::string_view name, const NameRule &names);

// A name holding characters no one sees: 'name holds invisible or
// direction-control characters U+202E, U+202C: the RIP gets them, no one
// sees them'.
std::string invisibleCharactersMessage(std::string_view codePoints);

// A check-report cell that a spreadsheet would run as a formula, written
// with a leading apostrophe: 'Name "=1+2" is written with a leading
// apostrophe in this report: a spreadsheet would run it as a formula'.
std::string formulaCellMessage(std::string_view column, std::string_view cell);

// A value written with a point where the table had a decimal comma:
// 'L* "92,8" written as 92.8'.
std::string decimalCommaWrittenMessage(std::string_view valueName, std::string_view value,
                                       std::string_view written);

// Header line of the converter's --check report. The condition stands
// beside the values it says how they were measured, before what is made of them.
inline constexpr std::string_view kCheckReportHeader = "Line\tName\tL*\ta*\tb*\tCondition\tsRGB\tGamut\tWarnings";

// Header line of a PANTONE text table: Name, L*, a*, b* separated by TAB.
inline constexpr std::string_view kHeaderLine = "Name\tL*\ta*\tb*";
// The line that opens a CxF3 document's root element, exactly.
inline constexpr std::string_view kCxf3RootLine =
    "<cc:CxF xmlns:cc=\"http://colorexchangeformat.com/CxF3-core\"";


} // namespace pigmora
