#include "core/texts.h"
#include "pigmora/settings.h"

namespace pigmora {

std::string supportEmail() { return PIGMORA_SUPPORT_EMAIL_VALUE; }
std::string userGuideUrl() { return PIGMORA_USER_GUIDE_URL_VALUE; }
std::string versionString() { return PIGMORA_VERSION_VALUE; }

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
           + "\" is neither a PANTONE text table (a header line Name, L*, a*, b* separated by tabs) "
             "nor a CxF3 document.";
}

std::string nothingToWriteMessage(std::int64_t passedOver)
{
    std::string message = "no colour name begins with \"PANTONE\": nothing to write";
    if (passedOver == 0)
        return message + " (the table holds no colours)";
    message += passedOver == 1 ? " (1 colour passed over" : " (" + std::to_string(passedOver) + " colours passed over";
    message += "; only names that begin with \"PANTONE\", in capitals, are converted)";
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

std::string decimalCommaWrittenMessage(std::string_view valueName, std::string_view value,
                                       std::string_view written)
{
    return std::string(valueName) + " \"" + std::string(value) + "\" written as " + std::string(written);
}

} // namespace pigmora
