#include "ui/lineview.h"
#include "pigmora/lineforms.h"
#include "pigmora/linelist.h"
#include "ui/coretext.h"
#include "ui/displaytext.h"
#include "ui/plaintext.h"
#include "ui/swatchpainter.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextLayout>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace pigmora::ui {

namespace {

// As the window's text views have always laid out their text.
constexpr int kMargin = 4;
constexpr qreal kTabStop = 80;

enum Move { Left, Right, WordLeft, WordRight, Up, Down, LineStart, LineEnd, PageUp, PageDown, Start, End };

struct KeyMove {
    QKeySequence::StandardKey move;
    QKeySequence::StandardKey select;
    Move to;
};

constexpr KeyMove kMoves[] = {
    {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, Right},
    {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, Left},
    {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord, WordRight},
    {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord, WordLeft},
    {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, Down},
    {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, Up},
    {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, PageDown},
    {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage, PageUp},
    {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, LineStart},
    {QKeySequence::MoveToStartOfBlock, QKeySequence::SelectStartOfBlock, LineStart},
    {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, LineEnd},
    {QKeySequence::MoveToEndOfBlock, QKeySequence::SelectEndOfBlock, LineEnd},
    {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument, Start},
    {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, End},
};

constexpr QKeySequence::StandardKey kEditKeys[] = {
    QKeySequence::SelectAll,       QKeySequence::Copy,         QKeySequence::Cut,
    QKeySequence::Paste,           QKeySequence::Undo,         QKeySequence::Redo,
    QKeySequence::Delete,          QKeySequence::Backspace,    QKeySequence::DeleteEndOfWord,
    QKeySequence::DeleteStartOfWord, QKeySequence::InsertParagraphSeparator, QKeySequence::InsertLineSeparator,
};

// Characters, not bytes: the estimate of the text's width counts them.
qsizetype characterCount(std::string_view line)
{
    return std::count_if(line.begin(), line.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
}

// What a person types: text with no control character in it.
bool typedText(const QString &text)
{
    return !text.isEmpty()
           && std::none_of(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

QStringList splitLines(const QString &text)
{
    QString lf = text;
    lf.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lf.replace(u'\r', u'\n');
    lf.replace(QChar(QChar::ParagraphSeparator), u'\n');
    lf.replace(QChar(QChar::LineSeparator), u'\n');
    return lf.split(u'\n');
}

} // namespace

LineView::LineView(bool readOnly, QWidget *parent) : QAbstractScrollArea(parent), readOnly_(readOnly)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, !readOnly);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
    if (!readOnly)
        document_.findingsOfTypedLine = [](std::string_view line) {
            return std::uint32_t(readBackFindings(line).size());
        };
    document_.reset(nullptr);
}

LineView::~LineView() = default;

void LineView::setLines(const LineList *lines)
{
    lines_ = lines;
    document_.reset(lines);
    changedByHand_ = false;
    undo_.clear();
    redo_.clear();
    cursor_ = anchor_ = {};
    wantedX_ = -1;
    findingLines_.reset();
    longestLine_ = 0;
    linesMeasured_ = 0;
    widestPainted_ = 0;
    measureLongest(0);
    if (alignColumns_)
        measureColumns();
    updateScrollBars();
    viewport()->update();
}

void LineView::linesAdded(const LineList *lines)
{
    if (lines_ && lines->count() < linesMeasured_)
        linesMeasured_ = 0;
    lines_ = lines;
    document_.linesAdded(lines);
    measureLongest(linesMeasured_);
    if (alignColumns_)
        measureColumns();
    updateScrollBars();
    viewport()->update();
}

void LineView::measureLongest(qsizetype from)
{
    if (!lines_)
        return;
    for (qsizetype i = from; i < lines_->count(); ++i) {
        const std::string_view line = (*lines_)[i];
        // A line has no more characters than bytes: most need no counting.
        if (qsizetype(line.size()) > longestLine_)
            longestLine_ = qMax(longestLine_, characterCount(line));
    }
    linesMeasured_ = lines_->count();
}

void LineView::setColourRows(SharedColourRows rows, ColourRows::View view)
{
    rows_ = std::move(rows);
    view_ = view;
    findingLines_.reset();
    updateScrollBars();
    viewport()->update();
}

void LineView::setAlignColumns(bool align)
{
    alignColumns_ = align;
    if (align)
        measureColumns();
    else
        tabStops_.clear();
    viewport()->update();
}

qreal LineView::advance(char32_t codePoint)
{
    if (codePoint > 0xFFFF)
        return QFontMetricsF(font()).horizontalAdvance(QString::fromUcs4(&codePoint, 1));
    float &width = charWidths_[codePoint];
    if (width < 0)
        width = float(QFontMetricsF(font()).horizontalAdvance(QChar(char16_t(codePoint))));
    return width;
}

void LineView::measureColumns()
{
    // Summing each character's advance is exact enough for tab stops and
    // far cheaper than laying out every cell of a long table; the lines are
    // read as the core holds them, so no line is widened for it.
    if (charWidths_.empty())
        charWidths_.assign(0x10000, -1.0f);
    std::vector<qreal> widths;
    for (qsizetype i = 0; lines_ && i < lines_->count(); ++i) {
        std::string_view line = (*lines_)[i];
        // Only cells that a tab ends set a stop.
        const std::size_t lastTab = line.rfind('\t');
        if (lastTab == std::string_view::npos)
            continue;
        line = line.substr(0, lastTab + 1);
        const auto *p = reinterpret_cast<const unsigned char *>(line.data());
        const auto *const end = p + line.size();
        std::size_t column = 0;
        qreal width = 0;
        while (p < end) {
            if (*p == '\t') {
                if (widths.size() <= column)
                    widths.resize(column + 1, 0);
                widths[column] = std::max(widths[column], width);
                ++column;
                width = 0;
                ++p;
                continue;
            }
            char32_t codePoint = *p;
            // The core's lines are valid UTF-8.
            const int length = codePoint < 0x80 ? 1 : readUtf8Sequence(p, end, codePoint);
            const float known = codePoint <= 0xFFFF ? charWidths_[codePoint] : -1.0f;
            width += known >= 0 ? known : advance(codePoint);
            p += length > 0 ? length : 1;
        }
    }
    // Cells end at a tab; the last cell of a line sets no stop.
    const qreal gap = 3 * QFontMetricsF(font()).horizontalAdvance(u' ');
    tabStops_.clear();
    qreal stop = 0;
    for (qreal width : widths) {
        stop += std::ceil(width) + gap;
        tabStops_.append(stop);
    }
}

int LineView::gutterWidth() const
{
    return rows_ ? ui::gutterWidth(lineHeight()) : 0;
}

int LineView::lineHeight() const
{
    return fontMetrics().lineSpacing();
}

int LineView::textLeft() const
{
    return kMargin + gutterWidth() - horizontalScrollBar()->value();
}

int LineView::rowOf(qsizetype line) const
{
    if (line == 0 && headerPinned())
        return 0;
    const qsizetype row = line - verticalScrollBar()->value();
    if (row < (headerPinned() ? 1 : 0) || row > visibleLineCount())
        return -1;
    return int(row);
}

QRect LineView::swatchRect(int line) const
{
    const int height = lineHeight();
    const int top = kMargin + (line - verticalScrollBar()->value()) * height;
    return QRect(kGutterGap, top, height, height);
}

void LineView::setStickyFirstLine(bool sticky)
{
    stickyFirstLine_ = sticky;
    viewport()->update();
}

// The first line is drawn over the top row once the lines have scrolled up
// under it.
bool LineView::headerPinned() const
{
    return stickyFirstLine_ && verticalScrollBar()->value() > 0 && document_.count() > 0;
}

qsizetype LineView::lineAt(int y) const
{
    if (y < kMargin)
        return -1;
    const int row = (y - kMargin) / lineHeight();
    if (row == 0 && headerPinned())
        return 0;
    const qsizetype line = verticalScrollBar()->value() + row;
    return line < document_.count() ? line : -1;
}

int LineView::visibleLineCount() const
{
    return qMax(1, (viewport()->height() - kMargin) / lineHeight());
}

int LineView::firstVisibleLine() const
{
    const int first = verticalScrollBar()->value();
    return headerPinned() ? first + 1 : first;
}

void LineView::scrollToLine(int line)
{
    verticalScrollBar()->setValue(stickyFirstLine_ ? qMax(0, line - 1) : line);
}

qsizetype LineView::editLineCount() const
{
    return qMax<qsizetype>(1, document_.count());
}

void LineView::updateScrollBars()
{
    const int count = int(qMin<qsizetype>(document_.count(), INT_MAX));
    const int visible = visibleLineCount();
    verticalScrollBar()->setRange(0, qMax(0, count - visible));
    verticalScrollBar()->setPageStep(visible);
    verticalScrollBar()->setSingleStep(1);
    // Measuring every line would cost more than the rest of the view; the
    // estimate grows to the real width of the lines as they are painted.
    const int estimate = int(qMin<qsizetype>(longestLine_ * fontMetrics().averageCharWidth(), INT_MAX / 2));
    const int contentWidth = qMax(estimate, widestPainted_) + 2 * kMargin + gutterWidth();
    horizontalScrollBar()->setRange(0, qMax(0, contentWidth - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(fontMetrics().averageCharWidth());
}

QString LineView::lineText(qsizetype line) const
{
    return line >= 0 && line < document_.count() ? widened(document_.line(line)) : QString();
}

QString LineView::shownText(const QString &text) const
{
    // Marks added to an editable line would be typed over and saved.
    return readOnly_ ? displayLine(text) : text;
}

qsizetype LineView::shownColumn(const QString &text, const QString &shown, qsizetype column) const
{
    return shownPosition(text, shown, column);
}

void LineView::layOut(QTextLayout &layout, const QString &shown) const
{
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::NoWrap);
    // Columns run left to right whatever their text's direction.
    option.setTextDirection(Qt::LeftToRight);
    option.setTabStopDistance(kTabStop);
    if (!tabStops_.isEmpty())
        option.setTabArray(tabStops_);
    layout.setText(shown);
    layout.setFont(font());
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) {
        line.setLineWidth(1e6);
        line.setPosition(QPointF(0, 0));
    }
    layout.endLayout();
}

void LineView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Text));
    const int height = lineHeight();
    const int first = verticalScrollBar()->value();
    const qsizetype last = qMin<qsizetype>(document_.count(), first + visibleLineCount() + 1);
    const int gutter = gutterWidth();
    const int x = textLeft();
    int widest = widestPainted_;
    const Position from = std::min(anchor_, cursor_);
    const Position to = std::max(anchor_, cursor_);
    const bool caret = caretShown_ && hasFocus();
    QTextCharFormat selected;
    selected.setBackground(palette().brush(QPalette::Highlight));
    selected.setForeground(palette().brush(QPalette::HighlightedText));
    const qreal space = QFontMetricsF(font()).horizontalAdvance(u' ');
    // Text scrolled to the left passes under the gutter, which stays put.
    painter.setClipRect(QRect(gutter, 0, viewport()->width() - gutter, viewport()->height()));
    const auto drawLine = [&](qsizetype i, int top) {
        const QString text = lineText(i);
        const QString shown = shownText(text);
        QTextLayout layout;
        layOut(layout, shown);
        QList<QTextLayout::FormatRange> selections;
        if (from != to && i >= from.line && i <= to.line) {
            const qsizetype start = i == from.line ? shownColumn(text, shown, from.column) : 0;
            const qsizetype end = i == to.line ? shownColumn(text, shown, to.column) : shown.size();
            if (end > start)
                selections.append({int(start), int(end - start), selected});
            // The line's end is selected too: a blank's width of it shows so.
            if (i < to.line) {
                const qreal endX = layout.lineAt(0).naturalTextWidth();
                painter.fillRect(QRectF(x + endX, top, space, height), selected.background());
            }
        }
        layout.draw(&painter, QPointF(x, top), selections);
        widest = qMax(widest, int(std::ceil(layout.lineAt(0).naturalTextWidth())));
        if (caret && cursor_.line == i)
            layout.drawCursor(&painter, QPointF(x, top), int(shownColumn(text, shown, cursor_.column)), 1);
    };
    for (qsizetype i = first; i < last; ++i)
        drawLine(i, kMargin + int(i - first) * height);
    if (document_.count() == 0 && caret)
        painter.fillRect(QRect(x, kMargin, 1, height), palette().color(QPalette::Text));
    if (rows_) {
        painter.setClipping(false);
        for (qsizetype i = first; i < last; ++i)
            paintSwatch(painter, QRect(kGutterGap, kMargin + int(i - first) * height, height, height), swatch(i),
                        palette(), font());
    }
    if (headerPinned()) {
        // The column header over the lines that scrolled under it, set off by a rule.
        painter.setClipping(false);
        const int bottom = kMargin + height;
        painter.fillRect(QRect(0, 0, viewport()->width(), bottom), palette().color(QPalette::Base));
        painter.setClipRect(QRect(gutter, 0, viewport()->width() - gutter, bottom));
        drawLine(0, kMargin);
        painter.setClipping(false);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(0, bottom, viewport()->width(), bottom);
    }
    if (widest > widestPainted_) {
        widestPainted_ = widest;
        updateScrollBars();
    }
}

