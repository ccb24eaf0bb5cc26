/*
 * Builds the window's refusals and questions, and the button labels that go with each question. A
 * question and its answers are made by separate functions, so both must be given the same
 * LinesFromBefore to agree. Lines within a text are parted by "\r".
 */
#include "ui/windowtexts.h"

namespace pigmora::ui {

QString droppedFolderMessage(const QString &folderName)
{
    return QStringLiteral("\"%1\" is a folder, not a colour file: the window reads one PANTONE text table, "
                          "CxF3 document, CGATS measurement file or Adobe swatch exchange file at a time.\r"
                          "Drop the file itself, or choose it with Open Pantone File.")
        .arg(folderName);
}

QString linesFromBeforeQuestion(const LinesFromBefore &lines)
{
    // One arg() call fills both places in a single pass, so a table name that itself contains "%2"
    // is left as it is.
    QString text = QStringLiteral("The lines below were made from %1 in %2")
                       .arg(lines.tableName.isEmpty() ? QStringLiteral("a table") : lines.tableName, lines.formName);
    text += lines.edited ? QStringLiteral(" and then changed by hand. Since then:") : QStringLiteral(". Since then:");
    for (const QString &change : lines.changes)
        text += QStringLiteral("\r\u2022 ") + change;
    text += lines.canMakeAgain
                ? QStringLiteral("\rSave them as they are, or make them again from what the window shows now?")
                : QStringLiteral("\rSave them as they are?");
    // The warning belongs to the make-again offer, so it needs both flags.
    if (lines.canMakeAgain && lines.edited)
        text += QStringLiteral(" Making them again loses the changes by hand.");
    return text;
}

QStringList linesFromBeforeAnswers(const LinesFromBefore &lines)
{
    // Cancel is at index 2 when making again is offered, else at 1: tell answers apart by text,
    // not by a fixed index.
    QStringList answers{QString::fromUtf16(kSaveAsTheyAre)};
    if (lines.canMakeAgain)
        answers << QString::fromUtf16(kMakeAgain);
    answers << QString::fromUtf16(kCancel);
    return answers;
}

QString unsavedLinesQuestion()
{
    return QStringLiteral("The lines in Build Wasatch File were changed by hand and are not saved.\r"
                          "Save them before the window closes?");
}

QStringList unsavedLinesAnswers()
{
    return {QString::fromUtf16(kSaveBeforeClosing), QString::fromUtf16(kCloseWithoutSaving),
            QString::fromUtf16(kCancel)};
}

} // namespace pigmora::ui
