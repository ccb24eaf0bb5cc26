#pragma once
// The window's own words for what it refuses or asks, around the names it
// quotes. The converter's words come from the core (core/model/messages.h).
#include <QString>
#include <QStringList>

namespace pigmora::ui {

// A folder dropped on the window, which reads one file at a time.
QString droppedFolderMessage(const QString &folderName);

// What the lines in the output view were made from and what changed in the
// window since: Save asks before it writes them as they are.
struct LinesFromBefore {
    QString tableName;   // the file they were made from
    QString formName;    // as the core names it: "the CSV form", ...
    QStringList changes; // "the table is now other.txt", ...
    bool edited = false; // changed by hand since
    bool canMakeAgain = false; // a table is open to make them from
};
QString linesFromBeforeQuestion(const LinesFromBefore &lines);
// The answers, in the order the question offers them; "make again" only
// when canMakeAgain.
inline constexpr auto kSaveAsTheyAre = u"Save As They Are";
inline constexpr auto kMakeAgain = u"Make Them Again";
inline constexpr auto kCancel = u"Cancel";
QStringList linesFromBeforeAnswers(const LinesFromBefore &lines);

// Closing the window while the output view holds changes by hand that no
// save has written.
QString unsavedLinesQuestion();
inline constexpr auto kSaveBeforeClosing = u"Save\u2026";
inline constexpr auto kCloseWithoutSaving = u"Close Without Saving";
QStringList unsavedLinesAnswers();

} // namespace pigmora::ui