Swatch LineView::swatch(qsizetype line) const
{
    if (!rows_ || line < 0 || line >= document_.count())
        return {};
    const qsizetype given = document_.givenLine(line);
    if (given >= 0)
        return rows_->swatch(view_, given);
    return lineSwatch(readBack(document_.line(line)));
}

QString LineView::toolTip(qsizetype line) const
{
    if (!rows_ || line < 0 || line >= document_.count())
        return {};
    const qsizetype given = document_.givenLine(line);
    if (given >= 0)
        return rows_->toolTip(view_, given);
    // The check's views are into the line: it lives while they are read.
    const std::string_view text = document_.line(line);
    return lineToolTip(readBack(text));
}

const std::vector<qsizetype> &LineView::findingLines() const
{
    if (!findingLines_) {
        findingLines_ = std::make_unique<std::vector<qsizetype>>();
        unplacedFindings_ = 0;
        for (const Finding &finding : rows_->check().findings) {
            const qsizetype line = rows_->viewLineOf(view_, finding);
            if (line < 0)
                ++unplacedFindings_;
            else
                findingLines_->push_back(line);
        }
        std::sort(findingLines_->begin(), findingLines_->end());
    }
    return *findingLines_;
}

std::size_t LineView::findingCount() const
{
    if (!rows_)
        return 0;
    if (document_.untouched())
        return rows_->findingCount();
    const std::vector<qsizetype> &lines = findingLines();
    std::size_t count = unplacedFindings_;
    for (const LineDocument::Run &run : document_.runs()) {
        if (run.typed) {
            count += run.typed->findingsBefore[std::size_t(run.first + run.count)]
                     - run.typed->findingsBefore[std::size_t(run.first)];
        } else {
            count += std::size_t(std::lower_bound(lines.begin(), lines.end(), run.first + run.count)
                                 - std::lower_bound(lines.begin(), lines.end(), run.first));
        }
    }
    return count;
}

