/*
 * Computes the gutter's geometry and paints one line's swatch and warning mark into it. The width
 * and the mark's place both follow from the line height and kGutterGap, so a change to one formula
 * needs the same change in the other.
 */
#include "ui/swatchpainter.h"
#include "colour/srgb.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

namespace pigmora::ui {

// At a line height of 16 this is 3 + 16 + 3 + 12 + 3 = 37.
int gutterWidth(int lineHeight)
{
    return kGutterGap + lineHeight + kGutterGap + lineHeight * 3 / 4 + kGutterGap;
}

QRect outOfGamutMark(const QRect &square)
{
    const QRect inner = square.adjusted(1, 1, -1, -1);
    // A third of the swatch, never less than 5 pixels: inside the swatch's
    // frame at least 4 × 4 of it stay in sight.
    const int size = qMax(5, square.height() / 3);
    // QRect::right() is the last pixel inside, hence the + 1: a 16-pixel square at 0 has inner 1
    // to 14, so a mark of 5 covers 10 to 14.
    return QRect(inner.right() + 1 - size, inner.top(), size, size);
}

// Solving the equation below for L gives sqrt(0.0525) - 0.05, about 0.179.
QColor outOfGamutMarkColour(const QColor &swatch)
{
    const double luminance = colour::relativeLuminance(
        {std::uint8_t(swatch.red()), std::uint8_t(swatch.green()), std::uint8_t(swatch.blue())});
    // Where black and white stand out equally: (L + 0.05) / 0.05 = 1.05 / (L + 0.05).
    return luminance > 0.179 ? QColor(Qt::black) : QColor(Qt::white);
}

void paintSwatch(QPainter &painter, const QRect &square, const Swatch &swatch, const QPalette &palette,
                 const QFont &font)
{
    // This kind draws nothing at all, not even a warning mark.
    if (swatch.kind == Swatch::None)
        return;
    painter.save();
    const QRect inner = square.adjusted(1, 1, -1, -1);
    if (swatch.kind == Swatch::Colour) {
        painter.fillRect(inner, swatch.colour);
    } else {
        // The pattern brush leaves the gaps between its lines unpainted, so white goes under it.
        painter.fillRect(inner, Qt::white);
        painter.fillRect(inner, QBrush(Qt::darkGray, Qt::BDiagPattern));
    }
    painter.setPen(palette.color(QPalette::Mid));
    // A one-pixel pen draws one pixel beyond the rectangle's width and height; the shrinking keeps
    // the frame within inner.
    painter.drawRect(inner.adjusted(0, 0, -1, -1));
    // After the frame, so the frame takes none of the mark.
    if (swatch.kind == Swatch::Colour && swatch.outOfGamut)
        painter.fillRect(outOfGamutMark(square), outOfGamutMarkColour(swatch.colour));
    if (swatch.warning) {
        const int lineHeight = square.height();
        const int size = lineHeight * 3 / 4;
        // Starts one gap past the square and is centred on its height: for 16, size is 12 and the
        // offset 2.
        const QRect mark(square.right() + 1 + kGutterGap, square.top() + (lineHeight - size) / 2, size, size);
        QPainterPath triangle;
        triangle.moveTo(mark.center().x() + 0.5, mark.top());
        triangle.lineTo(mark.right() + 1, mark.bottom() + 1);
        triangle.lineTo(mark.left(), mark.bottom() + 1);
        triangle.closeSubpath();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(triangle, QColor(0xF0, 0xA0, 0x00));
        painter.setPen(Qt::black);
        QFont bold = font;
        bold.setBold(true);
        bold.setPixelSize(qMax(6, size * 3 / 4));
        painter.setFont(bold);
        painter.drawText(mark.adjusted(0, size / 5, 0, 0), Qt::AlignCenter, QStringLiteral("!"));
    }
    painter.restore();
}

} // namespace pigmora::ui
