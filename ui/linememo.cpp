#include "ui/linememo.h"
#include "ui/lineview.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSizeGrip>
#include <QStackedLayout>
#include <QStringListModel>
#include <QStyle>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

namespace pigmora::ui {

LineMemo::LineMemo(bool readOnly, QWidget *parent)
    : QWidget(parent), readOnly_(readOnly), view_(new LineView(&lines_)),
      stack_(new QStackedLayout), warningsLine_(new QPushButton(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(stack_, 1);
    column->addWidget(warningsLine_);
    stack_->setContentsMargins(0, 0, 0, 0);
    stack_->addWidget(view_);
    warningsLine_->setObjectName(QStringLiteral("warningsLine"));
    warningsLine_->setFlat(true);
    warningsLine_->setFocusPolicy(Qt::NoFocus);
    warningsLine_->setIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));
    warningsLine_->setStyleSheet(QStringLiteral("text-align: left; padding: 2px 6px;"));
    warningsLine_->hide();
    connect(warningsLine_, &QPushButton::clicked, this, [this] { showWarningsList(); });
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
    setColourRows(nullptr, ColourRows::View::Table);
    lines_ = std::move(lines);
    view_->scrollToLine(0);
    view_->linesChanged();
}

void LineMemo::appendLines(const LineList &lines)
{
    if (editor_) {
        // The person is working in the editor: what they typed stays, and
        // the new lines go after it without moving their cursor.
        if (lines.isEmpty())
            return;
        QTextDocument *document = editor_->document();
        QString added = document->isEmpty() ? QString() : QStringLiteral("\n");
        added += lines.join(u'\n');
        QTextCursor end(document);
        end.movePosition(QTextCursor::End);
        end.insertText(added);
        return;
    }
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
        // A file dropped here is a file to open, which the window does.
        editor_->setAcceptDrops(false);
        if (!view_->tabStops().isEmpty()) {
            QTextOption option = editor_->document()->defaultTextOption();
            option.setTabArray(view_->tabStops());
            editor_->document()->setDefaultTextOption(option);
        }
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

void LineMemo::setColourRows(SharedColourRows rows, ColourRows::View view)
{
    const std::size_t count = rows ? rows->check().findings.size() : 0;
    view_->setColourRows(std::move(rows), view);
    if (warningsPopup_)
        warningsPopup_->hide();
    warningsLine_->setText(count == 1 ? QStringLiteral("1 warning")
                                      : QStringLiteral("%1 warnings").arg(count));
    warningsLine_->setVisible(count > 0);
}

void LineMemo::setAlignColumns(bool align)
{
    view_->setAlignColumns(align);
}

QListView *LineMemo::warningsList() const
{
    return warningsPopup_ && warningsPopup_->isVisible() ? warningsListView_ : nullptr;
}

int LineMemo::firstVisibleLine() const
{
    return editor_ ? editor_->verticalScrollBar()->value() : view_->firstVisibleLine();
}

void LineMemo::showWarningsList()
{
    const SharedColourRows &rows = view_->colourRows();
    if (!rows)
        return;
    if (!warningsPopup_) {
        warningsPopup_ = new QFrame(this, Qt::Popup);
        warningsPopup_->setFrameShape(QFrame::StyledPanel);
        auto *layout = new QVBoxLayout(warningsPopup_);
        layout->setContentsMargins(0, 0, 0, 0);
        warningsListView_ = new QListView(warningsPopup_);
        warningsListView_->setObjectName(QStringLiteral("warningsList"));
        warningsListView_->setUniformItemSizes(true);
        warningsListView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        warningsListView_->setModel(new QStringListModel(warningsListView_));
        layout->addWidget(warningsListView_);
        const auto choose = [this](const QModelIndex &index) {
            warningsPopup_->hide();
            if (index.isValid() && std::size_t(index.row()) < listedFindings_.size())
                scrollToViewLine(listedFindings_[std::size_t(index.row())].viewLine);
        };
        connect(warningsListView_, &QListView::clicked, this, choose);
        connect(warningsListView_, &QListView::activated, this, choose);
    }
    listedFindings_ = rows->findings(view_->colourView());
    QStringList texts;
    texts.reserve(qsizetype(listedFindings_.size()));
    for (const ViewFinding &finding : listedFindings_)
        texts.append(finding.text);
    static_cast<QStringListModel *>(warningsListView_->model())->setStringList(texts);
    const int rowHeight = warningsListView_->fontMetrics().lineSpacing() + 4;
    const int height = int(qMin<qsizetype>(texts.size(), 12)) * rowHeight + 6;
    warningsPopup_->resize(width(), height);
    warningsPopup_->move(warningsLine_->mapToGlobal(QPoint(0, -height)));
    warningsPopup_->show();
    warningsListView_->setCurrentIndex(warningsListView_->model()->index(0, 0));
    warningsListView_->setFocus(Qt::PopupFocusReason);
}

void LineMemo::scrollToViewLine(qsizetype line)
{
    if (line < 0)
        return;
    if (editor_)
        editor_->verticalScrollBar()->setValue(int(line));
    else
        view_->scrollToLine(int(line));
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
