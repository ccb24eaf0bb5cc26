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
    };

    // Replies in order; nothing left (or nullopt) means the person cancelled.
    std::deque<std::optional<QString>> openReplies;
    std::deque<std::optional<QString>> saveReplies;

    // What the window asked for.
    QStringList openFilters;
    QStringList proposedSaveNames;
    QList<Message> messages;
    QStringList openedAddresses;

    // Run while a dialog is "open", as the person could act then.
    std::function<void()> whileOpenDialogShown;
    std::function<void()> whileSaveDialogShown;

    std::optional<QString> chooseFileToOpen(QWidget *parent, const QString &nameFilters) override;
    std::optional<QString> chooseFileToSave(QWidget *parent, const QString &proposedName) override;
    void showMessage(QWidget *parent, MessageType type, const QString &text) override;
    void openAddress(const QString &address) override;
};

} // namespace pigmora::ui