std::vector<ViewFinding> LineView::findings() const
{
    if (!rows_)
        return {};
    std::vector<ViewFinding> all = rows_->findings(view_);
    if (document_.untouched())
        return all;
    std::vector<ViewFinding> out;
    std::vector<std::size_t> placed;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].viewLine < 0)
            out.push_back(all[i]);
        else
            placed.push_back(i);
    }
    std::stable_sort(placed.begin(), placed.end(),
                     [&all](std::size_t a, std::size_t b) { return all[a].viewLine < all[b].viewLine; });
    const auto &runs = document_.runs();
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const LineDocument::Run &run = runs[r];
        const qsizetype start = document_.runStart(r);
        if (!run.typed) {
            auto it = std::lower_bound(placed.begin(), placed.end(), run.first,
                                       [&all](std::size_t i, qsizetype line) { return all[i].viewLine < line; });
            for (; it != placed.end() && all[*it].viewLine < run.first + run.count; ++it)
                out.push_back({start + all[*it].viewLine - run.first, all[*it].text});
            continue;
        }
        for (qsizetype k = 0; k < run.count; ++k) {
            const qsizetype line = start + k;
            for (const std::string &text : readBackFindings(run.typed->lines[std::size_t(run.first + k)]))
                out.push_back({line, QStringLiteral("edited line %1: %2").arg(line + 1).arg(widened(text))});
        }
    }
    return out;
}

