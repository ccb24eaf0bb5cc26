#pragma once
// Where Help finds the user guide, and what it says when it cannot show it.
#include "ui/browse.h"

#include <QString>
#include <QStringList>

namespace pigmora::ui {

// Installed as share/doc/pigmora/user-guide.html under the program's prefix;
// a build tree links share/doc/pigmora to the source's docs folder, so a
// program run from the build opens the guide in the source tree.
inline constexpr auto kUserGuideFolder = u"share/doc/pigmora";
inline constexpr auto kUserGuideFileName = u"user-guide.html";

struct UserGuide {
    QString address; // what Help opens, or where the guide should have been
    bool found = false;
};

// configuredAddress (the build setting) wins when it is not empty. Otherwise
// the guide is looked for above programFolder (the program's own folder and
// the one above it, which covers bin/ and a build's subfolders), then under
// the data folders given (the system's, as QStandardPaths lists them).
UserGuide locateUserGuide(const QString &configuredAddress, const QString &programFolder,
                          const QStringList &dataFolders);

QString userGuideNotFoundMessage(const QString &expectedPath);
// Names the guide's address so the person can open it themselves.
QString userGuideNotOpenedMessage(const QString &address, OpenFailure::Kind why);

} // namespace pigmora::ui
