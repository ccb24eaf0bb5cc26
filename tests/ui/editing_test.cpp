// Working in the views as a person does: keys, the pointer and the
// clipboard select, change and take back changes; the table view selects
// and copies but changes nothing; a table let go of is gone.
#include "ui/linememo.h"
#include "ui/lineview.h"
#include "ui/tabcontrol.h"
#include "window_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <functional>

namespace pigmora::test {
namespace {

// Checks editing at two levels: through the window, with simulated keys, mouse and clipboard, and
// on the document of lines beneath it, called directly. The window tests start from a table of
// three rows that is opened and converted, so the converted view begins with these three lines.
// Each then acts on a view and compares the lines it shows with the lines expected. The document
// tests replace and add lines, and check which lines still count as given and which as typed. The
// clipboard is shared by the whole application, so a test that pastes its own text sets it first.
const QString kLine1 = QStringLiteral("PANTONE 1,1,2,3");
const QString kLine2 = QStringLiteral("PANTONE 2,4,5,6");
const QString kLine3 = QStringLiteral("PANTONE 3,7,8,9");

class EditingTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // The table's fields are parted by tabs and the converted lines by commas: the first row
        // becomes kLine1, "PANTONE 1,1,2,3".
        open(writeFile(QStringLiteral("t.txt"),
                       textTable({"PANTONE 1\t1\t2\t3", "PANTONE 2\t4\t5\t6", "PANTONE 3\t7\t8\t9"})));
        clickBuildTab();
        convert(std::nullopt);
        // Kept for the whole test, through later opening and converting, and owned by the form.
        view = form->memoWasatchSpecialColors->view();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    }

public:
    // Public, like type(), because the steps in the case table reach it through a reference to
    // EditingTest. The test's own class derives from this one, and protected members cannot be
    // used through a reference to the base.
    void key(QKeyCombination combination, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(view, combination.key(), combination.keyboardModifiers());
    }
    void type(const QString &text) { QTest::keyClicks(view, text); }

protected:
    // The middle of a line's row, at x across the text.
    QPoint at(int line, int x) const
    {
        const int height = view->fontMetrics().lineSpacing();
        return QPoint(view->gutterWidth() + 4 + x, 4 + line * height + height / 2);
    }

    ui::LineView *view = nullptr;
};

