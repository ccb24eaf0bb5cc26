#include "ui/lineeditor.h"
#include "ui/coretext.h"
#include "ui/displaytext.h"
#include "ui/plaintext.h"
#include "ui/swatchpainter.h"

#include <QHelpEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>

namespace pigmora::ui {

namespace {

// A block's user state is the view line it stands for; a changed block's is this.
constexpr int kEditedBlock = -2;

} // namespace

// The column header over the lines that scrolled under it, as the view draws it.
class LineEditor::Header : public QWidget {
public:
    // On the editor, not its viewport: the viewport moves its children as it scrolls.
    explicit Header(LineEditor *editor) : QWidget(editor), editor_(editor)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    // Where the row it covers has its text.
    qreal textTop = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), editor_->palette().color(QPalette::Base));
        const QTextBlock first = editor_->document()->firstBlock();
        QTextOption option = editor_->document()->defaultTextOption();
        option.setWrapMode(QTextOption::NoWrap);
        option.setAlignment(Qt::AlignLeft | Qt::AlignTop);
        const qreal x = editor_->document()->documentMargin() - editor_->horizontalScrollBar()->value();
        painter.setPen(editor_->palette().color(QPalette::Text));
        painter.drawText(QRectF(x, textTop, 1e6, editor_->fontMetrics().lineSpacing()), first.text(), option);
        painter.setPen(editor_->palette().color(QPalette::Mid));
        painter.drawLine(0, height() - 1, width(), height() - 1);
    }

private:
    LineEditor *editor_;
};

// Left of the text, in the editor's viewport margin: the same swatches and
// marks as the view's gutter, and their tooltips.
class LineEditor::Gutter : public QWidget {
public:
    explicit Gutter(LineEditor *editor) : QWidget(editor), editor_(editor) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), editor_->palette().color(QPalette::Base));
        const int lineHeight = editor_->fontMetrics().lineSpacing();
        QTextBlock block = editor_->firstVisibleBlock();
        // The column header stands in the first row: no swatch beside it.
        if (editor_->header_->isVisible())
            block = block.next();
        for (; block.isValid(); block = block.next()) {
            const QRectF box = editor_->blockBoundingGeometry(block).translated(editor_->contentOffset());
            if (box.top() > height())
                break;
            if (block.isVisible())
                paintSwatch(painter, QRect(kGutterGap, int(box.top()), lineHeight, lineHeight),
                            editor_->swatch(block), editor_->palette(), editor_->font());
        }
    }

    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::ToolTip)
            return QWidget::event(event);
        const auto *help = static_cast<QHelpEvent *>(event);
        const QTextBlock block = editor_->cursorForPosition(QPoint(0, help->pos().y())).block();
        const QRectF box = editor_->blockBoundingGeometry(block).translated(editor_->contentOffset());
        const QString text = box.contains(QPointF(box.left(), help->pos().y())) ? editor_->toolTip(block) : QString();
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), plainToolTip(text), this);
        return true;
    }

private:
    LineEditor *editor_;
};

LineEditor::LineEditor(bool readOnly, QWidget *parent)
    : QPlainTextEdit(parent), readOnly_(readOnly), gutter_(new Gutter(this)), header_(new Header(this))
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setReadOnly(readOnly);
    // A spot-colour line holds no tab: Tab goes on to the warnings line below.
    setTabChangesFocus(true);
    // A file dropped here is a file to open, which the window does.
    setAcceptDrops(false);
    QTextOption option = document()->defaultTextOption();
    // Columns run left to right whatever their text's direction.
    option.setTextDirection(Qt::LeftToRight);
    document()->setDefaultTextOption(option);
    gutter_->hide();
    header_->hide();
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect &, int dy) {
        if (dy != 0)
            gutter_->scroll(0, dy);
        gutter_->update();
        header_->update();
    });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { showHeader(); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, header_, qOverload<>(&QWidget::update));
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int added) { markEdited(position, added); });
}

