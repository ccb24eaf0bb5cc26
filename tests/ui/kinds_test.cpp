// Measurement and swatch files in the window, the measurement condition
// choice, and the box that converts names other than PANTONE ones.
#include "ui/linememo.h"
#include "ui/lineview.h"
#include "ui/tabcontrol.h"
#include "window_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>

namespace pigmora::test {
namespace {

// Loads measurement and swatch files into the window and checks what a person would then see: the
// table lines, the findings, the condition choice and the converted output. A test puts a file in
// its own folder, copied from a fixture or written from bytes, hands it over through the dialog or
// a drop, and then reads the widgets of form. Message boxes are recorded in seam.messages, which
// keeps growing until a test clears it, so the expected counts depend on that clearing. The
// helpers turn widget state into plain values that a single comparison can check.
class KindsTest : public WindowTest {
protected:
    // A copy of a fixture of tests/ui/data in the test's folder.
    QString fixture(const QString &name)
    {
        const QString copy = path(name);
        // QFile::copy does not overwrite, so asking for the same fixture twice in one test fails
        // here unless the earlier copy was removed first.
        EXPECT_TRUE(QFile::copy(QStringLiteral(PIGMORA_SOURCE_DIR "/tests/ui/data/") + name, copy));
        return copy;
    }
    // The findings listed, the list closed again.
    QStringList findings(ui::LineMemo *memo)
    {
        const QStringList texts = listed(memo);
        // The list may not exist, hence the check. The texts are taken before it is hidden, and
        // hiding it keeps it from staying open during the steps that follow.
        if (memo->warningsList())
            memo->warningsList()->hide();
        return texts;
    }
    bool conditionShown() const
    {
        // isVisibleTo ignores whether the window itself is on screen but still counts a hidden
        // parent in between, such as a tab page. True needs both the choice and its label.
        return form->ComboBoxCondition->isVisibleTo(form.get()) && form->labelCondition->isVisibleTo(form.get());
    }
    QStringList conditionItems() const
    {
        QStringList items;
        for (int i = 0; i < form->ComboBoxCondition->count(); ++i)
            items << form->ComboBoxCondition->itemText(i);
        return items;
    }
    void drop(const QString &file)
    {
        // The events hold a pointer to this object, not a copy, so it has to live until both have
        // been delivered.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file)});
        QDragEnterEvent enter(QPoint(300, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &enter);
        // A failed ASSERT returns from this helper alone; the calling test goes on.
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent event(QPointF(300, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &event);
        // The file is opened after the drop event has returned, so the event loop must run once
        // before the caller looks at the table.
        QTest::qWait(0);
    }
};

// Fits both fixtures: each has three Lab colours, one of them without the prefix ("Warm Red" in
// the CGATS file, "Signal Blue" in the swatch file). The RGB swatch is not part of the 3; it has a
// finding of its own.
const QString kSkippedOne = QStringLiteral(
    "1 of 3 colours skipped: its name does not begin with \"PANTONE\"; untick \"Only PANTONE names\" to convert "
    "every name");

// The CGATS file through the dialog, the swatch file dropped on the window:
// rows, findings with the places of each kind, and the lines they make.
TEST_F(KindsTest, MeasurementAndSwatchFilesOpenIntoTheTableAndConvert)
{
    // An L* of 101 brings a finding, yet the row is still converted; a row without the prefix
    // stays in the table but not in the output. An output line is the table line with commas for
    // tabs, without the header. The digits carry over unchanged: 101 from the CGATS file, 101.00
    // from the swatch file.
    const struct {
        const char *file;
        bool dropped;
        QStringList table;
        QStringList findings;
        QStringList output;
    } cases[] = {
        {"two-conditions.cgats",
         false,
         {"Name\tL*\ta*\tb*", "PANTONE 100 C\t92.8\t-4.05\t61.68", "Warm Red\t56.25\t66.5\t51.75",
          "PANTONE 3005 C\t101\t-2\t-65"},
         {kSkippedOne, "line 19: L* 101 is outside 0\u2026100"},
         {"PANTONE 100 C,92.8,-4.05,61.68", "PANTONE 3005 C,101,-2,-65"}},
        {"swatches.ase",
         true,
         {"Name\tL*\ta*\tb*", "PANTONE 185 C\t47.72\t70.28\t44.42", "PANTONE 3005 C\t101.00\t-2.00\t-65.00",
          "Signal Blue\t34.50\t-5.00\t-70.00"},
         {"1 RGB colour passed over: only Lab colours can be converted", kSkippedOne,
          "byte offset 100: L* 101.00 is outside 0\u2026100"},
         {"PANTONE 185 C,47.72,70.28,44.42", "PANTONE 3005 C,101.00,-2.00,-65.00"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QString file = fixture(QLatin1String(c.file));
        if (c.dropped)
            drop(file);
        else
            open(file);
        EXPECT_TRUE(seam.messages.isEmpty());
        EXPECT_EQ(tableViewLines(), c.table);
        EXPECT_EQ(form->labelPantoneFileName->text(), QLatin1String(c.file));
        EXPECT_TRUE(buildTabEnabled());
        EXPECT_EQ(findings(form->memoPantone), c.findings);
        // Named after the input, so the two cases write two separate files.
        const QString out = QLatin1String(c.file) + QStringLiteral(".csv");
        convert(path(out));
        EXPECT_EQ(outputViewLines(), c.output);
        EXPECT_EQ(readFile(out), utf8File(c.output));
        form->TabControl1->setCurrentIndex(0);
    }
}

// A faulty file: the input-file box, with the reader's own reason under it,
// in the converter's words.
TEST_F(KindsTest, FaultyFilesGiveTheReadersReason)
{
    const struct {
        const char *file;
        QByteArray bytes;
        const char *reason;
    } cases[] = {
        {"bad.ase", QByteArray("ASEF\0\1\0\0\0\0\0\1\0\1\0\0\0\x40", 18),
         "bad.ase: byte offset 14: the block's length 64 runs past the end of the file (18 bytes)"},
        {"bad.cgats",
         "CGATS.17\nBEGIN_DATA_FORMAT\nSAMPLE_NAME LAB_L LAB_A LAB_B\nEND_DATA_FORMAT\nBEGIN_DATA\n"
         "\"PANTONE 1 C\" 1 2\nEND_DATA\n",
         "bad.cgats: line 6: 3 fields where the data format (line 2) names 4: each row needs one value for each "
         "field"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        // A good file with a condition choice comes first, so that the checks below show the
        // failed load clearing the table, the Build tab and the choice.
        open(fixture(QStringLiteral("two-conditions.cgats")));
        // Drops what the previous case recorded; the count of 1 is then this file's box alone.
        seam.messages.clear();
        open(writeFile(QLatin1String(c.file), c.bytes));
        ASSERT_EQ(seam.messages.size(), 1);
        EXPECT_EQ(seam.messages[0].type, ui::MessageType::Information);
        EXPECT_EQ(seam.messages[0].details, QString::fromUtf8(c.reason));
        EXPECT_EQ(form->memoPantone->lineCount(), 0);
        EXPECT_FALSE(buildTabEnabled());
        EXPECT_FALSE(conditionShown()) << "no choice is left over from the file before";
        // The next round copies the fixture to the same path, which fails while the old copy
        // exists.
        QFile::remove(path(QStringLiteral("two-conditions.cgats")));
    }
}

TEST_F(KindsTest, ConditionChoiceOnlyForMoreThanOneAndReadsTheFileAgain)
{
    EXPECT_FALSE(conditionShown()) << "nothing loaded";
    const QString file = fixture(QStringLiteral("two-conditions.cgats"));
    open(file);
    ASSERT_TRUE(conditionShown());
    EXPECT_EQ(conditionItems(), (QStringList{"M0", "M1"}));
    // The default is M1 although M0 comes first in the list.
    EXPECT_EQ(form->ComboBoxCondition->currentText(), u"M1");

    // As a person would: the keyboard on the choice.
    form->ComboBoxCondition->setFocus();
    // Up moves from M1 to M0. A key press also emits the combo box's activated signal, which
    // setCurrentIndex does not.
    QTest::keyClick(form->ComboBoxCondition, Qt::Key_Up);
    EXPECT_EQ(form->ComboBoxCondition->currentText(), u"M0");
    EXPECT_TRUE(form->ComboBoxCondition->hasFocus()) << "the focus stays on the choice";
    // Same names, other numbers: 92.8 has become 90.1 for PANTONE 100 C, so the rows were read
    // anew for M0.
    EXPECT_EQ(tableViewLines(), (QStringList{"Name\tL*\ta*\tb*", "PANTONE 100 C\t90.1\t-3\t60",
                                             "Warm Red\t55.5\t65\t50", "PANTONE 3005 C\t34.5\t-5\t-70"}));
    // Under M0 the L* of PANTONE 3005 C is 34.5 instead of 101, so the range finding is gone and
    // the skipped name remains.
    EXPECT_EQ(findings(form->memoPantone), QStringList{kSkippedOne});
    EXPECT_TRUE(conditionShown());
    EXPECT_EQ(form->labelPantoneFileName->text(), u"two-conditions.cgats");
    convert(path(QStringLiteral("m0.csv")));
    EXPECT_EQ(readFile(QStringLiteral("m0.csv")),
              utf8File({"PANTONE 100 C,90.1,-3,60", "PANTONE 3005 C,34.5,-5,-70"}));

    // A file removed since it was opened: the box says so.
    QFile::remove(file);
    form->TabControl1->setCurrentIndex(0);
    form->ComboBoxCondition->setFocus();
    // Down goes from M0 back to M1, which needs the file again, and it is no longer there.
    QTest::keyClick(form->ComboBoxCondition, Qt::Key_Down);
    ASSERT_EQ(seam.messages.size(), 1);
    // Just the file name is compared, not the reason that follows it.
    EXPECT_TRUE(seam.messages[0].details.startsWith(u"two-conditions.cgats: "))
        << seam.messages[0].details.toStdString();
    EXPECT_EQ(form->memoPantone->lineCount(), 0);
    EXPECT_FALSE(buildTabEnabled());
    EXPECT_FALSE(conditionShown());
    seam.messages.clear();

    // One condition, or none: nothing to choose. The next file with two
    // starts from its default again.
    const struct {
        const char *name;
        QByteArray bytes;
    } without[] = {
        {"one.cgats", "CGATS.17\nMEASUREMENT_CONDITION \"M2\"\nBEGIN_DATA_FORMAT\nSAMPLE_NAME LAB_L LAB_A LAB_B\n"
                      "END_DATA_FORMAT\nBEGIN_DATA\n\"PANTONE 1 C\" 1 2 3\nEND_DATA\n"},
        {"table.txt", textTable({"PANTONE 1 C\t1\t2\t3"})},
    };
    for (const auto &w : without) {
        SCOPED_TRACE(w.name);
        open(writeFile(QLatin1String(w.name), w.bytes));
        EXPECT_EQ(tableViewLines().size(), 2);
        EXPECT_FALSE(conditionShown());
    }
    // The copy works because the earlier one was removed above.
    open(fixture(QStringLiteral("two-conditions.cgats")));
    EXPECT_EQ(form->ComboBoxCondition->currentText(), u"M1");
}

TEST_F(KindsTest, OnlyPantoneNamesBoxDecidesWhichRowsConvertAndIsRemembered)
{
    EXPECT_TRUE(form->CheckBoxPantoneNames->isChecked()) << "ticked by default";
    open(writeFile(QStringLiteral("mixed.txt"),
                   textTable({"PANTONE 100 C\t92.8\t-4.05\t61.68", "Warm Red\t56.25\t66.5\t51.75"})));
    clickBuildTab();
    click(form->CheckBoxPantoneNames);
    EXPECT_FALSE(form->CheckBoxPantoneNames->isChecked());
    convert(path(QStringLiteral("all.csv")));
    // The table was not opened again: unticking the box is enough to bring Warm Red into the
    // output.
    EXPECT_EQ(readFile(QStringLiteral("all.csv")),
              utf8File({"PANTONE 100 C,92.8,-4.05,61.68", "Warm Red,56.25,66.5,51.75"}));
    EXPECT_EQ(outputViewLines().size(), 2);

    // The next run of the program starts as the box was left, either way.
    for (const bool ticked : {false, true}) {
        form->close();
        // The new window is built before the old one is destroyed by the assignment. Widget
        // pointers taken from the old form are invalid afterwards.
        form = std::make_unique<TTabbedForm>(&seam);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        EXPECT_EQ(form->CheckBoxPantoneNames->isChecked(), ticked);
        if (!ticked) {
            form->TabControl1->setCurrentIndex(TTabbedForm::kBuildTab);
            click(form->CheckBoxPantoneNames);
        }
    }

    // The table's findings and swatches follow the box: a row passed over
    // has neither.
    open(fixture(QStringLiteral("swatches.ase")));
    // Row 3 counts the header as row 0: PANTONE 185 C is 1, PANTONE 3005 C is 2 and Signal Blue is
    // 3. The lambda looks the rows up afresh on each call, so it sees the state after the click.
    const auto swatched = [this] {
        return form->memoPantone->view()->colourRows()->swatch(ui::ColourRows::View::Table, 3).kind
               == ui::Swatch::Colour;
    };
    EXPECT_TRUE(findings(form->memoPantone).contains(kSkippedOne));
    EXPECT_FALSE(swatched()) << "Signal Blue";
    clickBuildTab();
    click(form->CheckBoxPantoneNames);
    // Looks for the one text instead of comparing the list, because the file has other findings
    // that do not depend on the names.
    EXPECT_FALSE(findings(form->memoPantone).contains(kSkippedOne));
    EXPECT_TRUE(swatched()) << "Signal Blue";
}

} // namespace
} // namespace pigmora::test
