// The window from the keyboard alone: shortcuts, Enter on a button, the
// order Tab follows, and the hints a pointer would have shown.
#include "ui/linememo.h"
#include "ui/lineview.h"
#include "ui/tabcontrol.h"
#include "ui/gradientrectangle.h"
#include "window_fixture.h"

#include <QApplication>
#include <QAbstractItemModel>
#include <QCheckBox>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QToolTip>

namespace pigmora::test {
namespace {

class KeyboardTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    // Keys go where the person's focus is, the release too when the press moved it.
    void press(QKeyCombination key)
    {
        const auto focus = [this] {
            QWidget *widget = QApplication::focusWidget();
            return widget ? widget : form.get();
        };
        QTest::keyPress(focus(), key.key(), key.keyboardModifiers());
        QTest::keyRelease(focus(), key.key(), key.keyboardModifiers());
    }
    int page() const { return form->TabControl1->currentIndex(); }
};

TEST_F(KeyboardTest, ShortcutsWorkWhereverTheFocusIs)
{
    const QString table = writeFile(QStringLiteral("t.txt"), textTable({"PANTONE 1\t1\t2\t3"}));
    for (QWidget *focus : {static_cast<QWidget *>(form->btnHelp),
                           static_cast<QWidget *>(form->memoPantone)}) {
        SCOPED_TRACE(focus->objectName().toStdString());
        form->TabControl1->setCurrentIndex(0);
        focus->setFocus();
        seam.openedAddresses.clear();
        seam.openFilters.clear();

        press(Qt::Key_F1);
        EXPECT_EQ(seam.openedAddresses.size(), 1);
        seam.openReplies.push_back(table);
        press(Qt::CTRL | Qt::Key_O);
        EXPECT_EQ(seam.openFilters.size(), 1);
        EXPECT_EQ(tableViewLines().size(), 2);

        const struct {
            const char *name;
            QKeyCombination key;
            int page;
        } steps[] = {
            {"Ctrl+Tab", Qt::CTRL | Qt::Key_Tab, 1},
            {"Ctrl+Tab wraps", Qt::CTRL | Qt::Key_Tab, 0},
            {"Ctrl+PgDown", Qt::CTRL | Qt::Key_PageDown, 1},
            {"Ctrl+PgUp", Qt::CTRL | Qt::Key_PageUp, 0},
            {"Ctrl+PgUp wraps", Qt::CTRL | Qt::Key_PageUp, 1},
            {"Ctrl+Shift+Tab", Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, 0},
        };
        for (const auto &step : steps) {
            SCOPED_TRACE(step.name);
            press(step.key);
            EXPECT_EQ(page(), step.page);
        }
        // Ctrl+O from the Build page shows the table it opens.
        form->TabControl1->setCurrentIndex(TTabbedForm::kBuildTab);
        seam.openReplies.push_back(table);
        press(Qt::CTRL | Qt::Key_O);
        EXPECT_EQ(page(), 0);
    }
}

// Enter at start opens the dialog that starts the work, not the guide.
TEST_F(KeyboardTest, OpenHasTheFocusAtStart)
{
    EXPECT_EQ(QApplication::focusWidget(), form->btnOpenPantoneFile);
    press(Qt::Key_Return);
    EXPECT_EQ(seam.openRequests.size(), 1);
    EXPECT_TRUE(seam.openedAddresses.isEmpty());
}

TEST_F(KeyboardTest, PagesThatCannotBeChosenAreSkippedAndTheBuildPageHidesTheBar)
{
    open(writeFile(QStringLiteral("notes.txt"), "notes\n")); // unrecognised: the Build tab is disabled
    ASSERT_FALSE(buildTabEnabled());
    press(Qt::CTRL | Qt::Key_Tab);
    EXPECT_EQ(page(), 0);

    open(writeFile(QStringLiteral("t.txt"), textTable({})));
    form->RectangleProgress->show();
    press(Qt::CTRL | Qt::Key_PageDown);
    EXPECT_EQ(page(), TTabbedForm::kBuildTab);
    EXPECT_FALSE(form->RectangleProgress->isVisible());
}

TEST_F(KeyboardTest, EnterPressesTheFocusedButton)
{
    open(writeFile(QStringLiteral("t.txt"), textTable({"PANTONE 1\t1\t2\t3"})));
    const struct {
        const char *name;
        QPushButton *button;
        int page;
        std::function<qsizetype()> timesAsked;
    } cases[] = {
        {"Help", form->btnHelp, 0, [this] { return seam.openedAddresses.size(); }},
        {"Open", form->btnOpenPantoneFile, 0, [this] { return seam.openFilters.size(); }},
        {"Convert", form->buttonConvertWasatch, 1, [this] { return seam.proposedSaveNames.size(); }},
    };
    for (const auto &c : cases) {
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            SCOPED_TRACE(std::string(c.name) + (key == Qt::Key_Return ? " Return" : " Enter"));
            form->TabControl1->setCurrentIndex(c.page);
            c.button->setFocus();
            const qsizetype before = c.timesAsked();
            // Open reloads the table for the next case.
            seam.openReplies.push_back(path(QStringLiteral("t.txt")));
            press(key);
            EXPECT_EQ(c.timesAsked(), before + 1);
            seam.openReplies.clear();
        }
    }
}