LineView::Position LineView::clamped(Position position) const
{
    position.line = std::clamp<qsizetype>(position.line, 0, editLineCount() - 1);
    position.column = std::clamp<qsizetype>(position.column, 0, lineText(position.line).size());
    return position;
}

LineView::Position LineView::positionAt(QPoint point) const
{
    qsizetype line;
    const int first = verticalScrollBar()->value();
    if (point.y() < 0) {
        // Above the view while selecting: the line before the first in sight.
        line = firstVisibleLine() - 1;
    } else if (point.y() >= viewport()->height()) {
        line = first + visibleLineCount();
    } else {
        const int row = qMax(0, (point.y() - kMargin) / lineHeight());
        line = row == 0 && headerPinned() ? 0 : first + row;
    }
    line = std::clamp<qsizetype>(line, 0, editLineCount() - 1);
    const QString text = lineText(line);
    const QString shown = shownText(text);
    QTextLayout layout;
    layOut(layout, shown);
    const int at = layout.lineAt(0).xToCursor(point.x() - textLeft());
    return {line, linePosition(text, shown, at)};
}

qreal LineView::cursorX(Position position) const
{
    const QString text = lineText(position.line);
    const QString shown = shownText(text);
    QTextLayout layout;
    layOut(layout, shown);
    return layout.lineAt(0).cursorToX(int(shownColumn(text, shown, position.column)));
}

