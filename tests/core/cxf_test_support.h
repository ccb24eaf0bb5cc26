#pragma once
// What the CxF3 reader tests share: the rows a read gives, its error, and
// the small string helpers the documents are built with.
#include "core/read/cxf.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace pigmora::test {

inline const std::string kCoreNamespace(kCxf3CoreNamespace);

using Rows = std::vector<std::string>;

// The rows a read gives.
inline Rows rows(const std::string &text)
{
    Rows out;
    readCxF(text, [&](std::string_view row, std::int64_t) { out.emplace_back(row); });
    return out;
}

inline std::string readError(const std::string &text)
{
    try {
        readCxF(text, [](std::string_view, std::int64_t) {});
    } catch (const CxfReadError &e) {
        return e.message();
    }
    return "<no error>";
}

// A document and the whole message its read fails with.
struct FailureCase {
    const char *name;
    std::string text;
    std::string message;
};

inline void PrintTo(const FailureCase &c, std::ostream *os) { *os << c.name; }

inline std::string repeated(const std::string &text, std::size_t times)
{
    std::string out;
    out.reserve(text.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        out += text;
    return out;
}

} // namespace pigmora::test
