#include "ui/lineview.h"
#include "core/text/utf8.h"
#include "ui/coretext.h"
#include "ui/displaytext.h"
#include "ui/plaintext.h"
#include "ui/swatchpainter.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextOption>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace pigmora::ui {

namespace {
// As QPlainTextEdit lays out its text, so the switch to editing does not jump.
constexpr int kMargin = 4;
constexpr qreal kTabStop = 80;
} // namespace

LineView::LineView(const LineList *lines, QWidget *parent) : QAbstractScrollArea(parent), lines_(lines)
{
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
}

void LineView::setLines(const LineList *lines)
{
    lines_ = lines;
    longestLine_ = 0;
    linesMeasured_ = 0;
    widestPainted_ = 0;
    linesChanged();
}

namespace {

// Characters, not bytes: the estimate of the text's width counts them.
qsizetype characterCount(std::string_view line)
{
    return std::count_if(line.begin(), line.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
}

} // namespace

void LineView::linesChanged()
{
    if (lines_->count() < linesMeasured_) {
        longestLine_ = 0;
        linesMeasured_ = 0;
        widestPainted_ = 0;
    }
    for (qsizetype i = linesMeasured_; i < lines_->count(); ++i) {
        const std::string_view line = (*lines_)[i];
        // A line has no more characters than bytes: most need no counting.
        if (qsizetype(line.size()) > longestLine_)
            longestLine_ = qMax(longestLine_, characterCount(line));
    }
    linesMeasured_ = lines_->count();
    if (alignColumns_)
        measureColumns();
    updateScrollBars();
    viewport()->update();
}

void LineView::setColourRows(SharedColourRows rows, ColourRows::View view)
{
    rows_ = std::move(rows);
    view_ = view;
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
    for (qsizetype i = 0; i < lines_->count(); ++i) {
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
            const int length = codePoint < 0x80 ? 1 : utf8::readSequence(p, end, codePoint);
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
    return rows_ ? ui::gutterWidth(fontMetrics().lineSpacing()) : 0;
}

QRect LineView::swatchRect(int line) const
{
    const int lineHeight = fontMetrics().lineSpacing();
    const int top = kMargin + (line - verticalScrollBar()->value()) * lineHeight;
    return QRect(kGutterGap, top, lineHeight, lineHeight);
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
    return stickyFirstLine_ && verticalScrollBar()->value() > 0 && lines_->count() > 0;
}

qsizetype LineView::lineAt(int y) const
{
    if (y < kMargin)
        return -1;
    const int row = (y - kMargin) / fontMetrics().lineSpacing();
    if (row == 0 && headerPinned())
        return 0;
    const qsizetype line = verticalScrollBar()->value() + row;
    return line < lines_->count() ? line : -1;
}

int LineView::visibleLineCount() const
{
    return qMax(1, (viewport()->height() - kMargin) / fontMetrics().lineSpacing());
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

void LineView::updateScrollBars()
{
    const int count = int(qMin<qsizetype>(lines_->count(), INT_MAX));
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

void LineView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Text));
    const int lineHeight = fontMetrics().lineSpacing();
    const int first = verticalScrollBar()->value();
    const qsizetype last = qMin<qsizetype>(lines_->count(), first + visibleLineCount() + 1);
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::NoWrap);
    // Columns run left to right whatever their text's direction.
    option.setTextDirection(Qt::LeftToRight);
    option.setTabStopDistance(kTabStop);
    if (!tabStops_.isEmpty())
        option.setTabArray(tabStops_);
    const int gutter = gutterWidth();
    const int x = kMargin + gutter - horizontalScrollBar()->value();
    int widest = widestPainted_;
    // Text scrolled to the left passes under the gutter, which stays put.
    painter.setClipRect(QRect(gutter, 0, viewport()->width() - gutter, viewport()->height()));
    const auto drawLine = [&](qsizetype i, int top) {
        const QString text = displayLine(widened((*lines_)[i]));
        const QRectF box(x, top, 1e6, lineHeight);
        painter.drawText(box, text, option);
        widest = qMax(widest, int(painter.boundingRect(box, text, option).width()));
    };
    for (qsizetype i = first; i < last; ++i)
        drawLine(i, kMargin + int(i - first) * lineHeight);
    if (rows_) {
        painter.setClipping(false);
        for (qsizetype i = first; i < last; ++i)
            paintSwatch(painter, QRect(kGutterGap, kMargin + int(i - first) * lineHeight, lineHeight, lineHeight),
                        rows_->swatch(view_, i), palette(), font());
    }
    if (headerPinned()) {
        // The column header over the lines that scrolled under it, set off by a rule.
        painter.setClipping(false);
        const int bottom = kMargin + lineHeight;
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

bool LineView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && rows_) {
        const auto *help = static_cast<QHelpEvent *>(event);
        QString text;
        if (help->pos().x() < gutterWidth()) {
            const qsizetype line = lineAt(help->pos().y());
            if (line >= 0)
                text = rows_->toolTip(view_, line);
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

void LineView::mousePressEvent(QMouseEvent *event)
{
    if (onEditRequest)
        onEditRequest(event);
}

void LineView::keyPressEvent(QKeyEvent *event)
{
    if (onEditRequest)
        onEditRequest(event);
    else
        QAbstractScrollArea::keyPressEvent(event);
}

} // namespace pigmora::ui
