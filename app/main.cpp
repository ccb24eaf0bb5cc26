// Pigmora: the desktop program. It reads no command line.
#include "conversion/texts.h"
#include "ui/unitPantoneTabbed.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pigmora"));
    QApplication::setApplicationVersion(pigmora::versionString());
    QApplication::setDesktopFileName(QStringLiteral("pigmora"));

    TTabbedForm TabbedForm;
    TabbedForm.show();
    return QApplication::exec();
}
