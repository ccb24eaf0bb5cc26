#include "ui/lineview.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextOption>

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
    updateScrollBars();
    viewport()->update();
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
    const int contentWidth = qMax(estimate, widestPainted_) + 2 * kMargin;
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
    const int x = kMargin - horizontalScrollBar()->value();
    int widest = widestPainted_;
    for (qsizetype i = first; i < last; ++i) {
        const QString text = (*lines_)[i].toString();
        const QRectF box(x, kMargin + (i - first) * lineHeight, 1e6, lineHeight);
        painter.drawText(box, text, option);
        widest = qMax(widest, int(painter.boundingRect(box, text, option).width()));
    }
    if (widest > widestPainted_) {
        widestPainted_ = widest;
        updateScrollBars();
    }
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
