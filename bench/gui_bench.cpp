// pigmora_gui_bench TABLE OUTDIR [SMALL_TABLE]: the window's whole road on
// one table, offscreen: open it, convert it, save the result as
// OUTDIR/gui.csv. Prints the time of each step in the window, start-up of
// the program excluded.
//
// With SMALL_TABLE it also measures what working in the views costs on
// TABLE (the first click into each view, a key there, a typed character)
// and the window's memory (resident set) along the way, then opens
// SMALL_TABLE and converts it, and says how much memory the window holds
// afterwards.
#include "ui/linememo.h"
#include "ui/lineview.h"
#include "ui/scriptedseam.h"
#include "ui/tabcontrol.h"
#include "ui/unitPantoneTabbed.h"
#include "ui/windowsettings.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <unistd.h>

namespace {

// The resident set in MB, as the system counts it.
double residentMb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

struct Step {
    qint64 ms;
    double mb; // growth of the resident set
};

template <typename Action> Step measure(Action action)
{
    const double before = residentMb();
    QElapsedTimer timer;
    timer.start();
    action();
    // What the step left to do on the next turns (painting, deferred checks) counts too.
    QTest::qWait(0);
    return {timer.elapsed(), residentMb() - before};
}

void clickInto(pigmora::ui::LineMemo *memo)
{
    QTest::mouseClick(memo->view()->viewport(), Qt::LeftButton, {}, QPoint(60, 40));
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // Whatever the window remembers stays out of the person's own settings.
    const QTemporaryDir settings;
    pigmora::ui::keepSettingsIn(settings.path());
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 3 && arguments.size() != 4) {
        std::fputs("usage: pigmora_gui_bench TABLE OUTDIR [SMALL_TABLE]\n", stderr);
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
    if (arguments.size() == 4) {
        // The table view's costs, before the conversion changes the page.
        const Step click = measure([&] { clickInto(form.memoPantone); });
        const Step key = measure([&] { QTest::keyClick(form.memoPantone->view(), Qt::Key_Down); });
        std::printf("table view: first click %lld ms (%+.0f MB), a key %lld ms (%+.0f MB)\n",
                    static_cast<long long>(click.ms), click.mb, static_cast<long long>(key.ms), key.mb);
        form.TabControl1->setCurrentIndex(TTabbedForm::kBuildTab);
        timer.restart();
    }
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
    if (arguments.size() != 4)
        return 0;

    pigmora::ui::LineMemo *output = form.memoWasatchSpecialColors;
    const Step click = measure([&] { clickInto(output); });
    const Step typed = measure([&] { QTest::keyClicks(output->view(), QStringLiteral("x")); });
    std::printf("output view: first click %lld ms (%+.0f MB), a typed character %lld ms (%+.0f MB)\n",
                static_cast<long long>(click.ms), click.mb, static_cast<long long>(typed.ms), typed.mb);
    const double large = residentMb();

    // A small table replaces the large one, then its lines replace the large one's.
    seam.openReplies.push_back(QFileInfo(arguments[3]).absoluteFilePath());
    seam.saveReplies.push_back(std::nullopt);
    seam.answers.push_back(QStringLiteral("Cancel"));
    form.TabControl1->setCurrentIndex(0);
    QTest::mouseClick(form.btnOpenPantoneFile, Qt::LeftButton);
    QTest::qWait(0);
    const double opened = residentMb();
    form.TabControl1->setCurrentIndex(TTabbedForm::kBuildTab);
    QTest::mouseClick(form.buttonConvertWasatch, Qt::LeftButton);
    QTest::qWait(0);
    std::printf("memory: %.0f MB with the table open, converted and both views clicked; %.0f MB once %s is "
                "opened, %.0f MB once it is converted too\n",
                large, opened, qPrintable(QFileInfo(arguments[3]).fileName()), residentMb());
    return 0;
}
