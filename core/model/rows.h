#pragma once
// How a colour-table row reads: its words, a quoted name cell, a value
// written with a decimal comma, and whether the name rule makes a line of it.
#include "pigmora/lineforms.h"
#include "pigmora/linelist.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace pigmora {

using WordList = std::vector<std::string_view>;

// A field or a name without the blanks (spaces, tabs) around it.
inline std::string_view trimBlanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Splits a table line at TAB. Blanks and tabs before a field are dropped,
// blanks inside and after it kept; an empty field gives no word, so later
// fields move up. An empty text leaves the list as it was.
void SplitTextIntoWords(std::string_view text, WordList &words);

// A name cell as a spreadsheet writes one that holds a quote: wrapped in
// double quotes, each quote inside doubled. It is read as its text, so
// "PANTONE 185 C ""neu""" is the name PANTONE 185 C "neu". Whether a cell is
// so wrapped, and its text; nothing for any other cell.
bool isQuotedCell(std::string_view cell);
std::string unquotedCell(std::string_view cell);

// The words of a table row as a conversion reads them: SplitTextIntoWords,
// and a name that is a quoted cell read as its text, which `name` keeps
// (words[0] views it then).
void splitRowWords(std::string_view row, WordList &words, std::string &name);

// A plain number written with a decimal comma: an optional sign, digits,
// one comma, digits ("92,8", "-4,05"). A Lab value never needs a thousands
// separator, so the comma is a decimal one; the RIP would read it as a field
// separator.
bool isDecimalCommaNumber(std::string_view value);

// Appends a value as the spot-colour line holds it: a decimal-comma number
// with a point instead of its comma, anything else exactly as it is.
void appendWrittenValue(std::string &line, std::string_view value);
std::string writtenValue(std::string_view value);

// Tells, row by row, whether a conversion under a rule makes a line of it.
class ConvertedRowTest {
public:
    ConvertedRowTest(const LineList &table, const NameRule &names);
    bool operator()(std::int64_t index, std::string_view row) const
    {
        return startsWithPantone(row) || (!row.empty() && row[0] == '"' && quotedPantone(row))
               || (index >= allNamesFrom_ && hasName(row));
    }
    // starts_with("PANTONE") in two loads: some compilers (Emscripten's)
    // call memcmp for it, which cost a twentieth of a conversion.
    static bool startsWithPantone(std::string_view row)
    {
        if (row.size() < 7)
            return false;
        std::uint32_t head, tail;
        std::memcpy(&head, row.data(), 4);
        std::memcpy(&tail, row.data() + 3, 4);
        std::uint32_t pant, tone;
        std::memcpy(&pant, "PANT", 4);
        std::memcpy(&tone, "TONE", 4);
        return head == pant && tail == tone;
    }
    // Whether the first field holds more than blanks.
    static bool hasName(std::string_view row);
    // Whether the first field is a quoted cell whose text begins with "PANTONE".
    static bool quotedPantone(std::string_view row);

private:
    std::int64_t allNamesFrom_;
};

// Whether the rule takes some table row (line 0 excluded), so the
// conversion gives at least one line.
bool hasLinesToWrite(const LineList &table, const NameRule &names = {});
// The colours a conversion passes over: rows after line 0 that hold more than
// blanks and tabs and that the rule does not take.
std::int64_t passedOverColours(const LineList &table, const NameRule &names = {});
// Throws NothingToWriteError, with the count of colours passed over, when
// the conversion would give no line: a file holding nothing is never written.
void ensureLinesToWrite(const LineList &table, const NameRule &names = {});

} // namespace pigmora
