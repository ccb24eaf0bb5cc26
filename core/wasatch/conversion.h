#pragma once
// Turning the colour table into special-colour lines for the Wasatch RIP.
#include "core/model/rows.h"
#include "pigmora/lineforms.h"
#include "pigmora/linelist.h"
#include "pigmora/progress.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pigmora {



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

// One line per table row (line 0 excluded) that the name rule takes, and
// how many. A short row throws ShortRowError after the lines before it were
// delivered. The lines are made by one path, the block path; the LineSink
// form hands them on one by one.
void convertColourTable(const LineList &table, OutputForm form, const LineSink &sink,
                        const ProgressCallback &progress = {}, const NameRule &names = {});
std::int64_t convertColourTable(const LineList &table, OutputForm form, LineBlockSink &sink,
                                const ProgressCallback &progress = {}, const NameRule &names = {});
// The block path over rows [from, to) alone, for a table that arrives in
// pieces (see LineList::Loader): converting each piece's rows as they come
// makes the lines of the whole table. converted must be of the table with
// its header line, which settles the rule for every row after it.
std::int64_t convertColourRows(const LineList &table, std::int64_t from, std::int64_t to,
                               const ConvertedRowTest &converted, OutputForm form, LineBlockSink &sink);

} // namespace pigmora
