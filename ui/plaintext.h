#pragma once
// Text that comes from a file or a file name, for the widgets that guess a
// text's format: a tooltip has no format to set, and Qt shows what looks
// like markup as rich text. Such text is shown as written, markup and all.
#include <QString>

namespace pigmora::ui {

// The text itself when Qt would show it as plain text anyway; else the same
// characters escaped, its lines and blanks kept.
QString plainToolTip(const QString &text);

} // namespace pigmora::ui
