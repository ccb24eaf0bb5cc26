// The window as it first appears: controls, texts, looks and the start state.
#include "ui/fittedlabel.h"
#include "ui/gradientrectangle.h"
#include "ui/linememo.h"
#include "ui/tabcontrol.h"
#include "window_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QToolTip>

namespace pigmora::test {
namespace {

using DesignTest = WindowTest;

// Holds the running window to its design, first against fixed numbers, texts and colours, then by
// rules that must hold at other window sizes and font sizes. The tests read the live controls of
// the form that the window fixture provides. Where a test resizes the window or shows controls, it
// lets the event loop turn before it reads geometry, so that pending layout work is done. Two
// helpers carry the later tests: one checks that controls lie inside their parents without
// overlapping, the other that they have room for their text. The font tests change the
// application's font, which is shared by the whole process, and put it back at the end.
struct Placed {
    const char *name;
    QRect geometry; // width or height 0: not fixed by the design
};

TEST_F(DesignTest, ControlsSitWhereTheDesignPutsThem)
{
    // Positions count from each control's own parent, so btnOpenPantoneFile and
    // buttonConvertWasatch can both stand at 16, 16. A 0 switches off that one check:
    // labelPantoneFileName is held to its position alone, buttonSaveWasatch to its position and
    // its height of 19.
    const Placed controls[] = {
        {"HeaderToolBar", {0, 0, 609, 48}},
        {"btnOpenPantoneFile", {16, 16, 121, 22}},
        {"labelPantoneFileName", {176, 19, 0, 0}},
        {"buttonConvertWasatch", {16, 16, 153, 22}},
        {"CheckBoxCSV", {189, 16, 159, 19}},
        {"CheckBoxAppend", {362, 16, 72, 19}},
        {"labelWasatchColorFile", {188, 35, 0, 0}},
        {"buttonSaveWasatch", {446, 16, 0, 19}},
        {"RectangleProgress", {176, 112, 400, 25}},
        {"TabControl1", {0, 48, 609, 568}},
        // Newer controls, in the free row above the views.
        {"CheckBoxPantoneNames", {16, 38, 0, 18}},
        {"labelCondition", {16, 39, 0, 0}},
    };
    // The height is the sum of two rows of the table above: 48 for the header and 568 for
    // TabControl1 make 616. A change to one of them has to be carried through to the others.
    EXPECT_EQ(form->size(), QSize(609, 616));
    for (const Placed &c : controls) {
        SCOPED_TRACE(c.name);
        auto *widget = form->findChild<QWidget *>(QLatin1String(c.name));
        // A name that is not found ends the test here, since the next line would follow a null
        // pointer.
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->pos(), c.geometry.topLeft());
        if (c.geometry.height() > 0) {
            EXPECT_EQ(widget->height(), c.geometry.height());
        }
        // A button may grow when the platform font needs more room, never shrink.
        if (c.geometry.width() > 0) {
            EXPECT_GE(widget->width(), c.geometry.width());
        }
    }
    EXPECT_EQ(form->btnHelp->y(), 14);
    EXPECT_EQ(form->TabControl1->tabBar()->tabRect(0).height(), 49);
    EXPECT_EQ(form->TabControl1->tabBar()->width(), 609); // tabs share the whole width
    EXPECT_EQ(form->memoPantone->y(), 56);
    // bottomRight() is the last pixel inside a rectangle: a control at x 0 that is 600 wide gives
    // 599. Adding 1 each way turns it into the page's width and height, so the view must reach
    // both far edges exactly.
    EXPECT_EQ(form->memoPantone->geometry().bottomRight() + QPoint(1, 1),
              QPoint(form->TabItem1->width(), form->TabItem1->height()));
}

TEST_F(DesignTest, NamesTextsAndLooks)
{
    EXPECT_EQ(form->windowTitle(), u"Pigmora");
    EXPECT_EQ(form->objectName(), u"TabbedForm");
    // The trailing spaces are part of the expected text. The label is centred, so they push the
    // visible word to the left, and the test of the minimum size counts on that.
    EXPECT_EQ(form->ToolBarLabel->text(), u"Pigmora                ");
    EXPECT_EQ(form->ToolBarLabel->alignment(), Qt::AlignCenter);
    EXPECT_EQ(form->ToolBarLabel->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_EQ(form->btnHelp->text(), u"Help");
    EXPECT_EQ(form->btnHelp->palette().color(QPalette::ButtonText), QColor(0x4B, 0x00, 0x82));
    QTabBar *tabs = form->TabControl1->tabBar();
    EXPECT_EQ(tabs->tabText(0), u"Read Pantone File");
    EXPECT_EQ(tabs->tabTextColor(0), QColor(0x19, 0x19, 0x70));
    EXPECT_EQ(tabs->tabText(1), u"Build Wasatch File");
    EXPECT_FALSE(tabs->tabIcon(0).isNull());
    EXPECT_EQ(form->btnOpenPantoneFile->text(), u"Open Pantone File");
    EXPECT_EQ(form->labelPantoneFileName->text(), u"Pantone File Name");
    EXPECT_EQ(form->buttonConvertWasatch->text(), u"Convert to Wasatch File");
    EXPECT_EQ(form->buttonSaveWasatch->text(), u"Save Wasatch File\u2026");
    EXPECT_EQ(form->CheckBoxCSV->text(), u"Create Wasatch CSV");
    EXPECT_EQ(form->CheckBoxCSV->toolTip(), u"Uncheck for Wasatch Version 7.1 and below");
    EXPECT_EQ(form->CheckBoxCSV->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_EQ(form->CheckBoxAppend->text(), u"Append");
    EXPECT_EQ(form->CheckBoxPantoneNames->text(), u"Only PANTONE names");
    EXPECT_TRUE(form->CheckBoxPantoneNames->isChecked());
    EXPECT_EQ(form->labelCondition->text(), u"Measurement condition");
    EXPECT_EQ(form->labelWasatchColorFile->text(), QString()) << "nothing converted or saved yet";
    EXPECT_TRUE(form->memoPantone->isReadOnly());
    EXPECT_FALSE(form->memoWasatchSpecialColors->isReadOnly());
    EXPECT_EQ(form->RectangleProgress->startColor(), QColor(0x7F, 0xFF, 0xD4));
    EXPECT_EQ(form->RectangleProgress->stopColor(), QColor(0, 0, 255));
    // The casts give the braced list one element type; without them the loop would not compile, as
    // the controls are of different classes.
    for (QWidget *w : {static_cast<QWidget *>(form->ToolBarLabel), static_cast<QWidget *>(form->btnHelp),
                       static_cast<QWidget *>(tabs), static_cast<QWidget *>(form->btnOpenPantoneFile),
                       static_cast<QWidget *>(form->buttonConvertWasatch),
                       static_cast<QWidget *>(form->buttonSaveWasatch),
                       static_cast<QWidget *>(form->CheckBoxCSV), static_cast<QWidget *>(form->CheckBoxAppend),
                       static_cast<QWidget *>(form->CheckBoxPantoneNames)})
        EXPECT_TRUE(w->font().bold()) << w->objectName().toStdString();
}

TEST_F(DesignTest, StartsOnTheReadPageWithNothingLoaded)
{
    EXPECT_EQ(form->TabControl1->currentIndex(), 0);
    EXPECT_EQ(form->memoPantone->lineCount(), 0);
    EXPECT_EQ(form->memoWasatchSpecialColors->lineCount(), 0);
    // Enabled, and drawn as enabled: not in the grey of a disabled tab.
    EXPECT_TRUE(buildTabEnabled());
    EXPECT_EQ(buildTabColour(), QColor(0x19, 0x19, 0x70));
    EXPECT_FALSE(form->buttonConvertWasatch->isEnabled());
    EXPECT_FALSE(form->buttonSaveWasatch->isEnabled());
    EXPECT_TRUE(form->CheckBoxCSV->isChecked());
    EXPECT_FALSE(form->CheckBoxAppend->isChecked());
    EXPECT_FALSE(form->RectangleProgress->isVisible());
    EXPECT_EQ(form->dlgSaveWasatchColorFile.fileName, u"specialColors");
}

TEST_F(DesignTest, AnchoredControlsFollowTheWindowEdges)
{
    // right() is one less than the true edge, but the same difference is in both measurements, so
    // they can be compared. From 609 to 800 wide, the button has to move 191 to the right.
    const int helpFromRight = form->width() - form->btnHelp->geometry().right();
    form->resize(800, 700);
    // Runs the events waiting in the queue, so that geometry put off to the event loop is settled
    // before it is read.
    QTest::qWait(0);
    EXPECT_EQ(form->width() - form->btnHelp->geometry().right(), helpFromRight);
    EXPECT_EQ(form->btnHelp->y(), 14);
    EXPECT_EQ(form->btnOpenPantoneFile->pos(), QPoint(16, 16)); // anchored left and top only
    // The control takes the whole width and all the height under the 48-pixel header, here 652.
    EXPECT_EQ(form->TabControl1->size(), QSize(800, 700 - 48));
    for (QWidget *memo : {static_cast<QWidget *>(form->memoPantone),
                          static_cast<QWidget *>(form->memoWasatchSpecialColors)}) {
        QWidget *page = memo->parentWidget();
        // The top 56 pixels of a page belong to its row of controls and the view takes the rest:
        // on a page 600 high it would be 544 high.
        EXPECT_EQ(memo->geometry(), QRect(0, 56, page->width(), page->height() - 56));
    }
}

TEST_F(DesignTest, HeaderHintShowsWhenThePointerRestsOnTheTitle)
{
    const QPoint at = form->ToolBarLabel->rect().center();
    // The event is made by hand and sent directly, so the test needs neither a real pointer nor
    // the delay before a hint. sendEvent() returns after the event is handled, which is why the
    // hint can be checked on the next line.
    QHelpEvent hover(QEvent::ToolTip, at, form->ToolBarLabel->mapToGlobal(at));
    QApplication::sendEvent(form->ToolBarLabel, &hover);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), u"Converts a PANTONE Color Table to a CSV file for use by Wasatch");
    // The hint belongs to the application and not to this window, so it is dismissed before the
    // next test.
    QToolTip::hideText();
}

} // namespace
} // namespace pigmora::test

