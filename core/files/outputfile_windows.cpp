#include "core/errors.h"
#include "core/files/outputfile.h"
#include "core/files/systemerror.h"
#include "core/files/widepath.h"

#include <windows.h>

#include <random>

namespace pigmora {

namespace {

[[noreturn]] void fail(const std::string &path, DWORD error)
{
    throw OutputFileError(path + ": " + systemErrorText(int(error)));
}

// A device (CON, NUL, a COM port) or a pipe standing at the name, opened for
// writing; INVALID_HANDLE_VALUE when a file, a folder or nothing stands there.
HANDLE openSpecial(const std::wstring &path)
{
    const HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return handle;
    if (GetFileType(handle) == FILE_TYPE_DISK) {
        CloseHandle(handle);
        return INVALID_HANDLE_VALUE;
    }
    return handle;
}

} // namespace

struct OutputFile::Impl {
    std::string path;
    std::wstring target;
    std::wstring temporary; // empty when writing into a device or pipe
    HANDLE handle = INVALID_HANDLE_VALUE;
    bool committed = false;

    void discard()
    {
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
        handle = INVALID_HANDLE_VALUE;
        if (!temporary.empty())
            DeleteFileW(temporary.c_str());
    }

    [[noreturn]] void failAndDiscard(DWORD error)
    {
        discard();
        fail(path, error);
    }
};

PathKind pathKind(const std::string &path)
{
    const std::wstring wide = widen(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return PathKind::Folder;
    // Device names and pipes are recognised by what opening them gives.
    const HANDLE special = openSpecial(wide);
    if (special != INVALID_HANDLE_VALUE) {
        CloseHandle(special);
        return PathKind::SpecialFile;
    }
    return attributes == INVALID_FILE_ATTRIBUTES ? PathKind::None : PathKind::RegularFile;
}

OutputFile::OutputFile(const std::string &path) : impl_(std::make_unique<Impl>())
{
    Impl &d = *impl_;
    d.path = path;
    d.target = widen(path);
    const DWORD attributes = GetFileAttributesW(d.target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        throw OutputFileError(path + ": is a folder");
    d.handle = openSpecial(d.target);
    if (d.handle != INVALID_HANDLE_VALUE)
        return;

    static constexpr wchar_t kLetters[] = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device seed;
    std::mt19937 random(seed());
    std::uniform_int_distribution<int> pick(0, int(sizeof kLetters / sizeof kLetters[0]) - 2);
    for (int attempt = 0;; ++attempt) {
        std::wstring name = d.target + L'.';
        for (int i = 0; i < 6; ++i)
            name += kLetters[pick(random)];
        d.handle = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                               nullptr);
        if (d.handle != INVALID_HANDLE_VALUE) {
            d.temporary = std::move(name);
            return;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS || attempt == 100)
            fail(path, error);
    }
}

OutputFile::~OutputFile()
{
    if (!impl_->committed)
        impl_->discard();
}

void OutputFile::write(std::string_view bytes)
{
    Impl &d = *impl_;
    const char *data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const DWORD ask = DWORD(left < (1u << 30) ? left : (1u << 30));
        DWORD written = 0;
        if (!WriteFile(d.handle, data, ask, &written, nullptr))
            d.failAndDiscard(GetLastError());
        if (written == 0)
            d.failAndDiscard(ERROR_DISK_FULL);
        data += written;
        left -= written;
    }
}

void OutputFile::sync()
{
    Impl &d = *impl_;
    // The data must be on the disk before the new file takes the old one's name.
    if (!d.temporary.empty() && !FlushFileBuffers(d.handle))
        d.failAndDiscard(GetLastError());
}

void OutputFile::commit()
{
    Impl &d = *impl_;
    if (d.temporary.empty()) {
        const HANDLE handle = d.handle;
        d.handle = INVALID_HANDLE_VALUE;
        d.committed = true;
        if (!CloseHandle(handle))
            fail(d.path, GetLastError());
        return;
    }
    sync();
    const HANDLE handle = d.handle;
    d.handle = INVALID_HANDLE_VALUE;
    if (!CloseHandle(handle))
        d.failAndDiscard(GetLastError());
    if (!MoveFileExW(d.temporary.c_str(), d.target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        d.failAndDiscard(GetLastError());
    d.committed = true;
}

} // namespace pigmora
