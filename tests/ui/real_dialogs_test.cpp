// The real QFileDialog and QMessageBox, answered the way a person would.
#include "pigmora/texts.h"
#include "ui/coretext.h"
#include "ui/linememo.h"
#include "ui/unitPantoneTabbed.h"
#include "ui/windowsettings.h"
#include "ui/lineview.h"
#include "window_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace pigmora::test {
namespace {

// Waits for the next modal widget of type Dialog and hands it to answer.
template <typename Dialog> void whenShown(std::function<void(Dialog *)> answer)
{
    // A modal dialog holds up the code that opened it until it is answered, so the answer has to
    // come from a timer that runs in the dialog's own event loop. Call this before the click that
    // opens the dialog; afterwards is too late.
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        // The cast gives null for a modal widget of another type, so the timer keeps waiting
        // while, say, a file dialog is up and a message box is wanted.
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible()) {
            // Stopped before the answer runs, because the answer may open a further dialog whose
            // event loop would let this timer fire again. The deletion is put off because this
            // code is still running from the timer's own signal.
            timer->stop();
            timer->deleteLater();
            answer(dialog);
        }
    });
    timer->start();
}

// Types the full path into the dialog's file name box and presses Return.
void typeFileName(QFileDialog *dialog, const QString &path)
{
    // This is the object name inside Qt's own file dialog. A native dialog has no such child and
    // fails the check below.
    auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->setText(path);
    QTest::keyClick(edit, Qt::Key_Return);
}

// A copy of what a message box showed, since the box itself is gone once it has been answered.
struct Box {
    QString title;
    QString text;
    qsizetype buttons = 0;
    QString details; // as a person reads the box's second text
};

Box acceptBox(QMessageBox *box)
{
    // Everything is read before the click, because OK closes the box.
    Box seen{box->windowTitle(), box->text(), box->buttons().size(), shownText(box->informativeText())};
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    return seen;
}

// One session in a single window: a file that cannot be decoded, a table with a short row that
// opens but does not convert, then the same file mended, converted and saved. The steps build on
// each other and cannot be reordered.
TEST(RealDialogs, OpenConvertSaveAndMessages)
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.txt"));
    const QString bad = dir.filePath(QStringLiteral("bad.txt"));
    const QString saved = dir.filePath(QStringLiteral("saved.csv"));
    // The file is closed when the lambda returns, so the bytes are on disk before the window reads
    // them.
    const auto write = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    // The second row has three fields where four are needed. Opening accepts it; the conversion is
    // what fails.
    write(good, textTable({"PANTONE 1\t1\t2\t3", "PANTONE 2\t4\t5"}));
    // The byte C0 never occurs in valid UTF-8, so the second line cannot be decoded.
    write(bad, "Name\tL*\ta*\tb*\n\xC0\xAF\n");

    TTabbedForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    // A file that cannot be decoded: the information box, one line per part.
    Box seen;
    // The watch for the message box is set inside the answer to the file dialog, before the name
    // is typed, because accepting the name is what brings the box up. The click further down
    // returns after both have been answered, so seen is filled by then and the references stay
    // valid.
    whenShown<QFileDialog>([&](QFileDialog *dialog) {
        whenShown<QMessageBox>([&](QMessageBox *box) { seen = acceptBox(box); });
        typeFileName(dialog, bad);
    });
    QTest::mouseClick(form.btnOpenPantoneFile, Qt::LeftButton);
    EXPECT_EQ(seen.title, u"Information");
    // The program's texts separate lines with a carriage return, while the real box has line
    // feeds.
    EXPECT_EQ(seen.text, ui::widened(inputFileErrorMessage()).replace(u'\r', u'\n'));
    EXPECT_EQ(seen.buttons, 1);

    whenShown<QFileDialog>([&](QFileDialog *dialog) {
        typeFileName(dialog, good);
    });
    QTest::mouseClick(form.btnOpenPantoneFile, Qt::LeftButton);
    // The heading line and two rows make three lines.
    ASSERT_EQ(form.memoPantone->lineCount(), 3);

    // The short row ends in the error box of the default report, with where
    // and why under its words.
    seen = {};
    whenShown<QMessageBox>([&](QMessageBox *box) { seen = acceptBox(box); });
    QTest::mouseClick(form.buttonConvertWasatch, Qt::LeftButton);
    EXPECT_EQ(seen.title, u"Error");
    // Fields count from zero. The row splits into fields 0, 1 and 2, so asking for the fourth one
    // fails at index 3.
    EXPECT_EQ(seen.text, u"List index out of bounds (3)");
    EXPECT_EQ(seen.details, u"good.txt: line 3: List index out of bounds (3) (a PANTONE row needs four tab-separated fields)");
    EXPECT_EQ(seen.buttons, 1);

    // Writing replaces the contents under the same name. The window still holds the old lines, so
    // the file has to be opened again below.
    write(good, textTable({"PANTONE 1\t1\t2\t3", "PANTONE 2\t4\t5\t6"}));
    whenShown<QFileDialog>([&](QFileDialog *dialog) {
        typeFileName(dialog, good);
    });
    QTest::mouseClick(form.btnOpenPantoneFile, Qt::LeftButton);

    QString proposed;
    QString title;
    whenShown<QFileDialog>([&](QFileDialog *dialog) {
        // The proposed name must be read before typeFileName puts its own path in the same box.
        proposed = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
        title = dialog->windowTitle();
        typeFileName(dialog, saved);
    });
    QTest::mouseClick(form.buttonConvertWasatch, Qt::LeftButton);
    EXPECT_EQ(proposed, ui::widened(kCsvFileName));
    EXPECT_EQ(title, u"Save Wasatch File");
    QFile result(saved);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    EXPECT_EQ(result.readAll(), utf8File({QStringLiteral("PANTONE 1,1,2,3"),
                                          QStringLiteral("PANTONE 2,4,5,6")}));
}

