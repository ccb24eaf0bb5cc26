#include "ui/controlrows.h"

#include <QEvent>
#include <QLabel>
#include <QWidget>
#include <algorithm>
#include <climits>

namespace pigmora::ui {

namespace {

// Room kept between a control and the one it had to move away from.
constexpr int kGap = 6;
// A label given less room than this goes to a line of its own instead.
constexpr int kLeastLabelWidth = 80;

bool isLabel(const QWidget *widget)
{
    return qobject_cast<const QLabel *>(widget) != nullptr;
}

bool overlapsAcross(const QRect &a, const QRect &b)
{
    return a.left() <= b.right() && b.left() <= a.right();
}

} // namespace

int textHeight(const QWidget *widget, int designHeight)
{
    // The style's own height pads the text generously; the design's
    // smaller one cuts nothing while the text's line fits with room for a
    // focus frame.
    const int text = widget->fontMetrics().height() + 4;
    return std::max(designHeight, std::min(widget->sizeHint().height(), text));
}

ControlRows::ControlRows(QWidget *page, int margin) : QObject(page), page_(page), margin_(margin)
{
    page->installEventFilter(this);
}

void ControlRows::addRow(const QList<Item> &items)
{
    rows_.append(items);
}

void ControlRows::setView(QWidget *view, int designTop)
{
    view_ = view;
    viewTop_ = designTop;
}

QSize ControlRows::needed(const Item &item) const
{
    const QSize hint = item.widget->sizeHint();
    if (isLabel(item.widget))
        return hint;
    const int designHeight = item.design.height() > 0 ? item.design.height() : hint.height();
    return QSize(std::max(item.design.width(), hint.width()), textHeight(item.widget, designHeight));
}

QList<ControlRows::Placed> ControlRows::layout(int width, int *viewTop) const
{
    const int limit = width - margin_;
    QList<Placed> placed;
    int bottom = 0;
    for (const QList<Item> &row : rows_) {
        if (row.isEmpty())
            continue;
        int rowTop = INT_MAX;
        for (const Item &item : row)
            rowTop = std::min(rowTop, item.design.top());
        const int lineStart = row.first().design.left();
        // Across first: which line each control goes to, and where in it.
        struct Pending {
            const Item *item;
            QRect geometry; // top relative to the row's design top
            int line;
        };
        QList<Pending> pending;
        int line = 0;
        int previousRight = INT_MIN; // the last control's right edge, exclusive
        for (const Item &item : row) {
            const QSize size = needed(item);
            const bool first = previousRight == INT_MIN;
            int x = item.follows && !first ? previousRight + item.design.left() : item.design.left();
            if (!first && !item.follows && previousRight > x)
                x = previousRight + kGap;
            int w = size.width();
            const bool label = isLabel(item.widget);
            const bool fits = label ? limit - x >= std::min(w, kLeastLabelWidth) : x + w <= limit;
            if (!fits && !first) {
                ++line;
                x = lineStart;
            }
            if (label)
                w = std::max(0, std::min(w, limit - x));
            pending.append({&item, QRect(x, item.design.top() - rowTop, w, size.height()), line});
            previousRight = x + w;
        }
        // Then down: each line below what is above it, the first no higher than the design puts it.
        int lineTop = rowTop;
        const int lines = pending.isEmpty() ? 0 : pending.last().line + 1;
        const qsizetype rowStart = placed.size();
        for (int l = 0; l < lines; ++l) {
            int push = 0;
            for (const Pending &p : pending) {
                if (p.line != l)
                    continue;
                const QRect at = p.geometry.translated(0, lineTop);
                for (qsizetype i = 0; i < rowStart; ++i) {
                    const QRect &above = placed[i].geometry;
                    if (overlapsAcross(above, at) && above.bottom() >= at.top() + push)
                        push = above.bottom() + 1 - at.top();
                }
            }
            int lineBottom = lineTop;
            for (const Pending &p : pending) {
                if (p.line != l)
                    continue;
                const QRect at = p.geometry.translated(0, lineTop + push);
                placed.append({p.item->widget, at});
                lineBottom = std::max(lineBottom, at.bottom() + 1);
            }
            lineTop = lineBottom + kGap;
        }
        for (qsizetype i = rowStart; i < placed.size(); ++i)
            bottom = std::max(bottom, placed[i].geometry.bottom() + 1);
    }
    if (viewTop)
        *viewTop = bottom <= viewTop_ ? viewTop_ : bottom + 2;
    return placed;
}

void ControlRows::place()
{
    if (placing_)
        return;
    placing_ = true;
    int viewTop = viewTop_;
    for (const Placed &p : layout(page_->width(), &viewTop)) {
        if (p.widget->geometry() != p.geometry)
            p.widget->setGeometry(p.geometry);
    }
    if (view_)
        view_->setGeometry(0, viewTop, page_->width(), std::max(0, page_->height() - viewTop));
    placing_ = false;
}

int ControlRows::viewTopAt(int width) const
{
    int viewTop = viewTop_;
    layout(width, &viewTop);
    return viewTop;
}

int ControlRows::minimumWidth() const
{
    int least = 0;
    for (const QList<Item> &row : rows_) {
        if (row.isEmpty())
            continue;
        const int lineStart = row.first().design.left();
        for (const Item &item : row) {
            const int w = isLabel(item.widget) ? std::min(needed(item).width(), kLeastLabelWidth) : needed(item).width();
            least = std::max(least, lineStart + w + margin_);
        }
    }
    return least;
}

bool ControlRows::eventFilter(QObject *watched, QEvent *event)
{
    // A label's new text or a new font posts a layout request to the page,
    // while the page is shown; a hidden page is placed when it is shown.
    if (watched == page_
        && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show))
        place();
    return false;
}

} // namespace pigmora::ui
