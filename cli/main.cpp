#include "converter.h"
#include "pigmora/job.h"

#ifdef _WIN32
#include "pigmora/texts.h"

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
        // Ctrl+C, Ctrl+Break and closing the console end the program without
        // the destructors: what they would have done is done on the way out.
        running_ = this;
        SetConsoleCtrlHandler(endOnConsoleEvent, TRUE);
    }
    ~ConsoleForRun()
    {
        SetConsoleCtrlHandler(endOnConsoleEvent, FALSE);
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
    // Runs on a thread of its own, while the save goes on.
    static BOOL WINAPI endOnConsoleEvent(DWORD event)
    {
        if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT)
            return FALSE;
        pigmora::removeUnfinishedSaves();
        if (const ConsoleForRun *console = running_)
            console->giveBack();
        // Windows' own status for these events, which Wine would not give.
        ExitProcess(STATUS_CONTROL_C_EXIT);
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
#include <csignal>

namespace {

// A save interrupted from the terminal, by a shutdown or by a closed
// session leaves no temporary file beside the old one; the program then
// ends as the signal would have ended it, so the caller sees which it was.
extern "C" void endOnSignal(int signal)
{
    pigmora::removeUnfinishedSaves();
    ::raise(signal); // the default action, as the handler reset it on entry
}

void removeUnfinishedSavesOnSignals()
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction current {};
        // An ignored signal stays ignored (nohup, a background job's SIGINT).
        if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
            continue;
        struct sigaction ending {};
        ending.sa_handler = endOnSignal;
        sigemptyset(&ending.sa_mask);
        ending.sa_flags = SA_RESETHAND | SA_NODEFER;
        ::sigaction(signal, &ending, nullptr);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    removeUnfinishedSavesOnSignals();
    return pigmora::cli::runConverter(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
