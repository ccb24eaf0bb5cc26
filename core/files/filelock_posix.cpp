#include "pigmora/errors.h"
#include "core/files/filelock.h"
#include "core/files/outputlinks.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pigmora {

namespace {

int openForLock(const std::string &path, int flags)
{
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Whether fd now holds the lock. A file system without locks (some network
// and FUSE ones) saves as before: unlocked.
bool waitForLock(int fd)
{
    for (;;) {
        if (::flock(fd, LOCK_EX) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

bool sameFile(const struct stat &one, const struct stat &other)
{
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

} // namespace

FileLock::FileLock(const std::string &path) : target_(path)
{
    for (;;) {
        struct stat status {};
        if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
            target_ = path;
            return; // a folder, a device or a pipe
        }
        target_ = followOutputLinks(path);
        // Read and write where it may, for where flock is emulated by
        // byte-range locks (NFS), which want a file open for writing.
        int fd = openForLock(target_, O_RDWR);
        if (fd < 0 && (errno == EACCES || errno == EROFS || errno == ETXTBSY))
            fd = openForLock(target_, O_RDONLY);
        if (fd < 0 && errno == EACCES)
            fd = openForLock(target_, O_WRONLY);
        if (fd >= 0) {
            struct stat locked {};
            if (::fstat(fd, &locked) != 0 || !S_ISREG(locked.st_mode) || !waitForLock(fd)) {
                ::close(fd);
                return;
            }
            // The run that held the lock may have renamed its new file over
            // this one: then the new file is the one to lock.
            struct stat now {};
            if (::stat(target_.c_str(), &now) == 0 && sameFile(now, locked)) {
                handle_ = fd;
                return;
            }
            ::close(fd);
            continue;
        }
        if (errno != ENOENT)
            return; // the save meets the same and says why
        // No file yet: the folder stands for it until the new file has its name.
        const int folder = openForLock(folderOf(target_), O_RDONLY | O_DIRECTORY);
        if (folder < 0)
            return; // a missing folder: the save says so
        if (!waitForLock(folder)) {
            ::close(folder);
            return;
        }
        struct stat created {};
        if (::stat(target_.c_str(), &created) != 0) {
            handle_ = folder;
            return;
        }
        // Another run made the file while this one waited: lock that instead.
        ::close(folder);
    }
}

FileLock::FileLock(FileLock &&other) noexcept : target_(std::move(other.target_)), handle_(other.handle_)
{
    other.handle_ = -1;
}

FileLock::~FileLock()
{
    if (handle_ >= 0)
        ::close(int(handle_));
}

} // namespace pigmora
