/*
 * Paints a disc in two passes on a transparent image: saturated hues swept around the centre, then
 * white laid over them that fades out towards the rim.
 */
#include "ui/colourwheel.h"

#include <QConicalGradient>
#include <QPainter>
#include <QRadialGradient>

namespace pigmora::ui {

QImage colourWheel(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(size / 2.0, size / 2.0);
    const qreal radius = size / 2.0 - 1;

    QConicalGradient hues(centre, 0);
    constexpr int kStops = 12;
    // Stop 12 wraps to hue 0, so the sweep ends on the red it began with and shows no seam.
    for (int i = 0; i <= kStops; ++i)
        hues.setColorAt(qreal(i) / kStops, QColor::fromHsvF(qreal(i % kStops) / kStops, 1, 1));
    painter.setPen(Qt::NoPen);
    painter.setBrush(hues);
    painter.drawEllipse(centre, radius, radius);

    QRadialGradient whiteCentre(centre, radius);
    whiteCentre.setColorAt(0, QColor(255, 255, 255, 255));
    whiteCentre.setColorAt(1, QColor(255, 255, 255, 0));
    painter.setBrush(whiteCentre);
    painter.drawEllipse(centre, radius, radius);
    return image;
}

} // namespace pigmora::ui
