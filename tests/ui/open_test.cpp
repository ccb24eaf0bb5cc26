// Opening a table: text tables, CxF3 documents, and every way it can go wrong.
#include "pigmora/texts.h"
#include "ui/coretext.h"
#include "ui/gradientrectangle.h"
#include "ui/linememo.h"
#include "ui/lineview.h"
#include "ui/tabcontrol.h"
#include "window_fixture.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>
#include <QLabel>
#include <QScrollBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QTest>
#include <unistd.h>

namespace pigmora::test {
namespace {

using OpenTest = WindowTest;

// The Build tab's two looks as buildTabColour() reports them: in these tests grey goes with a tab
// that cannot be chosen, green with one that can.
const QColor kDimGrey(0x69, 0x69, 0x69);
const QColor kForestGreen(0x22, 0x8B, 0x22);

// The part of the message that is the same for every failed load. What went wrong with the
// particular file is kept apart, in the message's details, so tests compare the two separately.
QString inputFileMessage()
{
    return QStringLiteral("Pantone (input) file error.\rPress the Help Button or\rContact ")
           + ui::widened(supportEmail()) + QStringLiteral(" for assistance");
}

// A CxF3 document the line rule recognises: the root line stands alone on line 1.
QByteArray cxfDocument()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<cc:CxF xmlns:cc=\"http://colorexchangeformat.com/CxF3-core\"\n"
           " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
           "<cc:Resources><cc:ObjectCollection>\n"
           "<cc:Object ObjectType=\"Standard\" Name=\"PANTONE 100 C\" Id=\"1\">\n"
           "<cc:ColorValues><cc:ColorCIELab ColorSpecification=\"s\">"
           "<cc:L>92.8</cc:L><cc:A>-4.05</cc:A><cc:B>61.68</cc:B></cc:ColorCIELab></cc:ColorValues>\n"
           "</cc:Object>\n"
           "<cc:Object ObjectType=\"Standard\" Name=\"PANTONE 185 C\" Id=\"2\">\n"
           "<cc:ColorValues><cc:ColorCIELab ColorSpecification=\"s\">"
           "<cc:L>47.72</cc:L><cc:A>70.28</cc:A><cc:B>44.42</cc:B></cc:ColorCIELab></cc:ColorValues>\n"
           "</cc:Object>\n"
           "</cc:ObjectCollection></cc:Resources>\n"
           "</cc:CxF>\n";
}

// The plain successful load, checked through everything it touches: the filters offered, the lines
// shown, the file label, the Build tab, Convert and the bar. Later tests check how other files
// differ from this state.
TEST_F(OpenTest, TextTableBecomesTheColourTable)
{
    // textTable() puts the header line in front, so the two rows given here are expected as three
    // lines. "Note" has no colour cells and must still be shown as it stands.
    const QString table = writeFile(QStringLiteral("table.txt"),
                                    textTable({"PANTONE 100 C\t92.8\t-4.05\t61.68", "Note"}));
    open(table);
    // Each dialog shown adds one entry to openFilters, so comparing with a list of one also proves
    // that the dialog came up exactly once.
    EXPECT_EQ(seam.openFilters,
              QStringList{QStringLiteral("Colour files (*.cxf *.txt *.cgats *.it8 *.ti3 *.ase);;"
                                         "CxF3 documents (*.cxf);;PANTONE text tables (*.txt);;"
                                         "CGATS measurement files (*.cgats *.it8 *.ti3 *.txt);;"
                                         "Adobe swatch exchange files (*.ase);;All files (*)")});
    EXPECT_EQ(tableViewLines(), (QStringList{QStringLiteral("Name\tL*\ta*\tb*"),
                                             QStringLiteral("PANTONE 100 C\t92.8\t-4.05\t61.68"),
                                             QStringLiteral("Note")}));
    EXPECT_EQ(form->labelPantoneFileName->text(), u"table.txt");
    EXPECT_TRUE(buildTabEnabled());
    EXPECT_EQ(buildTabColour(), kForestGreen);
    EXPECT_TRUE(form->buttonConvertWasatch->isEnabled());
    EXPECT_FALSE(form->RectangleProgress->isVisible());
    EXPECT_TRUE(seam.messages.isEmpty());
}

// Cancel means "not this time": the loaded table, its label, its swatches
// and the Build page stay as they were, and Convert still works on them.
TEST_F(OpenTest, CancellingLeavesEverythingAsItWas)
{
    // The fifth cell, x, in the second row earns the table its one warning, so the warnings line
    // is part of the state that a cancel must preserve.
    open(writeFile(QStringLiteral("t.txt"), textTable({"PANTONE 1\t1\t2\t3", "PANTONE 2\t1\t2\t3\tx"})));
    const QStringList loaded = tableViewLines();
    ASSERT_EQ(loaded.size(), 3);
    // The second round cancels from the state the first cancel left behind, which would show a
    // change that builds up from one cancel to the next.
    for (int i = 0; i < 2; ++i) {
        open(std::nullopt);
        EXPECT_EQ(tableViewLines(), loaded);
        EXPECT_EQ(form->labelPantoneFileName->text(), u"t.txt");
        EXPECT_TRUE(form->memoPantone->view()->colourRows() != nullptr);
        EXPECT_EQ(form->memoPantone->warningsLine()->text(), u"1 warning");
        EXPECT_TRUE(buildTabEnabled());
        EXPECT_EQ(buildTabColour(), kForestGreen);
        EXPECT_TRUE(form->buttonConvertWasatch->isEnabled());
        EXPECT_TRUE(seam.messages.isEmpty());
    }
    clickBuildTab();
    EXPECT_EQ(form->TabControl1->currentIndex(), TTabbedForm::kBuildTab);
    // A real conversion shows that the table itself survived and not just its display. The stray x
    // cell is left out of the output: the second row gives its name and three values.
    convert(path(QStringLiteral("out.csv")));
    EXPECT_EQ(readFile(QStringLiteral("out.csv")), utf8File({"PANTONE 1,1,2,3", "PANTONE 2,1,2,3"}));
}

// Goes through the mouse, the scroll bar and the keyboard in turn, since each is a way in which a
// read-only view could still move or change.
TEST_F(OpenTest, TableViewCanBeSelectedButNotChanged)
{
    // Enough rows that the view can be scrolled to 300 with lines to spare below the click.
    QList<QByteArray> rows;
    for (int i = 0; i < 500; ++i)
        rows << "PANTONE " + QByteArray::number(i) + "\t1\t2\t3";
    open(writeFile(QStringLiteral("t.txt"), textTable(rows)));
    auto *view = form->memoPantone->findChild<ui::LineView *>();
    view->verticalScrollBar()->setValue(300);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(view->isReadOnly());
    EXPECT_EQ(view->verticalScrollBar()->value(), 300); // no jump
    EXPECT_EQ(view->cursorPosition().line, 301);
    // Selecting everything first makes the typing a strict check: in an editable view the first
    // letter would replace the whole table, and Delete would clear whatever was selected. The
    // selection must come through both untouched.
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(view, QStringLiteral("typed"));
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_EQ(view->selectedText(), tableViewLines().join(u'\n'));
    EXPECT_FALSE(form->memoPantone->edited());
    // 500 rows and the header make 501 lines. Index 0 is the header, so row 0 is at index 1.
    EXPECT_EQ(tableViewLines().size(), 501);
    EXPECT_EQ(tableViewLines()[1], u"PANTONE 0\t1\t2\t3");
}

// A file of no known kind is more than an ignored choice: unlike a cancel, it clears the table
// that was loaded before it.
TEST_F(OpenTest, UnrecognisedFileIsExplainedAndLeavesNothingLoaded)
{
    // Loaded first so that the empty view, the empty label and the disabled tab below are the work
    // of the second file and not the window's starting state. It also accounts for Convert being
    // enabled at the end.
    open(writeFile(QStringLiteral("good.txt"), textTable({"PANTONE 1\t1\t2\t3"})));
    bool barHiddenForTheBox = false;
    // The bar is hidden at the end in any case, so its state is sampled at the moment the message
    // is up, when a bar left showing would stand behind the box.
    seam.whenMessageShown = [&] { barHiddenForTheBox = !form->RectangleProgress->isVisible(); };
    // The %1 in the name must reach the message as it is; text filled in by repeated arg() calls
    // could take it for a placeholder. The second line has the header's words but with spaces
    // between them instead of tabs, so it does not count as a header.
    open(writeFile(QStringLiteral("notes %1.txt"), "just some notes\nName L* a* b*\n"));
    ASSERT_EQ(seam.messages.size(), 1);
    EXPECT_EQ(seam.messages[0].type, ui::MessageType::Information);
    EXPECT_EQ(seam.messages[0].text,
              u"\"notes %1.txt\" is neither a PANTONE text table (a header line Name, L*, a*, b* "
              u"separated by tabs), a CxF3 document, a CGATS measurement file (BEGIN_DATA_FORMAT, "
              u"then BEGIN_DATA) nor an Adobe swatch exchange file (.ase).");
    EXPECT_TRUE(barHiddenForTheBox);
    EXPECT_EQ(form->labelPantoneFileName->text(), QString());
    EXPECT_TRUE(form->labelPantoneFileName->isVisible());
    EXPECT_EQ(form->memoPantone->lineCount(), 0);
    EXPECT_FALSE(buildTabEnabled());
    EXPECT_EQ(buildTabColour(), kDimGrey);
    EXPECT_TRUE(form->buttonConvertWasatch->isEnabled()); // unchanged
    EXPECT_FALSE(form->RectangleProgress->isVisible());
}

// The fixed message first, then the reason the converter gives for the same file.
TEST_F(OpenTest, FailedLoadShowsTheInputFileMessageWithTheReason)
{
    // Takes the Lab values from the second object alone and gives it a spectrum of three values,
    // too few for a colour. The first object stays good, so one bad object is enough to fail the
    // whole load.
    QByteArray noColour = cxfDocument();
    noColour.replace("<cc:ColorCIELab ColorSpecification=\"s\"><cc:L>47.72</cc:L><cc:A>70.28</cc:A>"
                     "<cc:B>44.42</cc:B></cc:ColorCIELab>",
                     "<cc:ReflectanceSpectrum StartWL=\"400\">0.1 0.2 0.3</cc:ReflectanceSpectrum>");
    // The offsets can be counted from the bytes. In the first case the header and its newline take
    // offsets 0 to 13 and the eight characters of "PANTONE " take 14 to 21, which puts the stray
    // \xAE at 22.
    const struct {
        const char *name;
        // The binary case passes its length, 16, because its bytes include zeros. The UTF-16 case
        // passes none, so the array ends before the first zero and holds FF FE and N: after the
        // two-byte mark a single byte is left, at offset 2.
        QByteArray bytes;
        QString reason;
    } cases[] = {
        {"invalid UTF-8", "Name\tL*\ta*\tb*\nPANTONE \xAE\t1\t2\t3\n",
         u"bad: invalid UTF-8 byte sequence at byte offset 22"_qs},
        {"binary file", QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16) + textTable({}),
         u"bad: invalid UTF-8 byte sequence at byte offset 0"_qs},
        {"odd UTF-16 byte count", "\xFF\xFEN\0a\0m", u"bad: odd number of bytes in UTF-16 text: a lone byte at byte offset 2"_qs},
        {"spectrum that gives no colour", noColour,
         u"bad: line 9: object \"PANTONE 185 C\": its spectrum has 3 values; at least 6 are needed"_qs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so that the count of one below belongs to this file alone.
        seam.messages.clear();
        // The name has no extension, so nothing but the content can tell what kind of file it is.
        // Each expected reason starts with this name.
        open(writeFile(QStringLiteral("bad"), c.bytes));
        ASSERT_EQ(seam.messages.size(), 1);
        EXPECT_EQ(seam.messages[0].type, ui::MessageType::Information);
        EXPECT_EQ(seam.messages[0].text, inputFileMessage());
        EXPECT_EQ(seam.messages[0].details, c.reason);
        EXPECT_EQ(form->memoPantone->lineCount(), 0);
        EXPECT_FALSE(buildTabEnabled());
        EXPECT_EQ(form->labelPantoneFileName->text(), QString());
        EXPECT_TRUE(form->labelPantoneFileName->isVisible());
        EXPECT_FALSE(form->RectangleProgress->isVisible());
    }
}

// The file exists and its content is good; only its permissions stand in the way. It must be
// reported like any failed load, with a reason that names the file.
TEST_F(OpenTest, UnreadableFileGivesItsReason)
{
    // Permission bits do not stop root from reading, so under root the load would succeed and the
    // test could not check anything.
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    const QString locked = writeFile(QStringLiteral("locked.txt"), textTable({"PANTONE 1\t1\t2\t3"}));
    QFile::setPermissions(locked, QFileDevice::WriteOwner);
    open(locked);
    ASSERT_EQ(seam.messages.size(), 1);
    EXPECT_EQ(seam.messages[0].text, inputFileMessage());
    // Only the start is compared, which leaves the wording of the cause itself open.
    EXPECT_TRUE(seam.messages[0].details.startsWith(u"locked.txt: cannot read: "))
        << seam.messages[0].details.toStdString();
}

// Here the choice was made but there is nothing left to read. The window stays silent and shows
// the name over an empty table, and the error comes when Convert is pressed.
TEST_F(OpenTest, FileRemovedAfterTheDialogLoadsNothingButEnablesConvert)
{
    const QString table = writeFile(QStringLiteral("gone.txt"), textTable({"PANTONE 1\t1\t2\t3"}));
    // Runs while the dialog is up, so the file exists when it is offered and is gone by the time
    // the window turns to it.
    seam.whileOpenDialogShown = [&] { QFile::remove(table); };
    open(table);
    EXPECT_TRUE(seam.messages.isEmpty());
    EXPECT_EQ(form->memoPantone->lineCount(), 0);
    EXPECT_EQ(form->labelPantoneFileName->text(), u"gone.txt");
    EXPECT_TRUE(buildTabEnabled());
    EXPECT_EQ(buildTabColour(), kForestGreen);
    EXPECT_TRUE(form->buttonConvertWasatch->isEnabled());
    click(form->buttonConvertWasatch);
    ASSERT_EQ(seam.messages.size(), 1);
    EXPECT_EQ(seam.messages[0].type, ui::MessageType::Error);
    EXPECT_EQ(seam.messages[0].text, ui::widened(kPantoneFileNotSelected));
}

// A CxF3 document ends up in the same form as a text table: a header line, then one line per
// object with tabs between name and values. From there Convert treats it alike, with the numbers
// written just as the document has them.
TEST_F(OpenTest, CxfDocumentBecomesHeaderAndRows)
{
    open(writeFile(QStringLiteral("colours.cxf"), cxfDocument()));
    EXPECT_TRUE(seam.messages.isEmpty());
    EXPECT_EQ(tableViewLines(), (QStringList{QStringLiteral("Name\tL*\ta*\tb*"),
                                             QStringLiteral("PANTONE 100 C\t92.8\t-4.05\t61.68"),
                                             QStringLiteral("PANTONE 185 C\t47.72\t70.28\t44.42")}));
    EXPECT_EQ(form->labelPantoneFileName->text(), u"colours.cxf");
    EXPECT_TRUE(buildTabEnabled());
    EXPECT_TRUE(form->buttonConvertWasatch->isEnabled());
    convert(path(QStringLiteral("out.csv")));
    EXPECT_EQ(readFile(QStringLiteral("out.csv")),
              utf8File({QStringLiteral("PANTONE 100 C,92.8,-4.05,61.68"),
                        QStringLiteral("PANTONE 185 C,47.72,70.28,44.42")}));
}

TEST_F(OpenTest, BrokenCxfDocumentShowsTheInputFileMessage)
{
    QByteArray broken = cxfDocument();
    broken.replace("</cc:Resources>", "</cc:Resource>");
    open(writeFile(QStringLiteral("broken.cxf"), broken));
    ASSERT_EQ(seam.messages.size(), 1);
    EXPECT_EQ(seam.messages[0].type, ui::MessageType::Information);
    EXPECT_EQ(seam.messages[0].text, inputFileMessage());
    // The converter's words for the same file.
    EXPECT_EQ(seam.messages[0].details, u"broken.cxf: line 11, column 25: mismatched tag");
    EXPECT_EQ(form->memoPantone->lineCount(), 0);
    EXPECT_FALSE(buildTabEnabled());
    EXPECT_FALSE(form->RectangleProgress->isVisible());
}

// Because a long read lets events through, a click on Open can arrive in the middle of it. It must
// not start a second read inside the first.
TEST_F(OpenTest, ClicksOnOpenDuringACxfReadAreIgnored)
{
    // Enough objects for several progress updates, each of which pumps events.
    QByteArray document = cxfDocument();
    QByteArray objects;
    for (int i = 0; i < 60; ++i)
        objects += "<cc:Object Name=\"PANTONE " + QByteArray::number(i)
                   + " C\"><cc:ColorValues><cc:ColorCIELab><cc:L>1</cc:L><cc:A>2</cc:A>"
                     "<cc:B>3</cc:B></cc:ColorCIELab></cc:ColorValues></cc:Object>\n";
    // Adds the new objects after the two already there.
    document.replace("</cc:ObjectCollection>", objects + "</cc:ObjectCollection>");
    const QString file = writeFile(QStringLiteral("many.cxf"), document);

    // Counts every resize of the bar, but clicks on the first alone: the counter is tested and
    // raised in one step, so a resize caused by the click itself cannot click again.
    int widthsSeen = 0;
    EventSpy spy(form->RectangleProgress, [&](QEvent *event) {
        if (event->type() == QEvent::Resize && widthsSeen++ == 0) {
            seam.openReplies.push_back(file); // would be taken by a second run
            click(form->btnOpenPantoneFile);
        }
    });
    open(file);
    // Without more than one resize the click might never have come during the read, and the checks
    // below would pass for nothing.
    EXPECT_GT(widthsSeen, 1);
    EXPECT_EQ(seam.openFilters.size(), 1);
    // The header, the document's own two objects and the 60 added ones. A single entry in
    // openFilters together with this count shows that the first read ran to its end undisturbed.
    EXPECT_EQ(tableViewLines().size(), 63);
}

// Follows XMLDocument_CxF and the file label through a read: the document is open and the label
// hidden while it runs, and both are back to rest afterwards, whether or not the read succeeds.
TEST_F(OpenTest, CxfReadHoldsTheDocumentOpenOnlyWhileItRuns)
{
    const QString file = writeFile(QStringLiteral("colours.cxf"), cxfDocument());
    QStringList openDuringRead;
    // Starts as true, the failing value, so the check below cannot pass unless the spy really ran
    // and saw the label hidden.
    bool labelShownAtLastUpdate = true;
    EventSpy spy(form->RectangleProgress, [&](QEvent *event) {
        // The last of these is the progress update; an earlier one may be a
        // resize pending from before, delivered when the bar is shown.
        if (event->type() == QEvent::Resize && static_cast<QResizeEvent *>(event)->size().width() > 0) {
            openDuringRead.append(form->XMLDocument_CxF.fileName);
            labelShownAtLastUpdate = form->labelPantoneFileName->isVisible();
        }
    });
    open(file);
    ASSERT_FALSE(openDuringRead.isEmpty());
    // Only the last entry is compared, since a resize left over from before the read may have been
    // recorded ahead of it, with another file name or none.
    EXPECT_EQ(openDuringRead.back(), file);
    EXPECT_FALSE(labelShownAtLastUpdate);
    EXPECT_FALSE(form->XMLDocument_CxF.active());
    EXPECT_TRUE(form->labelPantoneFileName->isVisible());

    // A failed read closes the document too, so the corrected file is read afresh.
    QByteArray broken = cxfDocument();
    broken.replace("</cc:Resources>", "</cc:Resource>");
    writeFile(QStringLiteral("colours.cxf"), broken);
    open(file);
    EXPECT_EQ(seam.messages.size(), 1);
    EXPECT_FALSE(form->XMLDocument_CxF.active());
    // Same path as before, with good content again. Three lines can come back only if the file is
    // read anew.
    writeFile(QStringLiteral("colours.cxf"), cxfDocument());
    open(file);
    EXPECT_EQ(tableViewLines().size(), 3);
}

} // namespace
} // namespace pigmora::test

