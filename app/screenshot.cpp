// pigmora-screenshot TABLE OUTDIR: opens TABLE in the real window, converts
// it, saves the result as Documents/PANTONE_Color_Database.csv in the home
// folder and writes screenshot-read.png and screenshot-build.png of the two
// pages to OUTDIR. Dialogs are answered by script. Run it with HOME set to a
// folder of its own: the window shows the saved path from "~".
#include "core/model/messages.h"
#include "ui/coretext.h"
#include "ui/scriptedseam.h"
#include "ui/tabcontrol.h"
#include "ui/unitPantoneTabbed.h"
#include "ui/windowsettings.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    // Whatever the window remembers stays out of the person's own settings.
    const QTemporaryDir settings;
    pigmora::ui::keepSettingsIn(settings.path());
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 3) {
        std::fputs("usage: pigmora-screenshot TABLE OUTDIR\n", stderr);
        return 2;
    }
    const QString table = QFileInfo(arguments[1]).absoluteFilePath();
    const QDir out(arguments[2]);

    pigmora::ui::ScriptedSeam seam;
    seam.openReplies.push_back(table);
    const QDir documents(QDir::home().filePath(QStringLiteral("Documents")));
    if (!documents.mkpath(QStringLiteral("."))) {
        std::fputs("pigmora-screenshot: cannot make the Documents folder in HOME\n", stderr);
        return 1;
    }
    seam.saveReplies.push_back(documents.absoluteFilePath(pigmora::ui::widened(pigmora::kCsvFileName)));
    TTabbedForm form(&seam);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;

    QTest::mouseClick(form.btnOpenPantoneFile, Qt::LeftButton);
    QTest::mouseClick(form.TabControl1->tabBar(), Qt::LeftButton, {},
                      form.TabControl1->tabBar()->tabRect(TTabbedForm::kBuildTab).center());
    QTest::mouseClick(form.buttonConvertWasatch, Qt::LeftButton);
    QTest::qWait(200);
    const bool built = form.grab().save(out.absoluteFilePath(QStringLiteral("screenshot-build.png")));
    form.TabControl1->setCurrentIndex(0);
    QTest::qWait(200);
    const bool read = form.grab().save(out.absoluteFilePath(QStringLiteral("screenshot-read.png")));
    if (!seam.messages.isEmpty() || !built || !read) {
        std::fputs("pigmora-screenshot: the run did not complete\n", stderr);
        return 1;
    }
    return 0;
}
