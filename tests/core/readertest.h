#pragma once
// What the reader tests share: the real third-party files (present for
// developers and CI, absent from a user's clone), the rows a reader should
// give, and a failure checked by its type and its message.
#include "core/read/importedtable.h"
#include "tests/support/lines.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pigmora::test {

// The bytes of a file of ../shared/fixtures/real, or nullopt when the
// folder is not there.
inline std::optional<std::string> realFixture(const std::string &name)
{
    std::ifstream in(std::string(PIGMORA_REAL_FIXTURES) + "/" + name, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A row as a test expects it: `at` is the file line (CGATS) or the block's
// byte offset (ASE).
struct ExpectedRow {
    std::string name, L, a, b;
    std::int64_t at;
    std::vector<std::string> findings = {};
};

enum class RowPlace { Line, ByteOffset };

inline void expectRows(const ImportedTable &table, const std::vector<ExpectedRow> &expected, RowPlace place)
{
    ASSERT_EQ(table.rows.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        const ImportedRow &row = table.rows[i];
        EXPECT_EQ(row.name, expected[i].name);
        EXPECT_EQ(row.L, expected[i].L);
        EXPECT_EQ(row.a, expected[i].a);
        EXPECT_EQ(row.b, expected[i].b);
        EXPECT_EQ(row.line, place == RowPlace::Line ? expected[i].at : 0);
        EXPECT_EQ(row.byteOffset, place == RowPlace::ByteOffset ? expected[i].at : -1);
        EXPECT_EQ(row.findings, expected[i].findings);
    }
}

// Runs f, which must throw E with exactly this message.
template <typename E, typename F>
void expectFailure(F &&f, std::string_view message)
{
    try {
        f();
        ADD_FAILURE() << "no failure; expected: " << message;
    } catch (const E &e) {
        EXPECT_EQ(std::string(e.what()), message);
    }
}

} // namespace pigmora::test

#define SKIP_WITHOUT_REAL_FIXTURES(bytes)                                                               \
    if (!(bytes))                                                                                        \
    GTEST_SKIP() << "../shared/fixtures/real is not here (it is not part of a clone): nothing to compare"
