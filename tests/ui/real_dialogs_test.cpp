// The real QFileDialog and QMessageBox, answered the way a person would.
#include "conversion/texts.h"
#include "ui/linememo.h"
#include "ui/unitPantoneTabbed.h"
#include "window_fixture.h"

#include <QApplication>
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
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible()) {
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
    auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->setText(path);
    QTest::keyClick(edit, Qt::Key_Return);
}

struct Box {
    QString title;
    QString text;
    qsizetype buttons = 0;
};

Box acceptBox(QMessageBox *box)
{
    Box seen{box->windowTitle(), box->text(), box->buttons().size()};
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    return seen;
}

TEST(RealDialogs, OpenConvertSaveAndMessages)
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.txt"));
    const QString bad = dir.filePath(QStringLiteral("bad.txt"));
    const QString saved = dir.filePath(QStringLiteral("saved.csv"));
    const auto write = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write(good, textTable({"PANTONE 1\t1\t2\t3", "PANTONE 2\t4\t5"}));
    write(bad, "Name\tL*\ta*\tb*\n\xC0\xAF\n");

    TTabbedForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    // A file that cannot be decoded: the information box, one line per part.
    Box seen;
    whenShown<QFileDialog>([&](QFileDialog *dialog) {
        whenShown<QMessageBox>([&](QMessageBox *box) { seen = acceptBox(box); });
        typeFileName(dialog, bad);
    });
    QTest::mouseClick(form.btnOpenPantoneFile, Qt::LeftButton);
    EXPECT_EQ(seen.title, u"Information");
    EXPECT_EQ(seen.text, QString(inputFileErrorMessage()).replace(u'\r', u'\n'));
    EXPECT_EQ(seen.buttons, 1);

    whenShown<QFileDialog>([&](QFileDialog *dialog) {
        typeFileName(dialog, good);
    });
    QTest::mouseClick(form.btnOpenPantoneFile, Qt::LeftButton);
    ASSERT_EQ(form.memoPantone->lineCount(), 3);

    // The short row ends in the error box of the default report.
    seen = {};
    whenShown<QMessageBox>([&](QMessageBox *box) { seen = acceptBox(box); });
    QTest::mouseClick(form.buttonConvertWasatch, Qt::LeftButton);
    EXPECT_EQ(seen.title, u"Error");
    EXPECT_EQ(seen.text, u"List index out of bounds (3)");
    EXPECT_EQ(seen.buttons, 1);

    write(good, textTable({"PANTONE 1\t1\t2\t3", "PANTONE 2\t4\t5\t6"}));
    whenShown<QFileDialog>([&](QFileDialog *dialog) {
        typeFileName(dialog, good);
    });
    QTest::mouseClick(form.btnOpenPantoneFile, Qt::LeftButton);

    QString proposed;
    whenShown<QFileDialog>([&](QFileDialog *dialog) {
        proposed = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
        typeFileName(dialog, saved);
    });
    QTest::mouseClick(form.buttonConvertWasatch, Qt::LeftButton);
    EXPECT_EQ(proposed, kCsvFileName);
    QFile result(saved);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    EXPECT_EQ(result.readAll(), utf8File({QStringLiteral("PANTONE 1,1,2,3"),
                                          QStringLiteral("PANTONE 2,4,5,6")}));
}

} // namespace
} // namespace pigmora::test
