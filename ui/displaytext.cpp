#include "ui/displaytext.h"

#include <algorithm>

namespace pigmora::ui {

namespace {

constexpr char16_t kFirstStrongIsolate = 0x2068;
constexpr char16_t kPopDirectionalIsolate = 0x2069;

bool isIsolate(QChar c)
{
    return c.unicode() >= 0x2066 && c.unicode() <= 0x2069;
}

bool isFieldSeparator(QChar c)
{
    return c == u'\t' || c == u',';
}

} // namespace

bool hasRightToLeft(QStringView text)
{
    for (QChar c : text) {
        // Latin, digits and the usual punctuation first: most lines hold nothing else.
        if (c.unicode() < 0x0590)
            continue;
        switch (c.direction()) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirRLI:
            return true;
        default:
            break;
        }
    }
    return false;
}

QString displayLine(QStringView line)
{
    if (!hasRightToLeft(line) || std::any_of(line.begin(), line.end(), isIsolate))
        return line.toString();
    QString shown;
    shown.reserve(line.size() + 16);
    shown += QChar(kFirstStrongIsolate);
    for (QChar c : line) {
        if (isFieldSeparator(c)) {
            shown += QChar(kPopDirectionalIsolate);
            shown += c;
            shown += QChar(kFirstStrongIsolate);
        } else {
            shown += c;
        }
    }
    shown += QChar(kPopDirectionalIsolate);
    return shown;
}

qsizetype linePosition(QStringView line, QStringView shown, qsizetype shownPosition)
{
    // A changed line is at least two characters longer, so equal sizes mean nothing was added.
    if (shown.size() == line.size())
        return shownPosition;
    // Every isolate in a changed line is one displayLine added.
    const QStringView before = shown.first(qBound<qsizetype>(0, shownPosition, shown.size()));
    // With X a right-to-left letter, "X,5" is shown as FSI X PDI , FSI 5 PDI. The 5 is at shown
    // position 5 with three isolates before it, which gives line position 2.
    return before.size() - std::count_if(before.begin(), before.end(), isIsolate);
}

qsizetype shownPosition(QStringView line, QStringView shown, qsizetype linePosition)
{
    if (shown.size() == line.size())
        return linePosition;
    qsizetype characters = 0;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (isIsolate(shown[i]))
            continue;
        if (characters == linePosition)
            return i;
        ++characters;
    }
    return shown.size();
}

} // namespace pigmora::ui
