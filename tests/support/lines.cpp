#include "tests/support/lines.h"
#include "core/wasatch/spotcolourfile.h"
#include "pigmora/errors.h"

namespace pigmora::test {

LineList linesOf(std::initializer_list<std::string_view> lines)
{
    LineList list;
    for (std::string_view line : lines)
        list.add(line);
    return list;
}

LineList linesOf(const std::vector<std::string> &lines)
{
    LineList list;
    for (const std::string &line : lines)
        list.add(line);
    return list;
}

std::vector<std::string> toStrings(const LineList &list)
{
    std::vector<std::string> lines;
    for (std::int64_t i = 0; i < list.count(); ++i)
        lines.emplace_back(list[i]);
    return lines;
}

std::string joined(const LineList &list, char separator)
{
    std::string text;
    for (std::int64_t i = 0; i < list.count(); ++i) {
        if (i > 0)
            text += separator;
        text += list[i];
    }
    return text;
}

namespace {

// The lines of text, split by the loader itself: as UTF-8 bytes that it
// checks, so bytes it refuses are replaced by a valid stand-in first, one
// for one, and the views then point into text again.
std::vector<std::string_view> split(std::string_view text, LineList &list)
{
    text = text.substr(0, text.find('\0'));
    std::string valid(text);
    for (char &c : valid)
        if (static_cast<unsigned char>(c) >= 0x80)
            c = '?';
    // No mark: a text that begins as one would be read in another encoding.
    list = LineList::fromBytes("\xEF\xBB\xBF" + valid);
    std::vector<std::string_view> views;
    for (const std::string_view line : list.views())
        views.push_back(text.substr(std::size_t(line.data() - list.loadedText().data()), line.size()));
    return views;
}

} // namespace

SplitLines::SplitLines(std::string_view text) : views_(split(text, list_)) {}

void writeSpecialColourFile(const std::string &path, const std::vector<std::string> &lines, bool append,
                            OutputForm form)
{
    SpecialColourFileWriter writer(path, append, form);
    for (const std::string &line : lines)
        writer.addLine(line);
    writer.commit();
}

} // namespace pigmora::test
