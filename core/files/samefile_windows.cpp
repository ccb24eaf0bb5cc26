/*
 * Reduces a path or an open handle to its volume serial number and file index, and compares those
 * instead of the spelling of names. The path overload of identityOf opens the file briefly and
 * hands the handle to the other overload. An empty result means no identity could be read, and
 * both public functions then answer false.
 */
#include "core/files/samefile.h"
#include "core/files/widepath.h"

#include <windows.h>

#include <optional>
#include <tuple>

namespace pigmora {

namespace {

using FileIdentity = std::tuple<DWORD, DWORD, DWORD>; // volume, file index high and low

std::optional<FileIdentity> identityOf(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(handle, &information))
        return std::nullopt;
    return FileIdentity{information.dwVolumeSerialNumber, information.nFileIndexHigh,
                        information.nFileIndexLow};
}

std::optional<FileIdentity> identityOf(const std::string &path)
{
    // A device or a pipe is no file to compare, and opening a pipe would
    // take the connection its writer needs.
    const std::wstring wide = widen(path);
    if (namesDevice(wide))
        return std::nullopt;
    // Access 0 asks for neither reading nor writing, and full sharing lets the open succeed beside
    // other users of the file. FILE_FLAG_BACKUP_SEMANTICS is what lets a directory be opened.
    const HANDLE handle = CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    const std::optional<FileIdentity> identity = identityOf(handle);
    CloseHandle(handle);
    return identity;
}

} // namespace

bool isSameFile(const std::string &path, const std::string &otherPath)
{
    const std::optional<FileIdentity> one = identityOf(path);
    // one is tested first because two empty optionals compare equal, which would make two missing
    // files the same file.
    return one && one == identityOf(otherPath);
}

bool standardInputIsFile(const std::string &path)
{
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (input == nullptr || input == INVALID_HANDLE_VALUE || GetFileType(input) != FILE_TYPE_DISK)
        return false;
    const std::optional<FileIdentity> one = identityOf(input);
    return one && one == identityOf(path);
}

} // namespace pigmora
