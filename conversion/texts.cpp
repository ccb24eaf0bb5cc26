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

QString nothingToWriteMessage(qsizetype passedOver)
{
    QString message = QStringLiteral("no colour name begins with \"PANTONE\": nothing to write");
    if (passedOver == 0)
        return message + QStringLiteral(" (the table holds no colours)");
    message += passedOver == 1 ? QStringLiteral(" (1 colour passed over")
                               : QStringLiteral(" (%1 colours passed over").arg(passedOver);
    message += QStringLiteral("; only names that begin with \"PANTONE\", in capitals, are converted)");
    return message;
}

QString sameFileMessage(const QString &output, const QString &input)
{
    // One arg() for both: a file name holding "%2" stays as it is.
    return QStringLiteral("%1 is the same file as INPUT %2: writing it would replace the table; "
                          "nothing written, name another OUTPUT")
        .arg(output, input);
}

QString notASpotColourFileMessage(const QString &path, QStringView looksLike)
{
    return QStringLiteral("%1 looks like %2, not a spot-colour file: nothing appended to it; "
                          "choose the spot-colour file to add to")
        .arg(path, looksLike);
}

QString decimalCommaWrittenMessage(QStringView valueName, QStringView value, QStringView written)
{
    return QStringLiteral("%1 \"%2\" written as %3").arg(valueName, value, written);
}

} // namespace pigmora
