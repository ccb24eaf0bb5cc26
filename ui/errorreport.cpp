#include "ui/errorreport.h"
#include "pigmora/errors.h"
#include "ui/coretext.h"

namespace pigmora::ui {

QString defaultErrorText(const QString &message)
{
    if (!message.isEmpty() && message.back() > u'.')
        return message + u'.';
    return message;
}

QString currentExceptionMessage()
{
    try {
        // Rethrows the exception being handled so the clauses below can sort it by type; with none
        // in flight, this ends the program through std::terminate.
        throw;
    } catch (const pigmora::Error &e) {
        return widened(e.message());
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown exception");
    }
}

void reportUnhandledException(DialogSeam &seam, QWidget *parent)
{
    seam.showMessage(parent, MessageType::Error, defaultErrorText(currentExceptionMessage()));
}

} // namespace pigmora::ui
