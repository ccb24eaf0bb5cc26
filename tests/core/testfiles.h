#pragma once
// Files on disk for the core's tests, with the standard library alone.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>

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
    std::string filePath(const std::string &name) const { return path_ + "/" + name; }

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

inline std::string readFile(const std::string &path)
{
    std::ifstream in(fsPath(path), std::ios::binary);
    if (!in)
        return "<missing>";
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace pigmora::test
