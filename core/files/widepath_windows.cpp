/*
 * Converts between UTF-8 and UTF-16 with two calls, one that measures and one that writes, and
 * tells device names from file names by the full path Windows makes of them.
 */
#include "core/files/widepath.h"

#include <windows.h>

#include <vector>

namespace pigmora {

std::wstring widen(std::string_view utf8)
{
    // The API treats a length of 0 as an error, so empty text is answered before it is called.
    if (utf8.empty())
        return {};
    // The length is passed explicitly, so the view needs no closing NUL and none is counted in
    // units.
    const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring wide(std::size_t(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), units);
    return wide;
}

std::string narrow(std::wstring_view utf16)
{
    if (utf16.empty())
        return {};
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, utf16.data(), int(utf16.size()), nullptr, 0, nullptr, nullptr);
    std::string text(std::size_t(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), int(utf16.size()), text.data(), bytes, nullptr, nullptr);
    return text;
}

bool namesDevice(const std::wstring &path)
{
    // Windows itself turns a device name into \\.\NAME when it makes a path
    // whole, by the same rules it opens it by.
    std::vector<wchar_t> full(MAX_PATH);
    DWORD length = GetFullPathNameW(path.c_str(), DWORD(full.size()), full.data(), nullptr);
    // When the buffer is too small the call returns the size it needs; otherwise it returns the
    // length written, without the closing NUL.
    if (length >= full.size()) {
        full.resize(length + 1);
        length = GetFullPathNameW(path.c_str(), DWORD(full.size()), full.data(), nullptr);
    }
    // A failed call returns 0, and a second result that still does not fit counts as 0 too: whole
    // is then empty and the answer is false.
    const std::wstring_view whole(full.data(), length < full.size() ? length : 0);
    return whole.size() > 4 && whole[0] == L'\\' && whole[1] == L'\\' && whole[2] == L'.' && whole[3] == L'\\';
}

} // namespace pigmora
