/*
 * Finds the user guide for Help and words what is said when that fails. A configured address comes
 * first, then the first candidate path that is a file. When there is none, the result still
 * carries a path, with found false, for the not-found message to name.
 */
#include "ui/userguide.h"
#include "pigmora/texts.h"

#include <QDir>
#include <QFileInfo>

namespace pigmora::ui {

namespace {

QString guideIn(const QString &prefix)
{
    // cleanPath folds ".." by text alone: prefix "/opt/p/bin/.." gives
    // "/opt/p/share/doc/pigmora/user-guide.html".
    return QDir::cleanPath(prefix + u'/' + QString::fromUtf16(kUserGuideFolder) + u'/'
                           + QString::fromUtf16(kUserGuideFileName));
}

} // namespace

UserGuide locateUserGuide(const QString &configuredAddress, const QString &programFolder,
                          const QStringList &dataFolders)
{
    // Taken as it stands, with no file test, so found does not prove here that the address exists.
    if (!configuredAddress.isEmpty())
        return {configuredAddress, true};
    // Kept by name because it is also the path returned when no candidate exists.
    const QString installed = guideIn(programFolder + QStringLiteral("/.."));
    QStringList candidates{installed, guideIn(programFolder + QStringLiteral("/../.."))};
    // These folders stand in for "share" itself, so only doc/pigmora is added: "/usr/share" gives
    // "/usr/share/doc/pigmora/user-guide.html".
    for (const QString &folder : dataFolders)
        candidates << QDir::cleanPath(folder + QStringLiteral("/doc/pigmora/")
                                      + QString::fromUtf16(kUserGuideFileName));
    for (const QString &candidate : std::as_const(candidates)) {
        const QFileInfo file(candidate);
        // The real path, so a build's link shows the source tree's file.
        if (file.isFile())
            return {file.canonicalFilePath(), true};
    }
    return {installed, false};
}

QString userGuideNotFoundMessage(const QString &expectedPath)
{
    QString message = QStringLiteral("The user guide was not found. It is installed as");
    message += QLatin1Char(kMessageLineBreak);
    message += expectedPath;
    message += QLatin1Char(kMessageLineBreak);
    message += QStringLiteral("and is docs/user-guide.html in Pigmora's source.");
    return message;
}

QString userGuideNotOpenedMessage(const QString &address, OpenFailure::Kind why)
{
    // Every kind but ProgramFailed gets the wording for no program.
    const bool browserFailed = why == OpenFailure::ProgramFailed;
    QString message = browserFailed ? QStringLiteral("The web browser did not start, so the user guide is not shown.")
                                    : QStringLiteral("No program on this computer could show the user guide.");
    message += QLatin1Char(kMessageLineBreak);
    message += browserFailed ? QStringLiteral("Open it in a browser you can start:")
                             : QStringLiteral("Open it in a web browser:");
    message += QLatin1Char(kMessageLineBreak);
    message += address;
    return message;
}

} // namespace pigmora::ui
