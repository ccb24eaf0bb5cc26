#pragma once
// The program's colour-wheel picture, drawn rather than shipped.
#include <QImage>

namespace pigmora::ui {

// A disc of all hues around its centre, fading to white in the middle.
QImage colourWheel(int size);

} // namespace pigmora::ui
