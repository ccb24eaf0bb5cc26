#pragma once
// Files on disk for the core's tests, with the standard library alone.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace pigmora::test {

// Paths are UTF-8 here, as in the core; the standard library would take a
// plain string in the Windows code page.
inline std::filesystem::path fsPath(const std::string &utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string utf8Path(const std::filesystem::path &path)
{
    const std::u8string text = path.generic_u8string();
    return std::string(text.begin(), text.end());
}

// Windows opens a device for these names, whatever their extension ("nul.txt"
// reads as empty there): a test's file named so would pass on Linux alone.
inline bool isWindowsDeviceName(std::string_view name)
{
    std::string stem(name.substr(0, name.find('.')));
    for (char &c : stem)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    if (stem == "con" || stem == "prn" || stem == "aux" || stem == "nul")
        return true;
    return stem.size() == 4 && (stem.starts_with("com") || stem.starts_with("lpt")) && stem[3] >= '1'
           && stem[3] <= '9';
}

// A folder of the test's own, removed with everything in it.
class TempDir {
public:
    explicit TempDir(const std::filesystem::path &in = std::filesystem::temp_directory_path())
    {
        std::random_device seed;
        for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            const std::filesystem::path candidate = in / ("pigmora-test-" + std::to_string(seed()));
            if (std::filesystem::create_directory(candidate))
                path_ = utf8Path(candidate);
        }
    }
    ~TempDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(fsPath(path_), ignored);
    }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::string &path() const { return path_; }
    std::string filePath(const std::string &name) const
    {
        for (std::size_t start = 0; start <= name.size();) {
            const std::size_t end = std::min(name.find_first_of("/\\", start), name.size());
            if (isWindowsDeviceName(std::string_view(name).substr(start, end - start)))
                throw std::logic_error("the test's file " + name + " is a device on Windows: name it otherwise");
            start = end + 1;
        }
        return path_ + "/" + name;
    }

private:
    std::string path_;
};

// Sets an environment variable of this process, or removes it (value nullptr).
inline void setEnvironment(const char *name, const char *value)
{
#ifdef _WIN32
    _putenv_s(name, value ? value : "");
#else
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
#endif
}

inline void writeFile(const std::string &path, const std::string &bytes)
{
    std::ofstream out(fsPath(path), std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out.flush())
        throw std::runtime_error("the test cannot write " + path);
}

// The names in a folder, folders left out, in order.
inline std::vector<std::string> fileNames(const std::string &folder)
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(fsPath(folder))) {
        std::error_code ignored;
        if (!entry.is_directory(ignored))
            names.push_back(utf8Path(entry.path().filename()));
    }
    std::sort(names.begin(), names.end());
    return names;
}

inline std::string readFile(const std::string &path)
{
    std::ifstream in(fsPath(path), std::ios::binary);
    if (!in)
        return "<missing>";
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace pigmora::test
