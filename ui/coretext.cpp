/*
 * Encodes UTF-16 as UTF-8 in one pass, joining surrogate pairs and replacing each unpaired half.
 */
#include "ui/coretext.h"
#include "pigmora/linelist.h"

namespace pigmora::ui {

std::string narrowed(QStringView text)
{
    std::string out;
    out.reserve(std::size_t(text.size()));
    const char16_t *p = text.utf16();
    const char16_t *const end = p + text.size();
    while (p < end) {
        const char16_t unit = *p++;
        if (unit < 0x80) {
            out += char(unit);
        } else if (QChar::isHighSurrogate(unit) && p < end && QChar::isLowSurrogate(*p)) {
            // A high half that ends the text fails the p < end test, so nothing past the end is
            // read.
            appendUtf8(QChar::surrogateToUcs4(unit, *p++), out);
        } else {
            appendUtf8(QChar::isSurrogate(unit) ? char32_t(QChar::ReplacementCharacter) : char32_t(unit), out);
        }
    }
    return out;
}

} // namespace pigmora::ui
