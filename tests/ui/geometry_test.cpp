// Where the window opens on the screen it has. Run twice: on the test
// screen, and as on a 900-pixel-high screen at a scale factor of 2
// (ui_tests_scaled_screen), where the design's size does not fit.
#include "ui/windowplacement.h"
#include "ui/windowsettings.h"
#include "window_fixture.h"

#include <QScreen>
#include <QTest>

namespace pigmora::test {
namespace {

class WindowGeometryTest : public WindowTest {
protected:
    QRect available() const { return form->screen()->availableGeometry(); }
    // A new run of the program, the last one closed at last.
    void startAgain(const QRect &last)
    {
        form->close();
        ui::openWindowSettings().setValue(QLatin1String(ui::kGeometryKey), last);
        form = std::make_unique<TTabbedForm>(&seam);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    void expectWholeOnTheScreen() const
    {
        EXPECT_TRUE(available().contains(form->frameGeometry()))
            << "frame " << form->frameGeometry().width() << "x" << form->frameGeometry().height() << " at "
            << form->frameGeometry().x() << "," << form->frameGeometry().y() << " on " << available().width() << "x"
            << available().height();
    }
};

TEST_F(WindowGeometryTest, AFirstRunOpensWholeOnTheScreen)
{
    expectWholeOnTheScreen();
    const bool designFits = available().height() > 616 + 60 && available().width() > 609 + 20;
    if (designFits) {
        EXPECT_EQ(form->size(), QSize(609, 616));
    } else {
        EXPECT_LT(form->height(), 616) << "cut to the screen";
        EXPECT_GE(form->height(), form->minimumHeight());
    }
}

TEST_F(WindowGeometryTest, TheLastSizeComesBackOnlyIfItFits)
{
    const QRect room = available();
    const QSize small = form->minimumSize() + QSize(10, 10);
    const struct {
        const char *name;
        QRect last;
        bool back; // at that very place and size
    } cases[] = {
        {"fits", QRect(room.topLeft() + QPoint(20, 40), small), true},
        {"from a larger screen", QRect(room.topLeft() + QPoint(10, 30), room.size() + QSize(200, 300)), false},
        {"off the screen's edge", QRect(room.topRight() + QPoint(-100, 40), small), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        startAgain(c.last);
        expectWholeOnTheScreen();
        EXPECT_EQ(form->geometry() == c.last, c.back);
        if (!c.back && c.last.width() < room.width()) {
            EXPECT_EQ(form->size(), c.last.size()) << "the size fits: only the place changes";
        }
    }
}

TEST(WindowPlacement, OpeningGeometryKeepsTheWindowOnTheScreen)
{
    const QMargins frame(4, 30, 4, 4);
    const QSize design(609, 616);
    const QSize minimum(584, 300);
    // 1440 x 900 pixels at a scale factor of 2, a panel of 32 pixels at the top.
    const QRect scaled(0, 16, 720, 434);
    const QRect desktop(0, 0, 1920, 1050);
    const struct {
        const char *name;
        std::optional<ui::LastPlace> last;
        QRect available;
        QRect expected;
    } cases[] = {
        {"design size, centred", std::nullopt, desktop, QRect(655, 230, 609, 616)},
        {"cut to a small screen", std::nullopt, scaled, QRect(55, 46, 609, 400)},
        {"last place that fits", ui::LastPlace{QRect(100, 100, 700, 650)}, desktop, QRect(100, 100, 700, 650)},
        {"last size too large", ui::LastPlace{QRect(100, 100, 700, 650)}, scaled, QRect(55, 46, 609, 400)},
        {"last size that fits, its place gone", ui::LastPlace{QRect(1500, 100, 600, 300)}, scaled,
         QRect(60, 96, 600, 300)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QRect opened = ui::openingGeometry(c.last, c.available, design, minimum, frame);
        EXPECT_EQ(opened, c.expected) << opened.x() << "," << opened.y() << " " << opened.width() << "x"
                                      << opened.height();
        EXPECT_TRUE(c.available.contains(opened.marginsAdded(frame)));
    }
    // A minimum taller than the screen is cut to it.
    EXPECT_EQ(ui::fittedMinimum(QSize(584, 500), scaled, frame), QSize(584, 400));
}

} // namespace
} // namespace pigmora::test
