#pragma once
// Windows edge: UTF-8 names and texts of the core to and from UTF-16.
#ifdef _WIN32
#include "pigmora/texts.h"

#include <string>
#include <string_view>

namespace pigmora {

std::wstring widen(std::string_view utf8);

// Whether a name reaches a device or a pipe rather than a file on a disk:
// CON, NUL, COM1 (also as nul.txt, where Windows still reads it so), or a
// name under \\.\ such as \\.\pipe\NAME. Decided from the name alone, as
// opening a pipe to look at it would take its one connection.
bool namesDevice(const std::wstring &path);

} // namespace pigmora
#endif
