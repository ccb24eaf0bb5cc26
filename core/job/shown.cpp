// The public names of rules the layers below hold, so no front end
// reaches into them: how a view shows a row's colour, and the UTF-8 it
// walks.
#include "colour/srgb.h"
#include "core/check/values.h"
#include "core/text/utf8.h"
#include "pigmora/linelist.h"
#include "pigmora/table.h"

namespace pigmora {

namespace {

ShownColour shown(const colour::Lab &lab)
{
    const colour::Rgb rgb = colour::srgbFromLab(lab);
    return {colour::clippedRgb8(rgb), colour::inSrgbGamut(rgb)};
}

} // namespace

int readUtf8Sequence(const unsigned char *p, const unsigned char *end, char32_t &codePoint)
{
    return utf8::readSequence(p, end, codePoint);
}

std::optional<ShownColour> rowColour(const WordList &words)
{
    const std::optional<colour::Lab> lab = rowLab(words);
    if (!lab)
        return std::nullopt;
    return shown(*lab);
}

} // namespace pigmora