// Answers every replace question that comes up until stopped, saying Yes.
class ReplaceQuestionWatch {
public:
    // Unlike whenShown, this timer keeps running after an answer, so a second question would be
    // counted as well. The timer is a member and stops with the object, which keeps the captured
    // pointer valid for as long as it can fire.
    ReplaceQuestionWatch()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (box && box->isVisible()) {
                questions << box->text();
                QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
            }
        });
        timer_.start(10);
    }
    QStringList questions;

private:
    QTimer timer_;
};

TEST(RealDialogs, OpenDialogOffersBothKindsFirstAndStartsWhereItWasLastUsed)
{
    // Folders remembered by an earlier test would otherwise decide where the dialog starts.
    ui::openWindowSettings().clear();
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("tables")));
    const QString table = dir.filePath(QStringLiteral("tables/t.txt"));
    QFile file(table);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(textTable({"PANTONE 1\t1\t2\t3"}));
    // Closed by hand because the QFile object lives until the end of the test, and the window must
    // find the bytes on disk before that.
    file.close();

    QStringList filters;
    QString selectedFilter;
    QString title;
    {
        // The block ends the first window's life before the second is made, as between two runs of
        // the program, so the folder can reach the second one through the stored settings alone.
        TTabbedForm form;
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        whenShown<QFileDialog>([&](QFileDialog *dialog) {
            title = dialog->windowTitle();
            filters = dialog->nameFilters();
            selectedFilter = dialog->selectedNameFilter();
            typeFileName(dialog, table);
        });
        QTest::mouseClick(form.btnOpenPantoneFile, Qt::LeftButton);
        ASSERT_EQ(form.memoPantone->lineCount(), 2);
        form.close();
    }
    // The order counts: the entry for all colour files stands first and is also the one selected
    // when the dialog opens.
    EXPECT_EQ(filters, (QStringList{QStringLiteral("Colour files (*.cxf *.txt *.cgats *.it8 *.ti3 *.ase)"),
                                    QStringLiteral("CxF3 documents (*.cxf)"),
                                    QStringLiteral("PANTONE text tables (*.txt)"),
                                    QStringLiteral("CGATS measurement files (*.cgats *.it8 *.ti3 *.txt)"),
                                    QStringLiteral("Adobe swatch exchange files (*.ase)"),
                                    QStringLiteral("All files (*)")}));
    EXPECT_EQ(selectedFilter, u"Colour files (*.cxf *.txt *.cgats *.it8 *.ti3 *.ase)");
    EXPECT_EQ(title, u"Open Pantone File");

    // The next run of the program starts the dialog in that folder.
    TTabbedForm again;
    again.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
    QString startFolder;
    whenShown<QFileDialog>([&](QFileDialog *dialog) {
        startFolder = dialog->directory().absolutePath();
        // The starting folder is all that is wanted here, so the dialog is left without a choice.
        dialog->reject();
    });
    QTest::mouseClick(again.btnOpenPantoneFile, Qt::LeftButton);
    EXPECT_EQ(startFolder, QFileInfo(table).absolutePath());
}

