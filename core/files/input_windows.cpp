/*
 * Reads input through Windows handles, with the same results and messages as callers get from a
 * descriptor elsewhere. A handle is carried as an integer and turned back for each system call.
 * Its state is taken at opening, for checkUnchanged to compare later; pipes and consoles have
 * none.
 */
#include "pigmora/errors.h"
#include "core/files/input.h"
#include "core/files/systemerror.h"
#include "core/files/widepath.h"

#include <windows.h>

namespace pigmora {

namespace {

HANDLE handleOf(std::intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

} // namespace

std::optional<InputSource::FileState> InputSource::stateOf(std::intptr_t handle)
{
    const HANDLE file = handleOf(handle);
    BY_HANDLE_FILE_INFORMATION information{};
    if (file == nullptr || file == INVALID_HANDLE_VALUE || GetFileType(file) != FILE_TYPE_DISK
        || !GetFileInformationByHandle(file, &information)
        || (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::nullopt;
    // Joined unsigned, so the low half cannot spread a sign into the high one: high 1 and low 0
    // give 4294967296.
    const auto wide = [](DWORD high, DWORD low) { return std::int64_t((std::uint64_t(high) << 32) | low); };
    return FileState{wide(information.nFileSizeHigh, information.nFileSizeLow),
                     wide(information.ftLastWriteTime.dwHighDateTime, information.ftLastWriteTime.dwLowDateTime)};
}

InputSource InputSource::openFile(const std::string &path)
{
    const std::wstring wide = widen(path);
    // Asked before opening, because CreateFileW refuses a folder with a plain access error that
    // would hide the reason. The answer also tells a missing file from other failures below.
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        throw FileReadError(path, "is a folder", false);
    // Sharing for writing lets a file be read while another program has it open to write, which is
    // how it can change midway. Without sharing for deletion, it cannot be renamed or deleted
    // meanwhile.
    const HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (attributes == INVALID_FILE_ATTRIBUTES)
            throw FileReadError(path, "no such file", true);
        throw FileReadError(path, systemErrorText(int(error)), false);
    }
    const auto handle = reinterpret_cast<std::intptr_t>(file);
    return InputSource(path, handle, true, stateOf(handle));
}

InputSource InputSource::standardInput(const std::string &name)
{
    // This may be null or invalid when the process has no standard input; stateOf and read both
    // allow for that.
    const auto in = reinterpret_cast<std::intptr_t>(GetStdHandle(STD_INPUT_HANDLE));
    return InputSource(name, in, false, stateOf(in));
}

InputSource::~InputSource()
{
    if (owned_)
        CloseHandle(handleOf(handle_));
}

std::size_t InputSource::read(char *into, std::size_t most)
{
    const HANDLE handle = handleOf(handle_);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        return 0; // no standard input at all: an empty one
    DWORD got = 0;
    // ReadFile counts in 32 bits. Uncapped, a request for 4 GiB would become 0 and look like the
    // end of the input; capped, it asks for 1 GiB and the caller reads on.
    const DWORD ask = DWORD(most < (1u << 30) ? most : (1u << 30));
    if (!ReadFile(handle, into, ask, &got, nullptr)) {
        const DWORD error = GetLastError();
        if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF)
            return 0; // the writer of a pipe has finished
        throw FileReadError(name_, systemErrorText(int(error)), false);
    }
    if (got > 0 && afterEachRead_)
        afterEachRead_();
    return got;
}

} // namespace pigmora
