#include "terminal.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace pigmora::cli {

bool standardErrorIsTerminal()
{
#ifdef _WIN32
    // A console that takes the escape sequences the progress line moves back
    // with (main turns them on; a console too old for them shows no progress).
    // _isatty would also say yes for NUL.
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) && (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING);
#else
    return isatty(STDERR_FILENO) != 0;
#endif
}

} // namespace pigmora::cli
