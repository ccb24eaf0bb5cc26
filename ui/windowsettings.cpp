/*
 * Redirects user-scope QSettings files, native and INI; QSettings objects that already exist keep
 * their paths.
 */
#include "ui/windowsettings.h"

namespace pigmora::ui {

void keepSettingsIn(const QString &folder)
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

} // namespace pigmora::ui
