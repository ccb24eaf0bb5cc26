// Preloaded into pigmora-convert by the tests: a disk that fills up. Writes
// to regular files succeed until PIGMORA_TEST_DISK_SPACE bytes in all have
// been written; the write that crosses the line is cut short, every later one
// fails with ENOSPC, as a real file system does. Pipes and terminals (the
// messages on stderr) are never touched.
#include <cerrno>
#include <cstdlib>
#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

long long spaceLeft = -2; // -2: not read yet; -1: no limit

bool limited(int fd)
{
    if (spaceLeft == -2) {
        const char *value = std::getenv("PIGMORA_TEST_DISK_SPACE");
        spaceLeft = value ? std::atoll(value) : -1;
    }
    struct stat status {};
    return spaceLeft >= 0 && fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

// How much of count may be written now; -1 with errno set when nothing.
long long allowance(int fd, size_t count)
{
    if (!limited(fd) || count == 0)
        return static_cast<long long>(count);
    if (spaceLeft == 0) {
        errno = ENOSPC;
        return -1;
    }
    const long long granted = static_cast<long long>(count) < spaceLeft ? static_cast<long long>(count)
                                                                       : spaceLeft;
    return granted;
}

template <typename Function>
Function next(const char *name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

ssize_t write(int fd, const void *data, size_t count)
{
    static const auto real = next<ssize_t (*)(int, const void *, size_t)>("write");
    const long long granted = allowance(fd, count);
    if (granted < 0)
        return -1;
    const ssize_t written = real(fd, data, size_t(granted));
    if (written > 0 && limited(fd))
        spaceLeft -= written;
    return written;
}

ssize_t pwrite(int fd, const void *data, size_t count, off_t offset)
{
    static const auto real = next<ssize_t (*)(int, const void *, size_t, off_t)>("pwrite");
    const long long granted = allowance(fd, count);
    if (granted < 0)
        return -1;
    const ssize_t written = real(fd, data, size_t(granted), offset);
    if (written > 0 && limited(fd))
        spaceLeft -= written;
    return written;
}

ssize_t writev(int fd, const struct iovec *pieces, int count)
{
    static const auto real = next<ssize_t (*)(int, const struct iovec *, int)>("writev");
    if (limited(fd) && count > 0) {
        // One piece at a time keeps the accounting simple; callers handle short writes.
        return write(fd, pieces[0].iov_base, pieces[0].iov_len);
    }
    return real(fd, pieces, count);
}

} // extern "C"
