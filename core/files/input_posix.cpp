/*
 * Reads input through POSIX descriptors and turns failed calls into FileReadError. openFile
 * records the file's state from the descriptor, not the name, so a later checkUnchanged looks at
 * the very file that was read, even if the name leads elsewhere by then.
 */
#include "pigmora/errors.h"
#include "core/files/input.h"
#include "core/files/systemerror.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pigmora {

std::optional<InputSource::FileState> InputSource::stateOf(std::intptr_t handle)
{
    struct stat status {};
    if (::fstat(int(handle), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    // Whole seconds and nanoseconds become one count: 2 s and 5 ns give 2000000005.
    return FileState{std::int64_t(status.st_size),
                     std::int64_t(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

InputSource InputSource::openFile(const std::string &path)
{
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // Kept before stat, which may overwrite errno.
        const int error = errno;
        struct stat status {};
        // Whatever cannot be seen from here (a dangling link, a folder we may
        // not search) is as good as missing.
        if (::stat(path.c_str(), &status) != 0)
            throw FileReadError(path, "no such file", true);
        throw FileReadError(path, systemErrorText(error), false);
    }
    struct stat status {};
    // Opening a folder for reading succeeds here, so it must be caught now. No InputSource owns
    // the descriptor yet, hence the close before the throw.
    if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
        ::close(fd);
        throw FileReadError(path, "is a folder", false);
    }
    return InputSource(path, fd, true, stateOf(fd));
}

InputSource InputSource::standardInput(const std::string &name)
{
    // Not owned: descriptor 0 stays open afterwards. Redirected from a regular file, it has a size
    // and a state like a named one.
    return InputSource(name, STDIN_FILENO, false, stateOf(STDIN_FILENO));
}

InputSource::~InputSource()
{
    if (owned_)
        ::close(int(handle_));
}

std::size_t InputSource::read(char *into, std::size_t most)
{
    for (;;) {
        const ssize_t got = ::read(int(handle_), into, most);
        if (got > 0 && afterEachRead_)
            afterEachRead_();
        if (got >= 0)
            return std::size_t(got);
        // EINTR means that no byte was taken yet, so repeating the read loses nothing.
        if (errno != EINTR)
            throw FileReadError(name_, systemErrorText(errno), false);
    }
}

} // namespace pigmora
