/*
 * Starts a program on Windows with its three standard streams redirected, and gives back its
 * output, error text and exit code. The constructor makes the pipes, builds one command line and
 * one environment block, starts the program and hands our pipe ends to threads that feed and drain
 * them while it runs. Waiting records the exit status first and then joins those threads, so the
 * result holds the complete output. The recorded status also tells killing and destruction that
 * the program has already ended.
 */
#include "core/files/widepath.h"
#include "tests/cli/process.h"
#include "tests/cli/streams.h"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <vector>

namespace pigmora::test {

namespace {

// Two minutes; wait() kills a program that runs longer.
constexpr DWORD kLongestMs = 120000;

[[noreturn]] void failed(const std::string &what)
{
    // Call it straight after the failing call, since a later Windows call may replace the error
    // code.
    throw std::runtime_error(what + ": Windows error " + std::to_string(GetLastError()));
}

// Our ends stay ours; the program's end is made inheritable just for it.
struct Pipe {
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    Pipe()
    {
        if (!CreatePipe(&read, &write, nullptr, 0))
            failed("CreatePipe");
    }
};

void closeHandle(HANDLE &handle)
{
    // CreateFileW reports failure as INVALID_HANDLE_VALUE, other calls as null; neither may be
    // closed.
    if (handle && handle != INVALID_HANDLE_VALUE)
        CloseHandle(handle);
    handle = nullptr;
}

HANDLE inheritable(HANDLE handle)
{
    if (!SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT))
        failed("SetHandleInformation");
    return handle;
}

std::string readAll(HANDLE handle)
{
    std::string bytes;
    char buffer[65536];
    DWORD got = 0;
    // Once every write end is closed and the pipe is empty, ReadFile fails, which is the normal
    // end here.
    while (ReadFile(handle, buffer, sizeof buffer, &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    return bytes;
}

// False once the reader has gone.
bool writeAll(HANDLE handle, const std::string &bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        // WriteFile counts in a DWORD, so a piece is at most 1 MiB: 2,500,000 bytes are asked for
        // as 1,048,576 twice, then 402,848.
        const DWORD ask = DWORD(std::min<std::size_t>(bytes.size() - done, 1u << 20));
        if (!WriteFile(handle, bytes.data() + done, ask, &written, nullptr) || written == 0)
            return false;
        done += written;
    }
    return true;
}

// One argument as the C runtime's command-line parser reads it back:
// quotes around it when it needs them, backslashes doubled before a quote.
std::wstring quoted(const std::wstring &argument)
{
    // An empty argument needs its quotes, or it would vanish from the command line.
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return argument;
    std::wstring result = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count as escapes only before a quote: a\"b gets three of them before its
        // quote, while a\b keeps its one.
        result.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        result += c;
    }
    // Trailing backslashes are doubled so that they don't escape the closing quote.
    result.append(2 * backslashes, L'\\');
    return result + L"\"";
}

bool sameName(std::wstring_view entry, const std::wstring &name)
{
    // The '=' must follow at once, so PATH matches "Path=x" but not "PATHEXT=x"; case is ignored,
    // as Windows does for variable names.
    return entry.size() > name.size() && entry[name.size()] == L'='
           && CompareStringOrdinal(entry.data(), int(name.size()), name.data(), int(name.size()), TRUE) == CSTR_EQUAL;
}

// This process's environment with the options' variables set, as
// CreateProcessW takes it: sorted, each entry ended by a NUL, one more at the end.
std::wstring environmentBlock(const RunOptions &options)
{
    std::vector<std::wstring> entries;
    std::vector<std::pair<std::wstring, std::wstring>> changes;
    for (const auto &[name, value] : options.environment)
        changes.emplace_back(widen(name), widen(value));
    wchar_t *const current = GetEnvironmentStringsW();
    // The entries lie end to end, so an empty one marks the end of the block.
    for (const wchar_t *entry = current; *entry; entry += std::wcslen(entry) + 1) {
        const std::wstring_view text(entry);
        const bool changed = std::any_of(changes.begin(), changes.end(),
                                         [&](const auto &change) { return sameName(text, change.first); });
        if (!changed)
            entries.emplace_back(text);
    }
    FreeEnvironmentStringsW(current);
    for (const auto &[name, value] : changes)
        entries.push_back(name + L"=" + value);
    std::sort(entries.begin(), entries.end(), [](const std::wstring &a, const std::wstring &b) {
        return CompareStringOrdinal(a.data(), int(a.size()), b.data(), int(b.size()), TRUE) == CSTR_LESS_THAN;
    });
    std::wstring block;
    for (const std::wstring &entry : entries)
        block += entry + L'\0';
    return block + L'\0';
}

} // namespace

