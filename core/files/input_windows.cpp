/*
 * Opens, sizes and reads input through Windows handles, kept as integers so that the class looks
 * the same on every platform. Only a handle from openFile is owned and closed; the one for
 * standard input belongs to the process and may be missing, which reads as an empty input.
 */
#include "core/errors.h"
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

InputSource InputSource::openFile(const std::string &path)
{
    const std::wstring wide = widen(path);
    // Asked before the open, because CreateFileW without backup semantics refuses a folder with a
    // mere "access denied". The answer also tells a missing file from one that cannot be opened.
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        throw FileReadError(path, "is a folder", false);
    const HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (attributes == INVALID_FILE_ATTRIBUTES)
            throw FileReadError(path, "no such file", true);
        throw FileReadError(path, systemErrorText(int(error)), false);
    }
    LARGE_INTEGER size{};
    const bool disk = GetFileType(file) == FILE_TYPE_DISK && GetFileSizeEx(file, &size);
    return InputSource(path, reinterpret_cast<std::intptr_t>(file), true,
                       disk ? std::int64_t(size.QuadPart) : 0);
}

InputSource InputSource::standardInput(const std::string &name)
{
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    LARGE_INTEGER size{};
    // A pipe or a console has no size and gives 0, as does a missing handle.
    const bool disk = in != INVALID_HANDLE_VALUE && in != nullptr && GetFileType(in) == FILE_TYPE_DISK
                      && GetFileSizeEx(in, &size);
    return InputSource(name, reinterpret_cast<std::intptr_t>(in), false,
                       disk ? std::int64_t(size.QuadPart) : 0);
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
    // ReadFile counts in 32 bits, so a larger request is cut to 1 GiB; the caller gets fewer bytes
    // than asked and must call again for the rest.
    const DWORD ask = DWORD(most < (1u << 30) ? most : (1u << 30));
    if (!ReadFile(handle, into, ask, &got, nullptr)) {
        const DWORD error = GetLastError();
        if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF)
            return 0; // the writer of a pipe has finished
        throw FileReadError(name_, systemErrorText(int(error)), false);
    }
    return got;
}

} // namespace pigmora