namespace pigmora::test {
namespace {

// The darkest grey level among the pixels of the tab.
int darkestIn(const QImage &image, QRect tab)
{
    // Starts at white, which is also the result for an empty rectangle. Both loops include their
    // end value, because bottom() and right() name the last row and column inside the rectangle.
    int darkest = 255;
    for (int y = tab.top(); y <= tab.bottom(); ++y)
        for (int x = tab.left(); x <= tab.right(); ++x)
            darkest = qMin(darkest, qGray(image.pixel(x, y)));
    return darkest;
}

TEST_F(DesignTest, DisabledBuildTabIsDrawnFaded)
{
    QTabBar *tabs = form->TabControl1->tabBar();
    const QRect tab = tabs->tabRect(TTabbedForm::kBuildTab);
    // The darkest pixel stands for the strength of the drawing, as fading moves dark text towards
    // its light background. The picture has to be taken before the tab is disabled, and the same
    // rectangle is used for both.
    const int enabled = darkestIn(tabs->grab().toImage(), tab);
    tabs->setTabEnabled(TTabbedForm::kBuildTab, false);
    const int disabled = darkestIn(tabs->grab().toImage(), tab);
    // The margin keeps a tiny difference from counting as faded: if the enabled tab's darkest
    // level is 30, the disabled one must reach at least 51.
    EXPECT_GT(disabled, enabled + 20);
}

} // namespace
} // namespace pigmora::test

