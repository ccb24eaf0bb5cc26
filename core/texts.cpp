/*
 * Builds the sentences shown to the person from fixed words and the caller's values; whether a
 * message applies is for the caller to settle. The functions share no state and return strings of
 * their own, with wording that follows the count, the name rule or the output form. Two of them,
 * for a failed read and a failed save, are not handed the exception: they rethrow the one being
 * handled and choose words by its type, so they may be called only while a catch block is running.
 */
#include "core/texts.h"
#include "core/errors.h"
#include "core/wasatch/wasatch.h"
#include "pigmora/settings.h"

#include <exception>
#include <new>

namespace pigmora {

std::string supportEmail() { return PIGMORA_SUPPORT_EMAIL_VALUE; }
std::string userGuideUrl() { return PIGMORA_USER_GUIDE_URL_VALUE; }
std::string versionString() { return PIGMORA_VERSION_VALUE; }

// Gives three lines joined by two breaks: firstLine, the help button, the address. No break ends
// the text, so a caller that adds to it must put one in first.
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
    // The formats are listed again, more shortly, in kNotAColourFile; a new one has to be added to
    // both.
    return "\"" + std::string(fileName)
           + "\" is neither a PANTONE text table (a header line Name, L*, a*, b* separated by tabs), "
             "a CxF3 document, a CGATS measurement file (BEGIN_DATA_FORMAT, then BEGIN_DATA) nor an "
             "Adobe swatch exchange file (.ase).";
}

std::string nothingToWriteMessage(std::int64_t passedOver)
{
    return nothingToWriteMessage(passedOver, NameRule{});
}

std::string nothingToWriteMessage(std::int64_t passedOver, const NameRule &names)
{
    std::string message = names.allNames ? "no row has a name: nothing to write"
                                         : "no colour name begins with \"PANTONE\": nothing to write";
    // Returning here keeps a table without colours from being described as "0 colours passed
    // over".
    if (passedOver == 0)
        return message + " (the table holds no colours)";
    // When every name is taken, a row is passed over for having none, so the text counts rows and
    // tells where a name is looked for: 3 gives "(3 rows passed over; a name is the first field,
    // ...".
    if (names.allNames)
        return message + " (" + std::to_string(passedOver)
               + (passedOver == 1 ? " row" : " rows") + " passed over; a name is the first field, before the first tab)";
    // The parenthesis opened here is closed by the last return, so anything added in between, the
    // hint included, stays inside it.
    message += passedOver == 1 ? " (1 colour passed over" : " (" + std::to_string(passedOver) + " colours passed over";
    message += "; only names that begin with \"PANTONE\", in capitals, are converted";
    if (!names.hint.empty())
        message.append("; ").append(names.hint);
    return message + ")";
}

std::string skippedColoursMessage(std::int64_t skipped, std::int64_t colours, const NameRule &names)
{
    // Only the reason follows the singular, as the total keeps its plural: 1 of 5 gives "1 of 5
    // colours skipped: its name does not begin ...".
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
    // The text promises that nothing was written, so the caller has to compare the two files
    // before it touches the output.
    return std::string(output) + " is the same file as INPUT " + std::string(input)
           + ": writing it would replace the table; nothing written, name another OUTPUT";
}

std::string notASpotColourFileMessage(std::string_view path, std::string_view looksLike)
{
    return std::string(path) + " looks like " + std::string(looksLike)
           + ", not a spot-colour file: nothing appended to it; choose the spot-colour file to add to";
}

std::string inputChangedMessage(std::string_view inputName)
{
    return std::string(inputName) + " changed while it was read: try again once it is complete";
}

std::string inputProblemText(std::string_view inputName)
{
    const std::string name(inputName);
    try {
        // Rethrows the exception the caller is handling; with none, std::terminate would end the
        // program. Handlers are tried from the top, so the general ones must stay below the
        // particular ones.
        throw;
    } catch (const InputChangedError &) {
        // Named as the front end names the input, whatever name the reader had.
        return inputChangedMessage(name);
    } catch (const FileReadError &e) {
        return name + ": cannot read: " + e.reason();
    } catch (const DecodeError &e) {
        return name + ": " + e.reason();
    } catch (const Error &e) {
        return name + ": " + e.message();
    } catch (const std::bad_alloc &) {
        // std::bad_alloc is a std::exception, so below that handler it would never be reached and
        // the text would be its what().
        return name + ": cannot read: too large for the memory available";
    } catch (const std::exception &e) {
        return name + ": " + e.what();
    } catch (...) {
        return name + ": cannot read";
    }
}

std::string outputProblemText(OutputForm form, bool append)
{
    // Collected first, so that each kind of failure ends in the same closing sentence.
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
    // Any form other than Csv gets the special-colours words; a third form would need its own
    // here.
    const std::string what =
        form == OutputForm::Csv ? "the CSV form" : "the special-colours form (Wasatch 7.1 and below)";
    return (append ? "Appending " : "Saving ") + what + " failed: " + reason;
}

std::string shortRowText(std::string_view inputName, std::string_view place, const ShortRowError &error,
                         const NameRule &names)
{
    // The rule changes only which rows are said to need four fields; the error's own words stay as
    // they are.
    return std::string(inputName) + ": " + std::string(place) + ": " + error.message()
           + (names.allNames ? " (a row with a name needs four tab-separated fields)"
                             : " (a PANTONE row needs four tab-separated fields)");
}

std::string decimalCommaWrittenMessage(std::string_view valueName, std::string_view value,
                                       std::string_view written)
{
    return std::string(valueName) + " \"" + std::string(value) + "\" written as " + std::string(written);
}

} // namespace pigmora