TEST(RealDialogs, SavingOverAFileAsksOnlyWhenReplacingIt)
{
    ui::openWindowSettings().clear();
    QTemporaryDir dir;
    const QString table = dir.filePath(QStringLiteral("t.txt"));
    const QString existing = dir.filePath(QStringLiteral("existing.csv"));
    // Both files are written before the window opens; the one to save over holds a single old
    // line, by which adding and replacing can be told apart.
    for (const auto &[path, bytes] : {std::pair{table, textTable({"PANTONE 1\t1\t2\t3"})},
                                      std::pair{existing, utf8File({QStringLiteral("old,1,2,3")})}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    TTabbedForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    whenShown<QFileDialog>([&](QFileDialog *dialog) { typeFileName(dialog, table); });
    QTest::mouseClick(form.btnOpenPantoneFile, Qt::LeftButton);
    ASSERT_EQ(form.memoPantone->lineCount(), 2);

    // The dialog says what it is for: a file to add to, or the file to write.
    const struct {
        const char *name;
        bool append;
        qsizetype questions;
        QByteArray after;
        QString title;
        QString accept;
    } cases[] = {
        {"Append adds, nothing to ask", true, 0,
         utf8File({QStringLiteral("old,1,2,3"), QStringLiteral("PANTONE 1,1,2,3")}), u"Append to"_qs, u"Append"_qs},
        {"replacing asks first", false, 1, utf8File({QStringLiteral("PANTONE 1,1,2,3")}), u"Save Wasatch File"_qs,
         u"&Save"_qs},
    };
    // The order of the cases matters, since both write to the same file. Append leaves the old
    // line and the new one; replacing then has to leave the new line alone.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        form.CheckBoxAppend->setChecked(c.append);
        // A new watch in each pass starts its list empty. It looks for message boxes and the
        // helper below for file dialogs, so the two do not answer for each other.
        ReplaceQuestionWatch watch;
        QString title;
        QString accept;
        whenShown<QFileDialog>([&](QFileDialog *dialog) {
            title = dialog->windowTitle();
            accept = dialog->labelText(QFileDialog::Accept);
            typeFileName(dialog, existing);
        });
        QTest::mouseClick(form.buttonConvertWasatch, Qt::LeftButton);
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(accept, c.accept);
        // Appending must raise no question, replacing exactly one.
        EXPECT_EQ(watch.questions.size(), c.questions);
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), c.after);
    }
}

// The question before closing is a real box: its answers as buttons, the
// first the default, Escape the one that changes nothing.
TEST(RealDialogs, QuestionBoxOffersItsAnswersAndEscapeCancels)
{
    ui::openWindowSettings().clear();
    QTemporaryDir dir;
    const QString table = dir.filePath(QStringLiteral("t.txt"));
    QFile file(table);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(textTable({"PANTONE 1\t1\t2\t3"}));
    file.close();
    TTabbedForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    whenShown<QFileDialog>([&](QFileDialog *dialog) { typeFileName(dialog, table); });
    QTest::mouseClick(form.btnOpenPantoneFile, Qt::LeftButton);
    // The save dialog is cancelled, so the converted lines stand in the view and no file holds
    // them.
    whenShown<QFileDialog>([](QFileDialog *dialog) { dialog->reject(); });
    QTest::mouseClick(form.buttonConvertWasatch, Qt::LeftButton);
    ui::LineMemo *view = form.memoWasatchSpecialColors;
    QTest::mouseClick(view->view()->viewport(), Qt::LeftButton, {}, QPoint(200, 10));
    // One typed letter is enough to make the lines changed by hand, which is what makes closing
    // ask.
    QTest::keyClicks(view->view(), QStringLiteral("x"));

    QString title;
    QStringList buttons;
    QString defaultButton;
    whenShown<QMessageBox>([&](QMessageBox *box) {
        title = box->windowTitle();
        for (QAbstractButton *button : box->buttons())
            buttons << button->text();
        if (box->defaultButton())
            defaultButton = box->defaultButton()->text();
        // Escape ends the box, so it comes after the title, the buttons and the default have been
        // read.
        QTest::keyClick(box, Qt::Key_Escape);
    });
    // A false result means the window refused to close, which is how Cancel must end.
    EXPECT_FALSE(form.close());
    EXPECT_EQ(title, u"Question");
    // The order of the buttons in a box depends on the platform's layout, so they are sorted
    // before the comparison.
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{"Cancel", "Close Without Saving", u"Save\u2026"_qs}));
    EXPECT_EQ(defaultButton, u"Save\u2026"_qs);
    EXPECT_TRUE(form.isVisible());

    // The button is found by its text and clicked, and this time the window has to go.
    whenShown<QMessageBox>([](QMessageBox *box) {
        for (QAbstractButton *button : box->buttons())
            if (button->text() == u"Close Without Saving")
                QTest::mouseClick(button, Qt::LeftButton);
    });
    EXPECT_TRUE(form.close());
}

} // namespace
} // namespace pigmora::test
