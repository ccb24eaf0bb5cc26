#pragma once
// What the reader tests share: the real third-party files (present for
// developers and CI, absent from a user's clone), lines split as the line
// lists split them, and a failure checked by its type and its message.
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

// Lines end at CR, LF or CR LF; a break at the very end adds no line.
inline std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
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
