/*
 * Words what a person reads when a file cannot be read, converted, appended to or saved, or when
 * rows are passed over. The functions keep no state and return the text, leaving it to the caller
 * to show it. inputProblemText and outputProblemText take the exception being handled instead of
 * an argument, so they work only inside a catch block. Where a NameRule is passed, it decides
 * whether a text speaks of missing names or of names without "PANTONE".
 */
#include "core/model/messages.h"
#include "pigmora/errors.h"
#include "pigmora/table.h"
#include "core/text/casefold.h"
#include "core/text/encoding.h"
#include "pigmora/settings.h"

#include <exception>
#include <new>

namespace pigmora {

std::string quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

std::string_view fileKindName(FileKind kind)
{
    switch (kind) {
    case FileKind::TextTable: return kLooksLikeColourTable;
    case FileKind::Cxf3: return kLooksLikeCxf3Document;
    case FileKind::Cgats: return kLooksLikeCgatsFile;
    case FileKind::Ase: return kLooksLikeAseFile;
    // Leaves the switch for the shared text below, which also serves a value outside the
    // enumeration.
    case FileKind::None: break;
    }
    return "no colour file";
}

std::string supportEmail() { return PIGMORA_SUPPORT_EMAIL_VALUE; }
std::string userGuideUrl() { return PIGMORA_USER_GUIDE_URL_VALUE; }
std::string versionString() { return PIGMORA_VERSION_VALUE; }

// Puts the same two lines of help under a first line; the breaks stand between the lines, with
// none after the last.
static std::string assistanceMessage(std::string_view firstLine)
{
    std::string message(firstLine);
    message += kMessageLineBreak;
    message += "Press the Help Button or";
    message += kMessageLineBreak;
    message += "Contact ";
    message += supportEmail();
    message += " for assistance";
    return message;
}

std::string inputFileErrorMessage() { return assistanceMessage("Pantone (input) file error."); }

std::string outputFileErrorMessage()
{
    return assistanceMessage("Wasatch Special Color (output) file error.");
}

std::string notATableMessage(std::string_view fileName)
{
    return "\"" + std::string(fileName)
           + "\" is neither a PANTONE text table (a header line Name, L*, a*, b* separated by tabs), "
             "a CxF3 document, a CGATS measurement file (BEGIN_DATA_FORMAT, then BEGIN_DATA) nor an "
             "Adobe swatch exchange file (.ase).";
}

std::string nothingToWriteMessage(std::int64_t passedOver)
{
    // A default NameRule supplies the wording for callers that have no rule at hand.
    return nothingToWriteMessage(passedOver, NameRule{});
}

// The count chooses the ending: 0 means the table was empty, while 1 gives "(1 colour passed over;
// ..." and 5 gives "(5 colours passed over; ...". The rule's hint is added only when names must
// begin with "PANTONE", and it goes inside the bracket, which is closed last.
std::string nothingToWriteMessage(std::int64_t passedOver, const NameRule &names)
{
    std::string message = names.allNames ? "no row has a name: nothing to write"
                                         : "no colour name begins with \"PANTONE\": nothing to write";
    if (passedOver == 0)
        return message + " (the table holds no colours)";
    if (names.allNames)
        return message + " (" + std::to_string(passedOver)
               + (passedOver == 1 ? " row" : " rows") + " passed over; a name is the first field, before the first tab)";
    message += passedOver == 1 ? " (1 colour passed over" : " (" + std::to_string(passedOver) + " colours passed over";
    message += "; only names that begin with \"PANTONE\", in capitals, are converted";
    if (!names.hint.empty())
        message.append("; ").append(names.hint);
    return message + ")";
}

// Only the reason follows the singular: 1 of 12 reads "1 of 12 colours skipped: its name does not
// begin with ...", as "colours" belongs to the total. As above, the hint is left out when all
// names count.
std::string skippedColoursMessage(std::int64_t skipped, std::int64_t colours, const NameRule &names)
{
    const bool one = skipped == 1;
    std::string message = std::to_string(skipped) + " of " + std::to_string(colours) + " colours skipped: ";
    if (names.allNames)
        return message + (one ? "it has no name" : "they have no names");
    message += one ? "its name does not begin with \"PANTONE\"" : "their names do not begin with \"PANTONE\"";
    if (!names.hint.empty())
        message.append("; ").append(names.hint);
    return message;
}

std::string sameFileMessage(std::string_view output, std::string_view input)
{
    return std::string(output) + " is the same file as INPUT " + std::string(input)
           + ": writing it would replace the table; nothing written, name another OUTPUT";
}

std::string notASpotColourFileMessage(std::string_view path, std::string_view looksLike)
{
    return std::string(path) + " looks like " + std::string(looksLike)
           + ", not a spot-colour file: nothing appended to it; choose the spot-colour file to add to";
}

std::string replacesColourFileMessage(std::string_view path, std::string_view looksLike, WrittenFile written)
{
    // A value other than the two tested is worded as the spot-colour lines.
    const std::string_view what = written == WrittenFile::CheckReport ? "the check report"
                                  : written == WrittenFile::ColourTable ? "the colour table"
                                                                        : "the spot-colour lines";
    return std::string(path) + " looks like " + std::string(looksLike) + ", a colour file to convert: saving "
           + std::string(what) + " there would replace it; nothing written, choose another name for the file to save";
}

namespace {

std::string_view encodingName(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8: return "UTF-8";
    case TextEncoding::Utf16LE: return "UTF-16 little-endian";
    case TextEncoding::Utf16BE: return "UTF-16 big-endian";
    }
    return {};
}

// At most `most` characters of a line, for a message; "..." where it is cut.
std::string shortened(std::string_view text, std::size_t most)
{
    // Counts characters begun, not bytes. The test compares before it increments, so with most =
    // 40 a text of 40 characters comes back whole, and the start of the 41st cuts it just before
    // that byte. The cut thus falls between UTF-8 sequences, never inside one.
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A character starts at every byte that is no continuation byte.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && characters++ == most)
            return std::string(text.substr(0, i)) + "...";
    }
    return std::string(text);
}