namespace pigmora::test {
namespace {

// What the window answered a drag and its drop.
struct Dropped {
    // The starting values are the answer for a refused drag, in which no drop takes place.
    bool dragTaken = false;
    bool dropTaken = false;
    Qt::DropAction action = Qt::IgnoreAction; // as the source is told
};

// Hands the window a drag of urls offering actions (the modifiers choose the
// one proposed, as on Linux: Shift a move) and, when it takes the drag, the drop.
Dropped drag(QWidget *window, const QList<QUrl> &urls, Qt::DropActions offered = Qt::CopyAction,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // The events below keep a pointer to this data and do not own it, so it has to outlive them
    // all.
    QMimeData data;
    data.setUrls(urls);
    Dropped answer;
    QDragEnterEvent enter(QPoint(300, 300), offered, &data, Qt::LeftButton, modifiers);
    // Starts the event as refused, so that an accepted one afterwards can only be the window's own
    // answer.
    enter.ignore();
    QApplication::sendEvent(window, &enter);
    answer.dragTaken = enter.isAccepted();
    // As in a real drag, a window that refuses the drag never gets the drop.
    if (!answer.dragTaken)
        return answer;
    QDragMoveEvent move(QPoint(310, 310), offered, &data, Qt::LeftButton, modifiers);
    QApplication::sendEvent(window, &move);
    QDropEvent drop(QPointF(310, 310), offered, &data, Qt::LeftButton, modifiers);
    QApplication::sendEvent(window, &drop);
    answer.dropTaken = drop.isAccepted();
    // A drop event carries a proposed action even when nobody accepts it, so the action is
    // reported only for an accepted drop.
    answer.action = drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    QTest::qWait(0); // the open runs once the drop has ended
    return answer;
}

// Says whether the window took the drag.
bool dragAndDrop(QWidget *window, const QList<QUrl> &urls)
{
    return drag(window, urls).dragTaken;
}

// A drop must end in the same state as a choice in the dialog, for good files and bad ones alike,
// but without a dialog being shown.
TEST_F(OpenTest, DroppedFileOpensAsThroughTheDialog)
{
    const QString table = writeFile(QStringLiteral("dropped.txt"), textTable({"PANTONE 1\t1\t2\t3"}));
    // Starts on the Build page, so that finding page 0 afterwards proves the window switched to
    // the table.
    form->TabControl1->setCurrentIndex(TTabbedForm::kBuildTab);
    ASSERT_TRUE(dragAndDrop(form.get(), {QUrl::fromLocalFile(table)}));
    EXPECT_EQ(form->TabControl1->currentIndex(), 0); // the table is in sight
    EXPECT_EQ(tableViewLines(), (QStringList{QStringLiteral("Name\tL*\ta*\tb*"),
                                             QStringLiteral("PANTONE 1\t1\t2\t3")}));
    EXPECT_EQ(form->labelPantoneFileName->text(), u"dropped.txt");
    EXPECT_TRUE(buildTabEnabled());
    EXPECT_TRUE(form->buttonConvertWasatch->isEnabled());
    EXPECT_TRUE(seam.openFilters.isEmpty()); // no dialog

    // The same messages as the Open button.
    ASSERT_TRUE(dragAndDrop(form.get(), {QUrl::fromLocalFile(
                                             writeFile(QStringLiteral("notes.txt"), "notes\n"))}));
    ASSERT_EQ(seam.messages.size(), 1);
    EXPECT_TRUE(seam.messages[0].text.startsWith(u"\"notes.txt\" is neither"));
    // The header makes this a text table, and the bytes C0 AF, which UTF-8 never allows, then make
    // its load fail. So this file gets the fixed input file message, where notes.txt was not
    // recognised at all.
    ASSERT_TRUE(dragAndDrop(form.get(), {QUrl::fromLocalFile(writeFile(
                                             QStringLiteral("bad.txt"), "Name\tL*\ta*\tb*\n\xC0\xAF\n"))}));
    ASSERT_EQ(seam.messages.size(), 2);
    EXPECT_EQ(seam.messages[1].text, inputFileMessage());
    EXPECT_EQ(form->memoPantone->lineCount(), 0);
    EXPECT_FALSE(buildTabEnabled());
}

// The source is told the file was copied or linked, never moved, whatever
// it proposes: a file manager that honours a move would take the file away.
TEST_F(OpenTest, DropsAreTakenOnlyAsCopyOrLink)
{
    const QString table = writeFile(QStringLiteral("kept.txt"), textTable({"PANTONE 1\t1\t2\t3"}));
    // The rule behind the cases: a copy is answered whenever it is among the offered actions, even
    // if a move or link is proposed; a link is answered when it is all there is; a move alone gets
    // the drag refused.
    const struct {
        const char *name;
        Qt::DropActions offered;
        Qt::KeyboardModifiers modifiers;
        Qt::DropAction told; // IgnoreAction: the drag is refused
    } cases[] = {
        {"a move proposed, a copy possible", Qt::CopyAction | Qt::MoveAction, Qt::ShiftModifier, Qt::CopyAction},
        {"a link proposed", Qt::CopyAction | Qt::LinkAction, Qt::AltModifier, Qt::CopyAction},
        {"only a link possible", Qt::LinkAction, Qt::NoModifier, Qt::LinkAction},
        {"only a move possible", Qt::MoveAction, Qt::NoModifier, Qt::IgnoreAction},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Dropped answer = drag(form.get(), {QUrl::fromLocalFile(table)}, c.offered, c.modifiers);
        EXPECT_EQ(answer.dragTaken, c.told != Qt::IgnoreAction);
        // For a refused drag this compares with the IgnoreAction that drag() leaves in place.
        EXPECT_EQ(answer.action, c.told);
        if (c.told != Qt::IgnoreAction) {
            EXPECT_EQ(form->labelPantoneFileName->text(), u"kept.txt");
        }
    }
    EXPECT_TRUE(QFile::exists(table));
    EXPECT_TRUE(seam.messages.isEmpty());
}

// A folder is refused in words; the table loaded before stays as it was.
TEST_F(OpenTest, DroppedFolderIsRefusedAndChangesNothing)
{
    open(writeFile(QStringLiteral("table.txt"), textTable({"PANTONE 1\t1\t2\t3"})));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Swatches")));
    const QStringList before = tableViewLines();
    // The slash at the end is a form in which a folder's address can arrive. Taking the part after
    // the last slash would give an empty name, yet the message has to say "Swatches".
    const Dropped answer = drag(form.get(), {QUrl::fromLocalFile(path(QStringLiteral("Swatches")) + u'/')});
    EXPECT_FALSE(answer.dropTaken);
    ASSERT_EQ(seam.messages.size(), 1);
    EXPECT_EQ(seam.messages[0].type, ui::MessageType::Information);
    EXPECT_EQ(seam.messages[0].text,
              u"\"Swatches\" is a folder, not a colour file: the window reads one PANTONE text table, CxF3 "
              "document, CGATS measurement file or Adobe swatch exchange file at a time.\r"
              "Drop the file itself, or choose it with Open Pantone File."_qs);
    EXPECT_EQ(tableViewLines(), before);
    EXPECT_EQ(form->labelPantoneFileName->text(), u"table.txt");
    EXPECT_TRUE(buildTabEnabled());
    EXPECT_EQ(buildTabColour(), kForestGreen);
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("Swatches"))).isDir());
}