TEST_F(EditingTest, KeysChangeTheLinesAsInATextEditor)
{
    const struct {
        const char *name;
        std::function<void(EditingTest &)> steps;
        QStringList lines;
    } cases[] = {
        {"typing at the start", [](EditingTest &t) { t.type(QStringLiteral("x")); },
         {u"x"_qs + kLine1, kLine2, kLine3}},
        {"Enter splits a line",
         [](EditingTest &t) {
             t.key(Qt::Key_End);
             // Two steps back from the end of the 15 characters leave the cursor after the 13th,
             // so ",3" moves to the new line.
             t.key(Qt::Key_Left, 2);
             t.key(Qt::Key_Return);
         },
         {QStringLiteral("PANTONE 1,1,2"), QStringLiteral(",3"), kLine2, kLine3}},
        {"Backspace at a line's start joins it to the one before",
         [](EditingTest &t) {
             t.key(Qt::Key_Down);
             t.key(Qt::Key_Backspace);
         },
         {kLine1 + kLine2, kLine3}},
        {"Delete at a line's end joins the next to it",
         [](EditingTest &t) {
             t.key(Qt::Key_End);
             t.key(Qt::Key_Delete);
         },
         {kLine1 + kLine2, kLine3}},
        {"what is typed takes the place of a selection across lines",
         [](EditingTest &t) {
             // Eight steps pass "PANTONE " with its space. Shift and Down then select as far as
             // the same column of the next line, so Z replaces "1,1,2,3", the line break and the
             // second "PANTONE ".
             t.key(Qt::Key_Right, 8);
             t.key(Qt::SHIFT | Qt::Key_Down);
             t.type(QStringLiteral("Z"));
         },
         {QStringLiteral("PANTONE Z2,4,5,6"), kLine3}},
        {"everything selected and typed over",
         [](EditingTest &t) {
             t.key(Qt::CTRL | Qt::Key_A);
             t.type(QStringLiteral("only"));
         },
         {QStringLiteral("only")}},
        {"everything selected and deleted leaves no lines",
         [](EditingTest &t) {
             // The expected list is empty: deleting everything leaves a count of 0, not one empty
             // line.
             t.key(Qt::CTRL | Qt::Key_A);
             t.key(Qt::Key_Delete);
         },
         {}},
        {"undo takes back what was typed at once",
         [](EditingTest &t) {
             // Three keystrokes and a single undo: typing without a pause between must be taken
             // back as one change.
             t.type(QStringLiteral("abc"));
             t.key(Qt::CTRL | Qt::Key_Z);
         },
         {kLine1, kLine2, kLine3}},
        {"redo brings it back",
         [](EditingTest &t) {
             t.type(QStringLiteral("abc"));
             t.key(Qt::CTRL | Qt::Key_Z);
             t.key(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
         },
         {u"abc"_qs + kLine1, kLine2, kLine3}},
        {"lines pasted go in as lines",
         [](EditingTest &t) {
             // Both kinds of line ending must part the lines. The last one keeps the line at the
             // cursor on a row of its own, where otherwise it would be joined to "B,4,5,6".
             QGuiApplication::clipboard()->setText(QStringLiteral("A,1,2,3\r\nB,4,5,6\n"));
             t.key(Qt::Key_Down);
             t.key(Qt::CTRL | Qt::Key_V);
         },
         {kLine1, QStringLiteral("A,1,2,3"), QStringLiteral("B,4,5,6"), kLine2, kLine3}},
        {"a line cut and pasted below the next",
         [](EditingTest &t) {
             // The selection from line start to line start includes the line break. After the cut
             // the cursor is at the start of kLine2, so Down leads to kLine3 and the paste goes in
             // before it.
             t.key(Qt::SHIFT | Qt::Key_Down);
             t.key(Qt::CTRL | Qt::Key_X);
             t.key(Qt::Key_Down);
             t.key(Qt::CTRL | Qt::Key_V);
         },
         {kLine2, kLine1, kLine3}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Converting again puts the three lines back, so no case sees the changes of the one
        // before. The cursor then goes to the very start, from which the steps count.
        convert(std::nullopt);
        view->setFocus();
        key(Qt::CTRL | Qt::Key_Home);
        c.steps(*this);
        EXPECT_EQ(outputViewLines(), c.lines);
        EXPECT_EQ(form->memoWasatchSpecialColors->lineCount(), c.lines.size());
    }
}

TEST_F(EditingTest, ThePointerSelectsAndTheSelectionIsCopied)
{
    // Far to the right of the text, so a press or click there lands at the end of its line.
    const int end = view->viewport()->width() - 10;
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, at(0, 0));
    QTest::mouseMove(view->viewport(), at(1, end));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at(1, end));
    EXPECT_EQ(view->selectedText(), kLine1 + u'\n' + kLine2);
    key(Qt::CTRL | Qt::Key_C);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), kLine1 + u'\n' + kLine2);

    // A click puts the cursor where it is, a click with Shift selects up to there.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at(2, end));
    EXPECT_EQ(view->cursorPosition(), (ui::LineView::Position{2, kLine3.size()}));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, at(1, end));
    // The earlier click left the anchor at the end of the last line. The selection runs back from
    // there to the end of the line before, so it takes in the line break between them.
    EXPECT_EQ(view->selectedText(), u'\n' + kLine3);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at(0, 1));
    // One pixel into the text is the first letter; the word ends at the space, so the number is
    // not selected.
    EXPECT_EQ(view->selectedText(), u"PANTONE");
    EXPECT_EQ(outputViewLines(), (QStringList{kLine1, kLine2, kLine3}));
}

TEST_F(EditingTest, TheTableViewChangesNothing)
{
    ui::LineView *table = form->memoPantone->view();
    form->TabControl1->setCurrentIndex(0);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    const QStringList before = tableViewLines();
    // The text serves twice: it is what a paste would insert, and finding it unchanged at the end
    // shows that cutting copied nothing.
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    // Select all comes before cut, Return and Backspace, so that each of them would have the whole
    // table to remove if the view let it.
    for (QKeyCombination k : {QKeyCombination(Qt::CTRL | Qt::Key_V), QKeyCombination(Qt::CTRL | Qt::Key_A),
                              QKeyCombination(Qt::CTRL | Qt::Key_X), QKeyCombination(Qt::Key_Return),
                              QKeyCombination(Qt::Key_Backspace)})
        QTest::keyClick(table, k.key(), k.keyboardModifiers());
    QTest::keyClicks(table, QStringLiteral("typed"));
    EXPECT_EQ(tableViewLines(), before);
    EXPECT_FALSE(form->memoPantone->edited());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"pasted") << "cutting is changing";
}

// A larger table, clicked and changed in both views, is let go of once
// another is opened and converted: nothing holds its lines any more.
TEST_F(EditingTest, TheLinesOfATableLetGoOfAreGone)
{
    QList<QByteArray> rows;
    for (int i = 0; i < 2000; ++i)
        rows << "PANTONE " + QByteArray::number(i) + "\t1\t2\t3";
    open(writeFile(QStringLiteral("large.txt"), textTable(rows)));
    convert(std::nullopt);
    QTest::mouseClick(form->memoPantone->view()->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    type(QStringLiteral("x"));
    // Weak pointers watch the lists without keeping them alive; a shared pointer held here would
    // itself stop them from going.
    const std::weak_ptr<const LineList> table = form->memoPantone->lineList();
    const std::weak_ptr<const LineList> lines = form->memoWasatchSpecialColors->lineList();
    // Guards the check at the end, which an empty pointer would pass without proving anything.
    ASSERT_FALSE(table.expired());

    open(path(QStringLiteral("t.txt")));
    convert(std::nullopt);
    EXPECT_TRUE(table.expired());
    EXPECT_TRUE(lines.expired());
    EXPECT_EQ(outputViewLines(), (QStringList{kLine1, kLine2, kLine3}));
}

} // namespace
} // namespace pigmora::test

