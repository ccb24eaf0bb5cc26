#pragma once
// Bytes, texts and folders for the converter's process tests.
#include "tests/cli/process.h"
#include "tests/core/testfiles.h"
#ifdef _WIN32
#include "core/files/systemerror.h"
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pigmora::test {

inline bool contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

inline std::string repeated(std::string_view text, int times)
{
    std::string result;
    result.reserve(text.size() * std::size_t(times));
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}

// Every `from` in text replaced by `to`.
inline std::string replaced(std::string text, std::string_view from, std::string_view to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

inline std::string joined(const std::vector<std::string> &parts, std::string_view separator)
{
    std::string result;
    for (const std::string &part : parts) {
        if (&part != &parts.front())
            result += separator;
        result += part;
    }
    return result;
}

// The UTF-8 mark followed by each line and LF: what every written file looks like.
inline std::string utf8File(const std::vector<std::string> &lines)
{
    return "\xEF\xBB\xBF" + joined(lines, "\n") + (lines.empty() ? "" : "\n");
}

// ASCII text as UTF-16 with its mark (the tests' tables are ASCII).
inline std::string utf16(std::string_view ascii, bool littleEndian)
{
    std::string out(littleEndian ? "\xFF\xFE" : "\xFE\xFF");
    for (const char c : ascii) {
        if (static_cast<unsigned char>(c) >= 0x80)
            throw std::invalid_argument("utf16() takes ASCII only");
        out += littleEndian ? std::string{c, '\0'} : std::string{'\0', c};
    }
    return out;
}

inline bool exists(const std::string &path)
{
    std::error_code ignored;
    return std::filesystem::exists(fsPath(path), ignored);
}

// How the system words a folder that is not there, which the converter quotes.
inline std::string missingFolderWords()
{
#ifdef _WIN32
    return pigmora::systemErrorText(3); // ERROR_PATH_NOT_FOUND
#else
    return "No such file or directory";
#endif
}

// The environment of a converter with a test's library preloaded into it
// (LD_PRELOAD), and the variables that library reads. A sanitized
// converter wants its runtime loaded first; the library comes first here.
inline std::vector<std::pair<std::string, std::string>>
preloaded(const char *library, std::vector<std::pair<std::string, std::string>> variables)
{
    const char *asan = std::getenv("ASAN_OPTIONS");
    variables.emplace_back("LD_PRELOAD", library);
    variables.emplace_back("ASAN_OPTIONS", std::string(asan ? asan : "") + ":verify_asan_link_order=0");
    return variables;
}

// A path compiled into the tests, made absolute here: the converter runs in
// a folder of its own (under Wine, on another drive).
inline std::string sourcePath(const char *path)
{
    return utf8Path(std::filesystem::absolute(fsPath(path)));
}

// Third-party documents beside the repository, which a user's clone lacks:
// the paths of those whose names begin with `start` and end with `end`, in order.
inline std::vector<std::string> realFixtures(std::string_view start, std::string_view end)
{
    std::vector<std::string> found;
    const std::string folder = sourcePath(PIGMORA_REAL_FIXTURES);
    if (!exists(folder))
        return found;
    for (const std::string &name : fileNames(folder)) {
        if (name.starts_with(start) && name.ends_with(end))
            found.push_back(folder + "/" + name);
    }
    return found;
}

// The test's own folder and a converter run in it.
class ConverterTest : public testing::Test {
protected:
    std::string path(const std::string &name) const { return dir.filePath(name); }
    std::vector<std::string> files() const { return fileNames(dir.path()); }
    ProcessResult run(const Arguments &arguments, const std::string &input = {})
    {
        return runConvert(arguments, dir.path(), input);
    }
    TempDir dir;
};

} // namespace pigmora::test
