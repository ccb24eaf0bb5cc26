// Converting and saving: both forms, the save dialog's proposals, Append,
// output failures, a short row, the progress bar and re-entry.
#include "pigmora/texts.h"
#include "ui/coretext.h"
#include "ui/gradientrectangle.h"
#include "ui/linememo.h"
#include "ui/lineview.h"
#include "ui/tabcontrol.h"
#include "window_fixture.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QListView>
#include <QClipboard>
#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

namespace pigmora::test {
namespace {

// Fixture that gives each test an open three-row table and the Build page in front. The rows are
// picked so that a default conversion has something to keep, to skip and to tidy. Tests that need
// another table open their own on top of this one, which is why counts of open dialogs include the
// one made here.
class ConvertTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // The first row is plain. The second is passed over, since its name is in small letters.
        // The third has an empty second field and a surplus last one: the empty field is dropped
        // and nothing after the fourth value is used, so it still gives a name and three numbers.
        open(writeFile(QStringLiteral("table.txt"),
                       textTable({"PANTONE 100 C\t92.8\t-4.05\t61.68", "pantone 1\t1\t2\t3",
                                  "PANTONE 185 C\t\t47.72\t70.28\t44.42\textra"})));
        clickBuildTab();
    }

    // What the end of a run must leave behind, whether it saved, was cancelled or failed: the bar
    // gone, and the label and both boxes back in its place. isVisible() is false for a child of a
    // hidden page, so this holds only while the Build page is the one shown.
    void expectRestored()
    {
        EXPECT_FALSE(form->RectangleProgress->isVisible());
        EXPECT_TRUE(form->labelWasatchColorFile->isVisible());
        EXPECT_TRUE(form->CheckBoxCSV->isVisible());
        EXPECT_TRUE(form->CheckBoxAppend->isVisible());
    }

    // The lines the set-up table gives in the CSV form. Two of three rows come through; "PANTONE
    // 185 C" has 47.72 as its first number because the empty field before it does not count.
    const QStringList csvLines{QStringLiteral("PANTONE 100 C,92.8,-4.05,61.68"),
                               QStringLiteral("PANTONE 185 C,47.72,70.28,44.42")};
};

// The fixed part of an output error, the same for every cause. The particular reason is checked
// apart from it, in the message's details. The \r characters are the line breaks of the message
// itself.
QString outputFileMessage()
{
    return QStringLiteral("Wasatch Special Color (output) file error.\rPress the Help Button or\r"
                          "Contact ")
           + ui::widened(supportEmail()) + QStringLiteral(" for assistance");
}

// The plain path from table to file: the proposed name, the view, the file, the label and the
// restored page are checked after one run, so a failure here points to the basic conversion rather
// than to a special case.
TEST_F(ConvertTest, CsvRunFillsTheViewAndSavesTheFile)
{
    const QString out = path(QStringLiteral("PANTONE_Color_Database.csv"));
    convert(out);
    EXPECT_EQ(seam.proposedSaveNames, QStringList{QStringLiteral("PANTONE_Color_Database.csv")});
    EXPECT_EQ(outputViewLines(), csvLines);
    EXPECT_EQ(readFile(QStringLiteral("PANTONE_Color_Database.csv")), utf8File(csvLines));
    EXPECT_EQ(form->labelWasatchColorFile->text(), QStringLiteral("Saved 2 colours to ") + out);
    EXPECT_TRUE(seam.messages.isEmpty());
    expectRestored();
}

// Each form proposes its own name in the folder used last, or the name the
// person chose for that same form before: a CSV file's name is never
// proposed for the special-colours form, nor the other way round.
// Under the home folder the label says "~", and its tooltip has the whole path.
TEST_F(ConvertTest, SavedLabelShortensTheHomeFolder)
{
    const QByteArray home = qgetenv("HOME");
    // The test folder stands in for the home folder, so a path below it must be shortened to
    // "~/Documents/...".
    qputenv("HOME", dir.path().toUtf8());
    // The environment belongs to the whole process, so it must be put back even when the ASSERT
    // below leaves the test early; a plain call at the end would be skipped then.
    const auto restore = qScopeGuard([&] { qputenv("HOME", home); });
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Documents")));
    convert(path(QStringLiteral("Documents/PANTONE_Color_Database.csv")));
    EXPECT_EQ(form->labelWasatchColorFile->text(), u"Saved 2 colours to ~/Documents/PANTONE_Color_Database.csv");
    EXPECT_EQ(form->labelWasatchColorFile->toolTip(), path(QStringLiteral("Documents/PANTONE_Color_Database.csv")));
}

// File names are shown as written, never as markup: in the file-name
// label, the saved-file label and its tooltip, after a save and after a
// failed one.
TEST_F(ConvertTest, FileNamesAreShownAsWritten)
{
    // The tags are deliberately left open. Were the name taken as rich text, "<b>" and "<i>" would
    // vanish from what is shown and the comparison with the full name would fail.
    const QString table = QStringLiteral("<b>bold file<i>.txt");
    open(writeFile(table, textTable({"PANTONE 1\t1\t2\t3"})));
    EXPECT_EQ(shownText(form->labelPantoneFileName->text(), form->labelPantoneFileName->textFormat()), table);
    clickBuildTab();
    // Read as markup, this name would show an image box and no text at all.
    const QString saved = path(QStringLiteral("<img src=x.png width=9000 height=9000>.csv"));
    // The slash inside "</b>" separates folders too, so the path runs through folders that were
    // never made and the save fails.
    const QString failed = path(QStringLiteral("<b>no such folder</b>/out.csv"));
    // One save that works and one that fails, as the label is worded differently for each. The
    // table has one row, so the singular "1 colour" is checked here as well.
    const struct {
        std::optional<QString> saveAs;
        QString label;
    } saves[] = {
        {saved, QStringLiteral("Saved 1 colour to ") + saved},
        {failed, QStringLiteral("Not saved: ") + failed},
    };
    for (const auto &save : saves) {
        SCOPED_TRACE(save.saveAs->toStdString());
        convert(save.saveAs);
        QLabel *label = form->labelWasatchColorFile;
        EXPECT_EQ(shownText(label->text(), label->textFormat()), save.label);
        // A tooltip has no text format of its own: Qt guesses from the text whether it is markup.
        // A path with tags in it therefore has to be stored in a form that displays as the plain
        // path.
        EXPECT_EQ(shownText(label->toolTip()), *save.saveAs);
    }
}