namespace pigmora::test {
namespace {

// Whole: inside its parent. Uncovered: no visible sibling overlaps it.
void expectWholeAndUncovered(const QList<QWidget *> &controls)
{
    // Only the controls in the list are compared with each other, so a new control on a page has
    // to be added to the callers' lists to be covered by this check.
    for (QWidget *c : controls) {
        SCOPED_TRACE(c->objectName().toStdString());
        EXPECT_TRUE(c->parentWidget()->rect().contains(c->geometry()))
            << c->geometry().right() << " of " << c->parentWidget()->width();
        for (QWidget *other : controls) {
            // Geometry is relative to the parent, so rectangles of controls with different parents
            // cannot be compared. Hidden neighbours are passed over, as they cover nothing.
            // Controls that merely touch are accepted: one that ends at pixel 99 does not
            // intersect one that starts at 100.
            if (other != c && other->parentWidget() == c->parentWidget() && other->isVisible()) {
                EXPECT_FALSE(c->geometry().intersects(other->geometry()))
                    << other->objectName().toStdString();
            }
        }
    }
}

TEST_F(DesignTest, AtTheMinimumSizeNothingIsCutOffOrCovered)
{
    // The request is far too small on purpose: the window stops at its minimum size, which the
    // assertion below confirms before anything is measured.
    form->resize(1, 1);
    QTest::qWait(0);
    ASSERT_EQ(form->size(), form->minimumSize());
    EXPECT_LT(form->width(), 609);

    // The title's visible text ends before Help starts.
    const QFontMetrics title(form->ToolBarLabel->font());
    const QString text = form->ToolBarLabel->text();
    // Repeats the arithmetic of centring, with the trailing spaces counted. In a label 584 wide, a
    // text 184 wide starts at 200, and a visible word of 60 ends at 260; that end must lie left of
    // Help.
    const int textLeft = (form->ToolBarLabel->width() - title.horizontalAdvance(text)) / 2;
    EXPECT_LT(textLeft + title.horizontalAdvance(QStringLiteral("Pigmora")), form->btnHelp->x());
    EXPECT_TRUE(form->HeaderToolBar->rect().contains(form->btnHelp->geometry()));
    EXPECT_TRUE(form->rect().contains(form->RectangleProgress->geometry()));

    // The condition choice shown, as for a file that holds two, and a long file name beside Open.
    form->labelCondition->show();
    form->ComboBoxCondition->show();
    form->labelPantoneFileName->setText(QStringLiteral("PANTONE+ Solid Coated-V4 measured under M0 to M3.cgats"));
    form->labelPantoneFileName->adjustSize();
    // Each page is made the current one before its check, because isVisible() is false for a
    // control on a hidden page and the overlap check would then pass over it.
    for (int page : {0, TTabbedForm::kBuildTab}) {
        form->TabControl1->setCurrentIndex(page);
        QTest::qWait(0);
        if (page == 0) {
            expectWholeAndUncovered({form->btnOpenPantoneFile, form->labelPantoneFileName, form->labelCondition,
                                     form->ComboBoxCondition, form->memoPantone});
        } else {
            expectWholeAndUncovered({form->buttonConvertWasatch, form->CheckBoxCSV, form->CheckBoxAppend,
                                     form->buttonSaveWasatch, form->labelWasatchColorFile,
                                     form->CheckBoxPantoneNames, form->memoWasatchSpecialColors});
        }
    }
    // A few lines of each view stay in sight, with its warnings line shown too.
    for (ui::LineMemo *memo : {form->memoPantone, form->memoWasatchSpecialColors}) {
        // Takes off the warnings line by its size hint, so the sum does not depend on whether that
        // line is showing, and the height of a horizontal scroll bar. With 120 high, 20 for
        // warnings and 16 for the bar, 84 are left; at a line spacing of 17 that is exactly 4
        // whole lines.
        const int free = memo->height() - memo->warningsLine()->sizeHint().height()
                         - form->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        EXPECT_GE(free / memo->fontMetrics().lineSpacing(), 4) << memo->objectName().toStdString();
    }
}

} // namespace
} // namespace pigmora::test

