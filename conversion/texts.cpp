#include "conversion/texts.h"
#include "pigmora/settings.h"

namespace pigmora {

QString supportEmail() { return QStringLiteral(PIGMORA_SUPPORT_EMAIL_VALUE); }
QString userGuideUrl() { return QStringLiteral(PIGMORA_USER_GUIDE_URL_VALUE); }
QString versionString() { return QStringLiteral(PIGMORA_VERSION_VALUE); }

static QString assistanceMessage(QStringView firstLine)
{
    QString message = firstLine.toString();
    message += kMessageLineBreak;
    message += u"Press the Help Button or";
    message += kMessageLineBreak;
    message += u"Contact ";
    message += supportEmail();
    message += u" for assistance";
    return message;
}

QString inputFileErrorMessage() { return assistanceMessage(u"Pantone (input) file error."); }

QString outputFileErrorMessage()
{
    return assistanceMessage(u"Wasatch Special Color (output) file error.");
}

QString notATableMessage(const QString &fileName)
{
    return QStringLiteral("\"%1\" is neither a PANTONE text table (a header line Name, L*, a*, b* "
                          "separated by tabs) nor a CxF3 document.")
        .arg(fileName);
}

} // namespace pigmora
