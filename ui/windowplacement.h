#pragma once
// Where the window opens. Whatever the screen and its scale, the window
// opens whole on it: at its last place and size when those still fit,
// else at the design's size, cut to the room the screen has, centred.
#include <QMargins>
#include <QRect>
#include <QSize>
#include <optional>

namespace pigmora::ui {

struct LastPlace {
    QRect geometry; // the client area, without the window manager's frame
    bool maximized = false;
};

// available: the screen's room for windows (its panels left out); frame:
// what the window manager adds around the client area. Returns the client
// area's geometry.
QRect openingGeometry(const std::optional<LastPlace> &last, const QRect &available, QSize design,
                      QSize minimum, const QMargins &frame);

// The least size cut to what fits in available, so no minimum keeps the
// window larger than the screen.
QSize fittedMinimum(QSize minimum, const QRect &available, const QMargins &frame);

} // namespace pigmora::ui
