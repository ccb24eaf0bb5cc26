#pragma once
// Windows edge: UTF-8 names and texts of the core to and from UTF-16.
#ifdef _WIN32
#include <string>
#include <string_view>

namespace pigmora {

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

} // namespace pigmora
#endif