QString LineEditor::displayed(std::string_view line) const
{
    // Marks added to an editable line would be typed over and saved; only a
    // read-only editor shows lines as the view does.
    return readOnly_ ? displayLine(widened(line)) : widened(line);
}

void LineEditor::setLines(std::shared_ptr<const LineList> lines)
{
    filling_ = true;
    QString text;
    for (qsizetype i = 0; i < lines->count(); ++i) {
        if (i > 0)
            text += u'\n';
        text += displayed((*lines)[i]);
    }
    // The view's own filling is not an edit to undo.
    document()->setUndoRedoEnabled(false);
    setPlainText(text);
    document()->setUndoRedoEnabled(true);
    int line = 0;
    for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next())
        block.setUserState(line++);
    nextViewLine_ = int(lines->count());
    if (readOnly_)
        shownLines_ = std::move(lines);
    anyEdited_ = false;
    filling_ = false;
}

void LineEditor::appendLines(const LineList &lines)
{
    if (lines.isEmpty())
        return;
    filling_ = true;
    QTextDocument *doc = document();
    const bool wasEmpty = doc->isEmpty();
    const int firstNew = wasEmpty ? 0 : doc->blockCount();
    QString added = wasEmpty ? QString() : QStringLiteral("\n");
    for (qsizetype i = 0; i < lines.count(); ++i) {
        if (i > 0)
            added += u'\n';
        added += displayed(lines[i]);
    }
    QTextCursor end(doc);
    end.movePosition(QTextCursor::End);
    end.insertText(added);
    if (readOnly_) {
        // The list may be the view's too: the grown one is the editor's own.
        auto grown = std::make_shared<LineList>(shownLines_ ? *shownLines_ : LineList());
        for (qsizetype i = 0; i < lines.count(); ++i)
            grown->add(lines[i]);
        shownLines_ = std::move(grown);
    }
    for (QTextBlock block = doc->findBlockByNumber(firstNew); block.isValid(); block = block.next())
        block.setUserState(nextViewLine_++);
    filling_ = false;
}

LineList LineEditor::lineList() const
{
    if (readOnly_)
        return shownLines_ ? *shownLines_ : LineList();
    LineList list;
    if (document()->isEmpty())
        return list;
    // Raw text keeps every character as typed (toPlainText would turn a
    // no-break space into a blank); blocks are separated by U+2029.
    const QString text = document()->toRawText();
    for (QStringView line : QStringView(text).tokenize(QChar(QChar::ParagraphSeparator)))
        list.add(narrowed(line));
    return list;
}

void LineEditor::markEdited(int position, int added)
{
    if (filling_)
        return;
    QTextBlock block = document()->findBlock(position);
    const QTextBlock last = document()->findBlock(position + added);
    while (block.isValid()) {
        block.setUserState(kEditedBlock);
        if (block == last)
            break;
        block = block.next();
    }
    anyEdited_ = true;
    gutter_->update();
    if (findingsPending_)
        return;
    findingsPending_ = true;
    QTimer::singleShot(0, this, [this] {
        findingsPending_ = false;
        if (onFindingsChanged)
            onFindingsChanged();
    });
}

bool LineEditor::edited(const QTextBlock &block) const
{
    // kEditedBlock, or a block the document made on its own (a state of -1).
    return block.userState() < 0;
}

Swatch LineEditor::swatch(const QTextBlock &block) const
{
    if (!rows_)
        return {};
    if (edited(block))
        return lineSwatch(checkSpotColourLine(narrowed(block.text())));
    return rows_->swatch(view_, block.userState());
}

QString LineEditor::toolTip(const QTextBlock &block) const
{
    if (!rows_)
        return {};
    if (edited(block)) {
        // The check's views are into the line: it lives while they are read.
        const std::string line = narrowed(block.text());
        return lineToolTip(checkSpotColourLine(line));
    }
    return rows_->toolTip(view_, block.userState());
}

