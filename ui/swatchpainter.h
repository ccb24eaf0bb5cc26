#pragma once
// How the views' gutters draw a line's swatch and warning mark, so the
// cheap view and the editor that takes its place look the same.
#include "ui/colourrows.h"

#include <QColor>
#include <QRect>

class QFont;
class QPainter;
class QPalette;

namespace pigmora::ui {

inline constexpr int kGutterGap = 3;

// The gutter's width for lines lineHeight high: the swatch square, then
// room for the warning mark.
int gutterWidth(int lineHeight);

// Draws swatch in square (a line's height on each side) and its warning
// mark right of it.
void paintSwatch(QPainter &painter, const QRect &square, const Swatch &swatch, const QPalette &palette,
                 const QFont &font);

// The out-of-sRGB mark in the square's top right corner, in device-independent
// pixels of the painter, and its colour: black or white, whichever stands out
// more against the swatch (at least 4.5 : 1 by the WCAG 2 contrast ratio).
QRect outOfGamutMark(const QRect &square);
QColor outOfGamutMarkColour(const QColor &swatch);

} // namespace pigmora::ui
