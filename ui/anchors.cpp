/*
 * Keeps child widgets at fixed distances from the edges of their parent as it resizes. anchor()
 * measures the distances once, so a child needs its intended geometry, and the parent its matching
 * size, before that call. An event filter on the parent then has place() work out each child again
 * from those distances.
 */
#include "ui/anchors.h"

#include <QEvent>

namespace pigmora::ui {

AnchorKeeper::AnchorKeeper(QWidget *parent) : QObject(parent), parent_(parent)
{
    parent->installEventFilter(this);
}

void AnchorKeeper::anchor(QWidget *child, Anchors anchors)
{
    const QRect g = child->geometry();
    const QSize p = parent_->size();
    // QRect::right() is left + width - 1, hence the extra 1: in a parent 200 wide, a child at 10
    // with width 50 has right() 59 and distance 140.
    entries_.append({child, anchors,
                     QMargins(g.left(), g.top(), p.width() - g.right() - 1,
                              p.height() - g.bottom() - 1)});
}

void AnchorKeeper::place(const Entry &entry) const
{
    if (!entry.child)
        return;
    const QSize p = parent_->size();
    const QMargins &d = entry.distances;
    QRect g = entry.child->geometry();
    const bool left = entry.anchors.testFlag(Anchor::Left);
    const bool right = entry.anchors.testFlag(Anchor::Right);
    const bool top = entry.anchors.testFlag(Anchor::Top);
    const bool bottom = entry.anchors.testFlag(Anchor::Bottom);
    if (left && right)
        g.setWidth(qMax(0, p.width() - d.left() - d.right()));
    if (right)
        g.moveRight(p.width() - d.right() - 1);
    if (top && bottom)
        g.setHeight(qMax(0, p.height() - d.top() - d.bottom()));
    if (bottom)
        g.moveBottom(p.height() - d.bottom() - 1);
    // Matters once the width is held at 0: moveRight() would then carry the child past its left
    // distance, and this puts it back.
    if (left && right)
        g.moveLeft(d.left());
    if (top && bottom)
        g.moveTop(d.top());
    entry.child->setGeometry(g);
}

bool AnchorKeeper::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent_ && event->type() == QEvent::Resize) {
        for (const Entry &entry : std::as_const(entries_))
            place(entry);
    }
    return false;
}

} // namespace pigmora::ui
