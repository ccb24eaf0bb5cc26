#pragma once
// A DialogSeam that answers from prepared replies and records what was asked,
// for tests, benchmarks and screenshots that run without a person.
#include "ui/dialogs.h"

#include <QList>
#include <QStringList>
#include <deque>
#include <functional>

namespace pigmora::ui {

class ScriptedSeam : public DialogSeam {
public:
    struct Message {
        MessageType type;
        QString text;
        QString details;
    };
    struct Question {
        QString text;
        QStringList answers;
    };

    // Replies in order; nothing left (or nullopt) means the person cancelled.
    std::deque<std::optional<QString>> openReplies;
    std::deque<std::optional<QString>> saveReplies;
    // Answers to questions, in order, by their text; nothing left (or an
    // answer the question does not offer) means the person cancelled.
    std::deque<QString> answers;

    // How showing an address handed to openAddress fails; nothing: it is shown.
    std::optional<OpenFailure> addressFailure;

    // What the window asked for.
    QStringList openFilters;
    QStringList proposedSaveNames;
    QList<FileRequest> openRequests;
    QList<FileRequest> saveRequests;
    QList<Message> messages;
    QList<Question> questions;
    QStringList openedAddresses;

    // Run while a dialog is "open", as the person could act then.
    std::function<void()> whileOpenDialogShown;
    std::function<void()> whileSaveDialogShown;
    // Run while a message box is "open".
    std::function<void()> whenMessageShown;

    std::optional<QString> chooseFileToOpen(QWidget *parent, const FileRequest &request) override;
    std::optional<QString> chooseFileToSave(QWidget *parent, const FileRequest &request) override;
    void showMessage(QWidget *parent, MessageType type, const QString &text,
                     const QString &details = {}) override;
    int ask(QWidget *parent, const QString &text, const QStringList &answers) override;
    void openAddress(const QString &address, std::function<void(const OpenFailure &)> whenItFails) override;
};

} // namespace pigmora::ui
