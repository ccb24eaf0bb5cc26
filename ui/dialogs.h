#pragma once
// Everything in the window that waits for a person (file dialogs, message
// boxes) or leaves the program (the help address) goes through DialogSeam,
// so tests can answer without one. QtDialogSeam is the real thing.
#include "ui/browse.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

namespace pigmora::ui {

enum class MessageType { Error, Information };

// What a file dialog is asked to show.
struct FileRequest {
    QString folder;       // where it starts; empty: the platform's choice
    QString nameFilters;  // open: "name (masks);;name (masks)"
    QString proposedName; // save: a name, or a full path
    QString title;        // the dialog's title: a native dialog has none of its own
    QString acceptLabel;  // the button that chooses; empty: the platform's word
    // Save: ask before replacing an existing file. Not when the lines are
    // added to it: that question would say the file is about to be lost.
    bool confirmOverwrite = true;
};

class DialogSeam {
public:
    virtual ~DialogSeam() = default;
    // The full path of the chosen file, or nothing when cancelled.
    virtual std::optional<QString> chooseFileToOpen(QWidget *parent, const FileRequest &request) = 0;
    virtual std::optional<QString> chooseFileToSave(QWidget *parent, const FileRequest &request) = 0;
    // Returns when the person has closed the box. Lines of text are CR-separated;
    // details, when given, is shown under them (the reason behind the message).
    virtual void showMessage(QWidget *parent, MessageType type, const QString &text,
                             const QString &details = {}) = 0;
    // A question with its answers, one button each in this order; returns
    // the index of the answer chosen. The first is the default; the last
    // changes nothing, and closing the box (or Escape) chooses it.
    virtual int ask(QWidget *parent, const QString &text, const QStringList &answers) = 0;
    // Returns at once; whenItFails runs later if the address was not shown.
    virtual void openAddress(const QString &address, std::function<void(const OpenFailure &)> whenItFails) = 0;
};

class QtDialogSeam final : public DialogSeam {
public:
    std::optional<QString> chooseFileToOpen(QWidget *parent, const FileRequest &request) override;
    std::optional<QString> chooseFileToSave(QWidget *parent, const FileRequest &request) override;
    void showMessage(QWidget *parent, MessageType type, const QString &text,
                     const QString &details = {}) override;
    int ask(QWidget *parent, const QString &text, const QStringList &answers) override;
    void openAddress(const QString &address, std::function<void(const OpenFailure &)> whenItFails) override;
};

// The title of a box that asks: "Question".
QString questionTitle();

// The box's title for its type: "Error" or "Information".
QString messageTitle(MessageType type);

// A dialog the window keeps as a control: remembers its file name and
// folder, like the person would expect from one dialog shown again and again.
struct OpenFileDialog {
    QString title;
    QString filter;     // "name|mask|name|mask..." pairs
    QString fileName;   // full path after a completed dialog
    QString initialDir; // where it starts; the chosen file's folder afterwards
    bool execute(DialogSeam &seam, QWidget *parent);
};

struct SaveFileDialog {
    QString title;
    QString acceptLabel;
    QString fileName;   // proposed name before, full path after a completed dialog
    QString initialDir; // where it starts; the chosen file's folder afterwards
    // Where it starts while no folder was chosen in it yet.
    QString fallbackDir;
    bool confirmOverwrite = true;
    bool execute(DialogSeam &seam, QWidget *parent);
};

// The design's XML document component. The job parses a CxF3 document; this
// names it while that read runs (the bar in front shows its progress), and
// nothing otherwise: no document stays open from one read to the next.
struct XmlDocument {
    QString fileName;
    bool active() const { return !fileName.isEmpty(); }
};

// "cxf|*.cxf|txt|*.txt" becomes "cxf (*.cxf);;txt (*.txt)".
QString toQtNameFilters(const QString &pairs);

} // namespace pigmora::ui