LineView::Position LineView::moved(Position from, int operation) const
{
    const QString text = lineText(from.line);
    const auto overLine = [&](QTextLayout::CursorMode mode, bool forward) {
        QTextLayout layout(text, font());
        const qsizetype at = forward ? layout.nextCursorPosition(int(from.column), mode)
                                     : layout.previousCursorPosition(int(from.column), mode);
        return Position{from.line, at};
    };
    const auto across = [&](qsizetype line) {
        line = std::clamp<qsizetype>(line, 0, editLineCount() - 1);
        const QString target = lineText(line);
        const QString shown = shownText(target);
        QTextLayout layout;
        layOut(layout, shown);
        const qreal x = wantedX_ >= 0 ? wantedX_ : cursorX(from);
        return Position{line, linePosition(target, shown, layout.lineAt(0).xToCursor(x))};
    };
    switch (operation) {
    case Left:
        if (from.column == 0)
            return from.line > 0 ? Position{from.line - 1, lineText(from.line - 1).size()} : from;
        return overLine(QTextLayout::SkipCharacters, false);
    case Right:
        if (from.column >= text.size())
            return from.line + 1 < editLineCount() ? Position{from.line + 1, 0} : from;
        return overLine(QTextLayout::SkipCharacters, true);
    case WordLeft:
        if (from.column == 0)
            return moved(from, Left);
        return overLine(QTextLayout::SkipWords, false);
    case WordRight:
        if (from.column >= text.size())
            return moved(from, Right);
        return overLine(QTextLayout::SkipWords, true);
    case Up:
        return from.line == 0 ? Position{0, 0} : across(from.line - 1);
    case Down:
        return from.line + 1 >= editLineCount() ? Position{from.line, text.size()} : across(from.line + 1);
    case PageUp:
        return across(from.line - visibleLineCount());
    case PageDown:
        return across(from.line + visibleLineCount());
    case LineStart:
        return {from.line, 0};
    case LineEnd:
        return {from.line, text.size()};
    case Start:
        return {0, 0};
    case End:
        return {editLineCount() - 1, lineText(editLineCount() - 1).size()};
    default:
        return from;
    }
}

void LineView::setCursorPosition(Position position, bool keepAnchor)
{
    cursor_ = clamped(position);
    if (!keepAnchor)
        anchor_ = cursor_;
    ensureCursorVisible();
    restartCaret();
    viewport()->update();
}

void LineView::selectAll()
{
    anchor_ = {0, 0};
    cursor_ = moved(anchor_, End);
    restartCaret();
    viewport()->update();
}

void LineView::ensureCursorVisible()
{
    QScrollBar *bar = verticalScrollBar();
    const qsizetype line = cursor_.line;
    if (!(line == 0 && stickyFirstLine_ && bar->value() > 0)) {
        const qsizetype firstShown = firstVisibleLine();
        const qsizetype lastShown = bar->value() + visibleLineCount() - 1;
        if (line < firstShown)
            scrollToLine(int(line));
        else if (line > lastShown)
            bar->setValue(int(line - visibleLineCount() + 1));
    }
    QScrollBar *across = horizontalScrollBar();
    const int x = int(cursorX(cursor_));
    const int room = viewport()->width() - gutterWidth() - 2 * kMargin;
    const int value = across->value();
    if (x < value || x > value + room) {
        const int wanted = qMax(0, x < value ? x - room / 4 : x - room * 3 / 4);
        across->setMaximum(qMax(across->maximum(), wanted));
        across->setValue(wanted);
    }
}

