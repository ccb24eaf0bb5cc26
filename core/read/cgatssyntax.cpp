/*
 * Turns the lines of a CGATS text into data sets of keywords, field names and values.
 * parseDataSets walks the lines once as a state machine with three sections; isMarker decides when
 * it moves between them, while parseKeyword and splitFields take apart the other lines. Names and
 * values stay views, so the caller's lines have to outlive the result. The first break in the
 * syntax throws, and no partial result comes back. isCgatsFile is a cheaper test that looks at
 * markers alone.
 */
#include "core/read/cgatssyntax.h"
#include "core/model/messages.h"
#include "core/read/cgats.h"
#include "core/read/importedtable.h"

#include <algorithm>

namespace pigmora {
namespace cgats {

// Space and TAB alone count. A CR does not, so "END_DATA\r" is no marker: lines have to come
// without their line ends.
bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view trimmedLeft(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    return text.substr(i);
}

std::string_view trimmed(std::string_view text)
{
    text = trimmedLeft(text);
    std::size_t end = text.size();
    while (end > 0 && isBlank(text[end - 1]))
        --end;
    return text.substr(0, end);
}

bool isCommentOrBlank(std::string_view line)
{
    const std::string_view text = trimmedLeft(line);
    return text.empty() || text.front() == '#';
}

bool isMarker(std::string_view line, std::string_view marker)
{
    const std::string_view text = trimmedLeft(line);
    if (text.substr(0, marker.size()) != marker)
        return false;
    const std::string_view rest = text.substr(marker.size());
    if (rest.empty())
        return true;
    // A longer word that begins with the marker is turned away here: "BEGIN_DATA_FORMAT" tested
    // against BEGIN_DATA leaves "_FORMAT", whose first character is no blank. So callers may test
    // the two markers in either order.
    if (!isBlank(rest.front()))
        return false;
    const std::string_view after = trimmedLeft(rest);
    return after.empty() || after.front() == '#';
}

bool equalsIgnoringCase(std::string_view x, std::string_view y)
{
    // The form of std::equal with four iterators also compares the lengths, so a mere prefix is
    // unequal. Folding the case by hand keeps the answer independent of the locale.
    return std::equal(x.begin(), x.end(), y.begin(), y.end(), [](char c, char d) {
        const auto lower = [](char k) { return k >= 'A' && k <= 'Z' ? char(k - 'A' + 'a') : k; };
        return lower(c) == lower(d);
    });
}

std::string asField(std::string_view text)
{
    std::string field(text);
    std::replace_if(field.begin(), field.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
    return field;
}

std::string counted(std::size_t count, std::string_view one, std::string_view many)
{
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}


// NAME, then a quoted or bare value, then an optional # comment.
Keyword parseKeyword(std::string_view text, std::int64_t line)
{
    text = trimmedLeft(text);
    std::size_t nameEnd = 0;
    while (nameEnd < text.size() && !isBlank(text[nameEnd]))
        ++nameEnd;
    // A name with nothing after it, or with a comment alone, is returned with hasValue false;
    // parseDataSets uses that to tell an identifier line from an ordinary keyword.
    Keyword keyword{text.substr(0, nameEnd), {}, line, false};
    const std::string_view rest = trimmedLeft(text.substr(nameEnd));
    if (rest.empty() || rest.front() == '#')
        return keyword;
    keyword.hasValue = true;
    if (rest.front() == '"') {
        // The search starts after the opening quote. For "" it finds position 1, and the value is
        // empty with hasValue still true.
        const std::size_t close = rest.find('"', 1);
        if (close == std::string_view::npos)
            throw CgatsReadError(line, "the value of " + std::string(keyword.name)
                                           + " has no closing quote on its line");
        keyword.value = rest.substr(1, close - 1);
        return keyword;
    }
    std::size_t end = rest.size();
    // A '#' inside a word belongs to the value; one after a blank ends it. In "Lot#4  # note" the
    // loop stops at index 7, and trimming leaves "Lot#4".
    for (std::size_t i = 1; i < rest.size(); ++i)
        if (rest[i] == '#' && isBlank(rest[i - 1])) {
            end = i;
            break;
        }
    keyword.value = trimmed(rest.substr(0, end));
    return keyword;
}

// Appends the line's fields: blank-separated, a quoted one without its quotes.
void splitFields(std::string_view text, std::int64_t line, std::vector<std::string_view> &fields)
{
    std::size_t i = 0;
    for (;;) {
        while (i < text.size() && isBlank(text[i]))
            ++i;
        if (i == text.size())
            return;
        if (text[i] == '"') {
            const std::size_t close = text.find('"', i + 1);
            if (close == std::string_view::npos)
                throw CgatsReadError(line, "a quoted field has no closing quote on its line");
            fields.push_back(text.substr(i + 1, close - i - 1));
            i = close + 1;
            // Something written right after a closing quote, as in "Cyan"100, could be meant as
            // one field or two, and a guess could shift the values behind it. The run up to the
            // next blank is collected for the message.
            if (i < text.size() && !isBlank(text[i])) {
                std::size_t end = i;
                while (end < text.size() && !isBlank(text[end]))
                    ++end;
                throw CgatsReadError(line, "the quoted field " + quoted(fields.back()) + " is followed by "
                                               + quoted(text.substr(i, end - i))
                                               + " without a blank: fields are separated by TABs or spaces");
            }
            continue;
        }
        const std::size_t start = i;
        while (i < text.size() && !isBlank(text[i]))
            ++i;
        fields.push_back(text.substr(start, i - start));
    }
}


std::vector<DataSet> parseDataSets(std::span<const std::string_view> lines)
{
    enum class Section { Keywords, Format, Data };
    std::vector<DataSet> sets;
    DataSet set;
    bool hasFormat = false;
    bool firstKeywordLine = true;
    Section section = Section::Keywords;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view text = lines[i];
        const std::int64_t line = std::int64_t(i) + 1;
        switch (section) {
        case Section::Keywords:
            if (isCommentOrBlank(text))
                break;
            if (isMarker(text, kBeginDataFormat)) {
                if (hasFormat)
                    throw CgatsReadError(line, "a second BEGIN_DATA_FORMAT before BEGIN_DATA; the format of line "
                                                   + std::to_string(set.formatLine) + " has no data");
                set.formatLine = line;
                section = Section::Format;
            } else if (isMarker(text, kBeginData)) {
                if (!hasFormat)
                    throw CgatsReadError(line, "BEGIN_DATA without a BEGIN_DATA_FORMAT \u2026 END_DATA_FORMAT "
                                               "before it: the values have no field names");
                set.dataLine = line;
                section = Section::Data;
            } else if (isMarker(text, kEndData) || isMarker(text, kEndDataFormat)) {
                throw CgatsReadError(line, std::string(trimmed(text)) + " without the BEGIN line that opens it");
            } else {
                const Keyword keyword = parseKeyword(text, line);
                // Only the first keyword line of a set can be its identifier, and only when the
                // name stands alone, as in "CGATS.17". The line still joins the keywords like the
                // others.
                if (firstKeywordLine && !keyword.hasValue)
                    set.identifier = keyword.name;
                firstKeywordLine = false;
                set.keywords.push_back(keyword);
            }
            break;
        case Section::Format:
            if (isMarker(text, kEndDataFormat)) {
                if (set.fields.empty())
                    throw CgatsReadError(line, "the data format between lines " + std::to_string(set.formatLine)
                                                   + " and " + std::to_string(line) + " names no fields");
                hasFormat = true;
                section = Section::Keywords;
            } else if (isMarker(text, kBeginData) || isMarker(text, kEndData) || isMarker(text, kBeginDataFormat)) {
                throw CgatsReadError(set.formatLine, "BEGIN_DATA_FORMAT has no END_DATA_FORMAT before line "
                                                         + std::to_string(line));
            } else if (!isCommentOrBlank(text)) {
                // A format may run over several lines: the names collect in one list, in file
                // order, and a value's column is its index in that list.
                splitFields(text, line, set.fields);
            }
            break;
        case Section::Data:
            if (isMarker(text, kBeginData) || isMarker(text, kBeginDataFormat)) {
                throw CgatsReadError(set.dataLine, "BEGIN_DATA has no END_DATA before line " + std::to_string(line));
            } else if (isMarker(text, kEndData)) {
                sets.push_back(std::move(set));
                // A moved-from set has no promised contents, so a fresh one is assigned. The flags
                // go back too: the next set needs a format of its own.
                set = DataSet{};
                hasFormat = false;
                firstKeywordLine = true;
                section = Section::Keywords;
            } else if (!isCommentOrBlank(text)) {
                // DataSet::value finds a cell by row * fields.size() + field, so one short or long
                // row would shift those after it. With 4 fields, row 2, field 1 is values[9]; a
                // line of 3 values therefore ends the parse.
                const std::size_t before = set.values.size();
                splitFields(text, line, set.values);
                const std::size_t count = set.values.size() - before;
                if (count != set.fields.size())
                    throw CgatsReadError(line, counted(count, "field", "fields") + " where the data format (line "
                                                   + std::to_string(set.formatLine) + ") names "
                                                   + std::to_string(set.fields.size())
                                                   + ": each row needs one value for each field");
                set.rowLines.push_back(line);
            }
            break;
        }
    }
    // The open sections are tested before hasFormat, because that flag stays true while data is
    // read and would give the wrong reason for a missing END_DATA.
    if (section == Section::Format)
        throw CgatsReadError(set.formatLine, "BEGIN_DATA_FORMAT has no END_DATA_FORMAT");
    if (section == Section::Data)
        throw CgatsReadError(set.dataLine, "BEGIN_DATA has no END_DATA: the file may be cut short");
    if (hasFormat)
        throw CgatsReadError(set.formatLine, "the data format is followed by no BEGIN_DATA");
    if (sets.empty())
        throw CgatsReadError(0, "the file has no BEGIN_DATA_FORMAT \u2026 END_DATA block: it is no CGATS "
                                "measurement file");
    return sets;
}

} // namespace cgats

bool isCgatsFile(std::span<const std::string_view> lines)
{
    using namespace cgats;
    // The limit holds for BEGIN_DATA_FORMAT alone. Once it is found, BEGIN_DATA may stand anywhere
    // after it, and the first format marker settles the answer.
    const std::size_t searched = std::min(lines.size(), kRecognitionLines);
    for (std::size_t i = 0; i < searched; ++i)
        if (isMarker(lines[i], kBeginDataFormat))
            return std::any_of(lines.begin() + std::ptrdiff_t(i) + 1, lines.end(),
                               [](std::string_view line) { return isMarker(line, kBeginData); });
    return false;
}

} // namespace pigmora