std::vector<ViewFinding> LineEditor::findings() const
{
    if (!rows_)
        return {};
    if (!anyEdited_)
        return rows_->findings(view_);
    std::vector<ViewFinding> out;
    for (const Finding &finding : rows_->check().findings)
        if (finding.row < 0)
            out.push_back({-1, widened(finding.text)});
    for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next()) {
        const qsizetype viewLine = block.blockNumber();
        if (edited(block)) {
            for (const std::string &text : checkSpotColourLine(narrowed(block.text())).findings)
                out.push_back(
                    {viewLine, QStringLiteral("edited line %1: %2").arg(viewLine + 1).arg(widened(text))});
            continue;
        }
        const qsizetype row = rows_->rowOf(view_, block.userState());
        if (row < 0)
            continue;
        for (const Finding &finding : rows_->check().findingsOf(row))
            out.push_back({viewLine, QStringLiteral("line %1: %2").arg(finding.line).arg(widened(finding.text))});
    }
    return out;
}

std::size_t LineEditor::findingCount() const
{
    if (!rows_)
        return 0;
    return anyEdited_ ? findings().size() : rows_->findingCount();
}

void LineEditor::setColourRows(SharedColourRows rows, ColourRows::View view)
{
    rows_ = std::move(rows);
    view_ = view;
    gutter_->setVisible(rows_ != nullptr);
    setViewportMargins(gutterWidth(), 0, 0, 0);
    placeOverlays();
    gutter_->update();
}

void LineEditor::setTabStops(const QList<qreal> &stops)
{
    if (stops.isEmpty())
        return;
    QTextOption option = document()->defaultTextOption();
    option.setTabArray(stops);
    document()->setDefaultTextOption(option);
}

void LineEditor::setStickyFirstLine(bool sticky)
{
    stickyFirstLine_ = sticky;
    showHeader();
}

// Over the top row once the lines have scrolled up under it, as the view
// draws it.
void LineEditor::showHeader()
{
    const bool shown = stickyFirstLine_ && verticalScrollBar()->value() > 0;
    header_->setVisible(shown);
    if (!shown)
        return;
    const QRectF row = blockBoundingGeometry(firstVisibleBlock()).translated(contentOffset());
    header_->textTop = row.top();
    header_->setGeometry(viewport()->x(), viewport()->y(), viewport()->width(), int(row.bottom()) + 1);
    header_->raise();
    header_->update();
}

QWidget *LineEditor::gutter() const
{
    return gutter_;
}

int LineEditor::gutterWidth() const
{
    return rows_ ? ui::gutterWidth(fontMetrics().lineSpacing()) : 0;
}

QRect LineEditor::swatchRect(int blockNumber) const
{
    const QTextBlock block = document()->findBlockByNumber(blockNumber);
    const QRectF box = blockBoundingGeometry(block).translated(contentOffset());
    const int lineHeight = fontMetrics().lineSpacing();
    return QRect(kGutterGap, int(box.top()), lineHeight, lineHeight);
}

void LineEditor::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    placeOverlays();
}

void LineEditor::placeOverlays()
{
    const QRect area = contentsRect();
    gutter_->setGeometry(area.left(), area.top(), gutterWidth(), viewport()->height());
    showHeader();
}

QMimeData *LineEditor::createMimeDataFromSelection() const
{
    if (!readOnly_)
        return QPlainTextEdit::createMimeDataFromSelection();
    // What is copied is the lines themselves, without the marks that show them.
    const QTextCursor cursor = textCursor();
    const QTextBlock first = document()->findBlock(cursor.selectionStart());
    const QTextBlock last = document()->findBlock(cursor.selectionEnd());
    QStringList parts;
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        const QString line = widened((*shownLines_)[block.blockNumber()]);
        const QString shown = block.text();
        const qsizetype from = block == first ? cursor.selectionStart() - block.position() : 0;
        const qsizetype to = block == last ? cursor.selectionEnd() - block.position() : shown.size();
        const qsizetype start = linePosition(line, shown, from);
        parts.append(line.sliced(start, linePosition(line, shown, to) - start));
        if (block == last)
            break;
    }
    // The editor's own mime data makes its text from the document when it is read.
    auto *data = new QMimeData;
    data->setText(parts.join(u'\n'));
    return data;
}

} // namespace pigmora::ui
