// Pigmora: the desktop program. It reads no command line.
#include "conversion/texts.h"
#include "ui/unitPantoneTabbed.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Only the program's name reaches Qt, so not even Qt's own options
    // (-style, -platform, ...) are taken from the command line.
    int programNameOnly = argc > 0 ? 1 : 0;
    QApplication application(programNameOnly, argv);
    QApplication::setApplicationName(QStringLiteral("Pigmora"));
    QApplication::setApplicationVersion(pigmora::versionString());
    QApplication::setDesktopFileName(QStringLiteral("pigmora"));

    TTabbedForm TabbedForm;
    TabbedForm.show();
    return QApplication::exec();
}