// The steps form one story and depend on their order: each starts from the names and the folder
// left by those before it. A cancelled step changes nothing, so step four still finds "mine"
// proposed and the old folder. Saving to "sub/specialColors" moves the folder to "sub", but as
// that is the form's default name, step five proposes it bare and not as a full path.
TEST_F(ConvertTest, SaveDialogProposesTheFormsOwnName)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    const struct {
        const char *name;
        bool csv;
        std::optional<QString> saveAs;
        QString proposed;
        QString folder; // where the dialog starts
    } steps[] = {
        // Beside the table, until a folder is chosen for saving.
        {"first CSV", true, path(QStringLiteral("gui-csv.csv")), QStringLiteral("PANTONE_Color_Database.csv"),
         dir.path()},
        {"special after a CSV save", false, path(QStringLiteral("mine")), QStringLiteral("specialColors"), dir.path()},
        {"CSV again: the name chosen for CSV", true, std::nullopt, path(QStringLiteral("gui-csv.csv")), dir.path()},
        {"special again: the name chosen for it", false, path(QStringLiteral("sub/specialColors")),
         path(QStringLiteral("mine")), dir.path()},
        {"the form's own name is no name of one's own", false, std::nullopt, QStringLiteral("specialColors"),
         path(QStringLiteral("sub"))},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        form->CheckBoxCSV->setChecked(step.csv);
        // Emptied for each step, so that entry 0 below is this step's dialog and a size of 1
        // proves that the run asked once.
        seam.saveRequests.clear();
        convert(step.saveAs);
        ASSERT_EQ(seam.saveRequests.size(), 1);
        EXPECT_EQ(seam.saveRequests[0].proposedName, step.proposed);
        EXPECT_EQ(seam.saveRequests[0].folder, step.folder);
    }
    // Written in step two and untouched since, because step four saved under another name. The
    // colours are those of the CSV file, in the wording of the special-colours form.
    EXPECT_EQ(readFile(QStringLiteral("mine")),
              utf8File({QStringLiteral("SPOTCOLOR_NAME:PANTONE 100 C; D50_LAB:92.8,-4.05,61.68"),
                        QStringLiteral("SPOTCOLOR_NAME:PANTONE 185 C; D50_LAB:47.72,70.28,44.42")}));
    EXPECT_EQ(readFile(QStringLiteral("gui-csv.csv")), utf8File(csvLines));
}

// The conversion itself has worked by the time the dialog is cancelled, so the view keeps its
// lines; only the file is not made.
TEST_F(ConvertTest, CancelledSaveWritesNothingAndKeepsTheLines)
{
    convert(std::nullopt);
    EXPECT_EQ(outputViewLines(), csvLines);
    EXPECT_EQ(form->labelWasatchColorFile->text(), u"Not saved: the save was cancelled");
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).contains(QStringLiteral("table.txt")));
    // The table is the one file in the folder, which rules out an empty or half-written output
    // under any name.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
    EXPECT_TRUE(seam.messages.isEmpty());
    expectRestored();
}

TEST_F(ConvertTest, SavesTheOutputViewAsThePersonEditedIt)
{
    // The edit is made while the dialog is up, after the conversion has filled the view. The file
    // can hold the edited text only if the lines are taken from the view after the dialog has
    // answered, not copied before it opens.
    seam.whileSaveDialogShown = [&] {
        ui::LineMemo *view = form->memoWasatchSpecialColors;
        QTest::mouseClick(view->view()->viewport(), Qt::LeftButton, {}, QPoint(200, 200));
        // With everything selected, the first key typed replaces the converted lines.
        QTest::keyClick(view->view(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(view->view(), QStringLiteral("PANTONE 1,1,2,3"));
        QTest::keyClick(view->view(), Qt::Key_Return);
        // Some ways of reading text out of a Qt editor turn U+00A0 into an ordinary space, so the
        // character must be seen to reach the file unchanged.
        QTest::keyClicks(view->view(), QStringLiteral("no-break\u00A0space"));
    };
    convert(path(QStringLiteral("edited.csv")));
    EXPECT_EQ(readFile(QStringLiteral("edited.csv")),
              utf8File({QStringLiteral("PANTONE 1,1,2,3"), QStringLiteral("no-break\u00A0space")}));
}

// The label says what the last conversion or save did and nothing older,
// and that the lines were changed by hand until the changes are taken back.
TEST_F(ConvertTest, SavedFileLabelSaysWhatTheLastActionDid)
{
    QLabel *label = form->labelWasatchColorFile;
    ui::LineView *view = form->memoWasatchSpecialColors->view();
    const QString a = path(QStringLiteral("a.csv"));
    const QString b = path(QStringLiteral("b.csv"));
    EXPECT_EQ(label->text(), QString());
    convert(a);
    EXPECT_EQ(label->text(), u"Saved 2 colours to "_qs + a);
    convert(std::nullopt);
    EXPECT_EQ(label->text(), u"Not saved: the save was cancelled");
    // The cancelled run must clear the tooltip too, or it would still give the path of the save
    // before.
    EXPECT_EQ(label->toolTip(), QString());
    // The Save button does not go through convert(), so the dialog's answer is queued by hand.
    seam.saveReplies.push_back(b);
    click(form->buttonSaveWasatch);
    EXPECT_EQ(label->text(), u"Saved 2 colours to "_qs + b);

    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(200, 200));
    QTest::keyClicks(view, QStringLiteral("x"));
    // The label may change only after the event loop has run, so the test waits for the wording,
    // for two seconds at most, instead of reading it at once.
    EXPECT_TRUE(QTest::qWaitFor([label] { return label->text() == u"Changed by hand, not saved"; }, 2000))
        << label->text().toStdString();
    // Undo brings the view back to what was saved, so the label must return to the earlier message
    // and not merely lose the note about changes.
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return label->text() == u"Saved 2 colours to "_qs + b; }, 2000))
        << label->text().toStdString();

    // The file b exists from the save above and holds CSV lines, so Append accepts it and the
    // label says "Added" with the count of the new lines, 2, not the 4 the file then has.
    form->CheckBoxAppend->setChecked(true);
    convert(b);
    EXPECT_EQ(label->text(), u"Added 2 colours to "_qs + b);
    form->CheckBoxAppend->setChecked(false);

    // "Pantone" does not begin with "PANTONE" in capitals, so the run stops before the save
    // dialog.
    open(writeFile(QStringLiteral("none.txt"), textTable({"Pantone 1\t1\t2\t3"})));
    clickBuildTab();
    convert(std::nullopt);
    EXPECT_TRUE(label->text().startsWith(u"Not converted: no colour name begins with \"PANTONE\": nothing to write"))
        << label->text().toStdString();
}