namespace pigmora::test {
namespace {

LineList given(std::initializer_list<std::string_view> lines)
{
    LineList list;
    for (std::string_view line : lines)
        list.add(line);
    return list;
}

QStringList shown(const ui::LineDocument &document)
{
    QStringList out;
    // The length is passed along, so the text does not depend on a null byte after each line.
    for (qsizetype i = 0; i < document.count(); ++i)
        out << QString::fromUtf8(document.line(i).data(), qsizetype(document.line(i).size()));
    return out;
}

TEST(LineDocument, ChangesStandApartFromTheLinesGivenAndGoBackOnUndo)
{
    const LineList lines = given({"a", "b", "c", "d"});
    ui::LineDocument document;
    // The document is given the list's address. The list is declared first, so it is destroyed
    // after the document.
    document.reset(&lines);
    EXPECT_TRUE(document.untouched());

    // b and c become x, y, z: the lines around them stay the given ones.
    const ui::LineDocument::Run typed = document.typedRun({"x", "y", "z"});
    // Takes out 2 lines from index 1 and returns them as runs, which is all that is needed to undo
    // the change.
    const ui::LineDocument::Runs taken = document.replace(1, 2, {typed});
    EXPECT_EQ(shown(document), (QStringList{"a", "x", "y", "z", "d"}));
    EXPECT_EQ(document.givenLine(0), 0);
    EXPECT_EQ(document.givenLine(2), -1);
    EXPECT_EQ(document.givenLine(4), 3);
    EXPECT_FALSE(document.untouched());
    EXPECT_FALSE(document.sameAs(lines));
    EXPECT_EQ(ui::LineDocument::lineCount(taken), 2);

    // Taken back: one run of the given lines again.
    document.replace(1, 3, taken);
    EXPECT_TRUE(document.untouched());
    EXPECT_TRUE(document.sameAs(lines));
    // The pieces on either side must join up with the runs put back; three runs with the right
    // text would not be enough.
    EXPECT_EQ(document.runs().size(), 1u);

    // The same text typed again is the same lines, not the same runs.
    document.replace(0, 1, {document.typedRun({"a"})});
    // untouched() asks where the lines come from and sameAs() what they say, so a typed "a" in
    // place of the given one fails the first and passes the second.
    EXPECT_FALSE(document.untouched());
    EXPECT_TRUE(document.sameAs(lines));
    EXPECT_TRUE(document.sameAs(given({"a", "b", "c", "d"})));
}

TEST(LineDocument, LinesAddedGoAfterWhatWasTyped)
{
    LineList lines = given({"a", "b"});
    ui::LineDocument document;
    document.reset(&lines);
    // Replacing no lines at index 2, one past the last, is how text is added at the end.
    document.replace(2, 0, {document.typedRun({"typed"})});
    lines.add("c");
    document.linesAdded(&lines);
    EXPECT_EQ(shown(document), (QStringList{"a", "b", "typed", "c"}));
    // The line "c" is shown fourth, at index 3, but is the third line of the list, at index 2: the
    // typed line does not count.
    EXPECT_EQ(document.givenLine(3), 2);
    // Moved to a copy with more lines: the same lines, the copy's.
    LineList copy = lines;
    copy.add("d");
    document.linesAdded(&copy);
    EXPECT_EQ(shown(document), (QStringList{"a", "b", "typed", "c", "d"}));
    EXPECT_EQ(document.toLineList().count(), 5);
}

TEST(LineDocument, TypedLinesCountTheirFindingsOnce)
{
    const LineList lines = given({"a", "b"});
    ui::LineDocument document;
    int checked = 0;
    // Stands in for the real check with the line's length, so each typed line has a different,
    // known number of findings. It is set before the first line is typed.
    document.findingsOfTypedLine = [&checked](std::string_view line) {
        ++checked;
        return std::uint32_t(line.size());
    };
    document.reset(&lines);
    document.replace(1, 1, {document.typedRun({"xx", "yyy"})});
    ASSERT_EQ(document.runs().size(), 2u);
    const ui::LineDocument::Run &run = document.runs()[1];
    // Running totals with one entry more than there are lines: 0 before "xx", 2 after it, 5 after
    // "yyy". The findings of one line are the difference of two neighbours, 5 - 2 = 3 for "yyy".
    EXPECT_EQ(run.typed->findingsBefore, (std::vector<std::uint32_t>{0, 2, 5}));
    // One call for each typed line; the given lines are not passed to the check, and reading the
    // totals does not call it again.
    EXPECT_EQ(checked, 2);
}

} // namespace
} // namespace pigmora::test
