/*
 * Joins a row's fields with tabs and builds the read errors, whose messages lead with the place
 * while reason() keeps the bare words.
 */
#include "core/read/importedtable.h"

namespace pigmora {

std::string colourTableLine(const ImportedRow &row)
{
    std::string line;
    // The 3 counts the tabs.
    line.reserve(row.name.size() + row.L.size() + row.a.size() + row.b.size() + 3);
    line += row.name;
    for (const std::string *field : {&row.L, &row.a, &row.b}) {
        line += '\t';
        line += *field;
    }
    return line;
}

// The base is initialised first, so reason is still whole when the message is made.
CgatsReadError::CgatsReadError(std::int64_t line, std::string reason)
    : Error(line > 0 ? "line " + std::to_string(line) + ": " + reason : reason), line_(line),
      reason_(std::move(reason))
{
}

AseReadError::AseReadError(std::int64_t byteOffset, std::string reason)
    : Error("byte offset " + std::to_string(byteOffset) + ": " + reason), byteOffset_(byteOffset),
      reason_(std::move(reason))
{
}

} // namespace pigmora
