// Pointing at the option boxes, the Build tab and Help; the one place where
// failures nobody caught end up.
#include "pigmora/texts.h"
#include "ui/coretext.h"
#include "ui/errorreport.h"
#include "ui/gradientrectangle.h"
#include "ui/linememo.h"
#include "ui/tabcontrol.h"
#include "ui/userguide.h"
#include "window_fixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolTip>

namespace pigmora::test {
namespace {

using PointerTest = WindowTest;

// The Append hint is the Append box's alone, and nothing of the page is
// hidden for it: the saved-file label and the other controls stay put.
TEST_F(PointerTest, OnlyTheAppendBoxShowsTheAppendHintAndTheSavedFileLabelStays)
{
    clickBuildTab();
    // Both conditions matter: the text tells this hint from another tool tip that may be up at the
    // time.
    const auto hintShown = [] {
        return QToolTip::isVisible() && QToolTip::text() == u"Check to add data to an existing file";
    };
    // Taken once, before the first resize, so the box must keep this place at every width tried
    // below.
    const QRect appendBox = form->CheckBoxAppend->geometry();
    for (const int windowWidth : {609, 700, form->minimumWidth()}) {
        SCOPED_TRACE(windowWidth);
        form->resize(windowWidth, form->height());
        // The pointer goes to the CSV box first, so that the move to the Append box is a fresh
        // arrival in the second and third pass too.
        QTest::mouseMove(form->CheckBoxCSV, QPoint(5, 5));
        QTest::qWait(0);
        EXPECT_FALSE(hintShown()) << "pointing at the CSV box";
        EXPECT_TRUE(form->labelWasatchColorFile->isVisible());

        QTest::mouseMove(form->CheckBoxAppend, QPoint(5, 5));
        // A tool tip comes up after a delay, so this polls for up to two seconds and goes on as
        // soon as the hint is there. The wait further down does the same for its disappearance.
        EXPECT_TRUE(QTest::qWaitFor(hintShown, 2000));
        EXPECT_EQ(form->CheckBoxAppend->text(), u"Append");
        EXPECT_EQ(form->CheckBoxAppend->geometry(), appendBox);
        EXPECT_TRUE(form->labelWasatchColorFile->isVisible());

        QTest::mouseMove(form->buttonConvertWasatch, QPoint(2, 2));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !hintShown(); }, 2000));
        EXPECT_TRUE(form->labelWasatchColorFile->isVisible());
    }
}

TEST_F(PointerTest, ClickingTheBuildTabHidesTheProgressBar)
{
    // Shown by hand, so the test needs no conversion under way to have something to hide.
    form->RectangleProgress->show();
    clickBuildTab();
    EXPECT_FALSE(form->RectangleProgress->isVisible());
    EXPECT_EQ(form->TabControl1->currentIndex(), TTabbedForm::kBuildTab);
}

// The guide in the source tree, which a build links where an installed
// program finds it; a build may send Help elsewhere instead.
QString guideFromThisBuild()
{
    // A configured address is expected word for word. Otherwise the path is made canonical, which
    // resolves links and gives an empty string when the file does not exist.
    if (!userGuideUrl().empty())
        return ui::widened(userGuideUrl());
    return QFileInfo(QStringLiteral(PIGMORA_SOURCE_DIR "/docs/user-guide.html")).canonicalFilePath();
}

// Goes through the button once and through F1 twice, so both ways to Help are covered: a success,
// then the two kinds of failure. The messages pile up in the seam, which is why the second failure
// is looked for at index 1.
TEST_F(PointerTest, HelpOpensTheUserGuideOrSaysWhereItIs)
{
    // An empty path would mean the guide is not in the source tree, and the comparisons below
    // would then say nothing about Help.
    ASSERT_FALSE(guideFromThisBuild().isEmpty());
    click(form->btnHelp);
    EXPECT_EQ(seam.openedAddresses, QStringList{guideFromThisBuild()});
    EXPECT_TRUE(seam.messages.isEmpty());

    // Has to be set before the key press, since the attempt to open the guide happens while the
    // key is handled.
    seam.addressFailure = OpenFailure{OpenFailure::NoProgram, {}};
    QTest::keyClick(form.get(), Qt::Key_F1);
    ASSERT_EQ(seam.messages.size(), 1);
    EXPECT_EQ(seam.messages[0].type, ui::MessageType::Information);
    EXPECT_EQ(seam.messages[0].text, QStringLiteral("No program on this computer could show the user guide.\r"
                                                    "Open it in a web browser:\r")
                                         + guideFromThisBuild());
    // With no program found there is nothing to quote, so the details stay empty; the next case
    // has the browser's own words there.
    EXPECT_EQ(seam.messages[0].details, QString());

    // A browser that will not start (one that refuses to run as root, say)
    // is not the same as no browser: the box says so, and what it said.
    seam.addressFailure = OpenFailure{OpenFailure::ProgramFailed,
                                      QStringLiteral("Running as root without --no-sandbox is not supported.")};
    QTest::keyClick(form.get(), Qt::Key_F1);
    ASSERT_EQ(seam.messages.size(), 2);
    EXPECT_EQ(seam.messages[1].text, QStringLiteral("The web browser did not start, so the user guide is not shown.\r"
                                                    "Open it in a browser you can start:\r")
                                         + guideFromThisBuild());
    EXPECT_EQ(seam.messages[1].details, u"Running as root without --no-sandbox is not supported.");
}

