/*
 * Asks a person for files and answers through modal boxes and remembers the last folder used. Each
 * execute method turns its stored fields into a request, hands it to the seam and writes the
 * choice back only if there is one, so cancelling leaves file name and folder as they were. The Qt
 * seam builds a new box for each call and blocks in exec until it closes; opening an address does
 * not wait.
 */
#include "ui/dialogs.h"
#include "ui/browse.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

namespace pigmora::ui {

QString messageTitle(MessageType type)
{
    return type == MessageType::Error ? QStringLiteral("Error") : QStringLiteral("Information");
}

QString questionTitle()
{
    return QStringLiteral("Question");
}

QString toQtNameFilters(const QString &pairs)
{
    const QStringList parts = pairs.split(u'|');
    QStringList filters;
    // A last part without a partner is dropped: "cxf|*.cxf|txt" gives only the cxf filter, and an
    // empty text gives none. Both parts go into one arg call, so a %2 inside a name is not
    // replaced.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << QStringLiteral("%1 (%2)").arg(parts[i], parts[i + 1]);
    return filters.join(QStringLiteral(";;"));
}

bool OpenFileDialog::execute(DialogSeam &seam, QWidget *parent)
{
    FileRequest request;
    request.title = title;
    request.folder = initialDir;
    request.nameFilters = toQtNameFilters(filter);
    const std::optional<QString> chosen = seam.chooseFileToOpen(parent, request);
    if (!chosen)
        return false;
    fileName = *chosen;
    initialDir = QFileInfo(fileName).absolutePath();
    return true;
}

bool SaveFileDialog::execute(DialogSeam &seam, QWidget *parent)
{
    FileRequest request;
    request.title = title;
    request.acceptLabel = acceptLabel;
    // The fallback counts only until the first completed save, which sets initialDir below.
    request.folder = initialDir.isEmpty() ? fallbackDir : initialDir;
    // After a completed save this is a full path, so the next dialog proposes that file again.
    request.proposedName = fileName;
    request.confirmOverwrite = confirmOverwrite;
    const std::optional<QString> chosen = seam.chooseFileToSave(parent, request);
    if (!chosen)
        return false;
    fileName = *chosen;
    initialDir = QFileInfo(fileName).absolutePath();
    return true;
}

namespace {

std::optional<QString> chosenFile(QFileDialog &dialog)
{
    // An accepted dialog without a selection counts as cancelled, which also keeps constFirst off
    // an empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

} // namespace

std::optional<QString> QtDialogSeam::chooseFileToOpen(QWidget *parent, const FileRequest &request)
{
    QFileDialog dialog(parent, request.title, request.folder);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(request.nameFilters);
    return chosenFile(dialog);
}

std::optional<QString> QtDialogSeam::chooseFileToSave(QWidget *parent, const FileRequest &request)
{
    QFileDialog dialog(parent, request.title, request.folder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    if (!request.acceptLabel.isEmpty())
        dialog.setLabelText(QFileDialog::Accept, request.acceptLabel);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Qt's option is the negative of the request's flag, hence the inversion.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    dialog.selectFile(request.proposedName);
    return chosenFile(dialog);
}

// The details are escaped before their newlines become break tags; the other order would escape
// those tags too.
void QtDialogSeam::showMessage(QWidget *parent, MessageType type, const QString &text,
                              const QString &details)
{
    QMessageBox box(type == MessageType::Error ? QMessageBox::Critical : QMessageBox::Information,
                    messageTitle(type), QString(text).replace(u'\r', u'\n'), QMessageBox::Ok,
                    parent);
    // Angle brackets in the text are shown as written instead of being taken for markup.
    box.setTextFormat(Qt::PlainText);
    // The box guesses the informative text's format; given as rich text, a
    // reason that quotes a file's markup shows as written.
    if (!details.isEmpty())
        box.setInformativeText(QStringLiteral("<p>") + details.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"))
                               + QStringLiteral("</p>"));
    box.exec();
}

int QtDialogSeam::ask(QWidget *parent, const QString &text, const QStringList &answers)
{
    QMessageBox box(QMessageBox::Question, questionTitle(), QString(text).replace(u'\r', u'\n'),
                    QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    // Kept in the order of the answers, because the box arranges its buttons by role and the
    // result is an index into answers. The base type is the one clickedButton returns.
    QList<QAbstractButton *> buttons;
    // The last answer is tested first, so a single answer gets the reject role and becomes both
    // default and escape button. Three answers get accept, destructive and reject.
    for (qsizetype i = 0; i < answers.size(); ++i) {
        // The roles place the buttons as the platform orders them: the
        // answer that changes nothing where Cancel goes, one that loses
        // something apart from the default.
        const QMessageBox::ButtonRole role = i == answers.size() - 1 ? QMessageBox::RejectRole
                                             : i == 0                ? QMessageBox::AcceptRole
                                                                     : QMessageBox::DestructiveRole;
        buttons.append(box.addButton(answers[i], role));
    }
    if (!buttons.isEmpty()) {
        box.setDefaultButton(qobject_cast<QPushButton *>(buttons.constFirst()));
        box.setEscapeButton(buttons.constLast());
    }
    box.exec();
    // A clicked button that is not in the list, or none at all, gives -1 here and counts as the
    // last answer.
    const qsizetype chosen = buttons.indexOf(box.clickedButton());
    return int(chosen < 0 ? answers.size() - 1 : chosen);
}

void QtDialogSeam::openAddress(const QString &address, std::function<void(const OpenFailure &)> whenItFails)
{
    TMisc::Open(address, std::move(whenItFails));
}

} // namespace pigmora::ui
