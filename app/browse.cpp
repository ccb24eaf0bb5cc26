#include "app/browse.h"

#include <QDesktopServices>
#include <QUrl>

void TMisc::Open(const QString &sCommand)
{
    // fromUserInput takes both web addresses and local paths.
    QDesktopServices::openUrl(QUrl::fromUserInput(sCommand));
}