std::string byteCount(std::int64_t bytes)
{
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

} // namespace

// The reason lands between a colon and a semicolon, so it must be a clause without a capital or
// full stop, of the kind nulInExistingFileReason builds.
std::string appendCannotKeepMessage(std::string_view path, TextEncoding encoding, std::string_view reason)
{
    return std::string(path) + " cannot be kept whole as " + std::string(encodingName(encoding))
           + " text, the encoding its lines are written back in: " + std::string(reason)
           + "; nothing appended to it, the file is as it was; save it as UTF-8, or as UTF-16 with its "
             "byte-order mark, or choose another file";
}

// bytesAfter has three cases: 0 means the NUL is the last byte, a negative number means the count
// is not known, and a positive one is given as a count, as in "the 12 bytes after it would be
// lost".
std::string nulInExistingFileReason(std::int64_t nulOffset, std::int64_t bytesAfter, TextEncoding encoding)
{
    // Begins with a blank because it is joined straight onto "it ends with" or "it holds".
    const std::string at = " a NUL byte at byte offset " + std::to_string(nulOffset);
    std::string reason = bytesAfter == 0 ? "it ends with" + at + ", which would be lost"
                         : "it holds" + at + ", and "
                               + (bytesAfter < 0 ? std::string("what follows it") : "the " + byteCount(bytesAfter) + " after it")
                               + " would be lost";
    // ASCII in UTF-16 has a zero byte in every unit, the first or the
    // second; a file with a UTF-8 mark has three bytes before its text.
    if (encoding == TextEncoding::Utf8 && nulOffset <= 1)
        reason += " (UTF-16 text without a byte-order mark reads so)";
    return reason;
}

std::string_view formName(OutputForm form)
{
    // Every form but Csv gets the special-colours name; a further form would need its own case
    // here and in proposedFileName.
    return form == OutputForm::Csv ? "the CSV form" : "the special-colours form (Wasatch 7.1 and below)";
}

std::string_view proposedFileName(OutputForm form)
{
    return form == OutputForm::Csv ? kCsvFileName : kSpecialColorsFileName;
}

// The line is that of the first spot-colour line in the file, so the reader can check which form
// it has.
std::string otherFormMessage(std::string_view path, OutputForm fileForm, std::int64_t line, OutputForm newForm)
{
    return std::string(path) + " holds spot-colour lines of " + std::string(formName(fileForm)) + ", line "
           + std::to_string(line) + " the first, and the new lines are of " + std::string(formName(newForm))
           + ": the RIP reads a file of one form; nothing appended to it; choose the file's form, or another file";
}

std::string noSpotColourLinesMessage(std::string_view path, std::int64_t line, std::string_view text)
{
    // The quoted line may be of any length in a foreign file, so it is cut to 40 characters.
    return std::string(path) + " holds no spot-colour line of either form (line " + std::to_string(line)
           + " reads \"" + shortened(text, 40)
           + "\"): it seems to be some other text file; nothing appended to it; choose the spot-colour file to add to";
}

// A negative bytesAfter means the amount is not known. Otherwise noun and verb both follow the
// count: "the 1 byte after it was not read", "the 2 bytes after it were not read".
std::string nulEndsTextMessage(std::int64_t nulOffset, std::int64_t bytesAfter)
{
    const std::string start = "the text ends at a NUL byte at byte offset " + std::to_string(nulOffset) + "; ";
    if (bytesAfter < 0)
        return start + "what follows it was not read";
    return start + "the " + byteCount(bytesAfter) + (bytesAfter == 1 ? " after it was not read" : " after it were not read");
}

