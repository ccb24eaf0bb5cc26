// pigmora_gui_bench TABLE OUTDIR: the window's whole road on one table,
// offscreen: open it, convert it, save the result as OUTDIR/gui.csv. Prints
// the time of each step in the window, start-up of the program excluded.
#include "ui/linememo.h"
#include "ui/scriptedseam.h"
#include "ui/unitPantoneTabbed.h"
#include "ui/windowsettings.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // Whatever the window remembers stays out of the person's own settings.
    const QTemporaryDir settings;
    pigmora::ui::keepSettingsIn(settings.path());
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 3) {
        std::fputs("usage: pigmora_gui_bench TABLE OUTDIR\n", stderr);
        return 2;
    }
    pigmora::ui::ScriptedSeam seam;
    seam.openReplies.push_back(QFileInfo(arguments[1]).absoluteFilePath());
    seam.saveReplies.push_back(QDir(arguments[2]).absoluteFilePath(QStringLiteral("gui.csv")));

    TTabbedForm form(&seam);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;

    QElapsedTimer timer;
    timer.start();
    QTest::mouseClick(form.btnOpenPantoneFile, Qt::LeftButton);
    const qint64 openMs = timer.restart();
    QTest::mouseClick(form.buttonConvertWasatch, Qt::LeftButton);
    const qint64 convertMs = timer.elapsed();

    if (!seam.messages.isEmpty() || form.memoWasatchSpecialColors->lineCount() == 0) {
        std::fputs("pigmora_gui_bench: the run did not complete\n", stderr);
        return 1;
    }
    std::printf("window: open %lld ms, convert and save %lld ms, together %lld ms (%lld lines)\n",
                static_cast<long long>(openMs), static_cast<long long>(convertMs),
                static_cast<long long>(openMs + convertMs),
                static_cast<long long>(form.memoWasatchSpecialColors->lineCount()));
    return 0;
}
