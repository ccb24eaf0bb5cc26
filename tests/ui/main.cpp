// The window tests need one QApplication for the whole run. Without a display
// they draw offscreen, also when ctest lists them at build time. What the
// windows remember goes to a folder of this run's own: ctest runs several
// test processes at once, and none may touch the person's settings.
#include "ui/windowsettings.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    const QTemporaryDir settings;
    if (!settings.isValid())
        return 1;
    pigmora::ui::keepSettingsIn(settings.path());
    return RUN_ALL_TESTS();
}
