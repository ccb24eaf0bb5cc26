// Pigmora: the desktop program. It reads no command line but --version.
#include "pigmora/texts.h"
#include "ui/unitPantoneTabbed.h"

#include <QApplication>

#include <cstdio>
#include <string_view>

int main(int argc, char *argv[])
{
    // Answered before Qt starts, so it works without a display (package checks, scripts).
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        std::printf("Pigmora %s\n", pigmora::versionString().c_str());
        return 0;
    }

    // Only the program's name reaches Qt, so not even Qt's own options
    // (-style, -platform, ...) are taken from the command line.
    int programNameOnly = argc > 0 ? 1 : 0;
    QApplication application(programNameOnly, argv);
    QApplication::setApplicationName(QStringLiteral("Pigmora"));
    QApplication::setApplicationVersion(QString::fromStdString(pigmora::versionString()));
    QApplication::setDesktopFileName(QStringLiteral("pigmora"));

    TTabbedForm TabbedForm;
    TabbedForm.show();
    return QApplication::exec();
}
