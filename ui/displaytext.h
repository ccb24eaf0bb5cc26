#pragma once
// How a view shows a line whose text runs right to left in places: each
// field (between tabs or commas) is isolated, so a right-to-left name keeps
// to its own column and "-25.0" after it stays "-25.0". The lines
// themselves, and what is copied or saved, are never changed.
#include <QString>
#include <QStringView>

namespace pigmora::ui {

// Whether the text holds a character of a right-to-left script or a
// right-to-left embedding, override or isolate.
bool hasRightToLeft(QStringView text);

// The text to draw: the line itself, or, when it has right-to-left text and
// no isolates of its own, each field inside FIRST STRONG ISOLATE ... POP
// DIRECTIONAL ISOLATE. Drawn left to right.
QString displayLine(QStringView line);

// The position in the line of a position in displayLine(line).
qsizetype linePosition(QStringView line, QStringView shown, qsizetype shownPosition);
// The position in displayLine(line) of a position in the line: before the
// isolates that stand there.
qsizetype shownPosition(QStringView line, QStringView shown, qsizetype linePosition);

} // namespace pigmora::ui
