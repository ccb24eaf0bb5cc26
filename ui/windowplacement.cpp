#include "ui/windowplacement.h"

namespace pigmora::ui {

namespace {

QSize room(const QRect &available, const QMargins &frame)
{
    return available.marginsRemoved(frame).size();
}

QRect centred(QSize size, const QRect &available, const QMargins &frame)
{
    QRect framed(QPoint(), size.grownBy(frame));
    framed.moveCenter(available.center());
    // A frame taller than the room starts at its top, so the title bar stays in reach.
    framed.moveTop(qMax(framed.top(), available.top()));
    framed.moveLeft(qMax(framed.left(), available.left()));
    return framed.marginsRemoved(frame);
}

} // namespace

QSize fittedMinimum(QSize minimum, const QRect &available, const QMargins &frame)
{
    return minimum.boundedTo(room(available, frame)).expandedTo(QSize(1, 1));
}

QRect openingGeometry(const std::optional<LastPlace> &last, const QRect &available, QSize design,
                      QSize minimum, const QMargins &frame)
{
    const QSize space = room(available, frame);
    if (last && last->geometry.isValid()) {
        // Back where it was only when all of it, frame and all, is on the screen.
        if (available.contains(last->geometry.marginsAdded(frame)))
            return last->geometry;
        // The screen changed but has room for the last size: that size, centred.
        if (last->geometry.width() <= space.width() && last->geometry.height() <= space.height())
            return centred(last->geometry.size(), available, frame);
    }
    return centred(design.boundedTo(space).expandedTo(fittedMinimum(minimum, available, frame)), available, frame);
}

} // namespace pigmora::ui
