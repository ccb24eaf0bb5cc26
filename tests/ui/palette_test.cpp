// The design's colours on a light palette; on a dark one, tints of the
// same hues that read at 4.5 : 1 against the window's background.
#include "ui/designcolours.h"
#include "ui/tabcontrol.h"
#include "window_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTest>

namespace pigmora::test {
namespace {

// These are QRgb values in the order alpha, red, green, blue, so the leading FF makes them opaque
// and lets them compare equal to colours built with QColor::fromRgb.
constexpr QRgb kBlue = 0xFF0000FF, kIndigo = 0xFF4B0082, kMidnightBlue = 0xFF191970, kDimGrey = 0xFF696969,
               kForestGreen = 0xFF228B22;

// As dark desktops give it: light text on near-black.
QPalette darkPalette()
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x2B, 0x2B, 0x2B));
    dark.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
    dark.setColor(QPalette::Base, QColor(0x1E, 0x1E, 0x1E));
    dark.setColor(QPalette::Text, QColor(0xEE, 0xEE, 0xEE));
    dark.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::ButtonText, QColor(0xEE, 0xEE, 0xEE));
    dark.setColor(QPalette::Highlight, QColor(0x2A, 0x82, 0xDA));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    return dark;
}

// Checks contrast, hue and lightness with EXPECT, so one failing colour reports all that is wrong
// with it. Callers name the case with SCOPED_TRACE first.
void expectTintOf(const QColor &shown, QRgb design, const QColor &background)
{
    const QColor designed = QColor::fromRgb(design);
    EXPECT_GE(ui::contrastRatio(shown, background), ui::kReadableContrast) << shown.name().toStdString();
    // Two degrees leave room for rounding to whole channel values. Blue sits at hue 240 and forest
    // green at 120, far from the wrap at 360, so a plain difference will do. Dim grey has no hue
    // and Qt gives -1, which a grey tint matches exactly.
    EXPECT_NEAR(shown.hsvHue(), designed.hsvHue(), 2) << shown.name().toStdString();
    EXPECT_GE(shown.lightness(), designed.lightness());
}

TEST(DesignColours, DarkBackgroundsGetLighterTintsOfTheSameHue)
{
    const QRgb designs[] = {kBlue, kIndigo, kMidnightBlue, kDimGrey, kForestGreen};
    for (const QColor &background : {QColor(Qt::black), QColor(0x2B, 0x2B, 0x2B), QColor(0x45, 0x45, 0x50)}) {
        for (QRgb design : designs) {
            SCOPED_TRACE(QColor::fromRgb(design).name().toStdString() + " on " + background.name().toStdString());
            expectTintOf(ui::readableColour(design, background, true), design, background);
            // With the last argument false the design colour must come back untouched.
            EXPECT_EQ(ui::readableColour(design, QColor(0xEF, 0xEF, 0xEF), false), QColor::fromRgb(design));
        }
    }
    // The least tint that reads: one step less does not.
    const QColor blue = ui::readableColour(kBlue, Qt::black, true);
    // darker(103) divides the brightness by 1.03. That small step back must fall under the limit,
    // or the tint was lighter than it needed to be.
    EXPECT_LT(ui::contrastRatio(blue.darker(103), Qt::black), ui::kReadableContrast);
    EXPECT_TRUE(ui::isDarkPalette(darkPalette()));
    EXPECT_FALSE(ui::isDarkPalette(QApplication::style()->standardPalette()));
}

// Runs the window fixture under a dark application palette. The palette is set before the base
// set-up and put back after the base tear-down, so the window does not see the switch and later
// tests do not inherit it.
class DarkPaletteTest : public WindowTest {
protected:
    void SetUp() override
    {
        light_ = QApplication::palette();
        QApplication::setPalette(darkPalette());
        WindowTest::SetUp();
    }
    void TearDown() override
    {
        WindowTest::TearDown();
        QApplication::setPalette(light_);
    }

    struct Shown {
        const char *name;
        QColor colour;
        QRgb design;
        QColor background;
    };
    // Reads the palettes at the moment of the call and returns copies, so it must be called again
    // after a palette change. Help is measured against the button colour, the other texts against
    // the window's.
    QList<Shown> shownColours() const
    {
        const QPalette window = form->palette();
        const QColor back = window.color(QPalette::Window);
        QTabBar *tabs = form->TabControl1->tabBar();
        return {
            {"title", form->ToolBarLabel->palette().color(QPalette::WindowText), kBlue, back},
            {"Help", form->btnHelp->palette().color(QPalette::ButtonText), kIndigo, window.color(QPalette::Button)},
            {"CSV", form->CheckBoxCSV->palette().color(QPalette::WindowText), kBlue, back},
            {"Append", form->CheckBoxAppend->palette().color(QPalette::WindowText), kBlue, back},
            {"PANTONE names", form->CheckBoxPantoneNames->palette().color(QPalette::WindowText), kBlue, back},
            {"Read tab", tabs->tabTextColor(0), kMidnightBlue, back},
        };
    }
    // Kept out of shownColours because its design colour follows the opened file: midnight blue at
    // first, green for a usable table, grey for a file without one.
    QColor buildTab() const { return form->TabControl1->tabBar()->tabTextColor(TTabbedForm::kBuildTab); }

    QPalette light_;
};

TEST_F(DarkPaletteTest, DesignColoursBecomeReadableTintsAndComeBackOnALightPalette)
{
    const QColor back = form->palette().color(QPalette::Window);
    for (const Shown &s : shownColours()) {
        SCOPED_TRACE(s.name);
        expectTintOf(s.colour, s.design, s.background);
    }
    expectTintOf(buildTab(), kMidnightBlue, back);
    open(writeFile(QStringLiteral("t.txt"), textTable({"PANTONE 1\t1\t2\t3"})));
    expectTintOf(buildTab(), kForestGreen, back);
    open(writeFile(QStringLiteral("notes.txt"), "notes\n"));
    expectTintOf(buildTab(), kDimGrey, back);

    // The desktop turns light while the window is open.
    QApplication::setPalette(light_);
    // Lets the event loop deliver the palette change to the widgets before their colours are read
    // again.
    QTest::qWait(0);
    for (const Shown &s : shownColours()) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(s.colour, QColor::fromRgb(s.design));
    }
    // Still grey, because notes.txt was the last file opened; the palette change must not reset
    // the tab's state.
    EXPECT_EQ(buildTab(), QColor::fromRgb(kDimGrey));
}

} // namespace
} // namespace pigmora::test
