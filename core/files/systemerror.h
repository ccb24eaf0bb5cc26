#pragma once
// The operating system's own words for an error number.
#include <string>

namespace pigmora {

// POSIX: strerror's text for an errno value. Windows: FormatMessageW's text
// for a GetLastError() value, in UTF-8, without its final full stop.
std::string systemErrorText(int error);

} // namespace pigmora
