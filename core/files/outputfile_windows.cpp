#include "pigmora/errors.h"
#include "core/files/outputfile.h"
#include "core/files/systemerror.h"
#include "core/files/unfinishedsaves.h"
#include "core/files/widepath.h"

#include <windows.h>

#include <optional>
#include <random>

namespace pigmora {

namespace {

// Where a save failed, which decides what the message advises.
enum class Stage { OpenDevice, Create, Write, Replace };

// Windows' words for the failure, what became of the file, and what to do.
std::string failureText(const std::string &path, DWORD error, Stage stage, bool oldFileExists)
{
    std::string text = path + ": " + systemErrorText(int(error)) + ": ";
    if (stage == Stage::OpenDevice)
        return text + "nothing written; name a file as OUTPUT instead";
    // A failed replace has its own wording, since by then the new data was written and only the
    // renaming failed.
    text += stage == Stage::Replace ? "the file stays as it was; "
            : oldFileExists         ? "nothing written, the old file stays as it was; "
                                    : "nothing written; ";
    switch (error) {
    case ERROR_PATH_NOT_FOUND:
    case ERROR_FILE_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_NAME:
    case ERROR_DIRECTORY:
        return text + "name an OUTPUT in a folder that exists";
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        // The same codes mean different things by stage: at the replace the old file may be held
        // open by another program, earlier the folder itself refuses the new file.
        if (stage == Stage::Replace)
            return text + "if another program has it open, close it there and try again, or name another OUTPUT";
        return text + "name an OUTPUT in a folder you may write to";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return text + "free some space on the disk and try again, or name an OUTPUT on another disk";
    case ERROR_WRITE_PROTECT:
        return text + "name an OUTPUT on a disk that can be written to";
    default:
        return text + "try again, or name another OUTPUT";
    }
}

} // namespace

struct OutputFile::Impl {
    std::string path;
    std::wstring target;
    std::wstring temporary; // empty when writing into a device or pipe
    std::optional<FileLock> lock;
    int slot = -1; // in the table of unfinished saves
    HANDLE handle = INVALID_HANDLE_VALUE;
    bool oldFileExists = false;
    bool committed = false;

    void discard()
    {
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
        handle = INVALID_HANDLE_VALUE;
        if (!temporary.empty())
            DeleteFileW(temporary.c_str());
        unfinished::removeTemporary(slot);
        slot = -1;
    }

    // The constructor needs the discard here, as the destructor does not run for an object whose
    // constructor threw. Callers pass GetLastError() as an argument, so it is read before the
    // clean-up can change it.
    [[noreturn]] void fail(DWORD error, Stage stage)
    {
        discard();
        throw OutputFileError(failureText(path, error, stage, oldFileExists));
    }
};

PathKind pathKind(const std::string &path)
{
    const std::wstring wide = widen(path);
    // Device names are sorted out first, before the file system is asked about attributes.
    if (namesDevice(wide))
        return PathKind::SpecialFile;
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return PathKind::None;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? PathKind::Folder : PathKind::RegularFile;
}

OutputFile::OutputFile(const std::string &path) : OutputFile(path, FileLock(path)) {}

OutputFile::OutputFile(const std::string &path, FileLock lock) : impl_(std::make_unique<Impl>())
{
    Impl &d = *impl_;
    d.path = path;
    d.target = widen(path);
    if (namesDevice(d.target)) {
        // Written into directly, as the shell's redirection does.
        d.handle = CreateFileW(d.target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (d.handle == INVALID_HANDLE_VALUE)
            d.fail(GetLastError(), Stage::OpenDevice);
        return;
    }
    d.lock.emplace(std::move(lock));
    const DWORD attributes = GetFileAttributesW(d.target.c_str());
    d.oldFileExists = attributes != INVALID_FILE_ATTRIBUTES;
    if (d.oldFileExists && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        throw OutputFileError(path + ": is a folder");
    // Windows refuses to replace a read-only file (Wine does not): said
    // before any work, the same everywhere.
    if (d.oldFileExists && (attributes & FILE_ATTRIBUTE_READONLY))
        throw OutputFileError(path + ": " + systemErrorText(ERROR_ACCESS_DENIED)
                              + ": the file is read-only and stays as it was; clear its read-only attribute "
                                "(attrib -r) or name another OUTPUT");
    // The new file keeps what the old one was hidden or kept from the index as.
    const DWORD kept = d.oldFileExists
                           ? attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED)
                           : 0;

    static constexpr wchar_t kLetters[] = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device seed;
    std::mt19937 random(seed());
    std::uniform_int_distribution<int> pick(0, int(sizeof kLetters / sizeof kLetters[0]) - 2);
    for (int attempt = 0;; ++attempt) {
        std::wstring name = d.target + L'.';
        for (int i = 0; i < 6; ++i)
            name += kLetters[pick(random)];
        // Known to the console's handler before it exists, which may remove
        // it while it is written into: nobody else may read it meanwhile.
        d.slot = unfinished::addTemporary(name);
        d.handle = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                               kept ? kept : FILE_ATTRIBUTE_NORMAL, nullptr);
        if (d.handle != INVALID_HANDLE_VALUE) {
            d.temporary = std::move(name);
            return;
        }
        const DWORD error = GetLastError();
        unfinished::removeTemporary(d.slot);
        d.slot = -1;
        if (error != ERROR_FILE_EXISTS || attempt == 100)
            d.fail(error, Stage::Create);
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
        // WriteFile counts in 32 bits, so the loop hands over at most 1 GiB at a time: 2.5 GiB
        // goes out in at least three calls.
        const DWORD ask = DWORD(left < (1u << 30) ? left : (1u << 30));
        DWORD written = 0;
        if (!WriteFile(d.handle, data, ask, &written, nullptr))
            d.fail(GetLastError(), Stage::Write);
        // Success with no bytes written would loop forever, so it is treated as a full disk.
        if (written == 0)
            d.fail(ERROR_DISK_FULL, Stage::Write);
        data += written;
        left -= written;
    }
}

void OutputFile::sync()
{
    Impl &d = *impl_;
    // The data must be on the disk before the new file takes the old one's name.
    if (!d.temporary.empty() && !FlushFileBuffers(d.handle))
        d.fail(GetLastError(), Stage::Write);
}

void OutputFile::commit()
{
    Impl &d = *impl_;
    if (d.temporary.empty()) {
        const HANDLE handle = d.handle;
        d.handle = INVALID_HANDLE_VALUE;
        d.committed = true;
        if (!CloseHandle(handle))
            throw OutputFileError(failureText(d.path, GetLastError(), Stage::Write, false));
        return;
    }
    sync();
    const HANDLE handle = d.handle;
    d.handle = INVALID_HANDLE_VALUE;
    if (!CloseHandle(handle))
        d.fail(GetLastError(), Stage::Write);
    // Windows replaces no file that is open, even for a moment (another run
    // that checks which file it names, a virus scanner): such a moment is
    // waited out, a program that keeps the file open is reported.
    for (int attempt = 0;; ++attempt) {
        if (MoveFileExW(d.temporary.c_str(), d.target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            break;
        const DWORD error = GetLastError();
        const bool held = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
        if (!held || attempt == 20)
            d.fail(error, Stage::Replace);
        Sleep(50);
    }
    d.committed = true;
    unfinished::removeTemporary(d.slot);
    d.slot = -1;
    d.lock.reset();
}

} // namespace pigmora