std::string inputChangedMessage(std::string_view inputName)
{
    return InputChangedError(std::string(inputName)).message();
}

std::string inputProblemText(std::string_view inputName)
{
    const std::string name(inputName);
    try {
        // Rethrows the exception being handled to sort it by type; with none being handled, this
        // ends the program through std::terminate. The first matching handler wins, so derived
        // types must stay above Error, and bad_alloc above std::exception.
        throw;
    } catch (const InputChangedError &) {
        // Named as the front end names the input, whatever name the reader had.
        return inputChangedMessage(name);
    } catch (const FileReadError &e) {
        // The full message already begins with the reader's path, so reason() is used to avoid
        // naming the file twice.
        return name + ": cannot read: " + e.reason();
    } catch (const DecodeError &e) {
        return name + ": " + e.reason();
    } catch (const Error &e) {
        return name + ": " + e.message();
    } catch (const std::bad_alloc &) {
        return name + ": cannot read: too large for the memory available";
    } catch (const std::exception &e) {
        return name + ": " + e.what();
    } catch (...) {
        return name + ": cannot read";
    }
}

// Call it from a catch block too, for the same rethrow. The failure supplies only the last part;
// form and append say what was being done, as in "Appending the CSV form failed: not enough
// memory".
std::string outputProblemText(OutputForm form, bool append)
{
    std::string reason;
    try {
        throw;
    } catch (const Error &e) {
        reason = e.message();
    } catch (const std::bad_alloc &) {
        reason = "not enough memory";
    } catch (const std::exception &e) {
        reason = e.what();
    } catch (...) {
        reason = "unknown failure";
    }
    return (append ? "Appending " : "Saving ") + std::string(formName(form)) + " failed: " + reason;
}

std::string shortRowReason(std::int64_t missingIndex, const NameRule &names)
{
    // The error is built only for its text and not thrown, so the wording has one source. Index 3
    // gives "List index out of bounds (3)" and then the note on the four fields.
    return ListIndexError(missingIndex).message()
           + (names.allNames ? " (a row with a name needs four tab-separated fields)"
                             : " (a PANTONE row needs four tab-separated fields)");
}

std::string shortRowText(std::string_view inputName, std::string_view place, const ShortRowError &error,
                         const NameRule &names)
{
    return std::string(inputName) + ": " + std::string(place) + ": " + shortRowReason(error.index(), names);
}

std::string conversionRefusalText(std::string_view inputName, const TableOrigin &origin, const Finding &refusal)
{
    std::string text(inputName);
    text += ": ";
    // A finding without a place gives an empty string, and its colon is then left out as well.
    if (const std::string place = origin.place(refusal); !place.empty())
        text += place + ": ";
    return text + refusal.text;
}

// Meant for a row already passed over: it explains the refusal and does not test for it, so a name
// that does begin with "PANTONE" would get a wrong reason. The order of the tests matters, as the
// first that fits gives the text.
std::string passedOverRowMessage(std::string_view name, const NameRule &names)
{
    // find_first_not_of also gives npos for an empty name, so empty and all-blank names both end
    // here.
    if (names.allNames || name.find_first_not_of(" \t") == std::string_view::npos)
        return "the row has no name: it is passed over";
    const std::string quotedName = "name \"" + std::string(name) + "\"";
    // Tested before the capitals, so " Pantone 185" is told of its blank first.
    if (!name.empty() && (name.front() == ' ' || name.front() == '\t'))
        return quotedName + " begins with a blank: the row is passed over";
    // Seven is the length of "PANTONE". "Pantone 185" differs only in case and gets the hint about
    // capitals, while "Pant" is too short and takes the general text below.
    if (name.size() >= 7 && equalIgnoringCase(name.substr(0, 7), "PANTONE"))
        return quotedName + " does not begin with \"PANTONE\" in capitals: the row is passed over";
    return quotedName + " does not begin with \"PANTONE\": the row is passed over";
}

std::string invisibleCharactersMessage(std::string_view codePoints)
{
    return "name holds invisible or direction-control characters (" + std::string(codePoints)
           + "): the RIP gets them, no one sees them";
}

// Words the notice only; the apostrophe itself has to be written by whoever writes the cell. The
// cell is cut to 40 characters here.
std::string formulaCellMessage(std::string_view column, std::string_view cell)
{
    return std::string(column) + " \"" + shortened(cell, 40)
           + "\" is written with a leading apostrophe in this report: a spreadsheet would run it as a formula";
}

std::string decimalCommaWrittenMessage(std::string_view valueName, std::string_view value,
                                       std::string_view written)
{
    // The value as read stands in quotes and the written one does not, as in "48,5" written as
    // 48.5.
    return std::string(valueName) + " \"" + std::string(value) + "\" written as " + std::string(written);
}

} // namespace pigmora
