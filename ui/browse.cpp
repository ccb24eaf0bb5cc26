#include "ui/browse.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

QString TMisc::opener = QStringLiteral("xdg-open");

void TMisc::Open(const QString &sCommand, std::function<void()> whenItFails)
{
    // fromUserInput takes both web addresses and local paths.
    const QUrl address = QUrl::fromUserInput(sCommand);
    const auto failed = [whenItFails] {
        if (whenItFails)
            whenItFails();
    };
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // QDesktopServices starts the opener detached and so cannot tell
    // whether it found a handler; waiting for its exit status can.
    auto *process = new QProcess;
    process->setProgram(opener);
    process->setArguments({address.isLocalFile() ? address.toLocalFile()
                                                 : address.toString(QUrl::FullyEncoded)});
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // No parent: closing the window must not end a browser the opener is waiting for.
    QObject::connect(process, &QProcess::finished, process,
                     [process, failed](int exitCode, QProcess::ExitStatus status) {
                         if (status != QProcess::NormalExit || exitCode != 0)
                             failed();
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, failed](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart)
                             return;
                         failed();
                         process->deleteLater();
                     });
    process->start();
#else
    if (!QDesktopServices::openUrl(address))
        failed();
#endif
}