QString LineView::textBetween(Position from, Position to) const
{
    if (from.line == to.line)
        return lineText(from.line).mid(from.column, to.column - from.column);
    QString text = lineText(from.line).mid(from.column);
    for (qsizetype line = from.line + 1; line < to.line; ++line) {
        text += u'\n';
        text += lineText(line);
    }
    text += u'\n';
    text += lineText(to.line).left(to.column);
    return text;
}

QString LineView::selectedText() const
{
    return textBetween(std::min(anchor_, cursor_), std::max(anchor_, cursor_));
}

void LineView::copy() const
{
    if (hasSelection())
        QGuiApplication::clipboard()->setText(selectedText());
}

void LineView::copyToSelectionClipboard() const
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (hasSelection() && clipboard->supportsSelection())
        clipboard->setText(selectedText(), QClipboard::Selection);
}

void LineView::cut()
{
    if (readOnly_ || !hasSelection())
        return;
    copy();
    replaceSelection(QString(), false);
}

void LineView::paste()
{
    if (!readOnly_)
        replaceSelection(QGuiApplication::clipboard()->text(), false);
}

void LineView::insertText(const QString &text)
{
    replaceSelection(text, false);
}

void LineView::replaceSelection(const QString &text, bool typing)
{
    if (readOnly_)
        return;
    const Position from = std::min(anchor_, cursor_);
    const Position to = std::max(anchor_, cursor_);
    const QString head = lineText(from.line).left(from.column);
    const QString tail = lineText(to.line).mid(to.column);
    QStringList pieces = splitLines(text);
    const qsizetype lastLength = pieces.last().size();
    pieces.first().prepend(head);
    pieces.last().append(tail);
    std::vector<std::string> lines;
    lines.reserve(std::size_t(pieces.size()));
    for (const QString &piece : pieces)
        lines.push_back(narrowed(piece));
    const qsizetype removed = document_.count() == 0 ? 0 : to.line - from.line + 1;
    Edit edit;
    edit.first = from.line;
    edit.cursorBefore = cursor_;
    edit.anchorBefore = anchor_;
    edit.cursorAfter = {from.line + pieces.size() - 1, (pieces.size() == 1 ? head.size() : 0) + lastLength};
    edit.typing = typing;
    // A view emptied of its text holds no lines, not one empty line.
    if (!(removed == document_.count() && lines.size() == 1 && lines[0].empty()))
        edit.after.push_back(document_.typedRun(std::move(lines)));
    edit.before = document_.replace(edit.first, removed, edit.after);
    applyEdit(std::move(edit), typing);
}

void LineView::applyEdit(Edit edit, bool mergeTyping)
{
    redo_.clear();
    const Position after = edit.cursorAfter;
    for (const LineDocument::Run &run : edit.after)
        for (qsizetype k = 0; k < run.count; ++k)
            longestLine_ = qMax(longestLine_, characterCount(run.typed->lines[std::size_t(run.first + k)]));
    Edit *last = undo_.empty() ? nullptr : &undo_.back();
    // Characters typed one after another on one line are taken back together.
    if (mergeTyping && last && last->typing && last->cursorAfter == edit.cursorBefore && last->first == edit.first
        && LineDocument::lineCount(last->after) == 1 && LineDocument::lineCount(edit.before) == 1) {
        last->after = std::move(edit.after);
        last->cursorAfter = after;
    } else {
        undo_.push_back(std::move(edit));
    }
    changedByHand_ = true;
    cursor_ = anchor_ = clamped(after);
    wantedX_ = -1;
    updateScrollBars();
    ensureCursorVisible();
    restartCaret();
    viewport()->update();
    editsDone();
}

