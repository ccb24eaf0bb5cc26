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

} // namespace pigmora
