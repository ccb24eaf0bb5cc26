// Pointing at the option boxes, the Build tab and Help; the one place where
// failures nobody caught end up.
#include "conversion/texts.h"
#include "ui/errorreport.h"
#include "ui/gradientrectangle.h"
#include "ui/tabcontrol.h"
#include "window_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace pigmora::test {
namespace {

using PointerTest = WindowTest;

TEST_F(PointerTest, EitherOptionBoxWidensTheAppendBoxAndHidesTheSavedFileLabel)
{
    clickBuildTab();
    ASSERT_TRUE(form->labelWasatchColorFile->isVisible());
    for (QCheckBox *box : {form->CheckBoxCSV, form->CheckBoxAppend}) {
        SCOPED_TRACE(box->objectName().toStdString());
        QTest::mouseMove(box, box->rect().center());
        QTest::qWait(0);
        EXPECT_EQ(form->CheckBoxAppend->text(), u"Check to add data to an existing file");
        EXPECT_EQ(form->CheckBoxAppend->width(), 300);
        EXPECT_FALSE(form->labelWasatchColorFile->isVisible());
        QTest::mouseMove(form->buttonConvertWasatch, QPoint(2, 2));
        QTest::qWait(0);
        EXPECT_EQ(form->CheckBoxAppend->text(), u"Append");
        EXPECT_EQ(form->CheckBoxAppend->width(), 72);
        EXPECT_TRUE(form->labelWasatchColorFile->isVisible());
    }
}

TEST_F(PointerTest, ClickingTheBuildTabHidesTheProgressBar)
{
    form->RectangleProgress->show();
    clickBuildTab();
    EXPECT_FALSE(form->RectangleProgress->isVisible());
    EXPECT_EQ(form->TabControl1->currentIndex(), TTabbedForm::kBuildTab);
}

TEST_F(PointerTest, HelpOpensTheUserGuide)
{
    click(form->btnHelp);
    EXPECT_EQ(seam.openedAddresses, QStringList{userGuideUrl()});
}

TEST_F(PointerTest, SplitterWithoutAWordListShowsTheInputFileMessage)
{
    form->SplitTextIntoWords(u"PANTONE 1\t1\t2\t3", nullptr);
    ASSERT_EQ(seam.messages.size(), 1);
    EXPECT_EQ(seam.messages[0].type, ui::MessageType::Error);
    EXPECT_EQ(seam.messages[0].text, inputFileErrorMessage());
}

TEST(DefaultErrorText, FullStopOnlyAfterACharacterThatSortsAfterIt)
{
    const struct {
        const char16_t *message;
        const char16_t *shown;
    } cases[] = {
        {u"List index out of bounds (3)", u"List index out of bounds (3)"},
        {u"Disk full", u"Disk full."},
        {u"Ends with a stop.", u"Ends with a stop."},
        {u"Ends with a slash/", u"Ends with a slash/."},
        {u"Ends with a hyphen-", u"Ends with a hyphen-"},
        {u"Un \u00E9t\u00E9", u"Un \u00E9t\u00E9."},
        {u"", u""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ui::defaultErrorText(QString::fromUtf16(c.message)), QString::fromUtf16(c.shown));
}

} // namespace
} // namespace pigmora::test
