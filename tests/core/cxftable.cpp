/*
 * Turns a CxF3 document into a line list by adding the fixed header line first and then the rows
 * in the order the reader reports them. The file variant only loads the text and passes it on.
 */
#include "tests/core/cxftable.h"
#include "core/model/messages.h"

namespace pigmora {

LineList readCxfTable(std::string_view documentText, const ProgressCallback &progress,
                      std::vector<std::int64_t> *objectLines, const ProgressCallback &parsing)
{
    LineList table;
    table.add(kHeaderLine);
    // Replaces whatever the vector held, so entry i belongs to table line i.
    if (objectLines)
        objectLines->assign(1, 0);
    readCxF(
        documentText,
        [&](std::string_view row, std::int64_t line) {
            table.add(row);
            if (objectLines)
                objectLines->push_back(line);
        },
        progress, parsing);
    return table;
}

LineList readCxfTableFile(const std::string &path, const ProgressCallback &progress,
                          std::vector<std::int64_t> *objectLines, const ProgressCallback &parsing)
{
    const LineList file = LineList::fromFile(path);
    return readCxfTable(file.loadedText(), progress, objectLines, parsing);
}

} // namespace pigmora
