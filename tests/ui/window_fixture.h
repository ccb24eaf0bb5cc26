#pragma once
// A real window on an offscreen screen, its dialogs answered by a script,
// and a temporary folder for the files it reads and writes.
#include "ui/scriptedseam.h"
#include "ui/unitPantoneTabbed.h"

#include <QByteArray>
#include <QColor>
#include <QEvent>
#include <QObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <ostream>

// Failures show texts as text, not as a list of UTF-16 code units.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace pigmora::test {

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString path(const QString &name) const { return dir.filePath(name); }
    QString writeFile(const QString &name, const QByteArray &bytes) const;
    QByteArray readFile(const QString &name) const;

    void click(QWidget *widget);
    void clickBuildTab();
    // Clicks Open and answers the dialog with path (nullopt: cancel).
    void open(const std::optional<QString> &chosen);
    // Clicks Convert and answers the save dialog with saveAs (nullopt: cancel).
    void convert(const std::optional<QString> &saveAs);

    bool buildTabEnabled() const;
    QColor buildTabColour() const;
    QStringList tableViewLines() const;
    QStringList outputViewLines() const;
    // Clicks the view's warnings line and gives what its list shows, the
    // list left open; nothing when the view has no findings.
    QStringList listed(ui::LineMemo *memo);

    QTemporaryDir dir;
    ui::ScriptedSeam seam;
    std::unique_ptr<TTabbedForm> form;
};

// Calls back for each event of one widget, before the widget sees it.
class EventSpy : public QObject {
public:
    EventSpy(QObject *watched, std::function<void(QEvent *)> onEvent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void(QEvent *)> onEvent_;
};

// What a person sees of a text a label or tooltip shows in format: rich text
// as it renders, else the text itself, as Qt decides it (a tooltip's format
// is always Qt::AutoText).
QString shownText(const QString &text, Qt::TextFormat format = Qt::AutoText);

// The text table's header line and rows, LF-separated, UTF-8 without a mark.
QByteArray textTable(const QList<QByteArray> &rows);
QByteArray utf8File(const QStringList &lines);

} // namespace pigmora::test
