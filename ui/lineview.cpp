#include "ui/lineview.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextOption>
#include <QToolTip>

#include <cmath>

namespace pigmora::ui {

namespace {
// As QPlainTextEdit lays out its text, so the switch to editing does not jump.
constexpr int kMargin = 4;
constexpr qreal kTabStop = 80;
constexpr int kGutterGap = 3;
} // namespace

LineView::LineView(const LineList *lines, QWidget *parent) : QAbstractScrollArea(parent), lines_(lines)
{
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
}

void LineView::linesChanged()
{
    if (lines_->count() < linesMeasured_) {
        longestLine_ = 0;
        linesMeasured_ = 0;
        widestPainted_ = 0;
    }
    for (qsizetype i = linesMeasured_; i < lines_->count(); ++i)
        longestLine_ = qMax(longestLine_, (*lines_)[i].size());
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

void LineView::measureColumns()
{
    // Summing each character's advance is exact enough for tab stops and
    // far cheaper than laying out every cell of a long table.
    if (charWidths_.empty())
        charWidths_.assign(0x10000, -1.0f);
    const QFontMetricsF metrics(font());
    std::vector<qreal> widths;
    for (qsizetype i = 0; i < lines_->count(); ++i) {
        QStringView line = (*lines_)[i];
        // Only cells that a tab ends set a stop.
        const qsizetype lastTab = line.lastIndexOf(u'\t');
        if (lastTab < 0)
            continue;
        line = line.first(lastTab + 1);
        std::size_t column = 0;
        qreal width = 0;
        for (QChar c : line) {
            if (c == u'\t') {
                if (widths.size() <= column)
                    widths.resize(column + 1, 0);
                widths[column] = std::max(widths[column], width);
                ++column;
                width = 0;
                continue;
            }
            float &advance = charWidths_[c.unicode()];
            if (advance < 0)
                advance = float(metrics.horizontalAdvance(c));
            width += advance;
        }
    }
    // Cells end at a tab; the last cell of a line sets no stop.
    const qreal gap = 3 * metrics.horizontalAdvance(u' ');
    tabStops_.clear();
    qreal stop = 0;
    for (qreal width : widths) {
        stop += std::ceil(width) + gap;
        tabStops_.append(stop);
    }
}

int LineView::gutterWidth() const
{
    if (!rows_)
        return 0;
    const int lineHeight = fontMetrics().lineSpacing();
    // The swatch square, then room for the warning mark.
    return kGutterGap + lineHeight + kGutterGap + lineHeight * 3 / 4 + kGutterGap;
}

QRect LineView::swatchRect(int line) const
{
    const int lineHeight = fontMetrics().lineSpacing();
    const int top = kMargin + (line - firstVisibleLine()) * lineHeight;
    return QRect(kGutterGap, top, lineHeight, lineHeight);
}

int LineView::visibleLineCount() const
{
    return qMax(1, (viewport()->height() - kMargin) / fontMetrics().lineSpacing());
}

int LineView::firstVisibleLine() const
{
    return verticalScrollBar()->value();
}

void LineView::scrollToLine(int line)
{
    verticalScrollBar()->setValue(line);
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
    const int first = firstVisibleLine();
    const qsizetype last = qMin<qsizetype>(lines_->count(), first + visibleLineCount() + 1);
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::NoWrap);
    option.setTabStopDistance(kTabStop);
    if (!tabStops_.isEmpty())
        option.setTabArray(tabStops_);
    const int gutter = gutterWidth();
    const int x = kMargin + gutter - horizontalScrollBar()->value();
    int widest = widestPainted_;
    // Text scrolled to the left passes under the gutter, which stays put.
    painter.setClipRect(QRect(gutter, 0, viewport()->width() - gutter, viewport()->height()));
    for (qsizetype i = first; i < last; ++i) {
        const QString text = (*lines_)[i].toString();
        const QRectF box(x, kMargin + (i - first) * lineHeight, 1e6, lineHeight);
        painter.drawText(box, text, option);
        widest = qMax(widest, int(painter.boundingRect(box, text, option).width()));
    }
    if (rows_) {
        painter.setClipping(false);
        for (qsizetype i = first; i < last; ++i)
            paintGutter(painter, i, kMargin + int(i - first) * lineHeight, lineHeight);
    }
    if (widest > widestPainted_) {
        widestPainted_ = widest;
        updateScrollBars();
    }
}

void LineView::paintGutter(QPainter &painter, qsizetype line, int top, int lineHeight) const
{
    const Swatch swatch = rows_->swatch(view_, line);
    if (swatch.kind == Swatch::None)
        return;
    painter.save();
    const QRect square(kGutterGap, top, lineHeight, lineHeight);
    const QRect inner = square.adjusted(1, 1, -1, -1);
    const QColor frame = palette().color(QPalette::Mid);
    if (swatch.kind == Swatch::Colour) {
        painter.fillRect(inner, swatch.colour);
        if (swatch.outOfGamut) {
            // A corner cut off in a colour that stands out against the swatch.
            const int size = qMax(4, lineHeight / 3);
            QPainterPath corner;
            corner.moveTo(inner.right() + 1 - size, inner.top());
            corner.lineTo(inner.right() + 1, inner.top());
            corner.lineTo(inner.right() + 1, inner.top() + size);
            corner.closeSubpath();
            painter.fillPath(corner, swatch.colour.lightness() > 128 ? Qt::black : Qt::white);
        }
    } else {
        painter.fillRect(inner, Qt::white);
        painter.fillRect(inner, QBrush(Qt::darkGray, Qt::BDiagPattern));
    }
    painter.setPen(frame);
    painter.drawRect(inner.adjusted(0, 0, -1, -1));
    if (swatch.warning) {
        const int size = lineHeight * 3 / 4;
        const QRect mark(square.right() + 1 + kGutterGap, top + (lineHeight - size) / 2, size, size);
        QPainterPath triangle;
        triangle.moveTo(mark.center().x() + 0.5, mark.top());
        triangle.lineTo(mark.right() + 1, mark.bottom() + 1);
        triangle.lineTo(mark.left(), mark.bottom() + 1);
        triangle.closeSubpath();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(triangle, QColor(0xF0, 0xA0, 0x00));
        painter.setPen(Qt::black);
        QFont bold = font();
        bold.setBold(true);
        bold.setPixelSize(qMax(6, size * 3 / 4));
        painter.setFont(bold);
        painter.drawText(mark.adjusted(0, size / 5, 0, 0), Qt::AlignCenter, QStringLiteral("!"));
    }
    painter.restore();
}

bool LineView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && rows_) {
        const auto *help = static_cast<QHelpEvent *>(event);
        QString text;
        if (help->pos().x() < gutterWidth()) {
            const qsizetype line =
                firstVisibleLine() + (help->pos().y() - kMargin) / fontMetrics().lineSpacing();
            if (help->pos().y() >= kMargin && line < lines_->count())
                text = rows_->toolTip(view_, line);
        }
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, viewport());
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
