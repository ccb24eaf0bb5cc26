/*
 * File choosers and questions record the request, run the hook, then take a reply from the front
 * of a queue. A hook can therefore still queue the reply for the dialog being shown. Messages take
 * no reply, and addresses run no hook.
 */
#include "ui/scriptedseam.h"

namespace pigmora::ui {

namespace {
std::optional<QString> next(std::deque<std::optional<QString>> &replies)
{
    // A queued nullopt is used up by one cancel; an empty queue cancels every time.
    if (replies.empty() || !replies.front()) {
        if (!replies.empty())
            replies.pop_front();
        return std::nullopt;
    }
    // Copied out first, since pop_front destroys the element.
    const QString reply = *replies.front();
    replies.pop_front();
    return reply;
}
} // namespace

std::optional<QString> ScriptedSeam::chooseFileToOpen(QWidget *, const FileRequest &request)
{
    openFilters << request.nameFilters;
    openRequests << request;
    if (whileOpenDialogShown)
        whileOpenDialogShown();
    return next(openReplies);
}

std::optional<QString> ScriptedSeam::chooseFileToSave(QWidget *, const FileRequest &request)
{
    proposedSaveNames << request.proposedName;
    saveRequests << request;
    if (whileSaveDialogShown)
        whileSaveDialogShown();
    return next(saveReplies);
}

void ScriptedSeam::showMessage(QWidget *, MessageType type, const QString &text,
                               const QString &details)
{
    messages.append({type, text, details});
    if (whenMessageShown)
        whenMessageShown();
}

int ScriptedSeam::ask(QWidget *, const QString &text, const QStringList &offered)
{
    questions.append({text, offered});
    if (whenMessageShown)
        whenMessageShown();
    qsizetype chosen = -1;
    if (!answers.empty()) {
        chosen = offered.indexOf(answers.front());
        answers.pop_front();
    }
    // An unmatched answer (-1) becomes the last one offered: index 2 of three. With none offered
    // the result is -1.
    return int(chosen < 0 ? offered.size() - 1 : chosen);
}

void ScriptedSeam::openAddress(const QString &address, std::function<void(const OpenFailure &)> whenItFails)
{
    openedAddresses << address;
    // The callback runs before openAddress returns.
    if (addressFailure && whenItFails)
        whenItFails(*addressFailure);
}

} // namespace pigmora::ui