// Builds a small installation in a temporary folder and asks for the guide from several starting
// points. The arguments are the configured address, the folder of the program and the system's
// data folders; the result is an address and whether a guide was found there.
TEST(LocateUserGuide, InstalledBuiltOrConfigured)
{
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    const QDir root(prefix.path());
    const QString guide = root.filePath(QStringLiteral("share/doc/pigmora/user-guide.html"));
    ASSERT_TRUE(root.mkpath(QStringLiteral("share/doc/pigmora")));
    ASSERT_TRUE(root.mkpath(QStringLiteral("bin")));
    ASSERT_TRUE(root.mkpath(QStringLiteral("tests/ui")));
    QFile file(guide);
    // Opening for writing and closing again leaves an empty file, which is enough because the
    // lookup is tested on where the guide is, not on what it says.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The temporary folder may itself be reached through a link, so the expected path is resolved
    // before it is compared.
    const QString canonicalGuide = QFileInfo(guide).canonicalFilePath();

    // The folder bin lies one level below the prefix and tests/ui two levels, so the guide must be
    // found from both depths. The web address counts as found although no file stands behind it,
    // and it wins even though the installed guide exists.
    const struct {
        const char *name;
        QString configured;
        QString programFolder;
        ui::UserGuide expected;
    } cases[] = {
        {"installed, beside bin", {}, root.filePath(QStringLiteral("bin")), {canonicalGuide, true}},
        {"from a build's subfolder", {}, root.filePath(QStringLiteral("tests/ui")), {canonicalGuide, true}},
        {"configured address wins", QStringLiteral("https://example.org/guide.html"),
         root.filePath(QStringLiteral("bin")), {QStringLiteral("https://example.org/guide.html"), true}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ui::UserGuide found = ui::locateUserGuide(c.configured, c.programFolder, {});
        EXPECT_EQ(found.address, c.expected.address);
        EXPECT_EQ(found.found, c.expected.found);
    }

    // Missing: the message names where the installed guide belongs.
    QFile::remove(guide);
    const ui::UserGuide missing = ui::locateUserGuide({}, root.filePath(QStringLiteral("bin")), {});
    EXPECT_FALSE(missing.found);
    // Compared with the cleaned path, not the canonical one, because canonicalFilePath gives an
    // empty string for a file that has been removed.
    EXPECT_EQ(missing.address, QDir::cleanPath(guide));

    // A prefix the system lists among its data folders.
    QTemporaryDir other;
    // A listed data folder stands for the share folder itself, so the guide lies in doc/pigmora
    // directly below it.
    ASSERT_TRUE(QDir(other.path()).mkpath(QStringLiteral("doc/pigmora")));
    QFile elsewhere(other.filePath(QStringLiteral("doc/pigmora/user-guide.html")));
    ASSERT_TRUE(elsewhere.open(QIODevice::WriteOnly));
    elsewhere.close();
    // The guide beside bin is gone by now, so the hit can come from the list alone. The folder
    // that does not exist comes first to show that the search goes on past it.
    const ui::UserGuide listed =
        ui::locateUserGuide({}, root.filePath(QStringLiteral("bin")), {QStringLiteral("/nonexistent"), other.path()});
    EXPECT_TRUE(listed.found);
    EXPECT_EQ(listed.address, QFileInfo(elsewhere).canonicalFilePath());
}

TEST_F(PointerTest, SplitterWithoutAWordListShowsTheInputFileMessage)
{
    // A null word list has to end in the error box with the input file message, not in a crash.
    form->SplitTextIntoWords("PANTONE 1\t1\t2\t3", nullptr);
    ASSERT_EQ(seam.messages.size(), 1);
    EXPECT_EQ(seam.messages[0].type, ui::MessageType::Error);
    EXPECT_EQ(seam.messages[0].text, ui::widened(inputFileErrorMessage()));
}

// The last character is compared by its code with the full stop, 0x2E. The closing bracket 0x29
// and the hyphen 0x2D come before it and add nothing, and neither does a full stop itself. The
// slash 0x2F, the letter l and the accented e come after it and get one. An empty message has no
// last character and stays empty.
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
