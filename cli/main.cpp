#include "cli/converter.h"

#ifdef _WIN32
#include "core/files/widepath.h"

#include <windows.h>

#include <cstdio>
#include <fcntl.h>
#include <io.h>

namespace {

// The console as the converter leaves it: its code page and modes as it
// found them, whatever it set for its own run.
class ConsoleForRun {
public:
    ConsoleForRun()
    {
        // The file's exact bytes through - and LF-ended messages, as on Linux:
        // the C runtime would add a CR before every LF.
        _setmode(_fileno(stdin), _O_BINARY);
        _setmode(_fileno(stdout), _O_BINARY);
        _setmode(_fileno(stderr), _O_BINARY);
        // Messages are UTF-8; a console shows them so in this code page.
        outputCodePage_ = GetConsoleOutputCP();
        if (outputCodePage_ != 0)
            SetConsoleOutputCP(CP_UTF8);
        // The progress line moves back with escape sequences.
        error_ = GetStdHandle(STD_ERROR_HANDLE);
        if (GetConsoleMode(error_, &errorMode_))
            haveErrorMode_ = SetConsoleMode(error_, errorMode_ | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
        // Ctrl+C ends the program without the destructor: the console is
        // given back on the way out all the same.
        running_ = this;
        SetConsoleCtrlHandler(giveBackOnBreak, TRUE);
    }
    ~ConsoleForRun()
    {
        SetConsoleCtrlHandler(giveBackOnBreak, FALSE);
        running_ = nullptr;
        giveBack();
    }
    ConsoleForRun(const ConsoleForRun &) = delete;
    ConsoleForRun &operator=(const ConsoleForRun &) = delete;

private:
    void giveBack() const
    {
        if (haveErrorMode_)
            SetConsoleMode(error_, errorMode_);
        if (outputCodePage_ != 0)
            SetConsoleOutputCP(outputCodePage_);
    }
    static BOOL WINAPI giveBackOnBreak(DWORD)
    {
        if (const ConsoleForRun *console = running_)
            console->giveBack();
        return FALSE; // and end as Windows would have
    }

    static inline const ConsoleForRun *running_ = nullptr;
    UINT outputCodePage_ = 0;
    HANDLE error_ = nullptr;
    DWORD errorMode_ = 0;
    bool haveErrorMode_ = false;
};

} // namespace

// -municode: the arguments as Windows holds them, UTF-16, so any file name
// reaches the core whole in UTF-8.
int wmain(int argc, wchar_t *argv[])
{
    const ConsoleForRun console;
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(pigmora::narrow(argv[i]));
    return pigmora::cli::runConverter(arguments);
}
#else
int main(int argc, char *argv[])
{
    return pigmora::cli::runConverter(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
