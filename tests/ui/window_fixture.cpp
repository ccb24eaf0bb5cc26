/*
 * Drives a real TTabbedForm through mouse clicks and reads back what its widgets hold. SetUp
 * clears the stored settings, then builds the form on the scripted seam and waits until it is
 * exposed, since the tests need a window that can take input. The helpers that lead to a dialog
 * queue its reply on the seam first and click second. The free functions build input bytes and
 * reduce rich text to plain text, and EventSpy observes a widget's events without consuming them.
 */
#include "window_fixture.h"
#include "ui/linememo.h"
#include "ui/tabcontrol.h"
#include "ui/windowsettings.h"

#include <QFile>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>

namespace pigmora::test {

void WindowTest::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    // Every test starts from a window that remembers nothing.
    ui::openWindowSettings().clear();
    // The form is given the address of seam, so seam has to outlive it; TearDown destroys the form
    // while the fixture's members still exist.
    form = std::make_unique<TTabbedForm>(&seam);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // The pointer stays where an earlier test left it; start each on the header.
    QTest::mouseMove(form->HeaderToolBar, QPoint(5, 5));
}

void WindowTest::TearDown()
{
    form.reset();
}

QString WindowTest::writeFile(const QString &name, const QByteArray &bytes) const
{
    QFile file(path(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // The QFile destructor closes the file on return, so the bytes are written out before a caller
    // hands the path to the form.
    return file.fileName();
}

QByteArray WindowTest::readFile(const QString &name) const
{
    QFile file(path(name));
    if (!file.open(QIODevice::ReadOnly))
        return "(missing)";
    return file.readAll();
}

void WindowTest::click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton);
}

void WindowTest::clickBuildTab()
{
    QTabBar *bar = form->TabControl1->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(TTabbedForm::kBuildTab).center());
}

void WindowTest::open(const std::optional<QString> &chosen)
{
    // The reply must be queued before the click, because the click itself runs the handler that
    // asks for it.
    seam.openReplies.push_back(chosen);
    click(form->btnOpenPantoneFile);
}

void WindowTest::convert(const std::optional<QString> &saveAs)
{
    seam.saveReplies.push_back(saveAs);
    click(form->buttonConvertWasatch);
}

QStringList WindowTest::listed(ui::LineMemo *memo)
{
    if (!memo->warningsLine()->isVisible())
        return {};
    click(memo->warningsLine());
    QListView *list = memo->warningsList();
    if (!list)
        return {};
    QStringList texts;
    for (int i = 0; i < list->model()->rowCount(); ++i)
        texts.append(list->model()->index(i, 0).data().toString());
    return texts;
}

bool WindowTest::buildTabEnabled() const
{
    return form->TabControl1->tabBar()->isTabEnabled(TTabbedForm::kBuildTab);
}

QColor WindowTest::buildTabColour() const
{
    return form->TabControl1->tabBar()->tabTextColor(TTabbedForm::kBuildTab);
}

QStringList WindowTest::tableViewLines() const
{
    return form->memoPantone->lines();
}

QStringList WindowTest::outputViewLines() const
{
    return form->memoWasatchSpecialColors->lines();
}

EventSpy::EventSpy(QObject *watched, std::function<void(QEvent *)> onEvent)
    : QObject(watched), onEvent_(std::move(onEvent))
{
    watched->installEventFilter(this);
}

bool EventSpy::eventFilter(QObject *, QEvent *event)
{
    onEvent_(event);
    // Returning false lets the event travel on to the widget, so spying does not change its
    // behaviour.
    return false;
}

QString shownText(const QString &text, Qt::TextFormat format)
{
    if (format == Qt::PlainText || (format == Qt::AutoText && !Qt::mightBeRichText(text)))
        return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

QByteArray textTable(const QList<QByteArray> &rows)
{
    QByteArray bytes = "Name\tL*\ta*\tb*\n";
    for (const QByteArray &row : rows)
        bytes += row + '\n';
    return bytes;
}

QByteArray utf8File(const QStringList &lines)
{
    QByteArray bytes = "\xEF\xBB\xBF";
    for (const QString &line : lines)
        bytes += line.toUtf8() + '\n';
    return bytes;
}

} // namespace pigmora::test
