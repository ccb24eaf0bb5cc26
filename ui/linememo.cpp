#include "ui/linememo.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace pigmora::ui {

LineMemo::LineMemo(QWidget *parent) : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
}

qsizetype LineMemo::lineCount() const
{
    return document()->isEmpty() ? 0 : document()->blockCount();
}

QStringList LineMemo::lines() const
{
    if (document()->isEmpty())
        return {};
    // Raw text keeps every character as typed (toPlainText would turn a
    // no-break space into a blank); blocks are separated by U+2029.
    return document()->toRawText().split(QChar::ParagraphSeparator);
}

void LineMemo::clearLines()
{
    document()->clear();
}

void LineMemo::setText(const QString &text)
{
    // The view's own filling is not the person's edit to undo.
    const bool undo = document()->isUndoRedoEnabled();
    document()->setUndoRedoEnabled(false);
    setPlainText(text);
    document()->setUndoRedoEnabled(undo);
}

void LineMemo::appendText(QStringView text)
{
    const bool undo = document()->isUndoRedoEnabled();
    document()->setUndoRedoEnabled(false);
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    if (!document()->isEmpty())
        cursor.insertBlock();
    cursor.insertText(text.toString());
    document()->setUndoRedoEnabled(undo);
}

} // namespace pigmora::ui
