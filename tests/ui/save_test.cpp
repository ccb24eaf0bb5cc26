// What Save writes: the lines of the table and options the window shows
// now; lines from before only when the person says so; and closing the
// window with changes by hand that no save wrote.
#include "ui/linememo.h"
#include "ui/lineview.h"
#include "ui/tabcontrol.h"
#include "ui/windowtexts.h"
#include "window_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace pigmora::test {
namespace {

// Runs Save against the seam in place of real dialogs: replies and answers are queued before the
// action that asks for them, and what the window asked is read from the seam afterwards. Files are
// written to disk for real and read back.
class SaveTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Warm Red does not begin with PANTONE, so it is left out while the names box is checked.
        // That makes the box's effect visible: two lines with it, three without.
        writeFile(QStringLiteral("table.txt"), textTable({"PANTONE 100 C\t92.8\t-4.05\t61.68", "Warm Red\t1\t2\t3",
                                                          "PANTONE 185 C\t47.72\t70.28\t44.42"}));
    }

    // Open, Convert, and cancel the save dialog.
    void convertWithoutSaving(const QString &table)
    {
        open(table);
        clickBuildTab();
        // No file name stands for a cancelled save dialog. The lines stay in the view, and Save
        // must then be available for them.
        convert(std::nullopt);
        ASSERT_TRUE(form->buttonSaveWasatch->isEnabled());
    }

    void saveByKey(const std::optional<QString> &saveAs)
    {
        // The reply is queued first because the key press runs the whole save, dialog included,
        // before it returns.
        seam.saveReplies.push_back(saveAs);
        QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
    }

    // Types a line at the end of the output view, as a person would.
    void addLineByHand(const QString &line)
    {
        ui::LineMemo *view = form->memoWasatchSpecialColors;
        // The click gives the view the focus. Ctrl+End then moves to the end of the text and
        // Return starts a new line, so the lines already there stay as they are.
        QTest::mouseClick(view->view()->viewport(), Qt::LeftButton, {}, QPoint(200, 10));
        QTest::keyClick(view->view(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(view->view(), Qt::Key_Return);
        QTest::keyClicks(view->view(), line);
    }

    QStringList answersAsked(qsizetype question) const
    {
        // An index past the last question gives an empty list, so the comparison fails with a
        // message instead of reading out of range.
        return question < seam.questions.size() ? seam.questions[question].answers : QStringList();
    }

    // What table.txt gives in the CSV form while the names box is checked, in the order of the
    // table.
    const QStringList csvLines{QStringLiteral("PANTONE 100 C,92.8,-4.05,61.68"),
                               QStringLiteral("PANTONE 185 C,47.72,70.28,44.42")};
};

// Lines nobody changed are made again from the table and options the window
// shows, and those are saved, under the name of the form they are in.
TEST_F(SaveTest, LinesNobodyChangedAreMadeAgainFromWhatTheWindowShows)
{
    const QString cgats = path(QStringLiteral("two-conditions.cgats"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(PIGMORA_SOURCE_DIR "/tests/ui/data/two-conditions.cgats"), cgats));
    const struct {
        const char *name;
        QString table;
        // Runs between the conversion and the save, so the lines in the view are out of date by
        // the time Save is pressed.
        std::function<void()> change;
        QStringList lines;
        QString proposed;
    } cases[] = {
        {"another table opened", path(QStringLiteral("table.txt")),
         [&] { open(writeFile(QStringLiteral("other.txt"), textTable({"PANTONE 999 C\t1\t2\t3"}))); },
         {QStringLiteral("PANTONE 999 C,1,2,3")}, QStringLiteral("PANTONE_Color_Database.csv")},
        {"the same table read again", path(QStringLiteral("table.txt")),
         [&] {
             // The name stays the same and the contents change, so a save that compared file names
             // alone would write the old 92.8 where 50 is expected.
             writeFile(QStringLiteral("table.txt"), textTable({"PANTONE 100 C\t50\t0\t0"}));
             open(path(QStringLiteral("table.txt")));
         },
         {QStringLiteral("PANTONE 100 C,50,0,0")}, QStringLiteral("PANTONE_Color_Database.csv")},
        {"the special-colours form", path(QStringLiteral("table.txt")), [&] { click(form->CheckBoxCSV); },
         {QStringLiteral("SPOTCOLOR_NAME:PANTONE 100 C; D50_LAB:92.8,-4.05,61.68"),
          QStringLiteral("SPOTCOLOR_NAME:PANTONE 185 C; D50_LAB:47.72,70.28,44.42")},
         QStringLiteral("specialColors")},
        {"every name", path(QStringLiteral("table.txt")), [&] { click(form->CheckBoxPantoneNames); },
         {csvLines[0], QStringLiteral("Warm Red,1,2,3"), csvLines[1]}, QStringLiteral("PANTONE_Color_Database.csv")},
        {"another measurement condition", cgats,
         [&] {
             // The box is operated by keyboard on the first tab. One step up must land on M0, so
             // the conversion before it was made with another condition.
             form->TabControl1->setCurrentIndex(0);
             form->ComboBoxCondition->setFocus();
             QTest::keyClick(form->ComboBoxCondition, Qt::Key_Up);
             ASSERT_EQ(form->ComboBoxCondition->currentText(), u"M0");
         },
         {QStringLiteral("PANTONE 100 C,90.1,-3,60"), QStringLiteral("PANTONE 3005 C,34.5,-5,-70")},
         QStringLiteral("PANTONE_Color_Database.csv")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew in each pass, because the second case leaves other contents in this file.
        writeFile(QStringLiteral("table.txt"), textTable({"PANTONE 100 C\t92.8\t-4.05\t61.68", "Warm Red\t1\t2\t3",
                                                          "PANTONE 185 C\t47.72\t70.28\t44.42"}));
        // Two of the cases click these boxes, so both are set back before the conversion or the
        // change would carry over into the next case.
        form->CheckBoxCSV->setChecked(true);
        form->CheckBoxPantoneNames->setChecked(true);
        convertWithoutSaving(c.table);
        c.change();
        // The cancelled dialog in convertWithoutSaving may have left a name as well; the check
        // below is about the save that follows.
        seam.proposedSaveNames.clear();
        saveByKey(path(c.proposed));
        EXPECT_EQ(readFile(c.proposed), utf8File(c.lines));
        // The view has to show the new lines too, so that what is on screen agrees with what was
        // written.
        EXPECT_EQ(outputViewLines(), c.lines);
        // One line reads as 1 colour, two as 2 colours.
        EXPECT_EQ(form->labelWasatchColorFile->text(),
                  QStringLiteral("Saved %1 to %2")
                      .arg(c.lines.size() == 1 ? QStringLiteral("1 colour") : QStringLiteral("%1 colours").arg(c.lines.size()),
                           path(c.proposed)));
        EXPECT_EQ(seam.proposedSaveNames, QStringList{c.proposed});
        EXPECT_TRUE(seam.questions.isEmpty());
        EXPECT_TRUE(seam.messages.isEmpty());
    }
}

// Changes by hand are never lost and never saved under a form or table the
// window no longer shows without a question that says what changed.
TEST_F(SaveTest, LinesChangedByHandFromBeforeAreSavedOnlyWhenThePersonSaysSo)
{
    convertWithoutSaving(path(QStringLiteral("table.txt")));
    // From here on the lines cannot be made again without losing something, which is why the
    // changes that follow lead to a question.
    addLineByHand(QStringLiteral("PANTONE 7 C,1,2,3"));
    const QStringList edited = csvLines + QStringList{QStringLiteral("PANTONE 7 C,1,2,3")};
    click(form->CheckBoxCSV);
    open(writeFile(QStringLiteral("other.txt"), textTable({"PANTONE 999 C\t1\t2\t3"})));
    clickBuildTab();

    // Cancel: nothing asked for, nothing written, the changes stay.
    seam.saveRequests.clear();
    // The answer is queued before the click, as the question comes up while the click is handled.
    seam.answers.push_back(QString::fromUtf16(ui::kCancel));
    click(form->buttonSaveWasatch);
    ASSERT_EQ(seam.questions.size(), 1);
    // The first sentence names the table and form the lines came from, not those chosen now. Then
    // comes one bullet for each thing that differs: here the table and the form.
    EXPECT_EQ(seam.questions[0].text,
              u"The lines below were made from table.txt in the CSV form and then changed by hand. Since then:\r"
              "\u2022 the table is now other.txt\r"
              "\u2022 the special-colours form (Wasatch 7.1 and below) is chosen\r"
              "Save them as they are, or make them again from what the window shows now? Making them again "
              "loses the changes by hand."_qs);
    EXPECT_EQ(answersAsked(0), (QStringList{"Save As They Are", "Make Them Again", "Cancel"}));
    EXPECT_TRUE(seam.saveRequests.isEmpty());
    // Cancel leaves the view as it was, the line typed by hand included.
    EXPECT_EQ(outputViewLines(), edited);

    // As they are: in their own form, under that form's name.
    seam.proposedSaveNames.clear();
    seam.answers.push_back(QString::fromUtf16(ui::kSaveAsTheyAre));
    saveByKey(path(QStringLiteral("edited.csv")));
    // The special-colours form is chosen by now, yet the CSV name is proposed, because the lines
    // are still in the CSV form.
    EXPECT_EQ(seam.proposedSaveNames, QStringList{QStringLiteral("PANTONE_Color_Database.csv")});
    EXPECT_EQ(readFile(QStringLiteral("edited.csv")), utf8File(edited));

    // Made again: the table and form the window shows.
    seam.answers.push_back(QString::fromUtf16(ui::kMakeAgain));
    saveByKey(path(QStringLiteral("specialColors")));
    EXPECT_EQ(seam.proposedSaveNames.last(), u"specialColors");
    EXPECT_EQ(readFile(QStringLiteral("specialColors")),
              utf8File({QStringLiteral("SPOTCOLOR_NAME:PANTONE 999 C; D50_LAB:1,2,3")}));
    // Cancel, as they are and made again: three saves, three questions. The third was asked
    // although edited.csv already held the lines, since they still did not match the window.
    EXPECT_EQ(seam.questions.size(), 3);

    // No table open to make them from: only the lines as they are, if the person says so.
    open(writeFile(QStringLiteral("notes.txt"), "notes\n"));
    // Opening a file without a table may leave a message and is not what is tested here, so the
    // records start afresh.
    seam.messages.clear();
    seam.saveRequests.clear();
    click(form->buttonSaveWasatch);
    ASSERT_EQ(seam.questions.size(), 4);
    // The origin is now other.txt in the special-colours form, because the lines were made again
    // above. Changes by hand are no longer mentioned, as that step dropped them.
    EXPECT_EQ(seam.questions[3].text, u"The lines below were made from other.txt in the special-colours form (Wasatch 7.1 and below). "
                                      "Since then:\r\u2022 no table is open\rSave them as they are?"_qs);
    // With no table open there is nothing to make the lines from, so that answer is not offered.
    EXPECT_EQ(answersAsked(3), (QStringList{"Save As They Are", "Cancel"}));
    EXPECT_TRUE(seam.saveRequests.isEmpty());
}

// Closing asks only when changes by hand would be lost; a save that is
// cancelled keeps the window open.
TEST_F(SaveTest, ClosingWithChangesByHandThatNoSaveWroteAsksFirst)
{
    convertWithoutSaving(path(QStringLiteral("table.txt")));
    EXPECT_TRUE(form->close()) << "lines nobody changed can be made again";
    EXPECT_TRUE(seam.questions.isEmpty());
    // Closing hides the window but the fixture keeps the object, so it can be shown again and used
    // further.
    form->show();

    addLineByHand(QStringLiteral("PANTONE 7 C,1,2,3"));
    // The saved case has to come last. The three before it leave the changes unsaved, so the next
    // close asks again; after a save there would be no question left to test.
    const struct {
        const char *name;
        QString answer;
        std::optional<QString> saveAs;
        bool closed;
    } answers[] = {
        {"cancelled", QString::fromUtf16(ui::kCancel), std::nullopt, false},
        {"save dialog cancelled", QString::fromUtf16(ui::kSaveBeforeClosing), std::nullopt, false},
        {"closed without saving", QString::fromUtf16(ui::kCloseWithoutSaving), std::nullopt, true},
        {"saved", QString::fromUtf16(ui::kSaveBeforeClosing), path(QStringLiteral("kept.csv")), true},
    };
    for (const auto &a : answers) {
        SCOPED_TRACE(a.name);
        form->show();
        seam.questions.clear();
        seam.answers.push_back(a.answer);
        // Queued in every pass, although the first and third answers do not lead to a save dialog.
        // The clear at the end of the pass removes a reply nobody took, which the next pass would
        // otherwise get.
        seam.saveReplies.push_back(a.saveAs);
        EXPECT_EQ(form->close(), a.closed);
        ASSERT_EQ(seam.questions.size(), 1);
        EXPECT_EQ(seam.questions[0].text, u"The lines in Build Wasatch File were changed by hand and are not saved.\r"
                                          "Save them before the window closes?"_qs);
        // These are in the order the window gives them, with saving first; no button layout comes
        // into it here.
        EXPECT_EQ(answersAsked(0), (QStringList{u"Save\u2026"_qs, "Close Without Saving", "Cancel"}));
        seam.saveReplies.clear();
    }
    EXPECT_EQ(readFile(QStringLiteral("kept.csv")), utf8File(csvLines + QStringList{QStringLiteral("PANTONE 7 C,1,2,3")}));
    form->show();
    seam.questions.clear();
    // The lines are the same as before, but a file holds them now, so closing has nothing to ask.
    EXPECT_TRUE(form->close()) << "saved";
    EXPECT_TRUE(seam.questions.isEmpty());
}

} // namespace
} // namespace pigmora::test
