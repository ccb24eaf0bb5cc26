#pragma once
// The design's text colours on whatever palette the desktop gives. On a
// light palette they are the design's own. On a dark one the design's dark
// blues and greys would all but vanish, so each becomes the least lighter
// tint of its hue (mixed with white) that reads at 4.5 : 1, the WCAG 2 ratio
// for text, against the background it is drawn on.
#include <QColor>
#include <QPalette>

namespace pigmora::ui {

inline constexpr double kReadableContrast = 4.5;

// WCAG 2 contrast ratio of two colours, 1 to 21.
double contrastRatio(const QColor &a, const QColor &b);

// A palette whose windows are darker than their text.
bool isDarkPalette(const QPalette &palette);

// design itself on a light palette; on a dark one its tint that reads on background.
QColor readableColour(QRgb design, const QColor &background, bool darkPalette);

} // namespace pigmora::ui
