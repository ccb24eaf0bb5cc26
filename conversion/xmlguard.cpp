/*
 * Steps through the text one UTF-16 unit at a time with a small state machine that knows just
 * enough markup to tell where a start tag or a quoted declaration value begins and ends. The
 * state, the open quote, the counts and the position all live in members, so a tag may be cut
 * anywhere between two pieces. The pieces must therefore come in document order, without gaps, to
 * one guard per document.
 */
#include "conversion/xmlguard.h"
#include "conversion/xmltree.h"

namespace pigmora {

// An attribute is counted by its '=', so the 1000th passes and the 1001st throws. The count rises
// only for '=', since the test before || ends the call for other characters.
void XmlAttributeGuard::countAttribute(char16_t c)
{
    if (c != u'=' || ++attributes_ <= kMaxAttributesPerTag)
        return;
    throw XmlError(QStringLiteral("a start tag with more than %1 attributes").arg(kMaxAttributesPerTag),
                   line_, column_);
}

void XmlAttributeGuard::scan(QStringView piece)
{
    for (const QChar qc : piece) {
        const char16_t c = qc.unicode();
        if (c == u'\n') {
            // A CR has already counted the line, so the LF of a CR LF adds none, even when the
            // pair is split between two pieces.
            if (!afterCr_)
                ++line_;
            column_ = 0;
        } else if (c == u'\r') {
            ++line_;
            column_ = 0;
        } else {
            ++column_;
        }
        afterCr_ = c == u'\r';

        switch (state_) {
        case State::Content:
            if (c == u'<') {
                state_ = State::Open;
            } else if (c == u']' && inSubset_) {
                inSubset_ = false;
                state_ = State::Declaration;
            }
            break;
        case State::Open:
            // Each '<' starts a fresh count, so totals never add up across tags.
            attributes_ = 0;
            run_ = 0;
            if (c == u'?') {
                state_ = State::Instruction;
            } else if (c == u'!') {
                state_ = State::Bang;
            } else if (c == u'/') {
                state_ = State::EndTag;
            } else {
                state_ = State::StartTag;
                // "<>" has no name; its '>' must close here or the following text would be taken
                // for the tag's inside.
                if (c == u'>')
                    state_ = State::Content;
            }
            break;
        case State::StartTag:
            if (c == u'"' || c == u'\'') {
                quote_ = c;
                state_ = State::StartTagQuoted;
            } else if (c == u'>') {
                state_ = State::Content;
            } else {
                countAttribute(c);
            }
            break;
        case State::StartTagQuoted:
            // Only the same quote closes the value; a '>', '=' or other quote inside it is plain
            // text.
            if (c == quote_)
                state_ = State::StartTag;
            break;
        case State::EndTag:
            if (c == u'>')
                state_ = State::Content;
            break;
        case State::Bang:
            if (c == u'-') {
                state_ = State::Comment;
            } else if (c == u'[') {
                state_ = State::CData;
            } else {
                state_ = State::Declaration;
            }
            break;
        case State::Comment:
            // Ends at "-->"; the '-' that opened it does not count.
            if (c == u'>' && run_ >= 2)
                state_ = State::Content;
            run_ = c == u'-' ? run_ + 1 : 0;
            break;
        case State::CData:
            if (c == u'>' && run_ >= 2)
                state_ = State::Content;
            run_ = c == u']' ? run_ + 1 : 0;
            break;
        case State::Instruction:
            // The '?' of "<?" is not in run_, so "<?>" stays open.
            if (c == u'>' && run_ == 1)
                state_ = State::Content;
            run_ = c == u'?' ? 1 : 0;
            break;
        case State::Declaration:
            if (c == u'"' || c == u'\'') {
                quote_ = c;
                state_ = State::DeclarationQuoted;
            } else if (c == u'[') {
                inSubset_ = true; // declarations follow until ']'
                state_ = State::Content;
            } else if (c == u'>') {
                state_ = State::Content;
            }
            break;
        case State::DeclarationQuoted:
            // The count runs on over all quoted values of one declaration.
            if (c == quote_)
                state_ = State::Declaration;
            else
                countAttribute(c);
            break;
        }
    }
}

} // namespace pigmora
