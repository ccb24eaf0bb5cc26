#include "ui/browse.h"

#include <QDesktopServices>
#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

#include <memory>

QString TMisc::opener = QStringLiteral("xdg-open");

namespace {

// Enough of what a failing browser writes to say why, however much it writes.
constexpr qsizetype kKeptOutputBytes = 4096;
constexpr int kKeptOutputLines = 6;

// xdg-open's status when the program it started failed ("action failed").
constexpr int kOpenerActionFailed = 4;

QString lastLines(const QByteArray &output)
{
    QStringList lines = QString::fromLocal8Bit(output).trimmed().split(u'\n', Qt::SkipEmptyParts);
    if (lines.size() > kKeptOutputLines)
        lines = lines.mid(lines.size() - kKeptOutputLines);
    for (QString &line : lines)
        line = line.trimmed();
    return lines.join(u'\n');
}

} // namespace

bool TMisc::webBrowserInstalled()
{
    const QString listed = QProcessEnvironment::systemEnvironment().value(QStringLiteral("BROWSER"));
    for (const QString &entry : listed.split(u':', Qt::SkipEmptyParts)) {
        const QString program = entry.section(u' ', 0, 0, QString::SectionSkipEmpty);
        if (!program.isEmpty() && !QStandardPaths::findExecutable(program).isEmpty())
            return true;
    }
    return !QStandardPaths::findExecutable(QStringLiteral("x-www-browser")).isEmpty();
}

void TMisc::Open(const QString &sCommand, std::function<void(const OpenFailure &)> whenItFails)
{
    // fromUserInput takes both web addresses and local paths.
    const QUrl address = QUrl::fromUserInput(sCommand);
    const auto failed = [whenItFails](OpenFailure::Kind kind, const QString &output) {
        if (whenItFails)
            whenItFails({kind, output});
    };
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // QDesktopServices starts the opener detached and so cannot tell
    // whether it found a handler; waiting for its exit status can.
    auto *process = new QProcess;
    process->setProgram(opener);
    process->setArguments({address.isLocalFile() ? address.toLocalFile()
                                                 : address.toString(QUrl::FullyEncoded)});
    process->setStandardOutputFile(QProcess::nullDevice());
    // A browser that will not start says why on its error output.
    auto output = std::make_shared<QByteArray>();
    QObject::connect(process, &QProcess::readyReadStandardError, process, [process, output] {
        output->append(process->readAllStandardError());
        if (output->size() > kKeptOutputBytes)
            output->remove(0, output->size() - kKeptOutputBytes);
    });
    // No parent: closing the window must not end a browser the opener is waiting for.
    QObject::connect(process, &QProcess::finished, process,
                     [process, failed, output](int exitCode, QProcess::ExitStatus status) {
                         output->append(process->readAllStandardError());
                         if (status != QProcess::NormalExit || exitCode != 0) {
                             // The opener reports a browser that failed as it reports none
                             // at all; a browser on the computer tells the two apart.
                             const bool browserThere = exitCode == kOpenerActionFailed
                                                       || TMisc::webBrowserInstalled();
                             failed(browserThere ? OpenFailure::ProgramFailed : OpenFailure::NoProgram,
                                    lastLines(*output));
                         }
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, failed](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart)
                             return;
                         failed(OpenFailure::NoProgram, QString());
                         process->deleteLater();
                     });
    process->start();
#else
    if (!QDesktopServices::openUrl(address))
        failed(OpenFailure::NoProgram, QString());
#endif
}
