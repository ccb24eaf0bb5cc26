#pragma once
// Text split into lines as the line lists split it: at CR, LF or CR LF, a
// break at the very end adding no line, a NUL ending the text. For the
// tests and harnesses of readers that take lines, until the core loads them.
#include <string_view>
#include <vector>

namespace pigmora::test {

inline std::vector<std::string_view> splitLines(std::string_view text)
{
    text = text.substr(0, text.find('\0'));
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

} // namespace pigmora::test
