/*
 * Fills a widget with a left-to-right blend of two colours, rebuilt at each paint so it follows
 * the current width.
 */
#include "ui/gradientrectangle.h"

#include <QLinearGradient>
#include <QPainter>

namespace pigmora::ui {

GradientRectangle::GradientRectangle(QColor start, QColor stop, QWidget *parent)
    : QWidget(parent), start_(start), stop_(stop)
{
    // Qt then skips erasing the background, so paintEvent must cover the whole rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void GradientRectangle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QLinearGradient gradient(0, 0, width(), 0);
    gradient.setColorAt(0, start_);
    gradient.setColorAt(1, stop_);
    painter.fillRect(rect(), gradient);
}

} // namespace pigmora::ui
