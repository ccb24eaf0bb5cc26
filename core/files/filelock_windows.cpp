#include "core/files/filelock.h"
#include "core/files/unfinishedsaves.h"
#include "core/files/widepath.h"

#include <windows.h>

namespace pigmora {

namespace {

// The last save to let go of a lock file removes it, holding it alone for a
// moment, and it stands marked for deletion a moment more: one that opens it
// then is refused and tries again. A refusal where no lock file stands is
// the folder's (no permission to write there), which the save meets and
// reports; it is tried a few times only, as the file may just have gone.
bool openedLater(DWORD error, const std::wstring &name, int attempt, int &refusedWithoutFile)
{
    if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) || attempt >= 200)
        return false;
    if (error == ERROR_ACCESS_DENIED && GetFileAttributesW(name.c_str()) == INVALID_FILE_ATTRIBUTES
        && GetLastError() == ERROR_FILE_NOT_FOUND && ++refusedWithoutFile > 3)
        return false;
    Sleep(10);
    return true;
}

} // namespace

FileLock::FileLock(const std::string &path) : target_(path)
{
    const std::wstring wide = widen(path);
    if (namesDevice(wide))
        return;
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return;
    // Not the file itself: Windows replaces no file that is held open.
    const std::wstring name = wide + L".lock";
    HANDLE handle = INVALID_HANDLE_VALUE;
    int refusedWithoutFile = 0;
    for (int attempt = 0;; ++attempt) {
        handle = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (handle != INVALID_HANDLE_VALUE)
            break;
        if (!openedLater(GetLastError(), name, attempt, refusedWithoutFile))
            return; // unlocked: the save meets the same and says why
    }
    const int slot = unfinished::addLockFile(name, reinterpret_cast<std::intptr_t>(handle));
    OVERLAPPED whole{};
    if (!LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole)) {
        unfinished::releaseLockFile(slot);
        return; // a file system without locks saves as before
    }
    handle_ = slot;
}

FileLock::FileLock(FileLock &&other) noexcept : target_(std::move(other.target_)), handle_(other.handle_)
{
    other.handle_ = -1;
}

FileLock::~FileLock()
{
    if (handle_ >= 0)
        unfinished::releaseLockFile(int(handle_));
}

} // namespace pigmora
