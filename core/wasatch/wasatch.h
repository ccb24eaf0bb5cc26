#pragma once
// Turning the colour table into special-colour lines for the Wasatch RIP.
#include "core/progress.h"
#include "core/text/linelist.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pigmora {

enum class OutputForm {
    Csv,           // name,L,a,b
    SpecialColours // SPOTCOLOR_NAME:name; D50_LAB:L,a,b  (Wasatch 7.1 and below)
};

using WordList = std::vector<std::string_view>;

// Splits a table line at TAB. Blanks and tabs before a field are dropped,
// blanks inside and after it kept; an empty field gives no word, so later
// fields move up. An empty text leaves the list as it was.
void SplitTextIntoWords(std::string_view text, WordList &words);

// Builds the output line from the first four words; throws ListIndexError
// naming the first missing index when there are fewer.
void appendSpotColourLine(OutputForm form, const WordList &words, std::string &line);

// Receives each output line as soon as it is made; the view is only valid
// during the call.
using LineSink = std::function<void(std::string_view line)>;

// Where the conversion writes its lines when speed counts: it asks for room
// and writes each line in place, so a line is copied once, from the table
// into the block that is written out.
class LineBlockSink {
public:
    virtual ~LineBlockSink() = default;
    // Room for at least `bytes` bytes of one line; the line is written there
    // and handed back with commitLine().
    virtual char *lineRoom(std::size_t bytes) = 0;
    virtual void commitLine(char *end) = 0;
};

// One line per table row (line 0 excluded) that begins with "PANTONE".
// A short row throws ShortRowError after the lines before it were delivered.
void convertColourTable(const LineList &table, OutputForm form, const LineSink &sink,
                        const ProgressCallback &progress = {});
void convertColourTable(const LineList &table, OutputForm form, LineBlockSink &sink,
                        const ProgressCallback &progress = {});

} // namespace pigmora
