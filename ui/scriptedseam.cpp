#include "ui/scriptedseam.h"

namespace pigmora::ui {

namespace {
std::optional<QString> next(std::deque<std::optional<QString>> &replies)
{
    if (replies.empty() || !replies.front()) {
        if (!replies.empty())
            replies.pop_front();
        return std::nullopt;
    }
    const QString reply = *replies.front();
    replies.pop_front();
    return reply;
}
} // namespace

std::optional<QString> ScriptedSeam::chooseFileToOpen(QWidget *, const QString &nameFilters)
{
    openFilters << nameFilters;
    if (whileOpenDialogShown)
        whileOpenDialogShown();
    return next(openReplies);
}

std::optional<QString> ScriptedSeam::chooseFileToSave(QWidget *, const QString &proposedName)
{
    proposedSaveNames << proposedName;
    if (whileSaveDialogShown)
        whileSaveDialogShown();
    return next(saveReplies);
}

void ScriptedSeam::showMessage(QWidget *, MessageType type, const QString &text)
{
    messages.append({type, text});
}

void ScriptedSeam::openAddress(const QString &address)
{
    openedAddresses << address;
}

} // namespace pigmora::ui