struct Process::Impl {
    HANDLE process = nullptr;
    bool killed = false;
    Streams streams;
    // Empty until wait() has seen the program end.
    std::optional<DWORD> status;
};

Process::Process(const std::string &program, const Arguments &arguments, const std::string &workingDir,
                 const RunOptions &options)
    : impl_(std::make_unique<Impl>())
{
    Pipe in, out, err;
    HANDLE input = in.read;
    if (!options.inputFile.empty()) {
        input = CreateFileW(widen(options.inputFile).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, 0, nullptr);
        if (input == INVALID_HANDLE_VALUE)
            failed(options.inputFile);
    }
    std::wstring commandLine = quoted(widen(program));
    for (const std::string &argument : arguments)
        commandLine += L" " + quoted(widen(argument));
    std::wstring environment = environmentBlock(options);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inheritable(input);
    startup.hStdOutput = inheritable(out.write);
    startup.hStdError = inheritable(err.write);
    PROCESS_INFORMATION started{};
    // Under Wine, with several test processes starting children at once, a
    // start now and then fails with ERROR_INTERNAL_ERROR and works when tried
    // again; only that error is retried, a few times, so a real failure to
    // start still ends the test.
    BOOL ok = FALSE;
    DWORD error = 0;
    for (int attempt = 0; attempt < 5; ++attempt) {
        // Pauses of 100, 200, 300 and 400 ms, one second at most over five attempts.
        if (attempt > 0)
            Sleep(100 * attempt);
        // CreateProcessW may write into the command line, hence the mutable buffer.
        ok = CreateProcessW(widen(program).c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                            CREATE_UNICODE_ENVIRONMENT, environment.data(), widen(workingDir).c_str(), &startup,
                            &started);
        error = GetLastError();
        if (ok || error != ERROR_INTERNAL_ERROR)
            break;
    }
    // With an input file, the pipe's read end is still open as well and is closed next.
    if (input != in.read)
        closeHandle(input);
    closeHandle(in.read);
    // While we held a write end, readAll would never see the end of the output.
    closeHandle(out.write);
    closeHandle(err.write);
    if (!ok) {
        closeHandle(in.write);
        closeHandle(out.read);
        closeHandle(err.read);
        // Closing the handles may have changed the last error, which failed() reads.
        SetLastError(error);
        failed("cannot start " + program);
    }
    CloseHandle(started.hThread);
    impl_->process = started.hProcess;

    // From here the streams own our three ends and close them.
    impl_->streams.start(in.write, out.read, err.read, options, readAll, writeAll, CloseHandle);
}

Process::~Process()
{
    if (!impl_->status) {
        // The threads must be joined before they are destroyed, and they finish only once the
        // program lets go of its ends.
        kill();
        wait();
    }
    closeHandle(impl_->process);
}

void Process::kill()
{
    if (!impl_->status && TerminateProcess(impl_->process, 1))
        impl_->killed = true;
}

ProcessResult Process::wait()
{
    Impl &d = *impl_;
    if (!d.status) {
        if (WaitForSingleObject(d.process, kLongestMs) != WAIT_OBJECT_0) {
            kill();
            // Termination is asynchronous; the exit code is final only after this.
            WaitForSingleObject(d.process, INFINITE);
        }
        DWORD status = 0;
        GetExitCodeProcess(d.process, &status);
        d.status = status;
    }
    ProcessResult result;
    // A killed program gives -1, not the 1 passed to TerminateProcess; a crash code such as
    // 0xC0000005 turns into -1073741819.
    result.exitCode = d.killed ? -1 : int(*d.status);
    d.streams.finish(result);
    return result;
}

} // namespace pigmora::test
