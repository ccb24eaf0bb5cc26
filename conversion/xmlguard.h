#pragma once
// Bounds the work the XML reader may be given. The reader checks each new
// attribute of a start tag against all before it, so one tag with a hundred
// thousand attributes takes half a minute; no colour document needs more
// than a few. The text is scanned as it is fed, before the reader sees it.
#include <QStringView>
#include <QtGlobal>

namespace pigmora {

inline constexpr int kMaxAttributesPerTag = 1000;

class XmlAttributeGuard {
public:
    // Scans the next piece of the text. Throws XmlError at a start tag with
    // more than kMaxAttributesPerTag attributes, or at a declaration whose
    // values hold that many (an entity may expand to such a tag).
    void scan(QStringView piece);

private:
    enum class State : quint8 {
        Content,     // character data, or the inside of a DOCTYPE's [...]
        Open,        // after '<'
        StartTag,
        StartTagQuoted,
        EndTag,
        Bang,        // after "<!"
        Comment,
        CData,
        Instruction, // <? ... ?>
        Declaration,
        DeclarationQuoted,
    };
    void countAttribute(char16_t c);

    State state_ = State::Content;
    bool inSubset_ = false; // inside the [...] of a DOCTYPE
    char16_t quote_ = 0;
    int run_ = 0;           // '-' or ']' in a row, or whether the last was '?'
    int attributes_ = 0;
    qint64 line_ = 1;
    qint64 column_ = 0;
    bool afterCr_ = false;
};

} // namespace pigmora