// The label counts the colours written, one a line; a line of blanks that a
// person typed stays in the view but is no colour and is not written.
TEST_F(ConvertTest, ColoursAreCountedAndTypedBlankLinesAreNotWritten)
{
    // Cancelling gives a filled view without any file, a handy starting point for edits.
    convert(std::nullopt);
    ui::LineView *view = form->memoWasatchSpecialColors->view();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(200, 200));
    // The click gives the view the keyboard; Ctrl+End then makes the typing start after the last
    // converted line, wherever the click landed.
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClicks(view, QStringLiteral("PANTONE 7 C,1,2,3"));
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClicks(view, QStringLiteral("  "));
    // Five lines in the view: two converted, one empty, one colour and one of two spaces.
    const QStringList typed = csvLines + QStringList{QString(), QStringLiteral("PANTONE 7 C,1,2,3"), QStringLiteral("  ")};
    ASSERT_EQ(outputViewLines(), typed);

    seam.saveReplies.push_back(path(QStringLiteral("edited.csv")));
    click(form->buttonSaveWasatch);
    // Three of the five lines are written. The label's count of 3 must match the file, while the
    // view keeps its blanks.
    EXPECT_EQ(readFile(QStringLiteral("edited.csv")), utf8File(csvLines + QStringList{QStringLiteral("PANTONE 7 C,1,2,3")}));
    EXPECT_EQ(form->labelWasatchColorFile->text(), u"Saved 3 colours to "_qs + path(QStringLiteral("edited.csv")));
    EXPECT_EQ(outputViewLines(), typed);
    EXPECT_TRUE(seam.messages.isEmpty());
}

// What an edit leaves of a surrogate pair cannot be written as UTF-8: the
// file gets U+FFFD in its place, and the rest of the line as typed.
TEST_F(ConvertTest, HalfASurrogatePairLeftByAnEditIsSavedAsTheReplacementCharacter)
{
    convert(std::nullopt);
    // Pasted over every line, as a person would.
    ui::LineView *view = form->memoWasatchSpecialColors->view();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    // 0xD83C is the first half of a surrogate pair with no second half after it. The É before it
    // and the numbers behind it show that the neighbours are encoded normally.
    QGuiApplication::clipboard()->setText(QStringLiteral("PANTONE \u00c9") + QChar(0xD83C) + QStringLiteral(",1,2,3"));
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    seam.saveReplies.push_back(path(QStringLiteral("edited.csv")));
    click(form->buttonSaveWasatch);
    // Spelled out as bytes, so that the byte-order mark and the encoding are checked without a
    // helper: EF BB BF is the mark, C3 89 is É and EF BF BD is U+FFFD.
    EXPECT_EQ(readFile(QStringLiteral("edited.csv")), QByteArray("\xEF\xBB\xBFPANTONE \xC3\x89\xEF\xBF\xBD,1,2,3\n"));
}

TEST_F(ConvertTest, AppendKeepsTheOldLinesAndTheirEncoding)
{
    // UTF-16 with the low byte first, built by hand so that the result does not depend on the byte
    // order of the machine.
    const auto utf16le = [](const QString &text) {
        QByteArray bytes;
        for (QChar c : text)
            bytes += char(c.unicode() & 0xFF) + QByteArray(1, char(c.unicode() >> 8));
        return bytes;
    };
    // FF FE marks the file as little-endian UTF-16. The text has both a CRLF break and a last line
    // without any break, the two spots where joining new lines on could go wrong.
    writeFile(QStringLiteral("existing"),
              "\xFF\xFE" + utf16le(QStringLiteral("old line,1,2,3\r\nlast without break,4,5,6")));
    click(form->CheckBoxAppend);
    convert(path(QStringLiteral("existing")));
    // Append to a file that does not exist makes it, as UTF-8 like any new file.
    convert(path(QStringLiteral("new.csv"))); // no file there yet

    // The old text keeps its encoding and its mark, but its breaks become \n and the last old line
    // gets one. Without that, the first new line would run on from "last without break,4,5,6".
    const QByteArray expected =
        "\xFF\xFE"
        + utf16le(QStringLiteral("old line,1,2,3\nlast without break,4,5,6\n") + csvLines.join(u'\n') + u'\n');
    EXPECT_EQ(readFile(QStringLiteral("existing")), expected);
    EXPECT_EQ(readFile(QStringLiteral("new.csv")), utf8File(csvLines));
    EXPECT_TRUE(seam.messages.isEmpty());
}

