/*
 * Asks FormatMessageW for the system's text, trims its ending and converts it to UTF-8; a number
 * without a text gives "system error N".
 */
#include "core/files/systemerror.h"
#include "core/files/widepath.h"

#include <windows.h>

namespace pigmora {

std::string systemErrorText(int error)
{
    wchar_t *buffer = nullptr;
    // With ALLOCATE_BUFFER the function allocates the text and stores its address through the
    // pointer, hence the cast. IGNORE_INSERTS leaves placeholders such as %1 as they are, since no
    // arguments are passed.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, DWORD(error), 0, reinterpret_cast<wchar_t *>(&buffer), 0, nullptr);
    if (length == 0 || !buffer)
        return "system error " + std::to_string(error);
    std::wstring_view text(buffer, length);
    // "There is not enough space on the disk.\r\n": our messages end without either.
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' '
                             || text.back() == L'.'))
        text.remove_suffix(1);
    // text is a view into buffer, so the copy must be made before LocalFree.
    std::string result = narrow(text);
    LocalFree(buffer);
    return result;
}

} // namespace pigmora
