#include "core/errors.h"
#include "core/files/outputfile.h"
#include "core/files/systemerror.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace pigmora {

namespace {

[[noreturn]] void fail(const std::string &path, int error)
{
    throw OutputFileError(path + ": " + systemErrorText(error));
}

// The file a chain of links ends at (at most 128 of them), or path itself.
std::string followLinks(const std::string &path)
{
    std::string current = path;
    std::vector<char> target(4096);
    for (int depth = 0; depth < 128; ++depth) {
        struct stat status {};
        if (::lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return current;
        const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
        if (length < 0 || std::size_t(length) >= target.size())
            return path;
        std::string next(target.data(), std::size_t(length));
        if (!next.starts_with('/')) {
            const std::size_t slash = current.rfind('/');
            if (slash != std::string::npos)
                next = current.substr(0, slash + 1) + next;
        }
        current = std::move(next);
    }
    return path; // a loop of links: let the save fail on the name as given
}

// A new file beside target named target.XXXXXX; its descriptor.
int createTemporary(const std::string &target, mode_t mode, std::string &name)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device seed;
    std::mt19937 random(seed());
    std::uniform_int_distribution<int> pick(0, int(sizeof kLetters) - 2);
    for (int attempt = 0;; ++attempt) {
        name = target + '.';
        for (int i = 0; i < 6; ++i)
            name += kLetters[pick(random)];
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || (errno != EEXIST && errno != EINTR) || attempt == 100)
            return fd;
    }
}

} // namespace

struct OutputFile::Impl {
    std::string path;      // as given, for messages
    std::string temporary; // empty when writing into a special file
    std::string target;    // the name the temporary file takes
    int fd = -1;
    bool committed = false;

    void discard()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
        if (!temporary.empty())
            ::unlink(temporary.c_str());
    }

    [[noreturn]] void failAndDiscard(int error)
    {
        discard();
        fail(path, error);
    }
};

PathKind pathKind(const std::string &path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return PathKind::None;
    if (S_ISREG(status.st_mode))
        return PathKind::RegularFile;
    return S_ISDIR(status.st_mode) ? PathKind::Folder : PathKind::SpecialFile;
}

OutputFile::OutputFile(const std::string &path) : impl_(std::make_unique<Impl>())
{
    Impl &d = *impl_;
    d.path = path;
    struct stat status {};
    const bool exists = ::stat(path.c_str(), &status) == 0;
    if (exists && S_ISDIR(status.st_mode))
        throw OutputFileError(path + ": is a folder");
    if (exists && !S_ISREG(status.st_mode)) {
        // A named pipe waits here for its reader, as shell redirection does.
        do {
            d.fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        } while (d.fd < 0 && errno == EINTR);
        if (d.fd < 0)
            fail(path, errno);
        return;
    }
    d.target = followLinks(path);
    // Until it has the old file's permissions, nobody else may read the new one.
    d.fd = createTemporary(d.target, exists ? 0600 : 0666, d.temporary);
    if (d.fd < 0) {
        const int error = errno;
        d.temporary.clear();
        fail(path, error);
    }
    if (exists && ::fchmod(d.fd, status.st_mode & 07777) != 0)
        d.failAndDiscard(errno);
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
        const ssize_t written = ::write(d.fd, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            d.failAndDiscard(errno);
        }
        if (written == 0)
            d.failAndDiscard(ENOSPC);
        data += written;
        left -= std::size_t(written);
    }
}

void OutputFile::sync()
{
    Impl &d = *impl_;
    // Some file systems report a full disk or a failed device only when the
    // data reaches it; the old file must stay until the new one is safe.
    if (!d.temporary.empty() && ::fsync(d.fd) != 0 && errno != EINVAL)
        d.failAndDiscard(errno);
}

void OutputFile::commit()
{
    Impl &d = *impl_;
    if (d.temporary.empty()) {
        const int fd = d.fd;
        d.fd = -1;
        d.committed = true;
        if (::close(fd) != 0 && errno != EINTR)
            fail(d.path, errno);
        return;
    }
    sync(); // quick when sync() has been called already
    const int fd = d.fd;
    d.fd = -1;
    if (::close(fd) != 0 && errno != EINTR)
        d.failAndDiscard(errno);
    if (::rename(d.temporary.c_str(), d.target.c_str()) != 0)
        d.failAndDiscard(errno);
    d.committed = true;
}

} // namespace pigmora
