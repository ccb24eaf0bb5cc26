// pigmora-screenshot [OPTIONS] TABLE OUTDIR: opens TABLE in the real window,
// converts it, saves the result as Documents/PANTONE_Color_Database.csv in
// the home folder and writes NAME-read.png and NAME-build.png of the two
// pages to OUTDIR. Dialogs are answered by script. Run it with HOME set to a
// folder of its own: the window shows the saved path from "~".
//
//   --stem NAME       the pictures' names begin with NAME (default "screenshot")
//   --font-points PT  the desktop's font at PT points, as a person may set it
//   --dark            a dark palette, as a dark desktop theme gives
//   --whole-screen    also NAME-screen.png: the whole screen, the window
//                     manager's frame around the window included
//   --linger MS       keeps the window open MS milliseconds at the end, for
//                     a look from outside (xdotool)
// It prints where the window opened and the screen's room for it. (Qt
// takes -name and a few other words of its own from the command line.)
#include "pigmora/texts.h"
#include "ui/coretext.h"
#include "ui/scriptedseam.h"
#include "ui/tabcontrol.h"
#include "ui/unitPantoneTabbed.h"
#include "ui/windowsettings.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

namespace {

QPalette darkPalette()
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x2B, 0x2B, 0x2B));
    dark.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
    dark.setColor(QPalette::Base, QColor(0x1E, 0x1E, 0x1E));
    dark.setColor(QPalette::AlternateBase, QColor(0x2B, 0x2B, 0x2B));
    dark.setColor(QPalette::Text, QColor(0xEE, 0xEE, 0xEE));
    dark.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::ButtonText, QColor(0xEE, 0xEE, 0xEE));
    dark.setColor(QPalette::ToolTipBase, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::ToolTipText, QColor(0xEE, 0xEE, 0xEE));
    dark.setColor(QPalette::Highlight, QColor(0x2A, 0x82, 0xDA));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    dark.setColor(QPalette::Mid, QColor(0x55, 0x55, 0x55));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(QPalette::Disabled, role, QColor(0x80, 0x80, 0x80));
    return dark;
}

void printRect(const char *what, const QRect &r)
{
    std::printf("%s %dx%d at %d,%d", what, r.width(), r.height(), r.x(), r.y());
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    // Whatever the window remembers stays out of the person's own settings.
    const QTemporaryDir settings;
    pigmora::ui::keepSettingsIn(settings.path());
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    QString name = QStringLiteral("screenshot");
    bool screen = false;
    int linger = 0;
    QStringList positional;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        const bool valued = i + 1 < arguments.size();
        if (a == u"--stem" && valued) {
            name = arguments[++i];
        } else if (a == u"--font-points" && valued) {
            QFont font = QApplication::font();
            font.setPointSize(arguments[++i].toInt());
            QApplication::setFont(font);
        } else if (a == u"--dark") {
            QApplication::setPalette(darkPalette());
        } else if (a == u"--whole-screen") {
            screen = true;
        } else if (a == u"--linger" && valued) {
            linger = arguments[++i].toInt();
        } else {
            positional << a;
        }
    }
    if (positional.size() != 2) {
        std::fputs("usage: pigmora-screenshot [--stem NAME] [--font-points PT] [--dark] [--whole-screen] [--linger MS] "
                   "TABLE OUTDIR\n",
                   stderr);
        return 2;
    }
    const QString table = QFileInfo(positional[0]).absoluteFilePath();
    const QDir out(positional[1]);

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
    const QString stem = out.absoluteFilePath(name);
    const bool built = form.grab().save(stem + QStringLiteral("-build.png"));
    bool whole = true;
    if (screen)
        whole = form.screen()->grabWindow(0).save(stem + QStringLiteral("-screen.png"));
    form.TabControl1->setCurrentIndex(0);
    QTest::qWait(200);
    const bool read = form.grab().save(stem + QStringLiteral("-read.png"));

    printRect("window", form.geometry());
    printRect(", frame", form.frameGeometry());
    printRect("; screen", form.screen()->geometry());
    printRect(", room for windows", form.screen()->availableGeometry());
    std::printf(", scale %g, font %g pt\n", form.devicePixelRatioF(), QApplication::font().pointSizeF());
    if (linger > 0)
        QTest::qWait(linger);
    if (!seam.messages.isEmpty() || !built || !read || !whole) {
        std::fputs("pigmora-screenshot: the run did not complete\n", stderr);
        return 1;
    }
    return 0;
}
