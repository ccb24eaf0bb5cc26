#pragma once
// Everything in the window that waits for a person (file dialogs, message
// boxes) or leaves the program (the help address) goes through DialogSeam,
// so tests can answer without one. QtDialogSeam is the real thing.
#include <QString>
#include <optional>

class QWidget;

namespace pigmora::ui {

enum class MessageType { Error, Information };

class DialogSeam {
public:
    virtual ~DialogSeam() = default;
    // The full path of the chosen file, or nothing when cancelled.
    virtual std::optional<QString> chooseFileToOpen(QWidget *parent, const QString &nameFilters) = 0;
    virtual std::optional<QString> chooseFileToSave(QWidget *parent, const QString &proposedName) = 0;
    // Returns when the person has closed the box. Lines of text are CR-separated.
    virtual void showMessage(QWidget *parent, MessageType type, const QString &text) = 0;
    virtual void openAddress(const QString &address) = 0;
};

class QtDialogSeam final : public DialogSeam {
public:
    std::optional<QString> chooseFileToOpen(QWidget *parent, const QString &nameFilters) override;
    std::optional<QString> chooseFileToSave(QWidget *parent, const QString &proposedName) override;
    void showMessage(QWidget *parent, MessageType type, const QString &text) override;
    void openAddress(const QString &address) override;
};

// The box's title for its type: "Error" or "Information".
QString messageTitle(MessageType type);

// A dialog the window keeps as a control: remembers its file name, like the
// person would expect from one dialog shown again and again.
struct OpenFileDialog {
    QString filter;   // "name|mask|name|mask..." pairs
    QString fileName; // full path after a completed dialog
    bool execute(DialogSeam &seam, QWidget *parent);
};

struct SaveFileDialog {
    QString fileName; // proposed name before, full path after a completed dialog
    bool execute(DialogSeam &seam, QWidget *parent);
};

// The window's XML document: the file it is reading while a CxF3 read runs,
// empty otherwise, so every read parses its file afresh.
struct XmlDocument {
    QString fileName;
    bool active() const { return !fileName.isEmpty(); }
};

// "cxf|*.cxf|txt|*.txt" becomes "cxf (*.cxf);;txt (*.txt)".
QString toQtNameFilters(const QString &pairs);

} // namespace pigmora::ui
