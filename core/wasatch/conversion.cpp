#include "core/wasatch/conversion.h"
#include "pigmora/errors.h"
#include "core/model/messages.h"
#include "core/text/utf8.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <cstring>

namespace pigmora {

namespace {

constexpr std::string_view kSpotColorNamePrefix = "SPOTCOLOR_NAME:";
constexpr std::string_view kLabPrefix = "; D50_LAB:";
// Most bytes a line adds to its row's: the two fixed texts of the special form.
constexpr std::size_t kLineOverhead = kSpotColorNamePrefix.size() + kLabPrefix.size();

char *put(char *dest, std::string_view text)
{
    std::memcpy(dest, text.data(), text.size());
    return dest + text.size();
}

// A value as the line holds it (see appendWrittenValue); as long as the value.
char *putValue(char *dest, std::string_view value)
{
    char *const start = dest;
    dest = put(dest, value);
    if (isDecimalCommaNumber(value))
        start[value.find(',')] = '.';
    return dest;
}

char *writeLine(OutputForm form, const WordList &words, char *dest)
{
    if (words.size() < 4)
        throw ListIndexError(std::int64_t(words.size()));
    if (form == OutputForm::SpecialColours)
        dest = put(dest, kSpotColorNamePrefix);
    dest = put(dest, words[0]);
    dest = form == OutputForm::Csv ? put(dest, ",") : put(dest, kLabPrefix);
    dest = putValue(dest, words[1]);
    *dest++ = ',';
    dest = putValue(dest, words[2]);
    *dest++ = ',';
    return putValue(dest, words[3]);
}

// Where the first four tabs of the row are; how many it has, up to five
// (five meaning more than four); and whether a comma follows the first tab.
// One pass for both: rows are short, and a second search through each cost
// a sixth of a conversion.
int findTabs(std::string_view row, std::size_t (&tabs)[4], bool &commaInValues)
{
    int found = 0;
    commaInValues = false;
    const char *const begin = row.data();
#ifdef PIGMORA_SSE2
    if (row.size() >= 16) {
        const __m128i tab = _mm_set1_epi8('\t');
        const __m128i comma = _mm_set1_epi8(',');
        // 16 bytes at a time, the last block ending with the row: of the
        // bytes it shares with the one before, its bits are dropped.
        for (std::size_t at = 0;;) {
            const std::size_t block = std::min(at, row.size() - 16);
            const unsigned fresh = ~((1u << (at - block)) - 1);
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(begin + block));
            unsigned mask = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, tab))) & fresh;
            unsigned commas = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, comma))) & fresh;
            if (found == 0) {
                // Only those after the first tab, when it is in this block.
                commas = mask == 0 ? 0 : commas & ~((2u << std::countr_zero(mask)) - 1);
            }
            if (commas != 0) {
                commaInValues = true;
                return found;
            }
            while (mask != 0) {
                if (found == 4)
                    return 5;
                tabs[found++] = block + std::size_t(std::countr_zero(mask));
                mask &= mask - 1;
            }
            at = block + 16;
            if (at == row.size())
                return found;
        }
    }
#endif
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (begin[i] == '\t') {
            if (found == 4)
                return 5;
            tabs[found++] = i;
        } else if (begin[i] == ',' && found > 0) {
            commaInValues = true;
            return found;
        }
    }
    return found;
}

// put() for a row's bytes: 16 at a time where there are as many, the last
// 16 ending with the row, so nothing is read or written past either end.
// Rows are short, and a copy of unknown size is a call of its own (in
// WebAssembly, one out of the module).
char *putRow(char *dest, std::string_view row)
{
#ifdef PIGMORA_SSE2
    const std::size_t size = row.size();
    if (size >= 16) {
        for (std::size_t at = 0; at + 16 <= size; at += 16)
            _mm_storeu_si128(reinterpret_cast<__m128i *>(dest + at),
                             _mm_loadu_si128(reinterpret_cast<const __m128i *>(row.data() + at)));
        if (size % 16 != 0)
            _mm_storeu_si128(reinterpret_cast<__m128i *>(dest + size - 16),
                             _mm_loadu_si128(reinterpret_cast<const __m128i *>(row.data() + size - 16)));
        return dest + size;
    }
#endif
    return put(dest, row);
}

