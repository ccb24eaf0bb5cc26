// Preloaded into pigmora-convert by the tests: faults of the files it works
// on, made at a chosen moment rather than by timing.
//   PIGMORA_TEST_SLOW_SYNC_MS=N: forcing a regular file to the disk takes N
//     ms (a slow disk), so a save is surely under way when a test interrupts it.
//   PIGMORA_TEST_CHANGE_FILE=PATH, PIGMORA_TEST_CHANGE=grow|cut|touch: once
//     the first piece of PATH has been read, PATH grows by a row, is cut to
//     half, or is rewritten in place (its size kept, its modification time
//     moved on): a file copied in, or cut, while it is read.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

namespace {

template <typename Function>
Function next(const char *name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

void slowSync(int fd)
{
    const char *value = std::getenv("PIGMORA_TEST_SLOW_SYNC_MS");
    struct stat status {};
    if (!value || fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return;
    const long ms = std::atol(value);
    struct timespec wait = {ms / 1000, (ms % 1000) * 1000000};
    // A signal that the program handles ends the wait, as it would a real one.
    nanosleep(&wait, nullptr);
}

bool changed = false;

void change(int fd)
{
    const char *path = std::getenv("PIGMORA_TEST_CHANGE_FILE");
    const char *how = std::getenv("PIGMORA_TEST_CHANGE");
    struct stat read {};
    struct stat named {};
    if (changed || !path || !how || fstat(fd, &read) != 0 || stat(path, &named) != 0 || read.st_dev != named.st_dev
        || read.st_ino != named.st_ino)
        return;
    changed = true;
    static const auto realWrite = next<ssize_t (*)(int, const void *, size_t)>("write");
    if (std::strcmp(how, "grow") == 0) {
        const int out = open(path, O_WRONLY | O_APPEND | O_CLOEXEC);
        const char row[] = "PANTONE 999 C\t1\t2\t3\n";
        if (out >= 0) {
            realWrite(out, row, sizeof row - 1);
            close(out);
        }
    } else if (std::strcmp(how, "cut") == 0) {
        truncate(path, named.st_size / 2);
    } else if (std::strcmp(how, "touch") == 0) {
        const struct timespec times[2] = {named.st_atim, {named.st_mtim.tv_sec + 5, named.st_mtim.tv_nsec}};
        utimensat(AT_FDCWD, path, times, 0);
    }
}

} // namespace

extern "C" {

int fsync(int fd)
{
    static const auto real = next<int (*)(int)>("fsync");
    slowSync(fd);
    return real(fd);
}

int fdatasync(int fd)
{
    static const auto real = next<int (*)(int)>("fdatasync");
    slowSync(fd);
    return real(fd);
}

ssize_t read(int fd, void *into, size_t count)
{
    static const auto real = next<ssize_t (*)(int, void *, size_t)>("read");
    const ssize_t got = real(fd, into, count);
    if (got > 0)
        change(fd);
    return got;
}

} // extern "C"
