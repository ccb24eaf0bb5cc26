#include "ui/linememo.h"
#include "ui/lineview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSizeGrip>
#include <QStackedLayout>
#include <QTextDocument>

namespace pigmora::ui {

LineMemo::LineMemo(bool readOnly, QWidget *parent)
    : QWidget(parent), readOnly_(readOnly), view_(new LineView(&lines_)),
      stack_(new QStackedLayout(this))
{
    stack_->setContentsMargins(0, 0, 0, 0);
    stack_->addWidget(view_);
    setFocusProxy(view_);
    view_->onEditRequest = [this](QEvent *event) { startEditing(event); };
}

qsizetype LineMemo::lineCount() const
{
    if (!editor_)
        return lines_.count();
    return editor_->document()->isEmpty() ? 0 : editor_->document()->blockCount();
}

QStringList LineMemo::lines() const
{
    return lineList().toStringList();
}

LineList LineMemo::lineList() const
{
    if (!editor_)
        return lines_;
    LineList list;
    if (editor_->document()->isEmpty())
        return list;
    // Raw text keeps every character as typed (toPlainText would turn a
    // no-break space into a blank); blocks are separated by U+2029.
    const QString text = editor_->document()->toRawText();
    for (QStringView line : QStringView(text).tokenize(QChar(QChar::ParagraphSeparator)))
        list.add(line);
    return list;
}

void LineMemo::clearLines()
{
    setLines(LineList());
}

void LineMemo::setLines(LineList lines)
{
    stopEditing();
    lines_ = std::move(lines);
    view_->scrollToLine(0);
    view_->linesChanged();
}

void LineMemo::appendLines(const LineList &lines)
{
    stopEditing();
    for (qsizetype i = 0; i < lines.count(); ++i)
        lines_.add(lines[i]);
    view_->linesChanged();
}

void LineMemo::showSizeGrip()
{
    sizeGrip_ = true;
    view_->setCornerWidget(new QSizeGrip(view_));
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void LineMemo::startEditing(QEvent *trigger)
{
    if (!editor_) {
        editor_ = new QPlainTextEdit;
        editor_->setLineWrapMode(QPlainTextEdit::NoWrap);
        editor_->setReadOnly(readOnly_);
        if (sizeGrip_) {
            editor_->setCornerWidget(new QSizeGrip(editor_));
            editor_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            editor_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        }
        // The view's own filling is not an edit to undo.
        editor_->document()->setUndoRedoEnabled(false);
        editor_->setPlainText(lines_.join(u'\n'));
        editor_->document()->setUndoRedoEnabled(true);
        stack_->addWidget(editor_);
        stack_->setCurrentWidget(editor_);
        setFocusProxy(editor_);
        editor_->verticalScrollBar()->setValue(view_->firstVisibleLine());
        editor_->horizontalScrollBar()->setValue(view_->horizontalScrollBar()->value());
        editor_->setFocus(Qt::OtherFocusReason);
    }
    // The click or key that asked for the editor is its first input.
    if (trigger->type() == QEvent::MouseButtonPress) {
        const auto *press = static_cast<QMouseEvent *>(trigger);
        QMouseEvent copy(press->type(), press->position(), press->globalPosition(),
                         press->button(), press->buttons(), press->modifiers());
        QApplication::sendEvent(editor_->viewport(), &copy);
    } else if (trigger->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(trigger);
        QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                       ushort(key->count()));
        QApplication::sendEvent(editor_, &copy);
    }
}

void LineMemo::stopEditing()
{
    if (!editor_)
        return;
    const bool hadFocus = editor_->hasFocus();
    setFocusProxy(view_);
    stack_->setCurrentWidget(view_);
    stack_->removeWidget(editor_);
    editor_->hide();
    editor_->deleteLater();
    editor_ = nullptr;
    if (hadFocus)
        view_->setFocus(Qt::OtherFocusReason);
}

} // namespace pigmora::ui