// The fixed message first, then what went wrong, naming the form that was
// being written; the label no longer names the earlier save, and the file
// there is as it was. A colour file to convert is never replaced, nor a file
// Append would cut or mix forms in.
TEST_F(ConvertTest, OutputFailuresShowTheMessageWithTheReasonAndKeepTheOldFile)
{
    // A good save first, so that the label has a file name to lose.
    convert(path(QStringLiteral("saved.csv")));
    ASSERT_EQ(form->labelWasatchColorFile->text(), QStringLiteral("Saved 2 colours to ") + path(QStringLiteral("saved.csv")));

    // Copies the sample into the test's own folder, because the run is asked to overwrite it and
    // the source tree must not be the target.
    const auto fixture = [this](const char *name) {
        QFile file(QStringLiteral(PIGMORA_SOURCE_DIR "/tests/ui/data/") + QLatin1String(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return writeFile(QLatin1String(name), file.readAll());
    };
    const auto utf16le = [](const QString &text) {
        return QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    };
    // The byte AE cannot begin a UTF-8 character. "old " takes offsets 0 to 3, hence offset 4 in
    // the expected reason.
    writeFile(QStringLiteral("undecodable"), "old \xAE line\n");
    const QString table = writeFile(QStringLiteral("table copy.txt"), textTable({"PANTONE 9\t1\t2\t3"}));
    const QString cxf = writeFile(QStringLiteral("colours.cxf"),
                                  "<?xml version=\"1.0\"?>\n<cc:CxF xmlns:cc=\"http://colorexchangeformat.com/CxF3-core\">\n"
                                  "<cc:Resources><cc:ObjectCollection/></cc:Resources>\n</cc:CxF>\n");
    const QString cgats = fixture("two-conditions.cgats");
    const QString ase = fixture("swatches.ase");
    // The length is given because a C string would end at the NUL. The first line is 16 bytes with
    // its break, so the NUL is at offset 16 and 16 bytes follow it: 16 + 1 + 16 = 33.
    const QString nul = writeFile(QStringLiteral("nul.csv"), QByteArray("PANTONE 1,1,2,3\n\0PANTONE 2,1,2,3\n", 33));
    // The same 16 characters as 32 bytes without a byte-order mark. "P" is 50 00, so the first NUL
    // is at offset 1 and 30 bytes come after it.
    const QString utf16 = writeFile(QStringLiteral("utf16.csv"), utf16le(QStringLiteral("PANTONE 1,1,2,3\n")));
    const QString special =
        writeFile(QStringLiteral("specialColors"), utf8File({QStringLiteral("SPOTCOLOR_NAME:PANTONE 1; D50_LAB:1,2,3")}));
    const QString notes = writeFile(QStringLiteral("notes.txt"), "Meeting notes\n");
    const QString missing = path(QStringLiteral("no/such/folder/out.csv"));
    // Builds the refusal for a target that is itself a colour file; only the path and the kind of
    // file differ between the cases.
    const auto replaces = [](const QString &file, const char *kind) {
        return u"Saving the CSV form failed: "_qs + file + u" looks like "_qs + QLatin1String(kind)
               + u", a colour file to convert: saving the spot-colour lines there would replace it; nothing "
                 "written, choose another name for the file to save"_qs;
    };
    const QString keptWhole = u" cannot be kept whole as UTF-8 text, the encoding its lines are written back in: "_qs;
    const QString asItWas = u"; nothing appended to it, the file is as it was; save it as UTF-8, or as UTF-16 with "
                            "its byte-order mark, or choose another file"_qs;
    // The csv and append fields set the two boxes for the run. They decide the opening words of
    // the reason, "Saving" or "Appending" and the name of the form, and whether the old content is
    // judged as something to replace or something to add to.
    const struct {
        const char *name;
        QString target;
        bool csv;
        bool append;
        QString reason;
    } cases[] = {
        {"folder missing", missing, true, false,
         u"Saving the CSV form failed: "_qs + missing + u": No such file or directory"_qs},
        {"folder missing, special form", missing, false, false,
         u"Saving the special-colours form (Wasatch 7.1 and below) failed: "_qs + missing
             + u": No such file or directory"_qs},
        {"target is a folder", dir.path(), true, false, u"Saving the CSV form failed: "_qs + dir.path() + u": is a folder"_qs},
        {"replacing a colour table", table, true, false, replaces(table, "a PANTONE colour table")},
        {"replacing a CxF3 document", cxf, true, false, replaces(cxf, "a CxF3 document")},
        {"replacing a CGATS file", cgats, true, false, replaces(cgats, "a CGATS measurement file")},
        {"replacing a swatch exchange file", ase, true, false, replaces(ase, "an Adobe swatch exchange file")},
        {"Append to an undecodable file", path(QStringLiteral("undecodable")), true, true,
         u"Appending the CSV form failed: "_qs + path(QStringLiteral("undecodable")) + keptWhole
             + u"invalid UTF-8 byte sequence at byte offset 4"_qs + asItWas},
        {"Append to a file with a NUL", nul, true, true,
         u"Appending the CSV form failed: "_qs + nul + keptWhole
             + u"it holds a NUL byte at byte offset 16, and the 16 bytes after it would be lost"_qs + asItWas},
        {"Append to UTF-16 without its mark", utf16, true, true,
         u"Appending the CSV form failed: "_qs + utf16 + keptWhole
             + u"it holds a NUL byte at byte offset 1, and the 30 bytes after it would be lost (UTF-16 text "
               "without a byte-order mark reads so)"_qs + asItWas},
        {"Append CSV lines to the special-colours form", special, true, true,
         u"Appending the CSV form failed: "_qs + special
             + u" holds spot-colour lines of the special-colours form (Wasatch 7.1 and below), line 1 the first, and "
               "the new lines are of the CSV form: the RIP reads a file of one form; nothing appended to it; choose "
               "the file's form, or another file"_qs},
        {"Append to a notes file", notes, true, true,
         u"Appending the CSV form failed: "_qs + notes
             + u" holds no spot-colour line of either form (line 1 reads \"Meeting notes\"): it seems to be some "
               "other text file; nothing appended to it; choose the spot-colour file to add to"_qs},
        {"Append to a colour table", table, true, true,
         u"Appending the CSV form failed: "_qs + table
             + u" looks like a PANTONE colour table, not a spot-colour file: nothing appended to it; "
               "choose the spot-colour file to add to"_qs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Taken before the run and compared after it, so that even a refusal that had already
        // touched the file would show.
        const QByteArray before = readFile(c.target);
        seam.messages.clear();
        form->CheckBoxCSV->setChecked(c.csv);
        form->CheckBoxAppend->setChecked(c.append);
        convert(c.target);
        ASSERT_EQ(seam.messages.size(), 1);
        EXPECT_EQ(seam.messages[0].type, ui::MessageType::Error);
        EXPECT_EQ(seam.messages[0].text, outputFileMessage());
        EXPECT_EQ(seam.messages[0].details, c.reason);
        EXPECT_EQ(form->labelWasatchColorFile->text(), QStringLiteral("Not saved: ") + c.target);
        // The conversion came out well and only the save failed, so both lines stay in the view
        // and can be saved elsewhere.
        EXPECT_EQ(outputViewLines().size(), 2);
        EXPECT_EQ(readFile(c.target), before);
        expectRestored();
        // A file refused for what it holds is no name to propose again.
        if (QFileInfo(c.target).isFile()) {
            // Cleared so that entry 0 is the name offered by the next dialog, which is then
            // cancelled. The missing path and the folder are left out by the isFile() test above.
            seam.proposedSaveNames.clear();
            convert(std::nullopt);
            EXPECT_NE(seam.proposedSaveNames.value(0), c.target);
        }
    }
}

// Save writes what the view holds now: lines edited after a cancelled save
// dialog are not lost, and Convert would make them anew.
TEST_F(ConvertTest, SaveButtonSavesTheEditedView)
{
    EXPECT_FALSE(form->buttonSaveWasatch->isEnabled()) << "nothing converted yet";
    convert(std::nullopt);
    ASSERT_TRUE(form->buttonSaveWasatch->isEnabled());
    ui::LineMemo *view = form->memoWasatchSpecialColors;
    QTest::mouseClick(view->view()->viewport(), Qt::LeftButton, {}, QPoint(200, 200));
    QTest::keyClick(view->view(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(view->view(), Qt::Key_Return);
    QTest::keyClicks(view->view(), QStringLiteral("PANTONE 7 C,1,2,3"));
    const QStringList edited = csvLines + QStringList{QStringLiteral("PANTONE 7 C,1,2,3")};

    seam.saveReplies.push_back(path(QStringLiteral("edited.csv")));
    click(form->buttonSaveWasatch);
    // One dialog from the cancelled conversion and one from the Save button, which asks anew each
    // time.
    EXPECT_EQ(seam.proposedSaveNames.size(), 2);
    EXPECT_EQ(readFile(QStringLiteral("edited.csv")), utf8File(edited));
    EXPECT_EQ(form->labelWasatchColorFile->text(), QStringLiteral("Saved 3 colours to ") + path(QStringLiteral("edited.csv")));
    EXPECT_EQ(outputViewLines(), edited);
    expectRestored();

    // Ctrl+S from the other page: the Build page comes up and asks where.
    form->TabControl1->setCurrentIndex(0);
    seam.saveReplies.push_back(path(QStringLiteral("again.csv")));
    QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(form->TabControl1->currentIndex(), TTabbedForm::kBuildTab);
    EXPECT_EQ(readFile(QStringLiteral("again.csv")), utf8File(edited));
    EXPECT_TRUE(seam.messages.isEmpty());
}

// Save after another table was opened writes that table's lines, and
// Append names the colours of the lines it writes that the file holds.
TEST_F(ConvertTest, SaveAfterOpeningAnotherTableChecksTheLinesItSaves)
{
    // Fills the view from the first table, whose lines must not end up in the file saved below.
    convert(std::nullopt);
    open(writeFile(QStringLiteral("other.txt"), textTable({"PANTONE 999 C\t1\t2\t3"})));
    // Convert is not pressed for the second table. The one line that Save adds must still come
    // from it.
    clickBuildTab();
    // The file already holds the very colour that will be added, which calls for a finding.
    writeFile(QStringLiteral("existing.csv"), utf8File({QStringLiteral("PANTONE 999 C,1,2,3")}));
    form->CheckBoxAppend->setChecked(true);
    seam.saveReplies.push_back(path(QStringLiteral("existing.csv")));
    click(form->buttonSaveWasatch);
    // The duplicate is reported but not held back: Append writes the line all the same.
    EXPECT_EQ(readFile(QStringLiteral("existing.csv")),
              utf8File({QStringLiteral("PANTONE 999 C,1,2,3"), QStringLiteral("PANTONE 999 C,1,2,3")}));
    const QStringList findings = listed(form->memoWasatchSpecialColors);
    EXPECT_TRUE(findings.contains(u"line 2: \"PANTONE 999 C\" is already in the file (line 1)"_qs))
        << findings.join(u'|').toStdString();
}

TEST_F(ConvertTest, SaveButtonFollowsTheConversions)
{
    convert(std::nullopt);
    EXPECT_TRUE(form->buttonSaveWasatch->isEnabled());
    // The second row has three fields instead of four. The run stops there with a line already
    // converted, so the button has to follow the outcome of the run and not whether the view holds
    // text.
    open(writeFile(QStringLiteral("short.txt"), textTable({"PANTONE 1\t1\t2\t3", "PANTONE 2\t1\t2"})));
    convert(std::nullopt);
    EXPECT_FALSE(form->buttonSaveWasatch->isEnabled()) << "a conversion that stopped made no file's lines";
    open(writeFile(QStringLiteral("none.txt"), textTable({"Pantone 1\t1\t2\t3"})));
    convert(std::nullopt);
    EXPECT_FALSE(form->buttonSaveWasatch->isEnabled()) << "nothing to write";

    // A view emptied by hand has nothing to save either.
    open(writeFile(QStringLiteral("good.txt"), textTable({"PANTONE 1\t1\t2\t3"})));
    convert(std::nullopt);
    ui::LineMemo *view = form->memoWasatchSpecialColors;
    QTest::mouseClick(view->view()->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    QTest::keyClick(view->view(), Qt::Key_A, Qt::ControlModifier);
    // Emptying the view by hand leaves the button usable, so the click itself has to find that
    // there is nothing to save.
    QTest::keyClick(view->view(), Qt::Key_Delete);
    seam.messages.clear();
    // Forgets the dialogs of the conversions above; the list must stay empty to prove that the
    // message comes instead of a dialog.
    seam.saveRequests.clear();
    click(form->buttonSaveWasatch);
    ASSERT_EQ(seam.messages.size(), 1);
    EXPECT_EQ(seam.messages[0].type, ui::MessageType::Error);
    EXPECT_EQ(seam.messages[0].text, u"The Build Wasatch File view holds no lines: nothing to write.\r"
                                     "Press Convert to Wasatch File to make them."_qs);
    EXPECT_TRUE(seam.saveRequests.isEmpty());
}

// The box keeps the index error's own words; under them, the row and what
// it lacks, and, when only the unticked "Only PANTONE names" takes the row
// in, that the box is unticked.
TEST_F(ConvertTest, ShortRowStopsTheRunAndIsReportedWithoutAFullStop)
{
    // Expected only for a row that the ticked box would have skipped. The third case has the box
    // unticked as well, but its row is a PANTONE row and would fail either way, so the hint is
    // left out there.
    const QString unticked = u"\n\"Only PANTONE names\" is unticked, and stays so from one run to the next: every "
                             "named row is converted, this one too. Tick it to convert only the rows whose names begin "
                             "with \"PANTONE\"."_qs;
    const struct {
        const char *name;
        bool allNames;
        QList<QByteArray> rows;
        QString text;
        QString details;
    } cases[] = {
        {"a PANTONE row", false, {"PANTONE 1\t1\t2\t3", "PANTONE 2\t1\t2", "PANTONE 3\t1\t2\t3"},
         u"List index out of bounds (3)"_qs,
         u"short.txt: line 3: List index out of bounds (3) (a PANTONE row needs four tab-separated fields)"_qs},
        {"a note, every name converted", true, {"PANTONE 1\t1\t2\t3", "Note: rows without PANTONE are skipped"},
         u"List index out of bounds (1)"_qs,
         u"short.txt: line 3: List index out of bounds (1) (a row with a name needs four tab-separated fields)"_qs
             + unticked},
        {"a PANTONE row, every name converted", true, {"PANTONE 1\t1\t2\t3", "PANTONE 2\t1"},
         u"List index out of bounds (2)"_qs,
         u"short.txt: line 3: List index out of bounds (2) (a row with a name needs four tab-separated fields)"_qs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        seam.messages.clear();
        open(writeFile(QStringLiteral("short.txt"), textTable(c.rows)));
        clickBuildTab();
        form->CheckBoxPantoneNames->setChecked(!c.allNames);
        // The file name is a trap: the run must stop before it asks, so no file called "never" may
        // appear.
        convert(path(QStringLiteral("never")));
        ASSERT_EQ(seam.messages.size(), 1);
        EXPECT_EQ(seam.messages[0].type, ui::MessageType::Error);
        EXPECT_EQ(seam.messages[0].text, c.text);
        EXPECT_EQ(seam.messages[0].details, c.details);
        EXPECT_EQ(form->labelWasatchColorFile->text(),
                  u"Not converted: "_qs + c.details.section(u": "_qs, 1).section(u'\n', 0, 0));
    }
    // The row before the short one stays in the view, as lines are added while the run goes on.
    EXPECT_EQ(outputViewLines(), QStringList{QStringLiteral("PANTONE 1,1,2,3")});
    EXPECT_TRUE(seam.proposedSaveNames.isEmpty());
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("never"))));
    expectRestored();
    // The window goes on: a fixed table converts.
    seam.saveReplies.clear();
    open(writeFile(QStringLiteral("fixed.txt"), textTable({"PANTONE 2\t1\t2\t3"})));
    convert(path(QStringLiteral("fixed.csv")));
    EXPECT_EQ(readFile(QStringLiteral("fixed.csv")), utf8File({QStringLiteral("PANTONE 2,1,2,3")}));
}

// Watches the bar from outside: each change of its width is recorded with the number of lines in
// the view at that moment, and each paint with the width painted. Widths that are set but never
// drawn would leave the person with a bar that seems to stand still.
TEST_F(ConvertTest, ProgressBarGrowsVisiblyAndTheViewFillsAsTheRunGoes)
{
    // 41 lines: step 2, updates at table lines 3, 5, ..., 39.
    QList<QByteArray> rows;
    // Every fourth row is a note that is skipped, so the view grows more slowly than the bar: 40
    // rows give 30 lines. This tells progress through the table apart from the count of converted
    // colours.
    for (int i = 1; i <= 40; ++i)
        rows << (i % 4 == 0 ? "note" : "PANTONE " + QByteArray::number(i) + "\t1\t2\t3");
    open(writeFile(QStringLiteral("forty.txt"), textTable(rows)));

    struct Update {
        int width;
        qsizetype linesInView;
    };
    QList<Update> updates;
    QList<int> paintedWidths;
    EventSpy spy(form->RectangleProgress, [&](QEvent *event) {
        if (event->type() == QEvent::Resize)
            updates.append({form->RectangleProgress->width(),
                            form->memoWasatchSpecialColors->lineCount()});
        else if (event->type() == QEvent::Paint)
            paintedWidths.append(form->RectangleProgress->width());
    });
    convert(std::nullopt);

    // The first entry is the bar being set back to zero width before any line is in the view.
    QList<int> expectedWidths{0};
    QList<qsizetype> expectedLines{0};
    for (int i = 3; i < 41; i += 2) {
        expectedWidths << i * 400 / 41;
        // At i = 5 one note has gone by, so 5 - 1 = 4 lines are in the view; at i = 39 it is 39 -
        // 9 = 30.
        expectedLines << i - i / 4; // PANTONE rows among table lines 1..i
    }
    QList<int> widths;
    QList<qsizetype> lines;
    for (const Update &u : updates) {
        widths << u.width;
        lines << u.linesInView;
    }
    EXPECT_EQ(widths, expectedWidths);
    EXPECT_EQ(lines, expectedLines);
    // The zero width is left out, since a bar without width has nothing to paint.
    for (int width : expectedWidths.mid(1))
        EXPECT_TRUE(paintedWidths.contains(width)) << "width " << width << " never painted";
    EXPECT_EQ(form->memoWasatchSpecialColors->lineCount(), 30);
}

// The clicks come from inside the run, at its first visible progress step. A second run would show
// as a second save dialog or extra lines, and an open as a third file dialog or another table.
TEST_F(ConvertTest, ClicksOnConvertOrOpenDuringARunAreIgnored)
{
    QList<QByteArray> rows;
    for (int i = 0; i < 100; ++i)
        rows << "PANTONE " + QByteArray::number(i) + "\t1\t2\t3";
    open(writeFile(QStringLiteral("hundred.txt"), textTable(rows)));
    bool clicked = false;
    EventSpy spy(form->RectangleProgress, [&](QEvent *event) {
        if (event->type() == QEvent::Resize && form->RectangleProgress->width() > 0 && !clicked) {
            // Set before the clicks: if one of them did start a run, its own resize events would
            // come back here and click again.
            clicked = true;
            click(form->buttonConvertWasatch);
            click(form->btnOpenPantoneFile);
        }
    });
    convert(path(QStringLiteral("once.csv")));
    EXPECT_TRUE(clicked);
    EXPECT_EQ(seam.proposedSaveNames.size(), 1);
    EXPECT_EQ(seam.openFilters.size(), 2); // the two opens of the set-up and this test
    EXPECT_EQ(form->memoWasatchSpecialColors->lineCount(), 100);
    // The hundred rows and the header: the table on the other page is still the one being
    // converted.
    EXPECT_EQ(form->memoPantone->lineCount(), 101);
}

// A conversion that gives no line shows why instead of the save dialog, and
// an existing file stays as it was.
TEST_F(ConvertTest, NothingToWriteShowsWhyAndAsksForNoFile)
{
    // A file with good lines under the name that would be answered, so that an unwanted write,
    // even an empty one, shows.
    const QByteArray existing = utf8File(csvLines);
    writeFile(QStringLiteral("PANTONE_Color_Database.csv"), existing);
    // The count in the second message takes in "Pantone 100 C" and "1", but not the empty row
    // between them, so it says 2 colours.
    const struct {
        const char *name;
        QByteArray table;
        QString message;
    } cases[] = {
        {"header only", textTable({}),
         u"no colour name begins with \"PANTONE\": nothing to write (the table holds no colours)"_qs},
        {"names in other letter case", textTable({"Pantone 100 C\t92.8\t-4.05\t61.68", "", "1\t1\t2\t3"}),
         u"no colour name begins with \"PANTONE\": nothing to write (2 colours passed over; only names "
         "that begin with \"PANTONE\", in capitals, are converted; untick \"Only PANTONE names\" to convert "
         "every name)"_qs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        seam.messages.clear();
        // The previous case left its two answers unused, as no dialog opened.
        seam.saveReplies.clear();
        open(writeFile(QStringLiteral("nothing.txt"), c.table));
        clickBuildTab();
        // Tried with Append off and on, since neither may write or ask. That makes the two
        // messages expected below.
        for (const bool append : {false, true}) {
            form->CheckBoxAppend->setChecked(append);
            convert(path(QStringLiteral("PANTONE_Color_Database.csv")));
        }
        ASSERT_EQ(seam.messages.size(), 2);
        for (const auto &message : seam.messages) {
            EXPECT_EQ(message.type, ui::MessageType::Error);
            EXPECT_EQ(message.text, c.message);
        }
        EXPECT_TRUE(seam.proposedSaveNames.isEmpty());
        EXPECT_EQ(form->memoWasatchSpecialColors->lineCount(), 0);
        EXPECT_EQ(readFile(QStringLiteral("PANTONE_Color_Database.csv")), existing);
        expectRestored();
    }
}

} // namespace
} // namespace pigmora::test

namespace pigmora::test {
namespace {

// The run is started from the keyboard so that the pointer can stay where it is, on a box that is
// hidden while the bar is shown. Hiding and showing widgets under a resting pointer can bring
// enter and leave events, and these must not bring the label back in the middle of a run.
TEST_F(ConvertTest, LabelStaysHiddenDuringARunStartedWithThePointerOnAnOptionBox)
{
    // Has to come before the run; a mouse click on Convert would take the pointer off the box.
    QTest::mouseMove(form->CheckBoxCSV, form->CheckBoxCSV->rect().center());
    QList<bool> labelShown;
    EventSpy spy(form->RectangleProgress, [&](QEvent *event) {
        if (event->type() == QEvent::Resize && form->RectangleProgress->width() > 0)
            labelShown << form->labelWasatchColorFile->isVisible();
    });
    seam.saveReplies.push_back(std::nullopt);
    form->buttonConvertWasatch->setFocus();
    QTest::keyClick(form->buttonConvertWasatch, Qt::Key_Space);
    // Without any recorded step the next check would pass for a run that never showed its bar.
    ASSERT_FALSE(labelShown.isEmpty());
    EXPECT_FALSE(labelShown.contains(true));
    EXPECT_EQ(seam.proposedSaveNames.size(), 1);
}

} // namespace
} // namespace pigmora::test

namespace pigmora::test {
namespace {

// A table long enough for all twenty progress updates of a conversion.
QByteArray hundredRows()
{
    QList<QByteArray> rows;
    for (int i = 0; i < 100; ++i)
        rows << "PANTONE " + QByteArray::number(i) + "\t1\t2\t3";
    return textTable(rows);
}

// Clicks the page's tab from within a run and checks that the bar is not shown again while the run
// goes on to its last line. A second run then shows that the hiding does not last beyond the run
// it happened in.
TEST_F(ConvertTest, ClickingTheBuildTabHidesTheBarForTheRestOfTheRun)
{
    open(writeFile(QStringLiteral("hundred.txt"), hundredRows()));
    // What one run did, kept outside the event handler. Show events are counted only from the
    // click on, and linesAtTheClick tells how far the conversion had come by then.
    struct Run {
        int updates = 0;
        bool clicked = false;
        int shownAfterTheClick = 0;
        qsizetype linesAtTheClick = 0;
    };
    // Makes the handler for one run. It holds a reference to the Run, so that must outlive the spy
    // using it. The resize to zero width is not counted, which makes the second update the second
    // real step of the bar.
    const auto watch = [this](Run &run, bool clickAtTheSecondUpdate) {
        return [this, &run, clickAtTheSecondUpdate](QEvent *event) {
            if (event->type() == QEvent::Show && run.clicked)
                ++run.shownAfterTheClick;
            if (event->type() != QEvent::Resize || form->RectangleProgress->width() == 0)
                return;
            if (++run.updates == 2 && clickAtTheSecondUpdate) {
                clickBuildTab();
                run.clicked = true;
                run.linesAtTheClick = form->memoWasatchSpecialColors->lineCount();
            }
        };
    };
    Run clicked;
    {
        // The inner block ends this spy before the next run, whose Show event would otherwise
        // count as one after the click.
        EventSpy spy(form->RectangleProgress, watch(clicked, true));
        convert(std::nullopt);
    }
    ASSERT_TRUE(clicked.clicked);
    EXPECT_EQ(clicked.shownAfterTheClick, 0);
    EXPECT_LT(clicked.linesAtTheClick, 50); // most of the run came after the click
    // Hiding the bar must not stop the conversion.
    EXPECT_EQ(form->memoWasatchSpecialColors->lineCount(), 100);

    // The next run shows its bar again.
    Run next;
    bool shown = false;
    EventSpy spy(form->RectangleProgress, [&](QEvent *event) {
        shown |= event->type() == QEvent::Show;
        watch(next, false)(event);
    });
    convert(std::nullopt);
    EXPECT_TRUE(shown);
}

// The person may type while lines are still being added. The typed text has to stay, and the lines
// still to come must go to the end of the view and not to the cursor.
TEST_F(ConvertTest, TextTypedIntoTheOutputViewDuringARunIsKept)
{
    open(writeFile(QStringLiteral("hundred.txt"), hundredRows()));
    bool typed = false;
    EventSpy spy(form->RectangleProgress, [&](QEvent *event) {
        ui::LineMemo *view = form->memoWasatchSpecialColors;
        // Waits until ten lines are there, so that the view has content to type into and most of
        // the run is still ahead. The flag limits the typing to one time.
        if (typed || event->type() != QEvent::Resize || view->lineCount() < 10)
            return;
        typed = true;
        QTest::mouseClick(view->view()->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
        // Puts the cursor at the very start, as far as possible from where new lines are added.
        QTest::keyClick(view->view(), Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClicks(view->view(), QStringLiteral("typed "));
    });
    convert(path(QStringLiteral("kept.csv")));
    ASSERT_TRUE(typed);
    const QStringList lines = outputViewLines();
    // Still one line for each row: the typing has neither split a line nor made the run lose one.
    ASSERT_EQ(lines.size(), 100);
    EXPECT_EQ(lines[0], u"typed PANTONE 0,1,2,3");
    EXPECT_EQ(lines[99], u"PANTONE 99,1,2,3");
    EXPECT_EQ(readFile(QStringLiteral("kept.csv")), utf8File(lines));
}

// Whether the dialog asks before replacing depends on the Append box and not on the file. The
// third save goes to a file that does not exist yet and still has the question switched on; the
// second goes to one that does exist and has it off.
TEST_F(ConvertTest, NoReplaceQuestionWhenAppending)
{
    convert(path(QStringLiteral("a.csv")));
    click(form->CheckBoxAppend);
    convert(path(QStringLiteral("a.csv")));
    // A click toggles the box, so this one turns Append off again.
    click(form->CheckBoxAppend);
    convert(path(QStringLiteral("b.csv")));
    ASSERT_EQ(seam.saveRequests.size(), 3);
    EXPECT_TRUE(seam.saveRequests[0].confirmOverwrite);
    EXPECT_FALSE(seam.saveRequests[1].confirmOverwrite);
    EXPECT_TRUE(seam.saveRequests[2].confirmOverwrite);
}

} // namespace
} // namespace pigmora::test