void LineView::undo()
{
    if (readOnly_ || undo_.empty())
        return;
    Edit edit = std::move(undo_.back());
    undo_.pop_back();
    document_.replace(edit.first, LineDocument::lineCount(edit.after), edit.before);
    cursor_ = clamped(edit.cursorBefore);
    anchor_ = clamped(edit.anchorBefore);
    edit.typing = false;
    redo_.push_back(std::move(edit));
    changedByHand_ = true;
    updateScrollBars();
    ensureCursorVisible();
    restartCaret();
    viewport()->update();
    editsDone();
}

void LineView::redo()
{
    if (readOnly_ || redo_.empty())
        return;
    Edit edit = std::move(redo_.back());
    redo_.pop_back();
    document_.replace(edit.first, LineDocument::lineCount(edit.before), edit.after);
    cursor_ = anchor_ = clamped(edit.cursorAfter);
    undo_.push_back(std::move(edit));
    updateScrollBars();
    ensureCursorVisible();
    restartCaret();
    viewport()->update();
    editsDone();
}

// The findings are counted again once the edits of this turn are done, not
// for each key of a paste or a held key.
void LineView::editsDone()
{
    if (editsPending_)
        return;
    editsPending_ = true;
    QTimer::singleShot(0, this, [this] {
        editsPending_ = false;
        if (onEdited)
            onEdited();
    });
}

void LineView::restartCaret()
{
    caretShown_ = true;
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (hasFocus() && flash > 0)
        caretTimer_.start(flash / 2, this);
    else
        caretTimer_.stop();
}

void LineView::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != caretTimer_.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    caretShown_ = !caretShown_;
    const int row = rowOf(cursor_.line);
    if (row >= 0)
        viewport()->update(QRect(0, kMargin + row * lineHeight(), viewport()->width(), lineHeight()));
}

void LineView::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    restartCaret();
    viewport()->update();
}

void LineView::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    caretTimer_.stop();
    caretShown_ = false;
    viewport()->update();
}

bool LineView::event(QEvent *event)
{
    // The editing keys are the view's while it has the focus, before any
    // shortcut of the window's sees them.
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        bool mine = !readOnly_ && typedText(key->text())
                    && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        for (const KeyMove &move : kMoves)
            mine = mine || key->matches(move.move) || key->matches(move.select);
        for (QKeySequence::StandardKey edit : kEditKeys)
            mine = mine || key->matches(edit);
        if (mine) {
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void LineView::keyPressEvent(QKeyEvent *event)
{
    for (const KeyMove &move : kMoves) {
        const bool select = event->matches(move.select);
        if (select || event->matches(move.move)) {
            const bool vertical = move.to == Up || move.to == Down || move.to == PageUp || move.to == PageDown;
            if (vertical && wantedX_ < 0)
                wantedX_ = cursorX(cursor_);
            const Position to = moved(cursor_, move.to);
            if (!vertical)
                wantedX_ = -1;
            if (move.to == PageUp || move.to == PageDown) {
                QScrollBar *bar = verticalScrollBar();
                bar->setValue(bar->value() + int(to.line - cursor_.line));
            }
            setCursorPosition(to, select);
            return;
        }
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
    } else if (event->matches(QKeySequence::Copy)) {
        copy();
    } else if (readOnly_) {
        QAbstractScrollArea::keyPressEvent(event);
    } else if (event->matches(QKeySequence::Cut)) {
        cut();
    } else if (event->matches(QKeySequence::Paste)) {
        paste();
    } else if (event->matches(QKeySequence::Undo)) {
        undo();
    } else if (event->matches(QKeySequence::Redo)) {
        redo();
    } else if (event->matches(QKeySequence::InsertParagraphSeparator)
               || event->matches(QKeySequence::InsertLineSeparator)) {
        replaceSelection(QStringLiteral("\n"), false);
    } else if (event->matches(QKeySequence::Delete) || event->matches(QKeySequence::Backspace)
               || event->matches(QKeySequence::DeleteEndOfWord) || event->matches(QKeySequence::DeleteStartOfWord)
               || event->key() == Qt::Key_Backspace) {
        if (!hasSelection()) {
            const bool forward = event->matches(QKeySequence::Delete) || event->matches(QKeySequence::DeleteEndOfWord);
            const bool word = event->matches(QKeySequence::DeleteEndOfWord)
                              || event->matches(QKeySequence::DeleteStartOfWord);
            cursor_ = moved(cursor_, forward ? (word ? WordRight : Right) : (word ? WordLeft : Left));
        }
        if (hasSelection())
            replaceSelection(QString(), false);
    } else if (typedText(event->text())
               && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        replaceSelection(event->text(), event->text().size() == 1);
    } else {
        QAbstractScrollArea::keyPressEvent(event);
    }
}

void LineView::inputMethodEvent(QInputMethodEvent *event)
{
    if (readOnly_) {
        event->ignore();
        return;
    }
    if (!event->commitString().isEmpty())
        replaceSelection(event->commitString(), event->commitString().size() == 1);
    event->accept();
}

QVariant LineView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled:
        return !readOnly_;
    case Qt::ImCursorRectangle: {
        const int row = qMax(0, rowOf(cursor_.line));
        const QRect inViewport(textLeft() + int(cursorX(cursor_)), kMargin + row * lineHeight(), 1, lineHeight());
        return inViewport.translated(viewport()->pos());
    }
    case Qt::ImSurroundingText:
        return lineText(cursor_.line);
    case Qt::ImCursorPosition:
        return int(cursor_.column);
    case Qt::ImAnchorPosition:
        return int(anchor_.line == cursor_.line ? anchor_.column : cursor_.column);
    case Qt::ImHints:
        return int(Qt::ImhMultiLine);
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

void LineView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::MiddleButton && !readOnly_ && QGuiApplication::clipboard()->supportsSelection()) {
        setCursorPosition(positionAt(event->position().toPoint()));
        replaceSelection(QGuiApplication::clipboard()->text(QClipboard::Selection), false);
        return;
    }
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    wantedX_ = -1;
    setCursorPosition(positionAt(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
    selecting_ = true;
}

void LineView::mouseMoveEvent(QMouseEvent *event)
{
    if (selecting_ && (event->buttons() & Qt::LeftButton))
        setCursorPosition(positionAt(event->position().toPoint()), true);
}

void LineView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && selecting_) {
        selecting_ = false;
        copyToSelectionClipboard();
    }
}