TEST_F(KeyboardTest, TabFollowsTheReadingOrder)
{
    // A row with a warning, converted: both warnings lines and Save are there to reach.
    open(writeFile(QStringLiteral("t.txt"), textTable({"PANTONE 1\t1\t2\t3\tx"})));
    convert(std::nullopt);
    const struct {
        const char *page;
        int index;
        QList<QWidget *> order;
    } pages[] = {
        {"Read", 0, {form->btnHelp, form->TabControl1->tabBar(), form->btnOpenPantoneFile, form->memoPantone,
                     form->memoPantone->warningsLine()}},
        {"Build", 1, {form->btnHelp, form->TabControl1->tabBar(), form->buttonConvertWasatch,
                      form->CheckBoxCSV, form->CheckBoxAppend, form->buttonSaveWasatch,
                      form->CheckBoxPantoneNames, form->memoWasatchSpecialColors,
                      form->memoWasatchSpecialColors->warningsLine()}},
    };
    for (const auto &p : pages) {
        SCOPED_TRACE(p.page);
        form->TabControl1->setCurrentIndex(p.index);
        form->btnHelp->setFocus(Qt::TabFocusReason);
        QList<QWidget *> seen{form->btnHelp};
        for (qsizetype i = 1; i <= p.order.size(); ++i) {
            press(Qt::Key_Tab);
            QWidget *focus = QApplication::focusWidget();
            // A view takes the focus through the widget that shows its lines.
            for (QWidget *w : p.order) {
                if (!p.order.contains(focus) && w->isAncestorOf(focus))
                    focus = w;
            }
            seen << focus;
        }
        EXPECT_EQ(seen, p.order + QList<QWidget *>{form->btnHelp}) << "and round again";
        QToolTip::hideText();
    }
}

// The warnings line is a button like any other: Tab reaches it, Enter or
// Space opens the list, and the list is read with the arrow keys.
TEST_F(KeyboardTest, WarningsLineOpensFromTheKeyboard)
{
    open(writeFile(QStringLiteral("t.txt"), textTable({"PANTONE 1\t1\t2\t3\tx", "PANTONE 2\t1\t2\t300"})));
    ui::LineMemo *memo = form->memoPantone;
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        SCOPED_TRACE(key);
        memo->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), memo->warningsLine());
        press(key);
        ASSERT_NE(memo->warningsList(), nullptr);
        EXPECT_EQ(memo->warningsList()->model()->rowCount(), 2);
        press(Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([memo] { return memo->warningsList() == nullptr; }, 2000));
    }
    // Also once the arrow keys have moved through the lines.
    memo->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Down);
    ASSERT_EQ(memo->view()->cursorPosition().line, 1);
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), memo->warningsLine());
}

// Tab types no tab into a spot-colour line: it leaves the output view for
// its warnings line.
TEST_F(KeyboardTest, TabLeavesTheOutputView)
{
    open(writeFile(QStringLiteral("t.txt"), textTable({"PANTONE 1\t1\t2\t300"})));
    form->TabControl1->setCurrentIndex(TTabbedForm::kBuildTab);
    convert(std::nullopt);
    ui::LineMemo *output = form->memoWasatchSpecialColors;
    const QStringList converted = output->lines();
    output->setFocus(Qt::TabFocusReason);
    press(Qt::Key_End);
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), output->warningsLine());
    EXPECT_EQ(output->lines(), converted);
}

// A frame in the highlight colour shows which view the keys go to.
TEST_F(KeyboardTest, TheFocusedViewIsFramed)
{
    open(writeFile(QStringLiteral("t.txt"), textTable({"PANTONE 1\t1\t2\t3"})));
    ui::LineMemo *memo = form->memoPantone;
    const QColor highlight = memo->palette().color(QPalette::Active, QPalette::Highlight);
    const auto leftEdge = [memo] {
        return memo->view()->grab().toImage().pixelColor(0, memo->view()->height() / 2);
    };
    form->btnOpenPantoneFile->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(memo->focusFrameShown());
    EXPECT_NE(leftEdge(), highlight);
    press(Qt::Key_Tab);
    EXPECT_TRUE(memo->focusFrameShown());
    EXPECT_EQ(leftEdge(), highlight);
    press(Qt::Key_Down); // moving through the lines keeps the frame
    EXPECT_TRUE(memo->focusFrameShown());
    EXPECT_EQ(leftEdge(), highlight);
    press(Qt::SHIFT | Qt::Key_Backtab);
    EXPECT_FALSE(memo->focusFrameShown());
}

TEST_F(KeyboardTest, OptionBoxesShowTheirHintWhenTabbedTo)
{
    open(writeFile(QStringLiteral("t.txt"), textTable({})));
    form->TabControl1->setCurrentIndex(TTabbedForm::kBuildTab);
    const struct {
        QCheckBox *box;
        const char16_t *hint;
    } cases[] = {
        {form->CheckBoxCSV, u"Uncheck for Wasatch Version 7.1 and below"},
        {form->CheckBoxAppend, u"Check to add data to an existing file"},
        // Save waits for a conversion, so Tab passes it by.
        {form->CheckBoxPantoneNames,
         u"Untick to convert every named row, not only those whose names begin with \"PANTONE\""},
    };
    form->buttonConvertWasatch->setFocus(Qt::TabFocusReason);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.box->objectName().toStdString());
        press(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), c.box);
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text(), QString::fromUtf16(c.hint));
    }
    press(Qt::Key_Tab);
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
}

} // namespace
} // namespace pigmora::test