namespace pigmora::test {
namespace {

// Every control shows its text whole (as wide as the text needs, as high as
// its line), a label shows what fits of its text, and each control keeps
// its design place or lies right of it or below it.
void expectRoomForTheText(TTabbedForm &form)
{
    for (QWidget *page : {form.TabItem1, form.TabItem2}) {
        // Direct children only, so the widgets inside a view are not measured as if they were
        // controls of the page.
        for (QWidget *c : page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            SCOPED_TRACE(c->objectName().toStdString());
            // Labels of this class may be narrower than their text, so for them some width is
            // enough when the text is not whole. The line views are left out of the width rule
            // too, but the height rule below holds for every child.
            if (auto *label = dynamic_cast<ui::FittedLabel *>(c)) {
                EXPECT_TRUE(label->whole() || label->width() > 0);
            } else if (!dynamic_cast<ui::LineMemo *>(c)) {
                EXPECT_GE(c->width(), c->sizeHint().width());
            }
            EXPECT_GE(c->height(), c->fontMetrics().height());
        }
    }
}

struct DesignPlace {
    const char *name;
    QPoint place;
};
// The same corners as in the table of the first test, without sizes, since sizes grow with the
// font. A control moved in the design has to be moved in both tables.
const DesignPlace kDesignPlaces[] = {
    {"btnOpenPantoneFile", {16, 16}}, {"labelPantoneFileName", {176, 19}}, {"buttonConvertWasatch", {16, 16}},
    {"CheckBoxCSV", {189, 16}},       {"CheckBoxAppend", {362, 16}},       {"labelWasatchColorFile", {188, 35}},
    {"buttonSaveWasatch", {446, 16}}, {"CheckBoxPantoneNames", {16, 38}},  {"labelCondition", {16, 39}},
};

// Runs the window at chosen font sizes. The font is set for the application, so each test has to
// leave it as it was found.
class FontSizeTest : public WindowTest {
protected:
    void TearDown() override
    {
        // Without the reset that follows, later tests in the same process would measure their
        // windows in the last font used here.
        WindowTest::TearDown();
        QApplication::setFont(font_);
    }
    void startAt(int points)
    {
        QFont font = font_;
        font.setPointSize(points);
        // The font is set before the window is built, so the window is constructed with it already
        // in force.
        QApplication::setFont(font);
        form = std::make_unique<TTabbedForm>(&seam);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    // Read when the fixture is constructed, before a test changes the font. Each size is made from
    // this copy, so only the point size differs from the start.
    const QFont font_ = QApplication::font();
};

TEST_F(FontSizeTest, ControlsMakeRoomForALargerFontWithoutCoveringEachOther)
{
    for (const int points : {9, 11, 13}) {
        SCOPED_TRACE(std::to_string(points) + " pt");
        startAt(points);
        // The condition choice shown, as for a file that holds two, and long texts in both labels.
        open(writeFile(QStringLiteral("PANTONE+ Solid Coated-V4 measured under M0 to M3.txt"),
                       textTable({"PANTONE 1\t1\t2\t3"})));
        // The order matters: a table is opened before it is converted, and the two long file names
        // give the labels the long texts this test needs.
        clickBuildTab();
        convert(path(QStringLiteral("a folder of colour databases for the RIP in the print room.csv")));
        form->labelCondition->show();
        form->ComboBoxCondition->show();
        QTest::qWait(0);
        expectRoomForTheText(*form);
        for (const DesignPlace &d : kDesignPlaces) {
            SCOPED_TRACE(d.name);
            const QWidget *c = form->findChild<QWidget *>(QLatin1String(d.name));
            if (points == 9) {
                EXPECT_EQ(c->pos(), d.place) << "the design's font keeps the design's places";
            } else {
                // A control that no longer fits its row may wrap to the left edge, but only on a
                // lower row. CheckBoxAppend, designed at 362, 16, passes at 16, 40 and fails at
                // 300, 16.
                EXPECT_TRUE(c->x() >= d.place.x() || c->y() > d.place.y()) << "right of its place or below it";
                EXPECT_GE(c->y(), d.place.y());
            }
        }
        // The three widths are read once, before the first resize, so the first pass is at the
        // width the window opened with and the second at its minimum.
        for (int width : {form->width(), form->minimumWidth(), 900}) {
            SCOPED_TRACE(width);
            form->resize(width, form->height());
            QTest::qWait(0);
            expectWholeAndUncovered({form->btnOpenPantoneFile, form->labelPantoneFileName, form->labelCondition,
                                     form->ComboBoxCondition, form->memoPantone});
            expectWholeAndUncovered({form->buttonConvertWasatch, form->CheckBoxCSV, form->CheckBoxAppend,
                                     form->buttonSaveWasatch, form->labelWasatchColorFile,
                                     form->CheckBoxPantoneNames, form->memoWasatchSpecialColors});
        }
        if (points == 9) {
            // After all the resizing, the design's font must still leave the view at its design
            // height of 56; larger fonts may push it down.
            EXPECT_EQ(form->memoWasatchSpecialColors->y(), 56);
        }
    }
}

// The desktop's font grows while the window is open: the rows make room at once.
TEST_F(FontSizeTest, AFontChangedWhileOpenMakesRoomToo)
{
    QFont font = font_;
    font.setPointSize(13);
    QApplication::setFont(font);
    // The controls hear of the font as the event loop turns.
    QPushButton *convert = form->buttonConvertWasatch;
    // Returns as soon as the button is wide enough and gives up after 5 seconds. The checks below
    // rely on this wait, as the new font reaches the layout only while events are handled.
    EXPECT_TRUE(QTest::qWaitFor([convert] { return convert->width() >= convert->sizeHint().width(); }, 5000));
    expectRoomForTheText(*form);
    expectWholeAndUncovered({form->buttonConvertWasatch, form->CheckBoxCSV, form->CheckBoxAppend,
                             form->buttonSaveWasatch, form->labelWasatchColorFile, form->CheckBoxPantoneNames,
                             form->memoWasatchSpecialColors});
}

} // namespace
} // namespace pigmora::test
