/*
 * Builds the sentences shown to the user and turns caught exceptions into such sentences. The
 * plain message functions only fill names and counts into fixed texts. inputProblemText and
 * outputProblemText get no exception as an argument: they rethrow the one being handled and choose
 * the wording by its type, which ties them to an active catch block.
 */
#include "conversion/texts.h"
#include "conversion/cxf.h"
#include "conversion/errors.h"
#include "conversion/wasatch.h"
#include "pigmora/settings.h"

#include <new>

namespace pigmora {

QString supportEmail() { return QStringLiteral(PIGMORA_SUPPORT_EMAIL_VALUE); }
QString userGuideUrl() { return QStringLiteral(PIGMORA_USER_GUIDE_URL_VALUE); }
QString versionString() { return QStringLiteral(PIGMORA_VERSION_VALUE); }

static QString assistanceMessage(QStringView firstLine)
{
    // The breaks separate the three lines and do not end them, so none follows the contact line.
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
    // With no colours passed over, the hint about capitals would explain nothing, so the message
    // ends here with its own reason.
    if (passedOver == 0)
        return message + QStringLiteral(" (the table holds no colours)");
    // 1 gives "(1 colour passed over" and 144 gives "(144 colours passed over"; the bracket opened
    // here is closed by the text appended next.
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

QString inputProblemText(const QString &inputName)
{
    try {
        // Without an exception in flight this throw ends the program through std::terminate.
        // Handlers are tried from the top, so std::bad_alloc must stay above its base class
        // std::exception, or its own wording would never be used.
        throw;
    } catch (const FileReadError &e) {
        return QStringLiteral("%1: cannot read: %2").arg(inputName, e.reason());
    } catch (const DecodeError &e) {
        return QStringLiteral("%1: %2").arg(inputName, e.reason());
    } catch (const Error &e) {
        return QStringLiteral("%1: %2").arg(inputName, e.message());
    } catch (const std::bad_alloc &) {
        return QStringLiteral("%1: cannot read: too large for the memory available").arg(inputName);
    } catch (const std::exception &e) {
        return QStringLiteral("%1: %2").arg(inputName, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        // Takes exceptions of unrelated types, which would otherwise leave this function instead
        // of becoming a text.
        return QStringLiteral("%1: cannot read").arg(inputName);
    }
}

QString outputProblemText(OutputForm form, bool append)
{
    QString reason;
    try {
        // The handlers only fill in the reason. The sentence is built after them, so each kind of
        // failure names the action and the form in the same way.
        throw;
    } catch (const Error &e) {
        reason = e.message();
    } catch (const std::bad_alloc &) {
        reason = QStringLiteral("not enough memory");
    } catch (const std::exception &e) {
        reason = QString::fromLocal8Bit(e.what());
    } catch (...) {
        reason = QStringLiteral("unknown failure");
    }
    const QString what = form == OutputForm::Csv ? QStringLiteral("the CSV form")
                                                 : QStringLiteral("the special-colours form (Wasatch 7.1 and below)");
    // append changes only the opening: "Appending the CSV form failed: ..." instead of "Saving the
    // CSV form failed: ...".
    return (append ? QStringLiteral("Appending %1 failed: %2") : QStringLiteral("Saving %1 failed: %2"))
        .arg(what, reason);
}

QString decimalCommaWrittenMessage(QStringView valueName, QStringView value, QStringView written)
{
    return QStringLiteral("%1 \"%2\" written as %3").arg(valueName, value, written);
}

} // namespace pigmora