// The row's line when its four fields stand plainly (the row and each value
// begin with neither a blank nor a tab, and no value holds a comma): then
// they are its four words, and the line is the row with its tabs changed.
// nullptr when the row needs the splitter, which drops leading blanks (a
// name that begins with one is converted when every name is).
char *writePlainRow(OutputForm form, std::string_view row, char *dest)
{
    std::size_t found[4];
    bool commaInValues; // a decimal comma, perhaps
    if (row.empty() || row[0] == ' ' || row[0] == '"' || findTabs(row, found, commaInValues) != 3 || commaInValues)
        return nullptr;
    const std::size_t tabs[3] = {found[0], found[1], found[2]};
    for (const std::size_t tab : tabs) {
        if (tab + 1 >= row.size() || row[tab + 1] == ' ' || row[tab + 1] == '\t')
            return nullptr;
    }

    if (form == OutputForm::Csv) {
        char *const line = dest;
        dest = putRow(dest, row);
        for (const std::size_t tab : tabs)
            line[tab] = ',';
        return dest;
    }
    dest = put(dest, kSpotColorNamePrefix);
    dest = putRow(dest, row.substr(0, tabs[0]));
    dest = put(dest, kLabPrefix);
    char *const values = dest - (tabs[0] + 1); // where the row's bytes would stand
    dest = putRow(dest, row.substr(tabs[0] + 1));
    values[tabs[1]] = ',';
    values[tabs[2]] = ',';
    return dest;
}

// The conversion loop; write(row, i) makes row i's line.
template <typename WriteLine>
void convertRows(const LineList &table, const ProgressCallback &progress, const NameRule &names,
                 WriteLine &&write)
{
    const ConvertedRowTest converted(table, names);
    const std::int64_t count = table.count();
    ProgressStepper stepper(count);
    for (std::int64_t i = 1; i < count; ++i) {
        const std::string_view row = table[i];
        if (converted(i, row))
            write(row, i);
        stepper.reach(i, count, progress);
    }
}

// The block path's line of row i.
void writeRowLine(OutputForm form, std::string_view row, std::int64_t i, WordList &words, std::string &name,
                  LineBlockSink &sink)
{
    // A line is never longer than its row and the fixed texts.
    char *const room = sink.lineRoom(row.size() + kLineOverhead + 3);
    if (char *end = writePlainRow(form, row, room)) {
        sink.commitLine(end);
        return;
    }
    splitRowWords(row, words, name);
    try {
        sink.commitLine(writeLine(form, words, room));
    } catch (const ListIndexError &e) {
        throw ShortRowError(e.index(), i);
    }
    words.clear();
}

} // namespace


namespace {

// A line at a time for whoever takes lines one by one (a view): the block
// path writes each into a room of its own and hands it on.
class CallbackLineSink final : public LineBlockSink {
public:
    explicit CallbackLineSink(const LineSink &sink) : sink_(sink) {}
    char *lineRoom(std::size_t bytes) override
    {
        if (room_.size() < bytes)
            room_.resize(bytes);
        return room_.data();
    }
    void commitLine(char *end) override { sink_(std::string_view(room_.data(), std::size_t(end - room_.data()))); }

private:
    const LineSink &sink_;
    std::string room_;
};

} // namespace

void convertColourTable(const LineList &table, OutputForm form, const LineSink &sink,
                        const ProgressCallback &progress, const NameRule &names)
{
    CallbackLineSink lines(sink);
    convertColourTable(table, form, lines, progress, names);
}

std::int64_t convertColourTable(const LineList &table, OutputForm form, LineBlockSink &sink,
                                const ProgressCallback &progress, const NameRule &names)
{
    WordList words;
    std::string name;
    std::int64_t lines = 0;
    convertRows(table, progress, names, [&](std::string_view row, std::int64_t i) {
        writeRowLine(form, row, i, words, name, sink);
        ++lines;
    });
    return lines;
}

std::int64_t convertColourRows(const LineList &table, std::int64_t from, std::int64_t to,
                               const ConvertedRowTest &converted, OutputForm form, LineBlockSink &sink)
{
    WordList words;
    std::string name;
    std::int64_t lines = 0;
    for (std::int64_t i = std::max<std::int64_t>(from, 1); i < to; ++i) {
        const std::string_view row = table[i];
        if (converted(i, row)) {
            writeRowLine(form, row, i, words, name, sink);
            ++lines;
        }
    }
    return lines;
}


} // namespace pigmora