// Refused already as a drag, so no drop follows and no message is shown.
TEST_F(OpenTest, DragsOfOtherThingsAreRefused)
{
    // Both files are good tables, so it is their number that gets them refused. The web address
    // likewise ends in a fitting file name and fails for not being a local file.
    const QString a = writeFile(QStringLiteral("a.txt"), textTable({}));
    const QString b = writeFile(QStringLiteral("b.txt"), textTable({}));
    const struct {
        const char *name;
        QList<QUrl> urls;
    } cases[] = {
        {"two files", {QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)}},
        {"a web address", {QUrl(QStringLiteral("https://example.org/a.txt"))}},
        {"nothing", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(dragAndDrop(form.get(), c.urls));
    }
    EXPECT_TRUE(seam.messages.isEmpty());
}

// The bar has two sources of movement in a CxF3 read, first the parse and then the loop that
// collects the objects. This document is shaped so that the parse supplies nearly all the updates.
TEST_F(OpenTest, TheBarMovesWhileALargeCxfDocumentIsParsed)
{
    // A few objects, each with a long spectrum: almost all of the time goes
    // into the parse, before the collection loop's first update.
    QByteArray document = cxfDocument();
    // 200000 values of four bytes each come to 800000 bytes of text in one element.
    const QByteArray spectrum = "<cc:ReflectanceSpectrum>" + QByteArray("0.5 ").repeated(200000)
                                + "</cc:ReflectanceSpectrum>";
    // replace() changes every match, so both objects get the spectrum, about 1.6 million bytes in
    // all. Their Lab values stay, and the table still has its three lines.
    document.replace("</cc:ColorValues>", spectrum + "</cc:ColorValues>");
    const QString file = writeFile(QStringLiteral("large.cxf"), document);

    // A hidden bar's resize arrives when it is shown again: only a visible
    // bar's widths are updates of this read.
    QList<int> widths;
    EventSpy spy(form->RectangleProgress, [&](QEvent *event) {
        if (event->type() == QEvent::Resize && form->RectangleProgress->isVisible()
            && form->RectangleProgress->width() > 0)
            widths << form->RectangleProgress->width();
    });
    open(file);
    EXPECT_EQ(tableViewLines().size(), 3);
    // Two objects give the collection one update, to 200; everything before is the parse.
    ASSERT_GE(widths.size(), 10);
    // The last width comes from the collection loop, the ones before it from the parse.
    EXPECT_EQ(widths.back(), 200);
    // Stops one short of the end: with 10 widths, i runs from 1 to 8 and the tenth is left out.
    // That one is the collection's 200, which starts a new phase and need not be wider than the
    // last width of the parse.
    for (qsizetype i = 1; i + 1 < widths.size(); ++i)
        EXPECT_GT(widths[i], widths[i - 1]) << "update " << i;
    EXPECT_FALSE(form->RectangleProgress->isVisible());
}

} // namespace
} // namespace pigmora::test
