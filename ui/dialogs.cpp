#include "ui/dialogs.h"
#include "app/browse.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

namespace pigmora::ui {

QString messageTitle(MessageType type)
{
    return type == MessageType::Error ? QStringLiteral("Error") : QStringLiteral("Information");
}

QString toQtNameFilters(const QString &pairs)
{
    const QStringList parts = pairs.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << QStringLiteral("%1 (%2)").arg(parts[i], parts[i + 1]);
    return filters.join(QStringLiteral(";;"));
}

bool OpenFileDialog::execute(DialogSeam &seam, QWidget *parent)
{
    const std::optional<QString> chosen = seam.chooseFileToOpen(parent, toQtNameFilters(filter));
    if (!chosen)
        return false;
    fileName = *chosen;
    return true;
}

bool SaveFileDialog::execute(DialogSeam &seam, QWidget *parent)
{
    const std::optional<QString> chosen = seam.chooseFileToSave(parent, fileName);
    if (!chosen)
        return false;
    fileName = *chosen;
    return true;
}

namespace {

std::optional<QString> chosenFile(QFileDialog &dialog)
{
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

} // namespace

std::optional<QString> QtDialogSeam::chooseFileToOpen(QWidget *parent, const QString &nameFilters)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(nameFilters);
    return chosenFile(dialog);
}

std::optional<QString> QtDialogSeam::chooseFileToSave(QWidget *parent, const QString &proposedName)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.selectFile(proposedName);
    return chosenFile(dialog);
}

void QtDialogSeam::showMessage(QWidget *parent, MessageType type, const QString &text)
{
    QMessageBox box(type == MessageType::Error ? QMessageBox::Critical : QMessageBox::Information,
                    messageTitle(type), QString(text).replace(u'\r', u'\n'), QMessageBox::Ok,
                    parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void QtDialogSeam::openAddress(const QString &address)
{
    TMisc::Open(address);
}

} // namespace pigmora::ui