void LineView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    // The word under the pointer.
    const Position at = positionAt(event->position().toPoint());
    const QString text = lineText(at.line);
    const auto inWord = [&text](qsizetype i) { return text[i].isLetterOrNumber() || text[i] == u'_'; };
    qsizetype start = at.column;
    qsizetype end = at.column;
    while (start > 0 && inWord(start - 1))
        --start;
    while (end < text.size() && inWord(end))
        ++end;
    anchor_ = {at.line, start};
    cursor_ = {at.line, end};
    restartCaret();
    viewport()->update();
    copyToSelectionClipboard();
}

void LineView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    const auto add = [&](const QString &text, QKeySequence::StandardKey key, bool enabled, auto action) {
        QAction *item = menu.addAction(text, this, action);
        item->setShortcut(QKeySequence(key));
        item->setEnabled(enabled);
    };
    if (!readOnly_) {
        add(tr("&Undo"), QKeySequence::Undo, !undo_.empty(), [this] { undo(); });
        add(tr("&Redo"), QKeySequence::Redo, !redo_.empty(), [this] { redo(); });
        menu.addSeparator();
        add(tr("Cu&t"), QKeySequence::Cut, hasSelection(), [this] { cut(); });
    }
    add(tr("&Copy"), QKeySequence::Copy, hasSelection(), [this] { copy(); });
    if (!readOnly_) {
        add(tr("&Paste"), QKeySequence::Paste, !QGuiApplication::clipboard()->text().isEmpty(), [this] { paste(); });
        add(tr("Delete"), QKeySequence::Delete, hasSelection(), [this] { replaceSelection(QString(), false); });
    }
    menu.addSeparator();
    add(tr("Select All"), QKeySequence::SelectAll, document_.count() > 0, [this] { selectAll(); });
    menu.exec(event->globalPos());
}

bool LineView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && rows_) {
        const auto *help = static_cast<QHelpEvent *>(event);
        QString text;
        if (help->pos().x() < gutterWidth()) {
            const qsizetype line = lineAt(help->pos().y());
            if (line >= 0)
                text = toolTip(line);
        }
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), plainToolTip(text), viewport());
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void LineView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

} // namespace pigmora::ui
