// What a front end's views show of the table's rows and of the lines a
// person types, and the UTF-8 they walk: the public names of rules that the
// layers below hold, so no front end reaches into them.
#include "colour/srgb.h"
#include "core/check/values.h"
#include "core/model/rows.h"
#include "core/text/utf8.h"
#include "core/wasatch/readback.h"
#include "pigmora/lineforms.h"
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

bool takesRow(const LineList &table, std::int64_t row, const NameRule &names)
{
    if (row < 1 || row >= table.count())
        return false;
    return ConvertedRowTest(table, names)(row, table[row]);
}

ReadBackLine readBack(std::string_view line)
{
    LineCheck check = checkSpotColourLine(line);
    ReadBackLine read;
    if (!check.line)
        return read;
    read.colourLine = true;
    read.values = std::move(check.line->values);
    read.findings = std::move(check.findings);
    if (check.lab)
        read.colour = shown(*check.lab);
    return read;
}

std::vector<std::string> readBackFindings(std::string_view line)
{
    return checkSpotColourLine(line).findings;
}

} // namespace pigmora
